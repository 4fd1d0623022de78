# Checks that layers point one way, by reading the #include lines of the sources:
#   - files under model/ include, of the project's own folders, only model/,
#     platform/ and settings/;
#   - files under drawing/ outside drawing/score/ do not include model/ (the drawing
#     members of score classes live in drawing/score/, the drawing service below them
#     knows nothing of score objects);
#   - settings/ includes no model/;
#   - layout/ and playback/ include no document/, editing/ or interaction/; devices/
#     (the audio graph's and MIDI's users) none of those, nor views/ or app/;
#   - network/ includes no interaction/, views/ or app/;
#   - document/ includes no editing/, interaction/, views/ or app/;
#   - editing/ includes no interaction/, views/ or app/;
#   - interaction/ includes no views/ or app/;
#   - views/ includes no app/ (a window is given what it acts on, never the application);
#   - interchange/ includes no network/ (the network side reads and writes exchange
#     files, never the other way round);
#   - no circle between top-level folders: the folder-level include graph of every
#     product folder (all but tests/, bench/ and tools/) has no cycle; a failure names
#     each edge of the circle with one include that makes it;
#   - no product source file is longer than MAX_LINES (1,500) lines.
# A floor that needs a higher one calls it through an interface it declares.
# Known breaches are listed in an allow-list, one "file -> include" a line. The list
# may only shrink: a breach not on it fails, and so does an entry that no longer
# occurs, so that it is struck off as soon as its breach is gone. TEMPORARY_ALLOW_LIST
# names a second list of the same form, for breaches being removed on other branches;
# an allowed include makes no edge of the folder graph. LONG_FILES_LIST names the files
# allowed over MAX_LINES, one path a line, under the same rule (struck off once short).
#
#   cmake -DROOT=<source dir> -DALLOW_LIST=<file> [-DTEMPORARY_ALLOW_LIST=<file>]
#         [-DLONG_FILES_LIST=<file>] -P CheckLayers.cmake
#   cmake -DROOT=<source dir> -DLIST_BREACHES=ON -P CheckLayers.cmake   # prints them in allow-list form

cmake_minimum_required(VERSION 3.25)

if(NOT ROOT)
  message(FATAL_ERROR "CheckLayers: pass -DROOT=<source dir>")
endif()
get_filename_component(ROOT "${ROOT}" ABSOLUTE)

# The project's own top-level folders; an include whose first component is none of
# these (a system or library header) is not the project's business here.
file(GLOB top_entries RELATIVE "${ROOT}" "${ROOT}/*")
set(project_folders)
foreach(entry ${top_entries})
  if(IS_DIRECTORY "${ROOT}/${entry}" AND NOT entry MATCHES "^(\\.|build$)")
    list(APPEND project_folders "${entry}")
  endif()
endforeach()

set(model_may_include model platform settings)

# The floors above the model, each with the folders it may not include.
set(settings_may_not_include model)
set(layout_may_not_include document editing interaction)
set(playback_may_not_include document editing interaction)
set(devices_may_not_include document editing interaction views app)
set(network_may_not_include interaction views app)
set(document_may_not_include editing interaction views app)
set(editing_may_not_include interaction views app)
set(interaction_may_not_include views app)
set(views_may_not_include app)
set(interchange_may_not_include network)
set(floors_with_bans settings layout playback devices network document editing interaction views interchange)

# Folders outside the product: they may include anything and nothing includes them.
set(outside_product tests bench tools)
if(NOT MAX_LINES)
  set(MAX_LINES 1500)
endif()

# Sets `out` to the includes of `file` that name a file of one of the project's folders.
function(project_includes file out)
  set(result)
  file(STRINGS "${ROOT}/${file}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]")
  foreach(line IN LISTS lines)
    if(line MATCHES "^[ \t]*#[ \t]*include[ \t]*[\"<](([^\">/]+)/[^\">]+)[\">]" AND CMAKE_MATCH_2 IN_LIST project_folders)
      list(APPEND result "${CMAKE_MATCH_1}")
    endif()
  endforeach()
  set(${out} ${result} PARENT_SCOPE)
endfunction()

