# Holds three lists of fuzz targets against each other: the *Fuzzer.cpp files
# of FUZZ_SOURCE_DIR, the targets its CMakeLists declares (DECLARED, all of
# them; LIBFUZZER, those the libFuzzer build reaches) and the lines of the
# FUZZ_SCRIPT's table (its --list). Each list is comma-separated. A target
# missing from any of them, or a table line naming no target, fails with the
# name and the place to add it. A line taking seeds from "corpus" needs the
# kept corpus folder.
cmake_minimum_required(VERSION 3.25)

foreach(required FUZZ_SOURCE_DIR FUZZ_SCRIPT DECLARED LIBFUZZER)
  if(NOT DEFINED ${required})
    message(FATAL_ERROR "CheckFuzzTargets.cmake: ${required} not given")
  endif()
endforeach()
string(REPLACE "," ";" declared "${DECLARED}")
string(REPLACE "," ";" libfuzzer "${LIBFUZZER}")

file(GLOB sources RELATIVE "${FUZZ_SOURCE_DIR}" "${FUZZ_SOURCE_DIR}/*Fuzzer.cpp")
set(files "")
foreach(source ${sources})
  string(REGEX REPLACE "\\.cpp$" "" name "${source}")
  list(APPEND files "${name}")
endforeach()

execute_process(COMMAND bash "${FUZZ_SCRIPT}" --list OUTPUT_VARIABLE listing RESULT_VARIABLE listed
  ERROR_VARIABLE listError)
if(NOT listed EQUAL 0)
  message(FATAL_ERROR "${FUZZ_SCRIPT} --list failed (${listed}): ${listError}")
endif()
string(REGEX REPLACE "\n+$" "" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
set(table "")
set(failures "")
foreach(line ${lines})
  string(REGEX MATCHALL "[^ \t]+" words "${line}")
  list(GET words 0 name)
  list(APPEND table "${name}")
  list(LENGTH words count)
  if(count LESS 3)
    string(APPEND failures "\n  scripts/fuzz: the line of ${name} names no seeds")
  endif()
  list(FIND words corpus takesCorpus)
  if(takesCorpus GREATER 0 AND NOT IS_DIRECTORY "${FUZZ_SOURCE_DIR}/corpus/${name}")
    string(APPEND failures "\n  ${name}: its line takes the kept corpus, but tests/fuzz/corpus/${name} is missing")
  endif()
endforeach()

list(LENGTH table tableSize)
list(REMOVE_DUPLICATES table)
list(LENGTH table uniqueSize)
if(NOT tableSize EQUAL uniqueSize)
  string(APPEND failures "\n  scripts/fuzz: a target has more than one line")
endif()

# Each list against the files: what one names and another lacks.
function(check_against what list)
  foreach(name ${files})
    if(NOT name IN_LIST list)
      string(APPEND failures "\n  ${name}.cpp is not ${what}")
    endif()
  endforeach()
  foreach(name ${list})
    if(NOT name IN_LIST files)
      string(APPEND failures "\n  ${name} is ${what} but tests/fuzz/${name}.cpp is missing")
    endif()
  endforeach()
  set(failures "${failures}" PARENT_SCOPE)
endfunction()
check_against("declared in tests/fuzz/CMakeLists.txt" "${declared}")
check_against("declared before the libFuzzer build's return() in tests/fuzz/CMakeLists.txt" "${libfuzzer}")
check_against("a line of scripts/fuzz's table" "${table}")

if(failures)
  message(FATAL_ERROR "Fuzz targets out of step:${failures}")
endif()
list(LENGTH files fileCount)
message(STATUS "${fileCount} fuzz targets, each declared for both builds and listed in scripts/fuzz")
