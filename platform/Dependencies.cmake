# Libraries of tessarel_platform beyond the C++ standard library.
pkg_check_modules(LIBPLIST REQUIRED IMPORTED_TARGET libplist-2.0)
target_link_libraries(tessarel_platform PUBLIC PkgConfig::LIBPLIST)
