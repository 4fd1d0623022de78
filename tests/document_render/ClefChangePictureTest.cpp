// A page before and after a clef change in the middle of a system: the upper
// staff of two takes the bass clef from beat 2 of measure 6 to the end. The
// notes from there on sound as before and so stand higher on the staff, under
// the bass-clef sign standing before them; the lower staff is untouched.
// UPDATE_GOLDENS=1 rewrites the goldens.
#include <gtest/gtest.h>

#include "document/entry/EntryContext.h"
#include "editing/structure/ClefCommands.h"
#include "tests/layout/StructureScore.h"
#include "tests/support/PageGolden.h"

namespace tessarel {
namespace {

TEST(ClefChangePicture, BassClefFromTheMiddleOfASystem)
{
    test::StructureScore s(3, 2, 4, 1);
    s.score.setShouldDrawButtons(false);
    for (int32_t m = 0; m < 12; ++m)
        for (int32_t beat = 0; beat < 4; ++beat) {
            // A line around the treble staff's lower half, well below middle C
            // in the bass clef's reading once it changes.
            const int32_t steps = -2 + (m % 2 == 0 ? beat : 4 - beat);
            auto upper = s.note(m, static_cast<float>(beat), 0);
            upper->setClef(10);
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
    s.formatter().formatAllPages(LayoutContext::of(s.score));
    s.score.rebuildMeasureNumbersFromTo(0, s.measureCount() - 1);
    test::expectPageMatchesGolden(*s.score.pageList()[0], "clef-change-before.png");

    s.cursorAt(5, 0);
    s.score.entryContext().setCursor(5, 2.0f);
    ASSERT_TRUE(ClefCommands(s.score).insertClef(3, 1, [] { return true; }));
    s.formatter().formatAllPages(LayoutContext::of(s.score));
    test::expectPageMatchesGolden(*s.score.pageList()[0], "clef-change-after.png");
}

}  // namespace
}  // namespace tessarel
