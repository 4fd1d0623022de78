// A change kept as the whole score runs on a copy read from the score's bytes:
// the copy must stand as the score stood, what no file keeps included.
#include "editing/undo/WholeScoreStep.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "document/files/ScoreFile.h"
#include "editing/undo/Undoer.h"
#include "model/pages/Page.h"
#include "model/pages/PageNumber.h"
#include "tests/layout/StructureScore.h"

namespace tessarel {
namespace {

PageNumber& firstNumber(test::StructureScore& s) { return *s.score.pageList().front()->pNumber(); }

// A page number measured in its score's font keeps that width through the
// step, its undo and its redo: read back, a number has the width of one
// without a font, which would move it at its next drawing, a change to the
// saved place that no command made.
TEST(WholeScoreStep, APageNumberKeepsTheWidthItWasMeasuredWith)
{
    test::StructureScore s;
    ASSERT_NE(s.score.pageList().front()->pNumber(), nullptr);
    firstNumber(s).setPageNumberData(PageNumber::topCentre, 0, 36.0f, 36.0f);
    const float measured = firstNumber(s).numWidth();
    ASSERT_GT(measured, 0.0f);
    ASSERT_NE(measured, 24.0f) << "a measured number differs from one without a font";

    const std::vector<uint8_t> before = ScoreFile::encode(s.score, ScoreFile::Kind::Typed);
    {
        WholeScoreStep step(s.score, "Verse Leading");
        EXPECT_EQ(firstNumber(s).numWidth(), measured) << "the copy the change runs on";
        s.score.setVerseLeading(s.score.verseLeading() + 6.0f);
        ASSERT_TRUE(step.finish());
    }
    const std::vector<uint8_t> after = ScoreFile::encode(s.score, ScoreFile::Kind::Typed);
    ASSERT_NE(after, before);
    Undoer& undoer = s.score.undoer();
    undoer.undoLast();
    EXPECT_EQ(ScoreFile::encode(s.score, ScoreFile::Kind::Typed), before);
    EXPECT_EQ(firstNumber(s).numWidth(), measured);
    undoer.redoLast();
    EXPECT_EQ(ScoreFile::encode(s.score, ScoreFile::Kind::Typed), after);
    EXPECT_EQ(firstNumber(s).numWidth(), measured);
}

}  // namespace
}  // namespace tessarel
