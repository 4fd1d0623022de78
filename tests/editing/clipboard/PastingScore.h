#pragma once

// A score for the shift, fill and exact-paste tests: one page of two systems of
// four 4/4 measures, with as many treble staves as asked, the clipboard
// commands over an in-memory pasteboard, and helpers that enter and copy notes
// as the user would.
#include <cstdint>
#include <memory>
#include <vector>

#include "../../support/MemoryPasteboard.h"
#include "app/Controller.h"
#include "document/entry/EntryContext.h"
#include "document/score/ScoreView.h"
#include "document/files/ScoreFile.h"
#include "editing/clipboard/EditorClipboard.h"
#include "editing/clipboard/EditorInsert.h"
#include "editing/clipboard/EditorPaste.h"
#include "editing/commands/Editor.h"
#include "editing/entry/Chooser.h"
#include "editing/undo/Undoer.h"
#include "model/core/Utilities.h"
#include "model/measures/Measure.h"
#include "model/measures/MeasureInfo.h"
#include "model/measures/MeasureMaster.h"
#include "model/notes/LMNote.h"
#include "settings/SetupController.h"

namespace tessarel::test {

struct PastingScore {
    Controller controller;
    ScoreView score { &controller };
    Chooser chooser;
    Editor editor;
    MemoryPasteboard board;
    EditorClipboard clipboard { editor, board };
    EditorPaste paste { editor, chooser, board };
    EditorInsert insert { editor, clipboard, paste };

    explicit PastingScore(int32_t staves = 2)
    {
        SetupController dialog;
        dialog.setPages(1);
        dialog.setSystemsPerPage(2);
        dialog.setStavesPerSystem(staves);
        dialog.setMeasuresPerSystem(4);
        dialog.setPageSize(612.0f, 2000.0f);
        dialog.setMargins(72.0f, 36.0f, 54.0f, 36.0f);
        dialog.setStaffSpacingLines(8.0f);
        dialog.setSystemSpacingLines(12.0f);
        dialog.setMeter(4, 4);
        for (int32_t staff = 0; staff < staves; ++staff)
            dialog.setClef(staff, RoutineCode::TrebleClef);
        score.initVars();
        score.createAllPages(dialog);
    }

    int32_t measureCount() const { return score.measureMaster().measureCount(); }

    std::shared_ptr<LMNote> enter(
        int32_t measure, float beat, float duration = 1.0f, int32_t key = 60, int32_t staff = 0, int32_t voice = 0)
    {
        Chooser::NoteData data;
        data.keyNote = key;
        data.measureNum = measure;
        data.beatPos = beat;
        data.duration = duration;
        data.gStaffNum = staff;
        data.voice = voice;
        auto note = chooser.createNoteFromDataInScore(data, score);
        Chooser::insertNewNote(note, score);
        return note;
    }

    void cursorAt(int32_t measure, float beat, int32_t staff = 0)
    {
        score.setCursor(score.pageIndexOfMeasure(measure), measure);
        score.setGStaffNumber(staff);
        score.entryContext().setCursor(measure, beat);
    }

    void select(const std::vector<std::shared_ptr<LMImage>>& images)
    {
        score.clearEditListAndUpdate();
        for (const auto& image : images)
            score.appendToEditList(image);
    }

    void copy(const std::vector<std::shared_ptr<LMImage>>& images)
    {
        select(images);
        clipboard.doCopy(score);
        score.clearEditListAndUpdate();
    }

    // The archive as undo must give it back: undo does not take back the ids a
    // change used up, and the measures' areas are those of their objects now,
    // not as last widened.
    std::vector<uint8_t> bytes()
    {
        for (const auto& info : score.mInfoList())
            info->recalcMeasureRect();
        const int32_t counter = score.masterID();
        score.setMasterID(0);
        std::vector<uint8_t> encoded = ScoreFile::encode(score, ScoreFile::Kind::Typed);
        score.setMasterID(counter);
        return encoded;
    }

    // Every note and rest of a voice in score order.
    std::vector<std::shared_ptr<LMImage>> voiceObjects(int32_t voice) const
    {
        std::vector<std::shared_ptr<LMImage>> objects;
        const MeasureMaster& store = score.measureMaster();
        for (int32_t m = 0; m < store.measureCount(); ++m)
            for (const auto& image : store.measureAt(voice, m)->noteList())
                if (isAnyNoteOrRest(image->routineCode()))
                    objects.push_back(image);
        return objects;
    }

    // (measure, beat) of every note and rest of a voice, in score order.
    std::vector<std::pair<int32_t, float>> places(int32_t voice) const
    {
        std::vector<std::pair<int32_t, float>> found;
        for (const auto& image : voiceObjects(voice))
            found.emplace_back(image->measureNum(), image->beatPos());
        return found;
    }

    std::vector<int32_t> keys(int32_t voice) const
    {
        std::vector<int32_t> found;
        for (const auto& image : voiceObjects(voice))
            if (const auto* note = dynamic_cast<const LMNote*>(image.get()))
                found.push_back(note->keyNote());
        return found;
    }
};

} // namespace tessarel::test
