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
#   - interaction/ includes no views/ or app/.
# A floor that needs a higher one calls it through an interface it declares.
# Known breaches are listed in an allow-list, one "file -> include" a line. The list
# may only shrink: a breach not on it fails, and so does an entry that no longer
# occurs, so that it is struck off as soon as its breach is gone.
#
#   cmake -DROOT=<source dir> -DALLOW_LIST=<file> -P CheckLayers.cmake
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
set(floors_with_bans settings layout playback devices network document editing interaction)

# Appends to `out` every "file -> include" pair of `file` that breaks the rule of its folder.
function(breaches_of file out)
  set(found)
  file(STRINGS "${ROOT}/${file}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]")
  foreach(line IN LISTS lines)
    if(NOT line MATCHES "^[ \t]*#[ \t]*include[ \t]*[\"<]([^\">]+)[\">]")
      continue()
    endif()
    set(included "${CMAKE_MATCH_1}")
    if(NOT included MATCHES "^([^/]+)/")
      continue()
    endif()
    set(folder "${CMAKE_MATCH_1}")
    if(NOT folder IN_LIST project_folders)
      continue()
    endif()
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

set(sources)
foreach(layer model drawing ${floors_with_bans})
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

if(LIST_BREACHES)
  foreach(breach IN LISTS breaches)
    message("${breach}")
  endforeach()
  return()
endif()

if(NOT ALLOW_LIST)
  message(FATAL_ERROR "CheckLayers: pass -DALLOW_LIST=<file>")
endif()
set(allowed)
set(malformed FALSE)
file(STRINGS "${ALLOW_LIST}" allow_lines)
foreach(line IN LISTS allow_lines)
  string(STRIP "${line}" line)
  if(line STREQUAL "" OR line MATCHES "^#")
    continue()
  endif()
  if(NOT line MATCHES "^([^ ]+) -> ([^ ]+)$")
    message("layering: ${ALLOW_LIST}: not a \"file -> include\" line: ${line}")
    set(malformed TRUE)
    continue()
  endif()
  list(APPEND allowed "${line}")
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
    message("layering: allow-list entry no longer occurs, strike it from ${ALLOW_LIST}: ${entry}")
    set(failed TRUE)
  endif()
endforeach()

list(LENGTH allowed allowed_count)
if(failed)
  message(FATAL_ERROR "layering: model/ may include only model/, platform/ and settings/; drawing/ outside "
    "drawing/score/ may not include model/; settings/ not model/; layout/ and playback/ not document/, editing/ "
    "or interaction/; document/ not editing/, interaction/, views/ or app/; editing/ not interaction/, views/ or "
    "app/; interaction/ not views/ or app/; the allow-list may only shrink.")
endif()
message(STATUS "layering: no new breaches; ${allowed_count} allowed ones left")
