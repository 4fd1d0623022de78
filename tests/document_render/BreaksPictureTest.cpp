// A page after the measures-per-system command: two staves of quarter notes,
// twelve measures in three systems of four, then three measures a system for
// the rest of the score: the page holds three systems of three measures, each
// stretched to the full width, with the notes on their new beats and the
// measure numbers at the new system starts; the last three measures went on
// to a new page. UPDATE_GOLDENS=1 rewrites the golden.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "drawing/DrawContext.h"
#include "drawing/Drawer.h"
#include "drawing/FontFinder.h"
#include "drawing/MusicFonts.h"
#include "editing/structure/SystemBreaker.h"
#include "model/core/Utilities.h"
#include "model/measures/Measure.h"
#include "model/measures/MeasureMaster.h"
#include "model/pages/MSpine.h"
#include "platform/graphics/FontManager.h"
#include "platform/qt/QtImageCanvas.h"
#include "tests/layout/StructureScore.h"
#include "tests/support/GoldenImage.h"
#include "tests/support/PageGolden.h"

namespace tessarel {
namespace {

TEST(BreaksPicture, ThreeMeasuresASystem)
{
    test::StructureScore s(3, 2, 4, 1);
    s.score.setShouldDrawButtons(false);
    // A rising and falling line above, one note a beat below.
    for (int32_t m = 0; m < 12; ++m)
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
    s.cursorAt(0);
    ASSERT_TRUE(SystemBreaker(s.formatter(), s.score).formatMeasuresInSystem(2, 3));
    ASSERT_EQ(s.score.pageList().size(), 2u);
    // Each measure's notes stand after its barline, however the measure moved:
    // one that opened a system before stands in the middle of one now.
    for (int32_t m = 0; m < 12; ++m) {
        const MSpine* spine = s.score.spineFromMeasure(m);
        ASSERT_NE(spine, nullptr);
        for (const auto& image : s.score.measureMaster().measureAt(0, m)->noteList()) {
            if (isAnyNote(image->routineCode())) {
                EXPECT_GT(image->x1(), spine->startMeasure() + 0.5f * spine->defaultIndentDistance())
                    << "measure " << m << ": a note stands on its barline";
            }
        }
    }

    test::expectPageMatchesGolden(*s.score.pageList()[0], "measures-per-system.png");
}

}  // namespace
}  // namespace tessarel
