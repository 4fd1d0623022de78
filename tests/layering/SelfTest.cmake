# Runs CheckLayers.cmake over small made-up trees, so that a checker that stops
# seeing breaches (and so passes everything) is caught.
#   cmake -DWORK=<scratch dir> -P SelfTest.cmake

cmake_minimum_required(VERSION 3.25)
set(checker "${CMAKE_CURRENT_LIST_DIR}/CheckLayers.cmake")
set(failures 0)

# case(name expect_pass expected_output allow_list_text file:include...)
# Set by the caller for one case: case_temporary (text of the temporary allow-list),
# case_long_list (text of the list of long files), case_long_file (a file written
# 1,501 lines long).
function(check_case name expect_pass expected allow_text)
  set(root "${WORK}/${name}")
  file(REMOVE_RECURSE "${root}")
  file(MAKE_DIRECTORY "${root}/model" "${root}/drawing" "${root}/platform" "${root}/settings"
    "${root}/document" "${root}/layout" "${root}/app" "${root}/editing" "${root}/interaction" "${root}/views"
    "${root}/playback" "${root}/interchange" "${root}/network" "${root}/devices" "${root}/tests/app")
  # Every tree holds lawful includes too; they must never be reported.
  file(WRITE "${root}/model/core/Base.h"
    "#pragma once\n#include <vector>\n#include \"platform/archive/Coder.h\"\n#include \"settings/Prefs.h\"\n"
    "#include \"model/core/Ids.h\"\n#include \"Local.h\"\n#include <QtCore/QString>\n")
  file(WRITE "${root}/drawing/score/NoteDrawing.cpp" "#include \"model/notes/LMNote.h\"\n#include \"drawing/Drawer.h\"\n")
  file(WRITE "${root}/document/Doc.cpp" "#include \"layout/Formatter.h\"\n#include \"model/core/Score.h\"\n")
  file(WRITE "${root}/editing/Edit.cpp" "#include \"document/ScoreView.h\"\n#include \"layout/Fitter.h\"\n")
  file(WRITE "${root}/interaction/Keys.cpp" "#include \"editing/Chooser.h\"\n#include \"document/ScoreView.h\"\n")
  file(WRITE "${root}/app/App.cpp" "#include \"views/PageView.h\"\n#include \"interaction/Keys.h\"\n")
  file(WRITE "${root}/views/PageView.cpp" "#include \"interaction/Keys.h\"\n#include \"document/ScoreView.h\"\n")
  file(WRITE "${root}/settings/Prefs.cpp" "#include \"platform/Colour.h\"\n")
  file(WRITE "${root}/playback/Player.cpp" "#include \"model/notes/LMNote.h\"\n#include \"playback/Tempo.h\"\n")
  file(WRITE "${root}/interchange/Writer.cpp" "#include \"document/ScoreView.h\"\n#include \"editing/Edit.h\"\n")
  file(WRITE "${root}/network/Net.cpp" "#include \"interchange/Writer.h\"\n#include \"playback/Player.h\"\n")
  file(WRITE "${root}/devices/Midi.cpp" "#include \"playback/Player.h\"\n")
  # Tests stand outside the floors and the folder graph: they include anything, and a
  # long test is no product file.
  file(WRITE "${root}/tests/app/AppTest.cpp" "#include \"app/App.h\"\n#include \"views/PageView.h\"\n")
  string(REPEAT "//\n" 1601 long_text)
  file(WRITE "${root}/tests/app/LongTest.cpp" "${long_text}")
  if(case_long_file)
    string(REPEAT "\n" 1501 long_text)
    file(WRITE "${root}/${case_long_file}" "${long_text}")
  endif()
  foreach(pair ${ARGN})
    string(REPLACE ":" ";" parts "${pair}")
    list(GET parts 0 file)
    list(GET parts 1 line)
    file(APPEND "${root}/${file}" "${line}\n")
  endforeach()
  file(WRITE "${root}/allowed.txt" "# made-up allow-list\n${allow_text}")
  file(WRITE "${root}/temporary.txt" "# made-up temporary allow-list\n${case_temporary}")
  file(WRITE "${root}/long.txt" "# made-up long files\n${case_long_list}")
  execute_process(COMMAND ${CMAKE_COMMAND} -DROOT=${root} -DALLOW_LIST=${root}/allowed.txt
      -DTEMPORARY_ALLOW_LIST=${root}/temporary.txt -DLONG_FILES_LIST=${root}/long.txt -P ${checker}
    RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE out)
  set(ok TRUE)
  if(expect_pass AND NOT result EQUAL 0)
    set(ok FALSE)
  elseif(NOT expect_pass AND result EQUAL 0)
    set(ok FALSE)
  endif()
  if(NOT expected STREQUAL "")
    string(FIND "${out}" "${expected}" at)
    if(at EQUAL -1)
      set(ok FALSE)
    endif()
  endif()
  if(NOT ok)
    message(SEND_ERROR "case ${name}: expected ${expect_pass} and \"${expected}\", got exit ${result}:\n${out}")
  endif()
endfunction()

check_case(clean TRUE "" "")
check_case(model_includes_document FALSE "model/notes/LMNote.cpp -> document/ScoreView.h" ""
  "model/notes/LMNote.cpp:#include \"document/ScoreView.h\"")
check_case(model_includes_layout FALSE "model/pages/Page.h -> layout/Fitter.h" ""
  "model/pages/Page.h:#include <layout/Fitter.h>")
check_case(spaced_directive FALSE "model/a.h -> app/Controller.h" ""
  "model/a.h:  #  include \"app/Controller.h\"  // why")
