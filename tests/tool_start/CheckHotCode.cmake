# Fails when the link of TOOL did not place at least half of the functions its
# hot-code list names in the section of their own the list is for (the list's
# wiring broken, or the list so stale that most of its names are gone: then
# scripts/hot-code makes it again).
#   cmake -DMAP=<the link's map> -DLIST=<tools/hot-code/TOOL.txt> -P CheckHotCode.cmake
file(STRINGS ${LIST} listed REGEX "^\\.text\\.")
list(LENGTH listed wanted)
file(STRINGS ${MAP} lines)
set(inside FALSE)
set(names)
foreach(line IN LISTS lines)
  if(line MATCHES "^\\.text\\.hot( |$)")
    set(inside TRUE)
  elseif(inside AND line MATCHES "^\\.")
    break()
  elseif(inside AND line MATCHES "^ (\\.text\\.[^ ]+)")
    # Functions of the same local name in several units share a section name.
    list(APPEND names ${CMAKE_MATCH_1})
  endif()
endforeach()
list(REMOVE_DUPLICATES names)
list(LENGTH names placed)
math(EXPR least "(${wanted} + 1) / 2")
if(wanted EQUAL 0 OR placed LESS least)
  message(FATAL_ERROR "${MAP}: ${placed} of the ${wanted} functions ${LIST} names were placed side by side; "
    "run scripts/hot-code on a Release build to list them again.")
endif()
message(STATUS "${placed} of ${wanted} listed functions placed side by side")
