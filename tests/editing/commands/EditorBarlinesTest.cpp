// Hiding the barlines that end a measure and bringing them back.
#include <gtest/gtest.h>

#include <vector>

#include "editing/commands/Editor.h"
#include "editing/undo/UndoRecord.h"
#include "editing/undo/Undoer.h"
#include "model/pages/LMSystemBarline.h"
#include "model/pages/MSpine.h"
#include "model/signs/LMBarline.h"
#include "tests/layout/StructureScore.h"

namespace tessarel {
namespace {

std::vector<int32_t> spanCodes(ScoreView& score, int32_t measure)
{
    std::vector<int32_t> codes;
    for (const auto& span : score.spineFromMeasure(measure)->barline()->barlineList())
        codes.push_back(span->routineCode());
    return codes;
}

TEST(EditorBarlines, HiddenSpansKeepTheirKindAndComeBack)
{
    test::StructureScore s(1, 2, 4);
    MSpine& spine = *s.score.spineFromMeasure(1);
    spine.changeBarlineAtTo(1, 2);  // the lower staff's span becomes thin double
    const std::vector<int32_t> before = spanCodes(s.score, 1);
    ASSERT_FALSE(before.empty());

    s.score.undoer().setUndoType(9);
    Editor::makeNoBarlineAt(1, s.score);
    for (int32_t code : spanCodes(s.score, 1))
        EXPECT_EQ(code, LMBarline::noBarlineCode);
    ASSERT_NE(s.score.undoer().undoObject(), nullptr);
    EXPECT_EQ(s.score.undoer().undoObject()->structureList().size(), before.size());

    // Hiding twice keeps the kinds of the first time.
    Editor::makeNoBarlineAt(1, s.score);
    Editor::reInstateBarlineAt(1, s.score);
    EXPECT_EQ(spanCodes(s.score, 1), before);

    // Measures outside the score change nothing.
    Editor::makeNoBarlineAt(-1, s.score);
    Editor::makeNoBarlineAt(400, s.score);
    Editor::reInstateBarlineAt(400, s.score);
    EXPECT_EQ(spanCodes(s.score, 1), before);
}

}  // namespace
}  // namespace tessarel