check_case(drawing_service_includes_model FALSE "drawing/Drawer.cpp -> model/notes/LMNote.h" ""
  "drawing/Drawer.cpp:#include \"model/notes/LMNote.h\"")
check_case(settings_includes_model FALSE "settings/Transposer.cpp -> model/notes/LMNote.h" ""
  "settings/Transposer.cpp:#include \"model/notes/LMNote.h\"")
check_case(layout_includes_document FALSE "layout/Mover.cpp -> document/ScoreView.h" ""
  "layout/Mover.cpp:#include \"document/ScoreView.h\"")
check_case(layout_includes_editing FALSE "layout/Mover.cpp -> editing/Undoer.h" ""
  "layout/Mover.cpp:#include \"editing/Undoer.h\"")
check_case(playback_includes_document FALSE "playback/Player.cpp -> document/ScoreView.h" ""
  "playback/Player.cpp:#include \"document/ScoreView.h\"")
check_case(playback_includes_interaction FALSE "playback/Player.cpp -> interaction/Keys.h" ""
  "playback/Player.cpp:#include \"interaction/Keys.h\"")
check_case(document_includes_editing FALSE "document/Doc.cpp -> editing/Undoer.h" ""
  "document/Doc.cpp:#include \"editing/Undoer.h\"")
check_case(document_includes_interaction FALSE "document/files/File.cpp -> interaction/Keys.h" ""
  "document/files/File.cpp:#include \"interaction/Keys.h\"")
check_case(document_includes_app FALSE "document/Doc.h -> app/Controller.h" ""
  "document/Doc.h:#include \"app/Controller.h\"")
check_case(document_includes_views FALSE "document/Doc.h -> views/PageView.h" ""
  "document/Doc.h:#include \"views/PageView.h\"")
check_case(editing_includes_interaction FALSE "editing/entry/Step.cpp -> interaction/Keys.h" ""
  "editing/entry/Step.cpp:#include \"interaction/Keys.h\"")
check_case(editing_includes_app FALSE "editing/Edit.cpp -> app/Controller.h" ""
  "editing/Edit.cpp:#include \"app/Controller.h\"")
check_case(editing_includes_views FALSE "editing/Edit.cpp -> views/PageView.h" ""
  "editing/Edit.cpp:#include \"views/PageView.h\"")
check_case(interaction_includes_views FALSE "interaction/Keys.cpp -> views/PageView.h" ""
  "interaction/Keys.cpp:#include \"views/PageView.h\"")
check_case(interaction_includes_app FALSE "interaction/Keys.cpp -> app/Controller.h" ""
  "interaction/Keys.cpp:#include \"app/Controller.h\"")
check_case(allowed_breach TRUE "1 allowed ones left" "model/notes/LMNote.cpp -> document/ScoreView.h\n"
  "model/notes/LMNote.cpp:#include \"document/ScoreView.h\"")
check_case(stale_entry FALSE "no longer occurs" "model/notes/LMNote.cpp -> document/ScoreView.h\n")
check_case(malformed_entry FALSE "not a \"file -> include\" line" "model/notes/LMNote.cpp document/ScoreView.h\n")
check_case(views_includes_app FALSE "views/panels/Pane.cpp -> app/Controller.h" ""
  "views/panels/Pane.cpp:#include \"app/Controller.h\"")
check_case(interchange_includes_network FALSE "interchange/Writer.cpp -> network/Net.h" ""
  "interchange/Writer.cpp:#include \"network/Net.h\"")
# Two folders with no rule between them that include each other: each edge is named
# with an include that makes it.
check_case(two_folder_circle FALSE "devices/ -> playback/: devices/Midi.cpp -> playback/Player.h" ""
  "playback/Tempo.cpp:#include \"devices/Midi.h\"")
check_case(two_folder_circle_other_edge FALSE "playback/ -> devices/: playback/Tempo.cpp -> devices/Midi.h" ""
  "playback/Tempo.cpp:#include \"devices/Midi.h\"")
check_case(three_folder_circle FALSE "devices/ -> network/: devices/Midi.cpp -> network/Net.h" ""
  "devices/Midi.cpp:#include \"network/Net.h\"" "interchange/Writer.cpp:#include \"devices/Midi.h\"")
check_case(three_folder_circle_closing_edge FALSE "interchange/ -> devices/: interchange/Writer.cpp -> devices/Midi.h" ""
  "devices/Midi.cpp:#include \"network/Net.h\"" "interchange/Writer.cpp:#include \"devices/Midi.h\"")
# An allowed include draws no edge: views/ -> app/ on the temporary list closes no
# circle with app/ -> views/.
set(case_temporary "views/PageView.cpp -> app/App.h\n")
check_case(temporarily_allowed TRUE "1 allowed ones left" ""
  "views/PageView.cpp:#include \"app/App.h\"")
check_case(temporary_stale_entry FALSE "temporary.txt: views/PageView.cpp -> app/App.h" "")
unset(case_temporary)
# The same include not allowed is both a breach and a circle.
check_case(views_app_circle FALSE "app/ -> views/: app/App.cpp -> views/PageView.h" ""
  "views/PageView.cpp:#include \"app/App.h\"")
set(case_long_file "app/Long.cpp")
check_case(long_file FALSE "longer than 1500 lines: app/Long.cpp" "")
set(case_long_list "app/Long.cpp\n")
check_case(long_file_allowed TRUE "" "")
unset(case_long_file)
check_case(long_file_stale FALSE "no longer over 1500 lines, strike it from" "")
unset(case_long_list)
