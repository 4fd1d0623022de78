#pragma once

// A score for the clipboard tests: the entry tests' score (two staves, 4/4,
// two systems of four measures a page) with an editor, the clipboard commands and an
// in-memory pasteboard, and helpers that enter notes as the user would.
#include <cstdint>
#include <memory>
#include <vector>

#include "../entry/EntryTestScore.h"
#include "../../support/MemoryPasteboard.h"
#include "document/files/ScoreFile.h"
#include "editing/commands/Editor.h"
#include "editing/clipboard/EditorClipboard.h"
#include "editing/clipboard/EditorInsert.h"
#include "editing/clipboard/EditorPaste.h"
#include "editing/undo/Undoer.h"
#include "model/notes/LMChord.h"
#include "model/staves/LMStaff.h"

namespace tessarel::test {

struct ClipboardScore : EntryScore {
    Editor editor;
    MemoryPasteboard& board;
    EditorClipboard clipboard { editor, board };
    EditorPaste paste { editor, chooser, board };
    EditorInsert insert { editor, clipboard, paste };

    explicit ClipboardScore(
        MemoryPasteboard& pasteboard, int32_t pages = 1, int32_t lowerClef = RoutineCode::TrebleClef)
        : EntryScore(4, 4, pages, lowerClef)
        , board(pasteboard)
    {
    }

    // A note entered at a beat of a measure (a quarter unless told), on the
    // staff and voice within it, as typed entry would make it.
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
        score.setCursor(0, measure);
        score.setGStaffNumber(staff);
        context().setCursor(measure, beat);
    }

    void select(const std::vector<std::shared_ptr<LMImage>>& images)
    {
        score.clearEditListAndUpdate();
        for (const auto& image : images)
            score.appendToEditList(image);
    }

    std::vector<uint8_t> bytes() { return ScoreFile::encode(score, ScoreFile::Kind::Typed); }

    // (measure, beat) of every note and rest of a voice, in score order.
    std::vector<std::pair<int32_t, float>> places(int32_t voice) const
    {
        std::vector<std::pair<int32_t, float>> found;
        for (const auto& image : voiceObjects(voice))
            found.emplace_back(image->measureNum(), image->beatPos());
        return found;
    }
};

} // namespace tessarel::test
