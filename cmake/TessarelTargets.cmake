# Shared target settings: warnings, sanitizers and the source globs of each layer.

function(tessarel_configure_target target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic)
  # Nothing reads the <target>_EXPORTS macro CMake defines for a shared library, and
  # it would make each library's units differ from the precompiled header they share.
  set_target_properties(${target} PROPERTIES DEFINE_SYMBOL "")
  if(TESSAREL_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
    # GCC 12's optimiser reports out-of-bounds copies and compares inside libstdc++'s own
    # string and vector code that cannot happen, and, at -O3, a std::optional's payload as maybe
    # read before it was set where its engaged flag guards the read; they stay
    # warnings, not errors.
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
      target_compile_options(${target} PRIVATE
        -Wno-error=array-bounds -Wno-error=restrict -Wno-error=stringop-overflow
        -Wno-error=stringop-overread -Wno-error=maybe-uninitialized)
    endif()
  endif()
endfunction()

if(TESSAREL_LIBFUZZER)
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
elseif(TESSAREL_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
elseif(TESSAREL_SANITIZE_THREAD)
  # Optimised a little: the threaded paths are run on large inputs, which the
  # instrumentation slows five- to fifteenfold at -O0 already.
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer -O1)
  add_link_options(-fsanitize=thread)
endif()

# Each function in a section of its own, so that a tool's link can put the code one
# conversion runs side by side (tools/hot-code): a fresh process faults its code in
# 64 KB at a time, and score-render's 1.4 MB of it lay spread over 10 MB. Kept out of
# the sanitized and shared builds, which link as before.
if(NOT TESSAREL_SANITIZE AND NOT TESSAREL_SANITIZE_THREAD AND NOT TESSAREL_LIBFUZZER
    AND NOT TESSAREL_SHARED_LIBS AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  add_compile_options(-ffunction-sections)
endif()

# The sanitized build is the test build: its reports need functions, files and
# lines, not variables. Line tables alone make the units and executables smaller
# (a test executable 254 MB instead of 305) and quicker to write and link; a
# debugging session can ask for the full information.
option(TESSAREL_FULL_DEBUG_INFO "Full debug information in sanitized builds" OFF)
if((TESSAREL_SANITIZE OR TESSAREL_SANITIZE_THREAD OR TESSAREL_LIBFUZZER) AND NOT TESSAREL_FULL_DEBUG_INFO)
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
# Usage: tessarel_add_test_folder(name LIBS lib... [TOOLS target...] [ENV VAR=value...] [SHARDS n])
# TOOLS names the project's executables the tests run (built first, found through
# tessarel::test::paths::tool). SHARDS splits a long folder's tests over n CTest
# tests (GoogleTest's own sharding), which CTest runs side by side.
function(tessarel_add_test_folder name)
  cmake_parse_arguments(ARG "" "SHARDS" "LIBS;TOOLS;ENV" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_executable(test_${name} ${sources})
  target_link_libraries(test_${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main GTest::gmock)
  tessarel_add_test_paths(test_${name} ${ARG_TOOLS})
  tessarel_configure_target(test_${name})
  tessarel_use_test_pch(test_${name} ${ARG_LIBS})
  tessarel_use_unity(test_${name} ${TESSAREL_TEST_UNITY_BATCH_SIZE})
  set(env
    "ASAN_OPTIONS=detect_leaks=1:abort_on_error=1"
    "LSAN_OPTIONS=suppressions=${TESSAREL_TESTS_DIR}/lsan.supp:print_suppressions=0"
    "TSAN_OPTIONS=suppressions=${TESSAREL_TESTS_DIR}/tsan.supp:second_deadlock_stack=1"
    "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1"
    "QT_QPA_PLATFORM=offscreen"
    # Saved scores leave their thumbnails here, not in the user's cache.
    "XDG_CACHE_HOME=${CMAKE_BINARY_DIR}/test-cache"
    # Autosave copies stay here too: a copy another program left in the
    # user's folder would stop a test's start at the question to recover it.
    ${ARG_ENV})
  if(NOT ARG_SHARDS)
    add_test(NAME ${name} COMMAND test_${name})
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "${env};XDG_STATE_HOME=${CMAKE_BINARY_DIR}/test-state")
    return()
  endif()
  math(EXPR last "${ARG_SHARDS} - 1")
  foreach(shard RANGE ${last})
    math(EXPR number "${shard} + 1")
    set(test ${name}-${number}of${ARG_SHARDS})
    add_test(NAME ${test} COMMAND test_${name})
    # Each shard keeps its autosave copies to itself: one shard's copies
    # would stop another's start at the question to recover them.
    set_tests_properties(${test} PROPERTIES ENVIRONMENT
      "${env};XDG_STATE_HOME=${CMAKE_BINARY_DIR}/test-state/${test};GTEST_TOTAL_SHARDS=${ARG_SHARDS};GTEST_SHARD_INDEX=${shard}")
  endforeach()
endfunction()

# The checkout's paths go into one generated unit per test executable (see
# tests/support/TestPaths.h), kept out of the unity batches and the shared header,
# so that the test units' compile commands name no path of this checkout.
function(tessarel_add_test_paths target)
  set(entries "")
  foreach(tool ${ARGN})
    string(APPEND entries "        {\"${tool}\", \"$<TARGET_FILE:${tool}>\"},\n")
    add_dependencies(${target} ${tool})
  endforeach()
  set(source ${CMAKE_CURRENT_BINARY_DIR}/${target}_paths.cpp)
  file(GENERATE OUTPUT ${source} CONTENT "// Generated by the build: this checkout's paths for ${target}.
#include <cstring>
namespace tessarel::test::paths {
const char* sharedDir() { return \"${TESSAREL_SHARED_DIR}\"; }
const char* fixturesDir() { return \"${TESSAREL_TESTS_DIR}/fixtures\"; }
const char* testDir() { return \"${CMAKE_CURRENT_SOURCE_DIR}\"; }
const char* outputDir() { return \"${CMAKE_CURRENT_BINARY_DIR}\"; }
const char* tool(const char* name)
{
    struct Entry { const char* name; const char* path; };
    static const Entry entries[] = {
${entries}        {nullptr, nullptr}};
    for (const Entry* entry = entries; entry->name; ++entry)
        if (std::strcmp(entry->name, name) == 0)
            return entry->path;
    return \"\";
}
}
")
  target_sources(${target} PRIVATE ${source})
  set_source_files_properties(${source} TARGET_DIRECTORY ${target} PROPERTIES
    SKIP_UNITY_BUILD_INCLUSION ON SKIP_PRECOMPILE_HEADERS ON)
  target_compile_options(${target} PRIVATE "SHELL:-include ${TESSAREL_TESTS_DIR}/support/TestPaths.h")
endfunction()
