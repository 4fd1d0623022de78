// Halving, doubling and turning notes into rests and back on a large
// selection change its measures side by side: the command, its undo and its
// redo leave the score's bytes, the ids, the record and the area marked for
// repainting exactly as one thread does, and a selection whose change reaches
// across measures is changed by one thread as before.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "document/score/DeferredIDs.h"
#include "document/score/RedrawCapture.h"
#include "editing/commands/Editor.h"
#include "editing/commands/KeptBeam.h"
#include "editing/commands/MeasureWorkers.h"
#include "editing/undo/UndoRecord.h"
#include "model/beams/BeamMember.h"
#include "model/beams/LMBeam.h"
#include "model/core/Utilities.h"
#include "model/measures/ClefType.h"
#include "model/measures/KeySigType.h"
#include "model/measures/Measure.h"
#include "model/measures/MeasureInfo.h"
#include "model/measures/MeasureMaster.h"
#include "model/notes/LMChord.h"
#include "model/notes/LMNote.h"
#include "model/notes/LMRest.h"
#include "platform/RoutineCodes.h"
#include "tests/editing/undo/UndoTestScore.h"

namespace tessarel {
namespace {
namespace editor_durations_side_by_side_test {

using test::MeasureThreads;

enum class Reach { inMeasures, chord, beamAcrossBarline, tieAcrossBarline };

// Three staves of six 4/4 measures on one system, each measure one of four
// rhythms: two beamed eighths and two quarters; four beamed eighths, then an
// eighth rest beamed with an eighth and a quarter; a half, a quarter rest and
// a quarter; four beamed sixteenths, a quarter and a half. With a chord, or
// with a beam from the last eighth of one measure to the first of the next.
struct RhythmGrid : test::OneSystemGrid {
    static constexpr int32_t staves = 3;
    static constexpr int32_t measures = 6;

    explicit RhythmGrid(Reach reach) : OneSystemGrid(staves, measures)
    {
        for (int32_t staff = 0; staff < staves; ++staff) {
            const int32_t voice = staff * ScoreView::voicesPerStaff;
            for (int32_t m = 0; m < measures; ++m) {
                switch ((staff + m) % 4) {
                case 0:
                    beam({note(LMNote::eighthCode, m, voice, 0.0f, 2), note(LMNote::eighthCode, m, voice, 0.5f, 3)});
                    note(LMNote::quarterCode, m, voice, 2.0f, 4);
                    note(LMNote::quarterCode, m, voice, 3.0f, 1);
                    break;
                case 1:
                    beam({note(LMNote::eighthCode, m, voice, 0.0f, 2), note(LMNote::eighthCode, m, voice, 0.5f, 5),
                        note(LMNote::eighthCode, m, voice, 1.0f, 3), note(LMNote::eighthCode, m, voice, 1.5f, 6)});
                    beam({rest(LMRest::eighthCode, m, voice, 2.0f), note(LMNote::eighthCode, m, voice, 2.5f, 4)});
                    note(LMNote::quarterCode, m, voice, 3.0f, 0);
                    break;
                case 2:
                    note(LMNote::halfCode, m, voice, 0.0f, 3);
                    rest(LMRest::quarterCode, m, voice, 2.0f);
                    note(LMNote::quarterCode, m, voice, 3.0f, 7);
                    break;
                default:
                    beam({note(RoutineCode::SixteenthNote, m, voice, 0.0f, 1), note(RoutineCode::SixteenthNote, m, voice, 0.25f, 2),
                        note(RoutineCode::SixteenthNote, m, voice, 0.5f, 3), note(RoutineCode::SixteenthNote, m, voice, 0.75f, 4)});
                    note(LMNote::quarterCode, m, voice, 1.0f, 5);
                    note(LMNote::halfCode, m, voice, 2.0f, 2);
                    break;
                }
            }
        }
        if (reach == Reach::chord) {
            // Two notes join the first staff's quarter at the half bar.
            for (const int32_t steps : {0, 6}) {
                auto member = made(LMNote::quarterCode, 0, 0, 2.0f, steps);
                store->measureAt(0, 0)->addNoteOrChord(member);
            }
        } else if (reach == Reach::beamAcrossBarline) {
            // An eighth added at the end of the second staff's fifth measure,
            // beamed with one added at the start of its sixth.
            auto last = note(LMNote::eighthCode, 4, 3, 3.5f, 2);
            auto first = note(LMNote::eighthCode, 5, 3, 0.0f, 3);
            beam({last, first});
        } else if (reach == Reach::tieAcrossBarline) {
            // The third staff's last quarter of its third measure tied to a
            // note added at the start of its fourth: where two slices meet.
            std::shared_ptr<LMNote> from;
            for (const auto& image : store->measureAt(6, 2)->noteList())
                if (image->beatPos() == 3.0f)
                    from = std::static_pointer_cast<LMNote>(image);
            auto to = std::static_pointer_cast<LMNote>(note(LMNote::quarterCode, 3, 6, 0.0f, 4));
            from->setStartsTie(true);
            from->setTiedTo(to);
            to->setEndsTie(true);
            to->setTiedFrom(from.get());
        }
        settle();
        score.selectEntireDocument();
    }