# Appends to `out` every "file -> include" pair of `file` that breaks the rule of its folder.
function(breaches_of file out)
  set(found)
  project_includes("${file}" includes)
  foreach(included IN LISTS includes)
    string(REGEX REPLACE "/.*" "" folder "${included}")
    if(file MATCHES "^model/")
      if(NOT folder IN_LIST model_may_include)
        list(APPEND found "${file} -> ${included}")
      endif()
    elseif(file MATCHES "^drawing/" AND NOT file MATCHES "^drawing/score/")
      if(folder STREQUAL "model")
        list(APPEND found "${file} -> ${included}")
      endif()
    elseif(file MATCHES "^([^/]+)/")
      set(floor "${CMAKE_MATCH_1}")
      if(floor IN_LIST floors_with_bans AND folder IN_LIST ${floor}_may_not_include)
        list(APPEND found "${file} -> ${included}")
      endif()
    endif()
  endforeach()
  set(${out} ${${out}} ${found} PARENT_SCOPE)
endfunction()

set(product_folders ${project_folders})
list(REMOVE_ITEM product_folders ${outside_product})
set(sources)
foreach(layer IN LISTS product_folders)
  file(GLOB_RECURSE layer_sources RELATIVE "${ROOT}"
    "${ROOT}/${layer}/*.h" "${ROOT}/${layer}/*.hpp" "${ROOT}/${layer}/*.cpp" "${ROOT}/${layer}/*.inc")
  list(APPEND sources ${layer_sources})
endforeach()
list(SORT sources)

set(breaches)
foreach(file IN LISTS sources)
  breaches_of("${file}" breaches)
endforeach()
list(REMOVE_DUPLICATES breaches)

# Product files over MAX_LINES lines (a line at least its newline, so a smaller file
# is not read).
set(long_files)
foreach(file IN LISTS sources)
  file(SIZE "${ROOT}/${file}" size)
  if(size LESS_EQUAL MAX_LINES)
    continue()
  endif()
  file(READ "${ROOT}/${file}" text)
  string(REGEX REPLACE "[^\n]" "" newlines "${text}")
  string(LENGTH "${newlines}" line_count)
  if(line_count GREATER MAX_LINES)
    list(APPEND long_files "${file}")
  endif()
endforeach()

if(LIST_BREACHES)
  foreach(breach IN LISTS breaches)
    message("${breach}")
  endforeach()
  foreach(file IN LISTS long_files)
    message("longer than ${MAX_LINES} lines: ${file}")
  endforeach()
  return()
endif()

if(NOT ALLOW_LIST)
  message(FATAL_ERROR "CheckLayers: pass -DALLOW_LIST=<file>")
endif()
set(malformed FALSE)
# Reads the entries of an allow-list file into `out`; `form` is the regex an entry matches.
function(read_list path form description out)
  set(entries)
  file(STRINGS "${path}" list_lines)
  foreach(line IN LISTS list_lines)
    string(STRIP "${line}" line)
    if(line STREQUAL "" OR line MATCHES "^#")
      continue()
    endif()
    if(NOT line MATCHES "${form}")
      message("layering: ${path}: not a ${description} line: ${line}")
      set(malformed TRUE PARENT_SCOPE)
      continue()
    endif()
    list(APPEND entries "${line}")
  endforeach()
  set(${out} ${entries} PARENT_SCOPE)
endfunction()
read_list("${ALLOW_LIST}" "^([^ ]+) -> ([^ ]+)$" "\"file -> include\"" allowed)
set(allow_lists "${ALLOW_LIST}")
if(TEMPORARY_ALLOW_LIST)
  read_list("${TEMPORARY_ALLOW_LIST}" "^([^ ]+) -> ([^ ]+)$" "\"file -> include\"" temporarily_allowed)
  list(APPEND allowed ${temporarily_allowed})
  string(APPEND allow_lists " or ${TEMPORARY_ALLOW_LIST}")
endif()
set(long_allowed)
if(LONG_FILES_LIST)
  read_list("${LONG_FILES_LIST}" "^[^ ]+$" "file path" long_allowed)
endif()

