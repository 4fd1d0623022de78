// A time signature a measure shows is an object of that measure, and the page
// draws it with the measure's other objects: once, not a second time with the
// system's staves and clefs (a printed page would carry every figure and plus
// sign twice, one on the other). Each signature's own drawing is looked for in
// the page's calls, over an import with simple, common-time and compound meters
// and over the sample score.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "document/samples/SampleScore.h"
#include "document/score/ScoreView.h"
#include "drawing/DrawContext.h"
#include "drawing/Drawer.h"
#include "drawing/FontFinder.h"
#include "drawing/MusicFonts.h"
#include "interchange/gmn/GuidoConverter.h"
#include "model/measures/MeasureInfo.h"
#include "model/measures/MeasureMaster.h"
#include "model/pages/SystemTimeSig.h"
#include "model/signs/LMTimeSig.h"
#include "platform/graphics/FontManager.h"
#include "platform/graphics/RecordingCanvas.h"
#include "settings/Preferences.h"
#include "tests/support/RecordedPages.h"

namespace tessarel {
namespace {
namespace time_signatures_drawn_once_test {

// The glyph and text calls of a drawing, the ones a reader of the page sees.
std::vector<CanvasCall> marksOf(const std::vector<CanvasCall>& calls)
{
    std::vector<CanvasCall> marks;
    for (const CanvasCall& call : calls)
        if (call.kind == CanvasCall::Kind::DrawGlyphs || call.kind == CanvasCall::Kind::DrawText)
            marks.push_back(call);
    return marks;
}

// How often the signature's marks stand, in their order, among the page's.
int timesDrawn(const std::vector<CanvasCall>& own, const std::vector<CanvasCall>& page)
{
    if (own.empty() || own.size() > page.size())
        return 0;
    int times = 0;
    for (std::size_t at = 0; at + own.size() <= page.size(); ++at)
        if (std::equal(own.begin(), own.end(), page.begin() + static_cast<std::ptrdiff_t>(at)))
            ++times;
    return times;
}

// One line for each shown time signature the pages draw other than once.
std::string miscounted(ScoreView& score)
{
    const std::vector<CanvasCall> page = marksOf(test::recordedPages(score));
    FontFinder fonts {FontManager::shared()};
    DrawingPreferences preferences;
    preferences.defaultFont = MusicFontIndex::Bravura;
    Drawer drawer {fonts, preferences};
    drawer.newLoadFontGlyphs(MusicFontIndex::Bravura);
    std::string found;
    int shown = 0;
    for (int32_t m = 0; m < score.measureMaster().measureCount(); ++m) {
        const MeasureInfo* info = score.measureInfo(m);
        if (info == nullptr || !info->displayTimeSig() || info->timeSigObject() == nullptr)
            continue;
        for (const auto& signature : info->timeSigObject()->timeSigList()) {
            RecordingCanvas canvas;
            signature->drawImage({canvas, drawer, {-1e6, -1e6, 2e6, 2e6}, 0});
            const int times = timesDrawn(marksOf(canvas.calls()), page);
            ++shown;
            if (times != 1)
                found += "measure " + std::to_string(m) + ": drawn " + std::to_string(times) + " times\n";
        }
    }
    if (shown == 0)
        found += "no time signature shown\n";
    return found;
}

TEST(TimeSignaturesDrawnOnce, EachShownSignatureIsDrawnOnceOnItsPage)
{
    constexpr std::string_view meters = R"([ \meter<"3/8+2/8"> c/8 d e f g \meter<"C"> c/4 d e f \meter<"5/4"> c/4 d e f g ])";
    GuidoConverter converter;
    GmnImportError error;
    const std::unique_ptr<ScoreView> imported = converter.importScore(meters, &error);
    ASSERT_TRUE(imported);
    EXPECT_EQ(miscounted(*imported), "");

    const std::unique_ptr<ScoreView> sample = SampleScore::build();
    EXPECT_EQ(miscounted(*sample), "");
}

}  // namespace time_signatures_drawn_once_test
}  // namespace
}  // namespace tessarel