    void settle() { test::cacheBoundsAndAreas(*store); }

    std::shared_ptr<LMImage> note(int32_t code, int32_t m, int32_t voice, float beat, int32_t steps)
    {
        auto placed = made(code, m, voice, beat, steps);
        store->measureAt(voice, m)->addImage(placed);
        return placed;
    }

    std::shared_ptr<LMImage> rest(int32_t code, int32_t m, int32_t voice, float beat)
    {
        auto placed = LMRest::create(code);
        prepare(*placed, m, voice, beat, 4);
        placed->recalcDuration();
        store->measureAt(voice, m)->addImage(placed);
        return placed;
    }

    void beam(const std::vector<std::shared_ptr<LMImage>>& members) { test::beamTogether(score, members, true); }

    // The record's objects by id and whether its once-rule holds each, its
    // copies by id, their kept codes and lengths, and the ids of the beams it
    // keeps, in order.
    std::vector<int64_t> recorded()
    {
        std::vector<int64_t> found;
        UndoRecord* record = score.undoer().undoObject();
        if (record == nullptr)
            return found;
        for (const auto& image : record->imageList())
            found.push_back(image ? image->imageID() : -1);
        found.push_back(-2);
        // The once-rule knows each of them, as addImageOnce leaves it.
        for (const auto& image : record->imageList())
            found.push_back(image && record->holdsImage(*image) ? 1 : 0);
        found.push_back(-2);
        for (const auto& image : record->copyList())
            found.push_back(image ? image->imageID() : -1);
        found.push_back(-2);
        for (const int32_t code : record->keptCodes())
            found.push_back(code);
        found.push_back(-2);
        for (const int32_t length : record->keptValues())
            found.push_back(length);
        found.push_back(-2);
        for (const auto& group : record->keptBeams())
            found.push_back(group && group->beam() ? group->beam()->imageID() : -1);
        return found;
    }

