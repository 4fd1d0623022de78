# Shared target settings: warnings, sanitizers and the source globs of each layer.

function(tessarel_configure_target target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic)
  if(TESSAREL_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
    # GCC 12's optimiser reports out-of-bounds copies inside libstdc++'s own string and
    # vector code that cannot happen; they stay warnings, not errors.
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
      target_compile_options(${target} PRIVATE
        -Wno-error=array-bounds -Wno-error=restrict -Wno-error=stringop-overflow)
    endif()
  endif()
endfunction()

if(TESSAREL_LIBFUZZER)
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
elseif(TESSAREL_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

# The sanitized build is the test build: its reports need functions, files and
# lines, not variables. Line tables alone make the units and executables smaller
# (a test executable 254 MB instead of 305) and quicker to write and link; a
# debugging session can ask for the full information.
option(TESSAREL_FULL_DEBUG_INFO "Full debug information in sanitized builds" OFF)
if((TESSAREL_SANITIZE OR TESSAREL_LIBFUZZER) AND NOT TESSAREL_FULL_DEBUG_INFO)
  add_compile_options(-g1)
endif()

# Collects the .cpp files below each named folder (folders appear as their classes do).
function(tessarel_collect_sources out)
  set(result)
  foreach(dir ${ARGN})
    file(GLOB_RECURSE found CONFIGURE_DEPENDS
      ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp)
    list(APPEND result ${found})
  endforeach()
  set(${out} ${result} PARENT_SCOPE)
endfunction()

# One GoogleTest executable per test folder, registered as one CTest test.
# Usage: tessarel_add_test_folder(name LIBS lib... [ENV VAR=value...])
function(tessarel_add_test_folder name)
  cmake_parse_arguments(ARG "" "" "LIBS;ENV" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_executable(test_${name} ${sources})
  target_link_libraries(test_${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main GTest::gmock)
  target_compile_definitions(test_${name} PRIVATE
    TESSAREL_SHARED_DIR="${TESSAREL_SHARED_DIR}"
    TESSAREL_TEST_FIXTURES_DIR="${TESSAREL_TESTS_DIR}/fixtures"
    TESSAREL_TEST_DIR="${CMAKE_CURRENT_SOURCE_DIR}"
    TESSAREL_TEST_OUTPUT_DIR="${CMAKE_CURRENT_BINARY_DIR}")
  tessarel_configure_target(test_${name})
  tessarel_use_test_pch(test_${name} ${ARG_LIBS})
  tessarel_use_unity(test_${name} ${TESSAREL_TEST_UNITY_BATCH_SIZE})
  add_test(NAME ${name} COMMAND test_${name})
  set(env
    "ASAN_OPTIONS=detect_leaks=1:abort_on_error=1"
    "LSAN_OPTIONS=suppressions=${TESSAREL_TESTS_DIR}/lsan.supp:print_suppressions=0"
    "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1"
    "QT_QPA_PLATFORM=offscreen"
    ${ARG_ENV})
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "${env}")
endfunction()
