// Pages after the blank-measure commands. A one-system score of two staves of
// quarter notes takes a blank system before it: the new empty system stands at
// the top with the time signature, the music follows in the second system
// with its measures numbered on. A three-system page whose second system lost
// its middle measure: that system holds three wider measures, the rest is as
// it was. UPDATE_GOLDENS=1 rewrites the goldens.
#include <gtest/gtest.h>

#include "editing/structure/BlankMeasures.h"
#include "tests/layout/StructureScore.h"
#include "tests/support/PageGolden.h"

namespace tessarel {
namespace {

void blankPictureMusic(test::StructureScore& s, int32_t first, int32_t last)
{
    for (int32_t m = first; m <= last; ++m)
        for (int32_t beat = 0; beat < 4; ++beat) {
            const int32_t steps = (m % 2 == 0 ? beat : 4 - beat) + (m % 3);
            auto upper = s.note(m, static_cast<float>(beat), 0);
            upper->setSteps(steps);
            upper->setY1FromSteps(steps);
            upper->chooseStemDirection();
            upper->setDefaultStem();
            if (beat % 2 == 0) {
                auto lower = s.note(m, static_cast<float>(beat), ScoreView::voicesPerStaff, LMNote::halfCode);
                lower->setY1FromSteps(lower->steps());
                lower->chooseStemDirection();
                lower->setDefaultStem();
            }
        }
    // Laid out as entry leaves it, measure numbers at the system starts.
    s.formatter().formatAllPages(LayoutContext::of(s.score));
    s.score.rebuildMeasureNumbersFromTo(0, s.measureCount() - 1);
}

TEST(BlankMeasuresPicture, BlankSystemBeforeTheOnlySystem)
{
    test::StructureScore s(1, 2, 4, 1);
    s.score.setShouldDrawButtons(false);
    blankPictureMusic(s, 0, 3);
    s.cursorAt(0);
    ASSERT_TRUE(BlankMeasures(s.formatter(), s.score).insertBlankSystemBefore());
    test::expectPageMatchesGolden(*s.score.pageList()[0], "blank-system-before.png");
}

TEST(BlankMeasuresPicture, MeasureDeletedFromTheMiddleSystem)
{
    test::StructureScore s(3, 2, 4, 1);
    s.score.setShouldDrawButtons(false);
    blankPictureMusic(s, 0, 11);
    s.cursorAt(5);
    ASSERT_EQ(BlankMeasures(s.formatter(), s.score).deleteThisMeasure(), BlankMeasures::Deletion::Deleted);
    test::expectPageMatchesGolden(*s.score.pageList()[0], "measure-deleted.png");
}

}  // namespace
}  // namespace tessarel