    std::vector<uint8_t> archive() const { return test::typedArchive(store, test::saving); }
};

// One step on each grid, alone on one thread and side by side on `threads`
// at an entry a slice: the bytes, the next id, the record and the marks.
void expectAlike(RhythmGrid& alone, RhythmGrid& sideBySide, std::size_t threads, const char* step,
    const std::function<void(RhythmGrid&)>& run)
{
    struct Outcome {
        std::vector<uint8_t> bytes;
        int32_t fields;
        std::vector<int64_t> record;
    };
    test::expectSideBySideAsAlone(alone, sideBySide, threads, step, run,
        [](RhythmGrid& g) { return Outcome {g.archive(), g.score.masterID(), g.recorded()}; },
        [](RhythmGrid& g) -> ScoreView& { return g.score; });
}

// The selection with its last object of a kind listed again at its end (as
// it is where none is left: the command on top of its own conversion).
void listLastTwice(ScoreView& score, const std::function<bool(const LMImage&)>& kind)
{
    Editor::ImageList list = score.editList();
    const auto last = std::find_if(list.rbegin(), list.rend(),
        [&kind](const std::shared_ptr<LMImage>& image) { return image && kind(*image); });
    if (last == list.rend())
        return;
    const std::shared_ptr<LMImage> twice = *last;
    list.push_back(twice);
    score.setEditList(std::move(list));
}

TEST(EditorDurationsSideBySide, MeasuresChangedSideBySideLeaveWhatOneThreadLeaves)
{
    struct Row {
        const char* name;
        std::function<void(Editor&, ScoreView&)> command;
    };
    const Row rows[] {{"halve", [](Editor& editor, ScoreView& score) { editor.doHalfRhythm(score); }},
        {"double", [](Editor& editor, ScoreView& score) { editor.doDoubleRhythm(score); }},
        {"notes to rests", [](Editor& editor, ScoreView& score) { editor.editConvertNotes(score); }},
        {"rests to notes", [](Editor& editor, ScoreView& score) { editor.editConvertRests(score); }},
        {"notes to rests and back",
            [](Editor& editor, ScoreView& score) {
                editor.editConvertNotes(score);
                score.selectEntireDocument();
                editor.editConvertRests(score);
            }},
        // A selection that lists an object twice (its last note, its last
        // rest): the record takes it once, as the once-rule does.
        {"halve, a note listed twice",
            [](Editor& editor, ScoreView& score) {
                listLastTwice(score, [](const LMImage& image) { return isAnyNote(image.routineCode()); });
                editor.doHalfRhythm(score);
            }},
        {"notes to rests, a note listed twice",
            [](Editor& editor, ScoreView& score) {
                listLastTwice(score, [](const LMImage& image) { return isAnyNote(image.routineCode()); });
                editor.editConvertNotes(score);
            }},
        {"rests to notes, a rest listed twice",
            [](Editor& editor, ScoreView& score) {
                listLastTwice(score, [](const LMImage& image) { return isAnyRest(image.routineCode()); });
                editor.editConvertRests(score);
            }}};
    for (const Reach reach : {Reach::inMeasures, Reach::chord, Reach::beamAcrossBarline, Reach::tieAcrossBarline}) {
        for (const std::size_t threads : {std::size_t {2}, std::size_t {4}}) {
            for (const Row& row : rows) {
                SCOPED_TRACE(std::string(row.name) + " reach " + std::to_string(static_cast<int>(reach)) + " threads "
                    + std::to_string(threads));
                RhythmGrid alone(reach);
                RhythmGrid sideBySide(reach);
                alone.score.takePendingRedraw();
                sideBySide.score.takePendingRedraw();
                const auto command = [&row](RhythmGrid& on) {
                    Editor editor;
                    on.score.selectEntireDocument();
                    row.command(editor, on.score);
                };
                expectAlike(alone, sideBySide, threads, "command", command);
                expectAlike(alone, sideBySide, threads, "undo", [](RhythmGrid& on) { on.score.undoer().undoLast(); });
                expectAlike(alone, sideBySide, threads, "redo", [](RhythmGrid& on) { on.score.undoer().redoLast(); });
                expectAlike(alone, sideBySide, threads, "undo again",
                    [](RhythmGrid& on) { on.score.undoer().undoLast(); });
                // A second command drops the undone record and keeps the groups anew.
                expectAlike(alone, sideBySide, threads, "again", command);
                expectAlike(alone, sideBySide, threads, "on top", command);
                expectAlike(alone, sideBySide, threads, "undo on top",
                    [](RhythmGrid& on) { on.score.undoer().undoLast(); });
            }
        }
    }
}

// The object of a grid's voice and measure at a beat.
std::shared_ptr<LMImage> placedAt(RhythmGrid& grid, int32_t voice, int32_t m, float beat)
{
    for (const auto& image : grid.store->measureAt(voice, m)->noteList())
        if (image->beatPos() == beat)
            return image;
    return nullptr;
}

// The read-only decision before a large list goes side by side, asked of the
// objects themselves (the grids' lists are mostly too small to share): a
// change of value stays in its measure unless a chord or a beam reaches out,
// a replacement unless a tie or a tuplet does too. Each end of a beam or tie
// over a bar line answers "one thread"; a beam or tie within a measure, and
// every entry of a list with neither, "side by side".
TEST(EditorDurationsSideBySide, WhatReachesAcrossABarLineKeepsTheChangeOnOneThread)
{
    {
        RhythmGrid within(Reach::inMeasures);
        // Two quarters of the first staff's first measure tied.
        const auto from = std::static_pointer_cast<LMNote>(placedAt(within, 0, 0, 2.0f));
        const auto to = std::static_pointer_cast<LMNote>(placedAt(within, 0, 0, 3.0f));
        ASSERT_TRUE(from && to);
        from->setStartsTie(true);
        from->setTiedTo(to);
        to->setEndsTie(true);
        to->setTiedFrom(from.get());
        within.score.selectEntireDocument();
        const Editor::ImageList& all = within.score.editList();
        ASSERT_FALSE(all.empty());
        bool beamed = false;
        for (const auto& image : all) {
            SCOPED_TRACE("measure " + std::to_string(image->measureNum()) + " voice "
                + std::to_string(image->voiceNum()) + " beat " + std::to_string(image->beatPos()));
            beamed = beamed || BeamMember(image.get()).isBeamed();
            EXPECT_TRUE(Editor::durationChangeStaysInMeasure(*image));
            EXPECT_TRUE(Editor::replacementStaysInMeasure(*image));
        }
        EXPECT_TRUE(beamed);
    }
    {
        RhythmGrid across(Reach::beamAcrossBarline);
        for (const auto& [m, beat] : {std::pair {4, 3.5f}, std::pair {5, 0.0f}}) {
            SCOPED_TRACE("beam end in measure " + std::to_string(m));
            const std::shared_ptr<LMImage> end = placedAt(across, 3, m, beat);
            ASSERT_TRUE(end);
            ASSERT_TRUE(BeamMember(end.get()).isBeamed());
            EXPECT_FALSE(Editor::durationChangeStaysInMeasure(*end));
            EXPECT_FALSE(Editor::replacementStaysInMeasure(*end));
        }
    }
    {
        RhythmGrid across(Reach::tieAcrossBarline);
        for (const auto& [m, beat] : {std::pair {2, 3.0f}, std::pair {3, 0.0f}}) {
            SCOPED_TRACE("tie end in measure " + std::to_string(m));
            const std::shared_ptr<LMImage> end = placedAt(across, 6, m, beat);
            ASSERT_TRUE(end);
            EXPECT_FALSE(Editor::replacementStaysInMeasure(*end));
        }
    }
}

// A thread deferring its ids asks the view for none: each request answers a
// placeholder and is counted, and a deferral inside another counts its own.
TEST(EditorDurationsSideBySide, ADeferringThreadCountsItsIdsAndTakesNone)
{
    test::ScoreWithPage made;
    made.score.setMasterID(40);
    {
        const DeferredIDs outer;
        EXPECT_EQ(made.score.nextID(), 0);
        {
            const DeferredIDs inner;
            made.score.nextID();
            made.score.nextID();
            EXPECT_EQ(inner.taken(), 2U);
        }
        EXPECT_EQ(outer.taken(), 1U);
        EXPECT_EQ(made.score.masterID(), 40);
    }
    EXPECT_EQ(made.score.nextID(), 40);
    EXPECT_EQ(made.score.masterID(), 41);
}

}  // namespace editor_durations_side_by_side_test
}  // namespace
}  // namespace tessarel
