# Writes the linker options that make a tool export what the tools' Qt module
# takes from it: each undefined name of the project's own namespace in MODULE,
# both exported and asked for (so that a static library's member defining it is
# linked in even where the tool itself calls nothing of it).
#   cmake -DMODULE=<module> -DNM=<nm> -DOUT=<response file> -P ToolQtExports.cmake
execute_process(COMMAND ${NM} -D --undefined-only --format=just-symbols ${MODULE}
  OUTPUT_VARIABLE names RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "ToolQtExports: ${NM} cannot read ${MODULE}")
endif()
string(REPLACE "\n" ";" names "${names}")
set(options "")
foreach(name IN LISTS names)
  if(name MATCHES "8tessarel")
    string(APPEND options "--export-dynamic-symbol=${name}\n--undefined=${name}\n")
  endif()
endforeach()
# Rewritten only when it changes, so the tools relink only then.
file(WRITE ${OUT}.new "${options}")
file(COPY_FILE ${OUT}.new ${OUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUT}.new)
