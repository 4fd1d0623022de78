#include "editing/clipboard/PartCleanup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "editing/undo/UndoKind.h"
#include "editing/undo/Undoer.h"
#include "model/notes/LMChord.h"
#include "model/staves/LMStaff.h"
#include "model/text/LMText.h"
#include "tests/editing/clipboard/ExtractScore.h"

namespace tessarel {
namespace {
namespace part_cleanup_test {

// A four-staff score with the clean-up commands.
struct CleanupScore {
    Controller controller;
    test::ExtractSource source {controller, 1, 4};
    Editor editor;
    PartCleanup cleanup {editor, source.chooser};

    ScoreView& score() { return source.score; }
    int32_t records() { return score().undoer().recordCount(); }
    // Notes and rests of a voice, (measure, beat) and code, in measure order.
    std::vector<std::shared_ptr<LMImage>> music(int32_t voice)
    {
        std::vector<std::shared_ptr<LMImage>> found;
        for (int32_t m = 0; m < score().measureMaster().measureCount(); ++m)
            for (const auto& image : score().measureMaster().measureAt(voice, m)->noteList())
                if (isAnyNoteOrRest(image->routineCode()))
                    found.push_back(image);
        return found;
    }
    void select(const std::vector<std::shared_ptr<LMImage>>& images)
    {
        score().clearEditListAndUpdate();
        for (const auto& image : images)
            score().appendToEditList(image);
    }
};

}  // namespace part_cleanup_test
}  // namespace

using namespace part_cleanup_test;

// A chord of voice 2 leaves whole, in one "Cut" step; voice 2's rest and the
// first voice stay.
TEST(PartCleanup, RemovingVoice2TakesItsChordsWholeAndLeavesItsRests)
{
    CleanupScore s;
    s.source.enter(0, 0.0f, 0, 1.0f, 72);
    s.source.enter(0, 1.0f, 0, 1.0f, 69, 1);
    s.source.enter(0, 1.0f, 0, 1.0f, 65, 1);
    s.source.chooser.insertRest(1, 0, 1, 1.0f, 2.0f, s.score());
    ASSERT_EQ(s.music(1).size(), 2u);
    ASSERT_NE(dynamic_cast<LMChord*>(s.music(1)[0].get()), nullptr);
    const int32_t before = s.records();

    EXPECT_EQ(s.cleanup.removeVoice2(s.score()), 1u);
    const auto left = s.music(1);
    ASSERT_EQ(left.size(), 1u);
    EXPECT_TRUE(isAnyRest(left[0]->routineCode()));
    EXPECT_EQ(s.music(0).size(), 1u);
    EXPECT_EQ(s.records(), before + 1);
    EXPECT_EQ(s.score().undoer().undoObject()->undoType(), UndoKind::cut);

    // With no third voice, nothing is recorded.
    EXPECT_EQ(s.cleanup.removeVoice3(s.score()), 0u);
    EXPECT_EQ(s.records(), before + 1);
}

// Voices 2 and 3 fold into voice 1 of their staff, a chord once; a text of
// voice 2 stays where it is; undo puts them back.
TEST(PartCleanup, ConvertingToVoice1MovesAllButTexts)
{
    CleanupScore s;
    s.source.enter(0, 1.0f, 2, 1.0f, 69, 1);
    s.source.enter(0, 1.0f, 2, 1.0f, 65, 1);
    s.source.enter(1, 0.0f, 2, 1.0f, 60, 2);
    auto text = std::make_shared<LMText>();
    text->setRoutineCode(LMText::measureTextCode);
    text->setQVScore(&s.score());
    text->setStaffAssoc(s.source.score.findSystemFromMeasure(0)->findStaffObjWithGNum(2));
    text->setMeasureNum(0);
    text->setVoiceNum(7);
    s.score().measureMaster().measureAt(7, 0)->addImage(text);

    EXPECT_EQ(s.cleanup.convertToVoice1(s.score()), 2u);
    EXPECT_EQ(s.music(6).size(), 2u);
    EXPECT_TRUE(s.music(7).empty());
    EXPECT_TRUE(s.music(8).empty());
    EXPECT_EQ(s.score().measureMaster().measureAt(7, 0)->noteList().size(), 1u);
    EXPECT_EQ(s.score().undoer().undoObject()->undoType(), UndoKind::switchVoice);
    s.score().undoer().undoLast();
    EXPECT_EQ(s.music(7).size(), 1u);
    EXPECT_EQ(s.music(8).size(), 1u);
}

// A selection on staves 0 and 1 moves down as a block to staves 1 and 2, at
// the same measures and beats; notes already on the outer staff stay. A move
// is a "Cut" and a "Paste" step; a selection with nothing to move records none.
TEST(PartCleanup, TransfersMoveABlockAndStopAtTheOuterStaves)
{
    struct Row {
        std::string name;
        int32_t direction;
        std::vector<int32_t> staves;  // of the selected notes, one a beat
        std::vector<int32_t> landed;  // the staves holding them afterwards
    };
    const std::vector<Row> rows {
        {"down, two staves", 1, {0, 1}, {1, 2}},
        {"down from the last staff", 1, {2, 3}, {3, 3}},
        {"up from the top staff", -1, {0, 2}, {0, 1}},
        {"up, nothing below the top", -1, {0, 0}, {0, 0}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CleanupScore s;
        std::vector<std::shared_ptr<LMImage>> picked;
        for (std::size_t i = 0; i < row.staves.size(); ++i)
            picked.push_back(s.source.enter(1, static_cast<float>(i), row.staves[i], 1.0f, 67));
        s.select(picked);
        const int32_t before = s.records();
        const std::size_t moved = row.direction > 0 ? s.cleanup.transferToStaffBelow(s.score())
                                                    : s.cleanup.transferToStaffAbove(s.score());
        std::size_t expectedMoves = 0;
        for (std::size_t i = 0; i < row.staves.size(); ++i) {
            SCOPED_TRACE(i);
            expectedMoves += row.staves[i] != row.landed[i] ? 1 : 0;
            const auto holds = [&](int32_t staff) {
                const auto there = s.music(staff * Score::voicesPerStaff);
                return std::any_of(there.begin(), there.end(), [&](const auto& image) {
                    return image->measureNum() == 1 && image->beatPos() == static_cast<float>(i);
                });
            };
            EXPECT_TRUE(holds(row.landed[i]));
            if (row.staves[i] != row.landed[i]) {
                EXPECT_FALSE(holds(row.staves[i]));
            }
        }
        EXPECT_EQ(moved, expectedMoves);
        EXPECT_EQ(s.records(), before + (expectedMoves > 0 ? 2 : 0));
    }
}

}  // namespace tessarel
