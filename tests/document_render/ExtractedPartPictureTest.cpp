// The first page of a violin part extracted from a three-staff score: its own
// music copied through the extraction (beamed eighths, a tie over the
// barline, a chord), the silent measures before a system break compressed
// into a numbered multi-measure rest (one left alone on its system keeps a
// whole rest), and the silent measure after the run keeping its own rest. UPDATE_GOLDENS=1
// rewrites the golden.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "editing/structure/MeasureRests.h"
#include "layout/Formatter.h"
#include "layout/LayoutContext.h"
#include "tests/editing/clipboard/ExtractScore.h"
#include "tests/support/PageGolden.h"

namespace tessarel {
namespace {
namespace extracted_part_picture_test {

struct PictureNote {
    int32_t measure;
    float beat;
    float duration;
    int32_t key;
};

}  // namespace extracted_part_picture_test
}  // namespace

using namespace extracted_part_picture_test;

TEST(ExtractedPartPicture, AViolinPartWithAMultiMeasureRest)
{
    Controller controller;
    test::ExtractSource source(controller, 4, 4, 3);
    // The violin is the middle staff; the others hold music that stays behind.
    const std::vector<PictureNote> violin {
        {0, 0.0f, 1.0f, 76}, {0, 1.0f, 0.5f, 74}, {0, 1.5f, 0.5f, 72}, {0, 2.0f, 1.0f, 71}, {0, 3.0f, 1.0f, 72},
        {1, 0.0f, 2.0f, 74}, {1, 2.0f, 2.0f, 79},
        {2, 0.0f, 1.0f, 77}, {2, 1.0f, 1.0f, 76}, {2, 2.0f, 1.0f, 74}, {2, 3.0f, 1.0f, 79},
        {3, 0.0f, 4.0f, 79},
        {13, 0.0f, 1.0f, 72}, {13, 1.0f, 1.0f, 74}, {13, 2.0f, 1.0f, 76}, {13, 3.0f, 1.0f, 77},
        {14, 0.0f, 2.0f, 79}, {14, 2.0f, 2.0f, 76},
        {15, 0.0f, 4.0f, 72},
    };
    std::vector<std::shared_ptr<LMNote>> entered;
    for (const PictureNote& n : violin)
        entered.push_back(source.enter(n.measure, n.beat, 1, n.duration, n.key));
    std::vector<LMImage*> eighths {entered[1].get(), entered[2].get()};
    ASSERT_TRUE(Chooser::makeBeam(eighths));
    // Measure 2's last quarter tied to measure 3's whole note.
    entered[10]->setTiedTo(entered[11]);
    entered[10]->setStartsTie(true);
    entered[11]->setTiedFrom(entered[10].get());
    entered[11]->setEndsTie(true);
    source.enter(14, 0.0f, 1, 2.0f, 84);  // a chord with the G
    // The silent measures hold whole rests, as entered music has them.
    for (int32_t m = 4; m < 13; ++m)
        Chooser::insertWholeRestInScore(m, 1, Score::voicesPerStaff, 4.0f, 0.0f, source.score);
    for (int32_t m = 0; m < 16; ++m) {
        source.enter(m, 0.0f, 0, 4.0f, 67);
        source.enter(m, 0.0f, 2, 4.0f, 55);
    }

    test::ExtractPart part(controller);
    part.settings.exDensity = 16.0;
    part.settings.exCompressRests = true;
    part.settings.exDistanceBetween = 60.0f;
    // One staff needs no brace.
    part.settings.exBraceType = 4;
    part.score.setShouldDrawButtons(false);
    part.layOut({&source.score}, 1, 1);
    ASSERT_GT(part.extract.extractPartFromToAt(source.score, part.score, part.table, 1, 1), 0u);
    // Measures 4-11 hold only rests: compressed, split where a system ends;
    // measure 12 stays as it is.
    Editor editor;
    MeasureRests(editor, controller.formatter(), part.score).compressMRestIn(4, 11, 0);
    controller.formatter().formatAllPages(LayoutContext::of(part.score));

    test::expectPageMatchesGolden(*part.score.pageList()[0], "extracted-violin-part.png");
}

}  // namespace tessarel