# The folder-level include graph: an edge A -> B for each product folder A holding a
# file that includes B/..., unless the include is allowed; one include kept per edge.
set(graph_nodes)
foreach(file IN LISTS sources)
  if(NOT file MATCHES "^([^/]+)/")
    continue()
  endif()
  set(from "${CMAKE_MATCH_1}")
  project_includes("${file}" includes)
  foreach(included IN LISTS includes)
    string(REGEX REPLACE "/.*" "" to "${included}")
    if(to STREQUAL from OR NOT to IN_LIST product_folders)
      continue()
    endif()
    if("${file} -> ${included}" IN_LIST allowed)
      continue()
    endif()
    if(NOT DEFINED edge_${from}_${to})
      set(edge_${from}_${to} "${file} -> ${included}")
      list(APPEND next_${from} "${to}")
      list(APPEND graph_nodes "${from}")
    endif()
  endforeach()
endforeach()
list(REMOVE_DUPLICATES graph_nodes)

# For each edge A -> B, a path back from B to A (breadth first, so the shortest) closes
# a circle; each circle is reported once, by its set of folders.
set(circles)
set(reported_circles)
foreach(from IN LISTS graph_nodes)
  foreach(to IN LISTS next_${from})
    set(queue "${to}")
    set(seen "${to}")
    set(parent_${to} "")
    set(found FALSE)
    while(queue AND NOT found)
      list(POP_FRONT queue node)
      foreach(after IN LISTS next_${node})
        if(after IN_LIST seen)
          continue()
        endif()
        list(APPEND seen "${after}")
        set(parent_${after} "${node}")
        if(after STREQUAL from)
          set(found TRUE)
          break()
        endif()
        list(APPEND queue "${after}")
      endforeach()
    endwhile()
    if(NOT found AND NOT to STREQUAL from)
      continue()
    endif()
    # The circle's folders in order: from, to, ..., back to from.
    set(path "${from}")
    set(node "${from}")
    while(NOT node STREQUAL to)
      set(node "${parent_${node}}")
      list(PREPEND path "${node}")
    endwhile()
    list(PREPEND path "${from}")
    set(members ${path})
    list(REMOVE_DUPLICATES members)
    list(SORT members)
    string(REPLACE ";" "," key "${members}")
    if(key IN_LIST reported_circles)
      continue()
    endif()
    list(APPEND reported_circles "${key}")
    string(REPLACE ";" "/ -> " shown "${path}")
    set(edges "")
    list(LENGTH path path_length)
    math(EXPR last "${path_length} - 2")
    foreach(i RANGE 0 ${last})
      math(EXPR j "${i} + 1")
      list(GET path ${i} a)
      list(GET path ${j} b)
      string(APPEND edges "\n    ${a}/ -> ${b}/: ${edge_${a}_${b}}")
    endforeach()
    list(APPEND circles "${shown}/${edges}")
  endforeach()
endforeach()

# One line a finding, unwrapped, so that each can be searched for and pasted.
set(failed ${malformed})
foreach(breach IN LISTS breaches)
  if(NOT breach IN_LIST allowed)
    message("layering: breach not on the allow-list: ${breach}")
    set(failed TRUE)
  endif()
endforeach()
foreach(entry IN LISTS allowed)
  if(NOT entry IN_LIST breaches)
    message("layering: allow-list entry no longer occurs, strike it from ${allow_lists}: ${entry}")
    set(failed TRUE)
  endif()
endforeach()
foreach(circle IN LISTS circles)
  message("layering: circle between folders: ${circle}")
  set(failed TRUE)
endforeach()
foreach(file IN LISTS long_files)
  if(NOT file IN_LIST long_allowed)
    message("layering: longer than ${MAX_LINES} lines: ${file}")
    set(failed TRUE)
  endif()
endforeach()
foreach(file IN LISTS long_allowed)
  if(NOT file IN_LIST long_files)
    message("layering: no longer over ${MAX_LINES} lines, strike it from ${LONG_FILES_LIST}: ${file}")
    set(failed TRUE)
  endif()
endforeach()

list(LENGTH allowed allowed_count)
if(failed)
  message(FATAL_ERROR "layering: model/ may include only model/, platform/ and settings/; drawing/ outside "
    "drawing/score/ may not include model/; settings/ not model/; layout/ and playback/ not document/, editing/ "
    "or interaction/; document/ not editing/, interaction/, views/ or app/; editing/ not interaction/, views/ or "
    "app/; interaction/ not views/ or app/; views/ not app/; interchange/ not network/; no circle between "
    "folders; no product file over ${MAX_LINES} lines; the allow-lists may only shrink.")
endif()
message(STATUS "layering: no new breaches; ${allowed_count} allowed ones left")
