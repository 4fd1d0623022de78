/*
 * Checks stepping through a multiple selection one object at a time, and finding the next break
 * point function in the edit list. The walk must remember the original objects itself, since each
 * step cuts the score's edit list down to the one object selected.
 */
#include "interaction/tools/SelectionWalk.h"

#include <gtest/gtest.h>

#include "model/lines/LMImportBPF.h"
#include "tests/layout/StructureScore.h"

namespace tessarel {
namespace {
namespace selection_walk_test {

TEST(SelectionWalk, ThreeObjectsAreSelectedInTurnAndRoundAgain)
{
    test::StructureScore s(1, 1, 2, 1);
    auto a = s.note(0, 0.0f);
    auto b = s.note(0, 1.0f);
    auto c = s.note(1, 0.0f);
    s.score.setEditList({a, b, c});
    SelectionWalk walk;
    int32_t ended = 0;
    walk.setWalkEnded([&ended] { ++ended; });
    std::vector<LMImage*> selected;
    // Three objects and four steps: the last step wraps round to the first object without ending
    // the walk.
    for (int i = 0; i < 4; ++i) {
        selected.push_back(walk.selectNextImage(s.score));
        ASSERT_EQ(s.score.editList().size(), 1u);
        EXPECT_EQ(s.score.editList().front().get(), selected.back());
        EXPECT_TRUE(selected.back()->isSelected());
    }
    EXPECT_EQ(selected, (std::vector<LMImage*> {a.get(), b.get(), c.get(), a.get()}));
    EXPECT_FALSE(b->isSelected());
    EXPECT_EQ(walk.previousSelImage().get(), a.get());
    EXPECT_EQ(ended, 0) << "no walk had ended before the first step";
    // A selection made anew ends the walk: one object, and a step selects nothing.
    s.score.setEditList({c});
    // The edit list now holds c, not the a this walk selected last, so the walk drops its state
    // and clears the selection.
    EXPECT_EQ(walk.selectNextImage(s.score), nullptr);
    EXPECT_TRUE(s.score.editList().empty());
    EXPECT_EQ(ended, 1) << "the editors loaded from the walk are told once";
    EXPECT_EQ(walk.previousSelImage(), nullptr);
}

TEST(SelectionWalk, NextBreakPointFunction)
{
    test::StructureScore s(1, 1, 2, 1);
    auto first = std::make_shared<LMImportBPF>();
    auto second = std::make_shared<LMImportBPF>();
    auto other = std::make_shared<LMImportBPF>();
    ASSERT_EQ(first->routineCode(), 471);
    auto note = s.note(0, 0.0f);
    s.score.setEditList({first, note, second});
    // A null start gives the first function in list order, and the note between the two is passed
    // over. Unlike the walk, the search does not wrap: after the last function, or from one not in
    // the list, it returns null.
    EXPECT_EQ(SelectionWalk::nextBPF(&s.score, nullptr), first.get());
    EXPECT_EQ(SelectionWalk::nextBPF(&s.score, first.get()), second.get());
    EXPECT_EQ(SelectionWalk::nextBPF(&s.score, second.get()), nullptr);
    EXPECT_EQ(SelectionWalk::nextBPF(&s.score, other.get()), nullptr);
    EXPECT_EQ(SelectionWalk::nextBPF(nullptr, nullptr), nullptr);
}

}  // namespace selection_walk_test
}  // namespace
}  // namespace tessarel
