// The tie command on a large list of measures gone whole ties them side by
// side: on two and on four threads at a slice of one entry it leaves every
// note's ties, signs and bounds, the measures' areas, the archive, the record's
// objects and kept ties, every redraw mark in order and the pending area what
// one thread leaves, through the command, undo, redo and undo again. Lists the
// side-by-side tie does not take (a measure twice or backwards, a note left
// out, a tie already made, a chord) leave the same as well.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "document/score/RedrawCapture.h"
#include "editing/commands/Editor.h"
#include "editing/commands/MeasureWorkers.h"
#include "editing/undo/UndoKind.h"
#include "editing/undo/UndoRecord.h"
#include "model/beams/BeamMember.h"
#include "model/beams/LMBeam.h"
#include "model/measures/ClefType.h"
#include "model/measures/KeySigType.h"
#include "model/measures/Measure.h"
#include "model/measures/MeasureInfo.h"
#include "model/measures/MeasureMaster.h"
#include "model/notes/LMChord.h"
#include "model/notes/LMGraceNote.h"
#include "model/notes/LMNote.h"
#include "model/notes/Pitch.h"
#include "platform/RoutineCodes.h"
#include "tests/editing/undo/UndoTestScore.h"

namespace tessarel {
namespace {
// Named: a unity build joins this file's names with the other tests'.
namespace tiesidebyside {

using test::MeasureThreads;
using ImageList = std::vector<std::shared_ptr<LMImage>>;

// Two staves of nine 4/4 measures on one system. The first voice of each
// staff repeats pitches within measures and over the bar lines; a pitch comes
// back four measures on (a tie) and five on (none); sharps that a tie hides;
// eighths beamed inside a measure; a grace note; a key of sharps from measure
// 6. The first staff's second voice holds four measures.
struct TieGrid : test::OneSystemGrid {
    static constexpr int32_t staves = 2;
    static constexpr int32_t measures = 9;

    TieGrid() : OneSystemGrid(staves, measures, 1450.0f)
    {
        // Each measure's quarters by staff step; a sharp where the step is
        // given as 100 + step.
        const std::vector<std::vector<int32_t>> quarters {
            {102, 102, 9, 3}, {3, 8, 4, 4}, {}, {6, 7, 7, 3}, {3, 3, 102, 2}, {9, 8, 2, 1}, {1, 1, 1, 1},
            {0, 1, 0, 1}, {2, 2, 2, 2}};
        for (int32_t staff = 0; staff < staves; ++staff) {
            const int32_t voice = staff * ScoreView::voicesPerStaff;
            for (int32_t m = 0; m < measures; ++m) {
                const int32_t row = (m + staff) % measures;
                if (quarters[static_cast<std::size_t>(row)].empty()) {
                    beam({note(LMNote::eighthCode, m, voice, 0.0f, 4), note(LMNote::eighthCode, m, voice, 0.5f, 5)});
                    note(LMNote::quarterCode, m, voice, 1.0f, 5);
                    note(LMNote::halfCode, m, voice, 2.0f, 6);
                    continue;
                }
                float beat = 0.0f;
                for (const int32_t step : quarters[static_cast<std::size_t>(row)]) {
                    auto placed = note(LMNote::quarterCode, m, voice, beat, step % 100);
                    if (step >= 100)
                        placed->setAccidental(accidentalSharp);
                    beat += 1.0f;
                }
                if (row == 3) {
                    auto grace = LMGraceNote::create(RoutineCode::GraceEighthNote);
                    grace->setClef(10);
                    prepare(*grace, m, voice, 0.75f, 7);
                    grace->recalcDuration();
                    grace->chooseStemDirection();
                    grace->setDefaultStem();
                    store->measureAt(voice, m)->addImage(grace);
                }
            }
        }
        for (int32_t m = 0; m < 4; ++m) {
            note(LMNote::halfCode, m, 1, 0.0f, 5);
            note(LMNote::halfCode, m, 1, 2.0f, 5);
        }
        for (int32_t m = 6; m < measures; ++m)
            score.measureInfo(m)->setKeySigTypeList(std::make_shared<MeasureInfo::KeySigTypeList>(
                MeasureInfo::KeySigTypeList {std::make_shared<KeySigType>(3), std::make_shared<KeySigType>(3)}));
        for (LMNote* each : notes()) {
            each->calcKeyNote(each->keySigInMeasure());
            each->calcAcc();
        }
        // A sign set and not yet decided, which a decision of its measure
        // (a tie arrives there) shows.
        static_cast<LMNote&>(*store->measureAt(0, 7)->noteList()[0]).setAccidental(accidentalSharp);
        settle();
    }

    void settle() { test::cacheBoundsAndAreas(*store); }

    std::shared_ptr<LMNote> note(int32_t code, int32_t m, int32_t voice, float beat, int32_t steps)
    {
        auto placed = made(code, m, voice, beat, steps);
        store->measureAt(voice, m)->addImage(placed);
        return placed;
    }

    void beam(const std::vector<std::shared_ptr<LMNote>>& members) { test::beamTogether(score, members, true); }

