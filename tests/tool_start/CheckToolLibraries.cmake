# Fails when TOOL maps at its start a library whose name begins with one of BANNED
# (regular expressions), naming each such library.
#   cmake -DTOOL=<program> -DBANNED=<regex;...> -P CheckToolLibraries.cmake
find_program(LDD ldd REQUIRED)
execute_process(COMMAND ${LDD} ${TOOL} OUTPUT_VARIABLE mapped ERROR_VARIABLE problem RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "CheckToolLibraries: ldd ${TOOL} failed: ${problem}")
endif()
string(REPLACE "\n" ";" lines "${mapped}")
set(found)
foreach(line IN LISTS lines)
  string(STRIP "${line}" line)
  foreach(pattern IN LISTS BANNED)
    if(line MATCHES "^${pattern}")
      list(APPEND found "${line}")
      break()
    endif()
  endforeach()
endforeach()
if(found)
  list(JOIN found "\n  " listed)
  message(FATAL_ERROR "${TOOL} loads at its start libraries it should open only where they are needed:\n  ${listed}\n"
    "Something it calls now reaches code that links them directly (lld's --why-extract names what pulls "
    "which member of a static library in); load the library on first use or keep that code apart.")
endif()
