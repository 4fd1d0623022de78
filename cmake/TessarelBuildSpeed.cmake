# Build speed: a compiler cache, precompiled headers and unity batches. CI builds
# every target with sanitizers from a clean clone on two cores, so the cost per
# translation unit is what grows with the code; these keep it down. Each can be
# switched off to check that the sources still build on their own includes.

option(TESSAREL_CCACHE "Compile through ccache when it is installed" ON)
option(TESSAREL_PCH "Precompile the test framework and Qt headers" ON)
option(TESSAREL_UNITY "Compile the toolkit-free core and the tests in unity batches" ON)
set(TESSAREL_UNITY_BATCH_SIZE 12 CACHE STRING "Source files per unity batch of the core")
# A test unit is mostly the framework's macros and the templates they pull in,
# so eight of them compile in about the time of three alone; smaller batches
# than the core's keep an edited test's rebuild short.
set(TESSAREL_TEST_UNITY_BATCH_SIZE 8 CACHE STRING "Source files per unity batch of a test executable")
option(TESSAREL_FAST_LINKER "Link with lld when it is installed" ON)

# Test executables carry the whole core with its debug information; lld links
# them in about a third of the time of the default linker.
if(TESSAREL_FAST_LINKER AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  find_program(TESSAREL_LLD ld.lld)
  if(TESSAREL_LLD)
    add_link_options(-fuse-ld=lld)
    message(STATUS "Linking with ${TESSAREL_LLD}")
  endif()
endif()

# Must run before any target is made: targets take their launcher when created.
if(TESSAREL_CCACHE AND NOT CMAKE_CXX_COMPILER_LAUNCHER)
  find_program(TESSAREL_CCACHE_PROGRAM ccache)
  if(TESSAREL_CCACHE_PROGRAM)
    # ccache refuses units that use a precompiled header unless told that the
    # header's macros and fresh time stamps are safe to ignore; ccache 4.7 takes
    # that only from its configuration or the environment.
    set(launcher ${CMAKE_COMMAND} -E env
      "CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime"
      ${TESSAREL_CCACHE_PROGRAM})
    set(CMAKE_C_COMPILER_LAUNCHER ${launcher})
    set(CMAKE_CXX_COMPILER_LAUNCHER ${launcher})
    message(STATUS "Compiling through ${TESSAREL_CCACHE_PROGRAM}")
  endif()
endif()

# The headers every test unit reads: the test framework and the standard library
# parts the tests lean on. Project headers stay out, so that editing one rebuilds
# only the units that include it.
set(TESSAREL_TEST_PCH_HEADERS
  <gtest/gtest.h> <gmock/gmock.h>
  <algorithm> <cstdint> <filesystem> <fstream> <functional> <map> <memory> <string> <vector>)
set(TESSAREL_QT_PCH_HEADERS
  <QtCore/QString> <QtCore/QObject> <QtGui/QGuiApplication> <QtGui/QImage> <QtGui/QPainter>
  <QtGui/QPainterPath> <QtWidgets/QWidget>)

# Precompiles `headers` once in a donor target and lets `target` reuse it. A
# precompiled header is valid only for units compiled with the same flags, so
# units using Qt (position-independent code, Qt's defines) get a donor of their own.
function(tessarel_reuse_pch target donor)
  if(NOT TESSAREL_PCH)
    return()
  endif()
  if(NOT TARGET ${donor})
    set(source ${CMAKE_BINARY_DIR}/pch/${donor}.cpp)
    if(NOT EXISTS ${source})
      file(WRITE ${source} "// Compiles nothing: this target only makes the shared precompiled header.\n")
    endif()
    add_library(${donor} STATIC ${source})
    tessarel_configure_target(${donor})
    if(donor MATCHES "_qt_")
      target_link_libraries(${donor} PRIVATE GTest::gtest GTest::gmock Qt6::Widgets)
      target_precompile_headers(${donor} PRIVATE ${TESSAREL_TEST_PCH_HEADERS} ${TESSAREL_QT_PCH_HEADERS})
    else()
      target_link_libraries(${donor} PRIVATE GTest::gtest GTest::gmock)
      target_precompile_headers(${donor} PRIVATE ${TESSAREL_TEST_PCH_HEADERS})
    endif()
  endif()
  target_precompile_headers(${target} REUSE_FROM ${donor})
endfunction()

# Units of a test executable or test helper library.
function(tessarel_use_test_pch target)
  set(uses_qt FALSE)
  foreach(library ${ARGN})
    if(library MATCHES "^(tessarel_platform_qt|tessarel_gui|Qt6::)")
      set(uses_qt TRUE)
    endif()
  endforeach()
  if(uses_qt)
    tessarel_reuse_pch(${target} tessarel_test_qt_pch)
  else()
    tessarel_reuse_pch(${target} tessarel_test_pch)
  endif()
endfunction()

# Units of the Qt layers outside the tests; the first layer to ask makes the
# header, the others reuse it.
function(tessarel_use_qt_pch target)
  if(NOT TESSAREL_PCH)
    return()
  endif()
  get_property(donor GLOBAL PROPERTY TESSAREL_QT_PCH_DONOR)
  if(donor)
    target_precompile_headers(${target} REUSE_FROM ${donor})
  else()
    set_property(GLOBAL PROPERTY TESSAREL_QT_PCH_DONOR ${target})
    target_precompile_headers(${target} PRIVATE ${TESSAREL_QT_PCH_HEADERS})
  endif()
endfunction()

# Files that define, in an anonymous namespace, a name another file of the same
# target defines too: in one unity batch the two would clash, so these compile on
# their own. Named without their folder, so that they stay matched when they move.
# A build with -DTESSAREL_UNITY_BATCH_SIZE=0 (the whole target as one batch) shows
# every clash at once.
set(TESSAREL_UNITY_SKIP
  LMChordShifts.cpp     # accidentalFollowsKey, also in MeasureQueries.cpp
  LMNoteDrawing.cpp     # canvasColor, also in LMImageDrawing.cpp
  SystemButtons.cpp     # handleHalf, also in Page.cpp
  GuidoScoreWriter.cpp  # hairpinCode, also in MusicXMLScoreWriterVoices.cpp
  LMStaffDrawing.cpp)   # setBlack, also in SystemDrawing.cpp

# Usage: tessarel_use_unity(target [batch size]); the core's size by default.
function(tessarel_use_unity target)
  if(NOT TESSAREL_UNITY)
    return()
  endif()
  set(batch ${TESSAREL_UNITY_BATCH_SIZE})
  if(ARGC GREATER 1)
    set(batch ${ARGV1})
  endif()
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${batch})
  get_target_property(sources ${target} SOURCES)
  foreach(source ${sources})
    get_filename_component(name ${source} NAME)
    if(name IN_LIST TESSAREL_UNITY_SKIP)
      set_source_files_properties(${source} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
    endif()
  endforeach()
endfunction()