    // Every note of every voice as its measures list them.
    std::vector<LMNote*> notes() const
    {
        std::vector<LMNote*> all;
        for (const auto& voice : store->voiceList())
            for (const auto& measure : voice)
                for (const auto& image : measure->noteList())
                    if (auto* each = dynamic_cast<LMNote*>(image.get()))
                        all.push_back(each);
        return all;
    }

    // The measures' whole lists, voices then measures, but those `skip` names.
    ImageList measuresWhole(const std::function<bool(int32_t voice, int32_t m)>& skip = {}) const
    {
        ImageList all;
        for (std::size_t voice = 0; voice < store->voiceList().size(); ++voice)
            for (const auto& measure : store->voiceList()[voice])
                if (!skip || !skip(static_cast<int32_t>(voice), measure->measureNum()))
                    all.insert(all.end(), measure->noteList().begin(), measure->noteList().end());
        return all;
    }

    Undoer& undoer() { return score.undoer(); }

    Editor editor;
};

// Everything a tie, a decision and an area leave that the archive may round
// or leave out, by ids: comparable between two fixtures built alike.
struct Outcome {
    std::vector<uint8_t> bytes;
    std::vector<double> fields;
    std::vector<double> record;
};

double idOf(const LMImage* image)
{
    return image != nullptr ? static_cast<double>(image->imageID()) : -1.0;
}

Outcome outcomeOf(TieGrid& g)
{
    Outcome outcome {test::typedArchive(g.store, test::saving), {}, {}};
    for (LMNote* each : g.notes()) {
        const Rect& bounds = each->imageBounds();
        outcome.fields.insert(outcome.fields.end(),
            {idOf(each), idOf(each->tiedTo().get()), idOf(each->tiedFrom()), each->startsTie() ? 1.0 : 0.0,
                each->endsTie() ? 1.0 : 0.0, each->dottedTie() ? 1.0 : 0.0, each->accOn() ? 1.0 : 0.0,
                static_cast<double>(each->accidental()), static_cast<double>(each->accPos()), bounds.x, bounds.y,
                bounds.width, bounds.height});
    }
    for (const auto& info : g.store->measureInfoList()) {
        const Rect& area = info->measureRect();
        outcome.fields.insert(outcome.fields.end(), {area.x, area.y, area.width, area.height});
    }
    if (UndoRecord* record = g.undoer().undoObject()) {
        for (const auto& image : record->imageList())
            outcome.record.push_back(idOf(image.get()));
        outcome.record.push_back(record->keepsTies() ? 1.0 : 0.0);
        for (const UndoRecord::KeptTie& kept : record->keptTies())
            outcome.record.insert(outcome.record.end(),
                {static_cast<double>(kept.image), idOf(kept.tiedTo.get()), idOf(kept.tiedFrom),
                    kept.startsTie ? 1.0 : 0.0, kept.endsTie ? 1.0 : 0.0, kept.dottedTie ? 1.0 : 0.0});
        outcome.record.push_back(static_cast<double>(record->copyList().size()));
        // The once-rule: every note the record lists, it holds.
        for (LMNote* each : g.notes())
            outcome.record.push_back(record->holdsImage(*each) ? 1.0 : 0.0);
    }
    return outcome;
}

struct Listing {
    const char* name;
    std::function<ImageList(TieGrid&)> list;
    // Made before the command, on every fixture alike.
    std::function<void(TieGrid&)> before = {};
};

TEST(TieNotesSideBySide, LeaveWhatOneThreadLeaves)
{
    const Listing listings[] {
        {"EveryMeasure", [](TieGrid& g) { return g.measuresWhole(); }},
        // Ties reach over the measure left out, if near enough.
        {"AMeasureLeftOut", [](TieGrid& g) { return g.measuresWhole([](int32_t, int32_t m) { return m == 2; }); }},
        {"FirstStaffOnly", [](TieGrid& g) { return g.measuresWhole([](int32_t voice, int32_t) { return voice > 1; }); }},
        {"OneMeasure", [](TieGrid& g) { return g.store->measureAt(0, 4)->noteList(); }},
        // Lists the side-by-side tie leaves to the walk in order.
        // A measure again right after itself, and again at the end.
        {"AMeasureTwice",
            [](TieGrid& g) {
                ImageList list = g.measuresWhole();
                const auto& again = g.store->measureAt(0, 1)->noteList();
                list.insert(list.begin() + 8, again.begin(), again.end());
                return list;
            }},
        {"AMeasureAgainAtTheEnd",
            [](TieGrid& g) {
                ImageList list = g.measuresWhole();
                const auto& again = g.store->measureAt(0, 1)->noteList();
                list.insert(list.end(), again.begin(), again.end());
                return list;
            }},
        {"MeasuresBackwards",
            [](TieGrid& g) {
                ImageList list;
                for (int32_t m = TieGrid::measures - 1; m >= 0; --m) {
                    const auto& notes = g.store->measureAt(0, m)->noteList();
                    list.insert(list.end(), notes.begin(), notes.end());
                }
                return list;
            }},
        {"ANoteLeftOut",
            [](TieGrid& g) {
                ImageList list = g.measuresWhole();
                list.erase(list.begin() + 13);
                return list;
            }},
        {"ATieAlreadyMade", [](TieGrid& g) { return g.measuresWhole(); },
            [](TieGrid& g) {
                const auto& notes = g.store->measureAt(3, 0)->noteList();
                auto& from = static_cast<LMNote&>(*notes[2]);
                auto& to = static_cast<LMNote&>(*notes[3]);
                from.setTiedTo(std::static_pointer_cast<LMNote>(to.shared_from_this()));
                from.setStartsTie(true);
                to.setTiedFrom(&from);
                to.setEndsTie(true);
            }},
        // A beam from measure 3's last quarter to measure 4's first, whose
        // sign is set and not yet decided.
        {"ABeamOverABarLine", [](TieGrid& g) { return g.measuresWhole(); },
            [](TieGrid& g) {
                const auto& ending = g.store->measureAt(0, 3)->noteList();
                const auto& starting = g.store->measureAt(0, 4)->noteList();
                g.beam({std::static_pointer_cast<LMNote>(ending.back()),
                    std::static_pointer_cast<LMNote>(starting.front())});
                static_cast<LMNote&>(*starting.front()).setAccidental(accidentalSharp);
                g.settle();
            }},
        {"AChord", [](TieGrid& g) { return g.measuresWhole(); },
            [](TieGrid& g) {
                g.store->measureAt(3, 5)->addNoteOrChord(g.made(LMNote::quarterCode, 5, 3, 0.0f, 6));
                g.settle();
            }},
    };
    for (const Listing& listing : listings) {
        for (const std::size_t threads : {2, 4}) {
            SCOPED_TRACE(std::string(listing.name) + " on " + std::to_string(threads) + " threads");
            TieGrid alone;
            TieGrid sideBySide;
            for (TieGrid* g : {&alone, &sideBySide}) {
                if (listing.before)
                    listing.before(*g);
                g->score.takePendingRedraw();
            }
            const auto step = [&](const char* name, const std::function<void(TieGrid&)>& run) {
                test::expectSideBySideAsAlone(alone, sideBySide, threads, name, run, outcomeOf,
                                              [](TieGrid& g) -> ScoreView& { return g.score; });
            };
            step("command", [&listing](TieGrid& g) {
                g.score.setEditList(listing.list(g));
                g.editor.editTieNotes(g.score);
                ASSERT_EQ(g.undoer().undoObject()->undoType(), UndoKind::notesTied);
            });
            step("undo", [](TieGrid& g) { g.undoer().undoLast(); });
            step("redo", [](TieGrid& g) { g.undoer().redoLast(); });
            step("undo again", [](TieGrid& g) { g.undoer().undoLast(); });
        }
    }
}

// The grid's ties as the command leaves them: every note of a pitch ties to
// the next of its voice less than five measures on, over a measure left out
// too, and a tie hides the sharp it continues.
TEST(TieNotesSideBySide, TiesReachLessThanFiveMeasures)
{
    TieGrid g;
    const MeasureThreads four(4, 1);
    g.score.setEditList(g.measuresWhole([](int32_t, int32_t m) { return m == 2; }));
    g.editor.editTieNotes(g.score);
    const auto at = [&g](int32_t voice, int32_t m, std::size_t i) {
        return static_cast<LMNote*>(g.store->measureAt(voice, m)->noteList()[i].get());
    };
    // Measure 0's second sharp continues its first and shows none.
    EXPECT_EQ(at(0, 0, 0)->tiedTo().get(), at(0, 0, 1));
    EXPECT_FALSE(at(0, 0, 1)->accOn());
    EXPECT_TRUE(at(0, 0, 0)->accOn());
    // Step 8 of measure 1 reaches measure 5 (four on); step 9 of measure 0
    // does not (five on).
    EXPECT_EQ(at(0, 1, 1)->tiedTo().get(), at(0, 5, 1));
    EXPECT_EQ(at(0, 5, 1)->tiedFrom(), at(0, 1, 1));
    EXPECT_EQ(at(0, 0, 2)->tiedTo(), nullptr);
    EXPECT_EQ(at(0, 5, 0)->tiedFrom(), nullptr);
    // Measure 1's first step 3 reaches over measure 2, left out, to measure
    // 3's last; measure 0's last sharp to measure 4's, four measures on.
    EXPECT_EQ(at(0, 0, 1)->tiedTo().get(), at(0, 4, 2));
    EXPECT_FALSE(at(0, 4, 2)->accOn());
    EXPECT_EQ(at(0, 1, 0)->tiedTo().get(), at(0, 3, 4));
    // The second voice ties within itself only.
    EXPECT_EQ(at(1, 0, 1)->tiedTo().get(), at(1, 1, 0));
    EXPECT_EQ(at(1, 3, 1)->tiedTo(), nullptr);
}

}  // namespace tiesidebyside
}  // namespace
}  // namespace tessarel
