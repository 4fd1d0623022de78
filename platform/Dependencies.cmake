# Libraries of tessarel_platform beyond the C++ standard library.
# Keyed archives: libplist.
pkg_check_modules(LIBPLIST REQUIRED IMPORTED_TARGET libplist-2.0)
target_link_libraries(tessarel_platform PUBLIC PkgConfig::LIBPLIST)
# Font lookup and glyph outlines: fontconfig and FreeType, kept out of every header.
pkg_check_modules(FREETYPE2 REQUIRED IMPORTED_TARGET freetype2)
pkg_check_modules(FONTCONFIG REQUIRED IMPORTED_TARGET fontconfig)
target_link_libraries(tessarel_platform PRIVATE PkgConfig::FREETYPE2 PkgConfig::FONTCONFIG)
# PDF documents and EPS pictures: cairo's PDF and PostScript surfaces over FreeType faces, kept out of every header.
pkg_check_modules(CAIRO REQUIRED IMPORTED_TARGET cairo cairo-ft cairo-pdf cairo-ps)
target_link_libraries(tessarel_platform PRIVATE PkgConfig::CAIRO)
# Compressed MusicXML (a zip container): libzip, kept out of every header.
pkg_check_modules(LIBZIP REQUIRED IMPORTED_TARGET libzip)
target_link_libraries(tessarel_platform PRIVATE PkgConfig::LIBZIP)
# MIDI in and out: RtMidi over the ALSA sequencer and JACK, kept out of every header.
pkg_check_modules(RTMIDI REQUIRED IMPORTED_TARGET rtmidi)
target_link_libraries(tessarel_platform PRIVATE PkgConfig::RTMIDI)
