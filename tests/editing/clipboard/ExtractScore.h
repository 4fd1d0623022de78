#pragma once

// Sources and parts for the extraction tests: scores of four staves built as
// the set-up dialog builds them, with music entered as typed entry makes it,
// and a part laid out from chosen staves as the extracter lays it out.
#include <cstdint>
#include <memory>
#include <vector>

#include "app/Controller.h"
#include "document/score/ScoreView.h"
#include "document/files/ScoreFile.h"
#include "editing/clipboard/EditorExtract.h"
#include "editing/commands/Editor.h"
#include "editing/entry/Chooser.h"
#include "layout/GNumArray.h"
#include "layout/LayoutContext.h"
#include "model/measures/Measure.h"
#include "model/measures/MeasureInfo.h"
#include "model/measures/MeasureMaster.h"
#include "model/notes/LMNote.h"
#include "model/pages/Page.h"
#include "model/pages/System.h"
#include "platform/RoutineCodes.h"
#include "settings/PartExtractionSettings.h"
#include "settings/SetupController.h"

namespace tessarel::test {

// A source of `staves` staves: `systems` systems of `perSystem` measures.
struct ExtractSource {
    Controller& controller;
    ScoreView score {&controller};
    Chooser chooser;

    explicit ExtractSource(Controller& owner, int32_t systems = 2, int32_t perSystem = 4, int32_t staves = 4)
        : controller(owner)
    {
        SetupController dialog;
        dialog.setPages(1);
        dialog.setSystemsPerPage(systems);
        dialog.setStavesPerSystem(staves);
        dialog.setMeasuresPerSystem(perSystem);
        dialog.setPageSize(612.0f, 72.0f * 4.0f + 120.0f * static_cast<float>(systems * staves));
        dialog.setMeter(4, 4);
        for (int32_t staff = 0; staff < staves; ++staff)
            dialog.setClef(staff, RoutineCode::TrebleClef);
        score.initVars();
        score.createAllPages(dialog);
    }

    std::shared_ptr<LMNote> enter(int32_t measure, float beat, int32_t staff, float duration = 1.0f, int32_t key = 72,
        int32_t voice = 0, int32_t tuplet = 1, int32_t inTimeOf = 1)
    {
        Chooser::NoteData data;
        data.keyNote = key;
        data.measureNum = measure;
        data.beatPos = beat;
        data.duration = duration;
        data.gStaffNum = staff;
        data.voice = voice;
        data.tupletValue = tuplet;
        data.inTimeOf = inTimeOf;
        auto note = chooser.createNoteFromDataInScore(data, score);
        Chooser::insertNewNote(note, score);
        return note;
    }

    std::vector<uint8_t> bytes() { return ScoreFile::encode(score, ScoreFile::Kind::Typed); }
};

// A part of `count` staves from global staff `first`, laid out from one source
// or several, ready for the music.
struct ExtractPart {
    ScoreView score;
    GNumArray table;
    PartExtractionSettings settings;
    Editor editor;
    Chooser chooser;
    EditorExtract extract {editor, chooser};

    explicit ExtractPart(Controller& controller)
        : score(&controller)
    {
        settings.exDensity = 12.0;
    }

    void layOut(const std::vector<const ScoreView*>& sources, int32_t first, int32_t count)
    {
        std::vector<std::shared_ptr<MeasureInfo>> infos;
        for (const ScoreView* source : sources)
            infos.insert(infos.end(), source->mInfoList().begin(), source->mInfoList().end());
        table.setGNumArray(sources.front()->staffDataList(), first, count);
        score.initVars();
        score.buildSetupBlock(3, count, 24, 4, 612.0f, 792.0f, 720.0f, 72.0f, 54.0f, 558.0f, 4, infos,
            *sources.front(), table, settings);
        if (sources.size() == 1)
            score.createPagesFrom(infos, *sources.front(), table, settings);
        else
            score.createMorePagesFrom(infos, sources, table, settings);
    }

    // Every object of a voice that is no time signature, in measure order.
    std::vector<std::shared_ptr<LMImage>> objects(int32_t voice) const
    {
        std::vector<std::shared_ptr<LMImage>> found;
        const MeasureMaster& store = score.measureMaster();
        for (int32_t m = 0; m < store.measureCount(); ++m)
            if (const Measure* held = store.measureAt(voice, m))
                for (const auto& image : held->noteList())
                    if (image->routineCode() != RoutineCode::TimeSig)
                        found.push_back(image);
        return found;
    }
};

}  // namespace tessarel::test
