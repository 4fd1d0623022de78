// The special-notation sample page rendered and compared with its golden
// image: numbered notes with a tie, extenders, octave dot and sharp, early
// glyphs with circles, a flat and a tie sign, and tablature labels on a
// six-line staff. UPDATE_GOLDENS=1 rewrites it.
#include <gtest/gtest.h>

#include <QGuiApplication>

#include "document/samples/SampleScore.h"
#include "document/score/ScoreView.h"
#include "model/pages/Page.h"
#include "tests/support/GoldenImage.h"
#include "tests/support/PageGolden.h"

namespace tessarel {
namespace {

const auto* const specialPageEnvironment = ::testing::AddGlobalTestEnvironment(new test::GuiEnvironment);

TEST(SpecialPage, ThreeNotationsOnOnePageMatchTheGolden)
{
    auto score = SampleScore::buildSpecial();
    ASSERT_NE(score, nullptr);
    ASSERT_FALSE(score->pageList().empty());
    test::expectPageMatchesGolden(*score->pageList().front(), "special_page.png", 2.0);
}

}  // namespace
}  // namespace tessarel
