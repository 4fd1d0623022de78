/*
 * Checks the base behaviour of score objects: selection of control points, hit tests, choice of
 * colour, placement on a staff and copying. The selection is a 64-bit mask in which point n has
 * bit n - 1, and the hit tests both answer the object hit and rewrite that mask. Colour and some
 * hits also depend on the score and its controller, which the tests link by pointer. Two small
 * subclasses supply the extra points that the base class does not place.
 */
#include "model/core/LMImage.h"

#include <gtest/gtest.h>

#include <vector>

#include "app/Controller.h"
#include "document/score/ScoreView.h"
#include "model/staves/LMStaff.h"

namespace tessarel {
namespace {

// A kind with more than five points, as free graphics and line graphics have;
// points from 6 on stand 10 points apart along x.
class PointListImage : public LMImage {
public:
    // Point 7, for example, lies at (70, 0).
    float getXPosAt(int32_t point) const override { return 10.0f * static_cast<float>(point); }
    float getYPosAt(int32_t point) const override { (void)point; return 0.0f; }
};

// A kind that answers a third point, as slurs do.
class ThreePointImage : public LMImage {
public:
    float x3() const override { return m_x3; }
    float y3() const override { return 0.0f; }
    Rect getControlRect3() const override
    {
        // The square reaches a fifth of the point size to each side of the point. At size 20 it
        // spans x 96 to 104 and y -4 to 4.
        return {m_x3 - pointSize() / 5.0f, -pointSize() / 5.0f, 2.0f * pointSize() / 5.0f,
            2.0f * pointSize() / 5.0f};
    }
    float m_x3 = 100.0f;
};

TEST(LMImageFields, NewObjectDefaults)
{
    LMImage image;
    EXPECT_EQ(image.numCP(), 1);
    // -1 stands for a number not yet given, since 0 would be a usable one.
    EXPECT_EQ(image.saveStaffNum(), -1);
    EXPECT_EQ(image.imageID(), -1);
    EXPECT_EQ(image.selectedCP(), 0u);
    EXPECT_FALSE(image.isSelected());
    EXPECT_TRUE(image.imageColor().isPlatformBlack());
    EXPECT_EQ(image.staffAssoc(), nullptr);
    EXPECT_EQ(image.score(), nullptr);
    EXPECT_EQ(image.imageBounds(), Rect {});
}

TEST(LMImageSelection, SelectAllByKindAndCount)
{
    struct Row {
        int32_t code;
        int32_t points;
        uint64_t before;
        uint64_t after;
    };
    // With n points the n lowest bits are set: 3 points give 7, 10 give 1023. The full mask for 64
    // points is its own case, because shifting a 64-bit value by 64 is undefined. With no points
    // at all the old mask stays, as the last row shows.
    const Row rows[] {
        {0, 1, 0, 1}, {0, 3, 0, 7}, {0, 5, 0, 31},
        {LMImage::freeGraphicCode, 10, 0, 1023},
        {LMImage::closedFreeGraphicCode, 63, 0, (uint64_t {1} << 63) - 1},
        {LMImage::freeGraphicCode, 64, 0, ~uint64_t {0}},
        // Points past the 64th have no bit; the mask holds the first 64.
        {LMImage::freeGraphicCode, 70, 0, ~uint64_t {0}},
        // Line graphics with more than five points keep their mask.
        {139, 8, 5, 5},
        {0, 0, 2, 2},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.code << "/" << row.points);
        LMImage image;
        image.setRoutineCode(row.code);
        image.setNumCP(row.points);
        image.setSelectedCP(row.before);
        image.selectAllCP();
        EXPECT_EQ(image.selectedCP(), row.after);
    }
}

TEST(LMImageSelection, MaskArithmeticAndExtraPoints)
{
    // Points count from 1, and a number outside 1 to 64 gives an empty mask rather than an invalid
    // shift.
    EXPECT_EQ(LMImage::maskBitForPoint(1), 1u);
    EXPECT_EQ(LMImage::maskBitForPoint(64), uint64_t {1} << 63);
    EXPECT_EQ(LMImage::maskBitForPoint(65), 0u);
    EXPECT_EQ(LMImage::maskBitForPoint(0), 0u);

    LMImage image;
    image.setSelectedCP(2);
    // This is subtraction with a floor at zero, not the clearing of a bit: 2 - 4 gives 0, whereas
    // clearing bit 4 would leave 2.
    image.subSelectedCP(4);
    EXPECT_EQ(image.selectedCP(), 0u);
    // 20 is 4 + 16, the bits of points 3 and 5.
    image.addSelectedCP(20);
    EXPECT_TRUE(image.gotThirdCP() && image.gotFifthCP() && !image.gotFirstCP());
    EXPECT_TRUE(image.gotOtherCP());
    // Forcing the selected flag leaves the mask alone, while setIsSelected(false) below also
    // empties it.
    image.forceSelected(true);
    EXPECT_EQ(image.selectedCP(), 20u);
    image.setIsSelected(false);
    EXPECT_EQ(image.selectedCP(), 0u);

    LMImage graphic;
    graphic.setRoutineCode(LMImage::freeGraphicCode);
    graphic.setNumCP(9);
    graphic.setSelectedCP(LMImage::maskBitForPoint(7));
    // The answer is the number of the point, not its mask bit. With the count reduced to 5 the bit
    // of point 7 is still set but no longer reported.
    EXPECT_EQ(graphic.gotSelectedExtra(), 7);
    graphic.setNumCP(5);
    EXPECT_EQ(graphic.gotSelectedExtra(), 0);
}

TEST(LMImageHitTests, RectanglesSelectTheHandlesTheyMeet)
{
    LMImage image;
    image.setPointSize(20.0f);
    image.setNumCP(2);
    image.setCoords(100.0f, 50.0f, 200.0f, 50.0f);
    // At size 20 the handle reaches 4 to each side of (100, 50), hence the corner (96, 46) and the
    // side 8.
    EXPECT_EQ(image.getControlRect1(), (Rect {96.0, 46.0, 8.0, 8.0}));

    // The rectangle ends at (97, 47) and overlaps just the corner of the handle. Touching it is
    // enough; the point itself need not be inside.
    EXPECT_EQ(image.checkCPAgainstRect({95, 45, 2, 2}), &image);
    EXPECT_EQ(image.selectedCP(), 1u);
    EXPECT_EQ(image.checkCPAgainstRect({0, 0, 300, 100}), &image);
    EXPECT_EQ(image.selectedCP(), 3u);
    // A miss answers null and also empties the mask left by the hit before.
    EXPECT_EQ(image.checkCPAgainstRect({150, 0, 2, 2}), nullptr);
    EXPECT_EQ(image.selectedCP(), 0u);

    // Extending: a later hit on point 2 adds its bit, a hit on point 1 restarts at 1.
    image.checkCPAgainstRect({199, 49, 2, 2});
    // The mask was 2 from the line above. The hit on point 1 makes it 1, not 3.
    EXPECT_EQ(image.checkCPAgainstNextRect({99, 49, 2, 2}), &image);
    EXPECT_EQ(image.selectedCP(), 1u);
    image.setSelectedCP(0);
    image.checkCPAgainstNextRect({199, 49, 2, 2});
    // In the extending form a miss keeps the mask, unlike in checkCPAgainstRect.
    image.checkCPAgainstNextRect({150, 0, 1, 1});
    EXPECT_EQ(image.selectedCP(), 2u);

    // The rectangle covers both handles, but this call tests the second alone and so sets 2
    // instead of 3.
    EXPECT_EQ(image.checkCP2AgainstRect({0, 0, 300, 100}), &image);
    EXPECT_EQ(image.selectedCP(), 2u);

    // The first rectangle misses and the second meets point 2. One hit in the list is enough.
    const std::vector<Rect> rects {{0, 0, 1, 1}, {199, 49, 2, 2}};
    EXPECT_EQ(image.checkCPAgainstRects(rects), &image);
    EXPECT_EQ(image.selectedCP(), 2u);
}

TEST(LMImageHitTests, SlursArePickedOnlyByTheirEnds)
{
    ThreePointImage slur;
    slur.setRoutineCode(150);
    slur.setNumCP(3);
    slur.setPointSize(20.0f);
    slur.setCoords(0.0f, 0.0f, 50.0f, 0.0f);
    // The rectangle meets the handle of point 2 at (50, 0), which spans x 46 to 54. For this kind
    // that handle does not count, whereas point 3 below sets its bit 4.
    EXPECT_EQ(slur.checkCPAgainstRect({49, -1, 2, 2}), nullptr);
    EXPECT_EQ(slur.selectedCP(), 0u);
    EXPECT_EQ(slur.checkCPAgainstRect({99, -1, 2, 2}), &slur);
    EXPECT_EQ(slur.selectedCP(), 4u);
}

TEST(LMImageHitTests, HairpinThirdPointFollowsTheLock)
{
    Controller controller;
    ScoreView score(&controller);
    ThreePointImage hairpin;
    hairpin.setRoutineCode(LMImage::hairpinCode);
    hairpin.setNumCP(2);
    hairpin.setPointSize(20.0f);
    hairpin.setQVScore(&score);
    // The third handle is tested although the object counts two points. Its bit is 4, and the
    // score's lock decides whether the hit is allowed.
    EXPECT_EQ(hairpin.checkCPAgainstRect({99, -1, 2, 2}), &hairpin);
    EXPECT_EQ(hairpin.selectedCP(), 4u);
    score.setCrescLocked(true);
    EXPECT_EQ(hairpin.checkCPAgainstRect({99, -1, 2, 2}), nullptr);
    // Extending a selection ignores the lock.
    EXPECT_EQ(hairpin.checkCPAgainstNextRect({99, -1, 2, 2}), &hairpin);
}

TEST(LMImageHitTests, PointTestTakesTheLowestHandleAndFreeGraphicPoints)
{
    LMImage image;
    image.setPointSize(20.0f);
    image.setNumCP(2);
    // The handles span x 96 to 104 and 98 to 106, so x 101 lies in both. A point test selects the
    // lowest one, where a rectangle test would select both.
    image.setCoords(100.0f, 50.0f, 102.0f, 50.0f);
    EXPECT_EQ(image.checkCPAgainstPt({101.0, 50.0}), &image);
    EXPECT_EQ(image.selectedCP(), 1u);
    EXPECT_EQ(image.checkCPAgainstPt({500.0, 50.0}), nullptr);
    EXPECT_EQ(image.selectedCP(), 0u);

    PointListImage graphic;
    graphic.setRoutineCode(LMImage::freeGraphicCode);
    graphic.setNumCP(100);
    graphic.setPointSize(20.0f);
    // Points 1 and 2 are moved far away, so the hits below come from the list points.
    graphic.setCoords(-1000.0f, -1000.0f, -1000.0f, -1000.0f);
    EXPECT_EQ(graphic.checkCPAgainstPt({70.0, 0.0}), &graphic);
    EXPECT_EQ(graphic.selectedCP(), LMImage::maskBitForPoint(7));
    // Points past the 64th are ignored by the hit tests.
    EXPECT_EQ(graphic.checkCPAgainstPt({700.0, 0.0}), nullptr);
    EXPECT_EQ(graphic.checkCPAgainstRect({0, -5, 2000, 10}), &graphic);
    // The rectangle covers points 6 to 100. Points 6 to 64 set their bits, which is the full mask
    // less the lowest five bits (31), and the points beyond have no bit to set.
    EXPECT_EQ(graphic.selectedCP(), ~uint64_t {0} - 31);
}

TEST(LMImageColour, ChoiceFollowsPrintingSelectionAndVoices)
{
    Controller controller;
    ScoreView score(&controller);
    LMImage image;
    image.setQVScore(&score);
    image.setVoiceNum(4);  // staff 1, second voice

    // For the voices tried here the remainder by 3 picks the colour: 4 gives 1, 5 gives 2, and 3
    // gives 0, which stays black. Printing leaves voice colours out.
    EXPECT_EQ(image.colourForDrawing(false), Preferences::voiceColour(1));
    EXPECT_TRUE(image.colourForDrawing(true).isPlatformBlack());
    image.setVoiceNum(5);
    EXPECT_EQ(image.colourForDrawing(false), Preferences::voiceColour(2));
    image.setVoiceNum(3);
    EXPECT_TRUE(image.colourForDrawing(false).isPlatformBlack());

    image.setVoiceNum(4);
    // RGB black counts as a default colour, so the voice colour still replaces it. A colour such
    // as the red below takes precedence over the voice.
    image.setImageColor(Colour::calibratedRGB(0, 0, 0, 1));
    EXPECT_EQ(image.colourForDrawing(false), Preferences::voiceColour(1));
    const Colour red = Colour::calibratedRGB(1, 0, 0, 1);
    image.setImageColor(red);
    EXPECT_EQ(image.colourForDrawing(false), red);

    image.forceSelected(true);
    // On the screen the selection colour goes before the object's own colour. In print the
    // selection has no effect.
    EXPECT_EQ(image.colourForDrawing(false), controller.getPreferences().selectionColour());
    EXPECT_EQ(image.colourForDrawing(true), red);

    image.forceSelected(false);
    image.setImageColor(Colour::black());
    controller.getPreferences().setColourVoices(false);
    EXPECT_TRUE(image.colourForDrawing(false).isPlatformBlack());
    controller.getPreferences().setColourVoices(true);
    // Voice colours are switched on again just above, yet playing in performance mode suppresses
    // them.
    controller.getPreferences().setInPerformanceMode(true);
    score.setBeingPlayed(true);
    EXPECT_TRUE(image.colourForDrawing(false).isPlatformBlack());
}

TEST(LMImageColour, DefaultColourIsOpaqueBlackOrAnotherSpace)
{
    EXPECT_TRUE(LMImage::isDefaultColour(Colour::black()));
    EXPECT_TRUE(LMImage::isDefaultColour(Colour::calibratedRGB(0, 0, 0, 1)));
    EXPECT_TRUE(LMImage::isDefaultColour(Colour::other()));
    // Alpha is the sole difference from the RGB black above, and it is enough to make the colour
    // count as chosen.
    EXPECT_FALSE(LMImage::isDefaultColour(Colour::calibratedRGB(0, 0, 0, 0.5f)));
    EXPECT_FALSE(LMImage::isDefaultColour(Colour::calibratedWhite(0.2f, 1)));
    // Grey black and RGB black look alike but are different colours.
    EXPECT_FALSE(Colour::calibratedRGB(0, 0, 0, 1).isPlatformBlack());
}

TEST(LMImagePlacement, StepsFromYAndBack)
{
    LMStaff staff;
    staff.setPointSize(24.0f);
    staff.sety1(100.0f);
    LMImage image;
    image.setStaffAssoc(&staff);
    struct Row {
        float above;
        int32_t steps;
    };
    // One step is an eighth of the staff size, 24 / 8 = 3. The count adds one half and cuts toward
    // zero: 10.6 / 3 + 0.5 = 4.03 gives 4, and -5.1 / 3 + 0.5 = -1.2 gives -1. Negative values are
    // therefore not rounded to the nearest step, and -1.7 does not become -2.
    const Row rows[] {{9.5f, 3}, {10.6f, 4}, {-5.1f, -1}, {0.0f, 0}, {-10.6f, -3}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.above);
        image.sety1(100.0f + row.above);
        image.countSteps();
        EXPECT_EQ(image.steps(), row.steps);
    }
    image.setSteps(2);
    // Transposing changes both the steps and the position: 2 + 3 = 5 steps, and y is 100 + 5 * 3 =
    // 115.
    image.transposeSteps(3);
    EXPECT_EQ(image.steps(), 5);
    EXPECT_EQ(image.y1(), 115.0f);
    // This moves the object to 100 - 2 * 3 = 94 but leaves its step count at 5, so the two no
    // longer agree afterwards.
    image.setY1FromSteps(-2);
    EXPECT_EQ(image.y1(), 94.0f);
    EXPECT_EQ(image.steps(), 5);

    // Without a staff there is nothing to count in; the steps stay.
    LMImage loose;
    loose.setSteps(7);
    loose.sety1(33.0f);
    loose.countSteps();
    EXPECT_EQ(loose.steps(), 7);
}

TEST(LMImageBounds, EraseRectIsEmptyAtPointOneAndCached)
{
    LMImage image;
    image.setCoords(10.0f, 20.0f, 30.0f, 40.0f);
    EXPECT_EQ(image.getEraseRect(), (Rect {10, 20, 0, 0}));
    // adjustToStaff stores the erase rectangle in imageBounds. Later changes to the points do not
    // show there until it is stored again.
    image.adjustToStaff();
    EXPECT_EQ(image.imageBounds(), (Rect {10, 20, 0, 0}));
    EXPECT_EQ(image.width(), 20.0f);
    EXPECT_EQ(image.height(), 20.0f);
    LMImage later;
    later.setBeatPos(2.0f);
    // The comparison answers -1 or 1 for the earlier or later beat, as a sort expects.
    EXPECT_EQ(image.compareByBeatPos(later), -1);
    EXPECT_EQ(later.compareByBeatPos(image), 1);
    std::string gmn;
    // A kind without notation of its own yields a line that starts with a percent sign, the
    // comment mark of Guido, and names its routine code.
    image.setRoutineCode(999);
    image.buildGuido(gmn);
    EXPECT_EQ(gmn, "%Unimplemented image type 999\n");
}

TEST(LMImageCopy, CopyCarriesDataButNotSelection)
{
    Controller controller;
    ScoreView score(&controller);
    LMStaff staff;
    LMImage image;
    image.setRoutineCode(64);
    image.setMeasureNum(3);
    image.setVoiceNum(4);
    image.setSteps(5);
    image.setSaveStaffNum(1);
    image.setImageID(77);
    image.setSelectedCP(2);
    // Forcing the flag keeps the mask at 2. The copy then shows the two parts apart: it takes over
    // the mask but starts out unselected.
    image.forceSelected(true);
    image.setPointSize(20.0f);
    image.setCoords(1, 2, 3, 4);
    image.setXOffset(5);
    image.setBeatPos(1.5f);
    image.setPasteOffset(9);
    image.setStaffAssoc(&staff);
    image.setQVScore(&score);
    image.setImageColor(Colour::calibratedRGB(1, 0, 0, 1));
    image.setImageBounds({1, 1, 2, 2});

    auto copy = image.copyWithZone();
    EXPECT_EQ(copy->routineCode(), 64);
    EXPECT_EQ(copy->measureNum(), 3);
    EXPECT_EQ(copy->voiceNum(), 4);
    EXPECT_EQ(copy->steps(), 5);
    EXPECT_EQ(copy->saveStaffNum(), 1);
    EXPECT_EQ(copy->imageID(), 77);
    EXPECT_EQ(copy->selectedCP(), 2u);
    EXPECT_FALSE(copy->isSelected());
    EXPECT_EQ(copy->pointSize(), 20.0f);
    EXPECT_EQ(copy->x2(), 3.0f);
    EXPECT_EQ(copy->y2(), 4.0f);
    EXPECT_EQ(copy->xOffset(), 5.0f);
    EXPECT_EQ(copy->beatPos(), 1.5f);
    EXPECT_EQ(copy->pasteOffset(), 9.0f);
    // The copy points at the same staff and score as the original, which must outlive both.
    // Archiving, in contrast, drops these links.
    EXPECT_EQ(copy->staffAssoc(), &staff);
    EXPECT_EQ(copy->score(), &score);
    EXPECT_EQ(copy->imageColor(), Colour::calibratedRGB(1, 0, 0, 1));
    EXPECT_EQ(copy->imageBounds(), (Rect {1, 1, 2, 2}));
}

}  // namespace
}  // namespace tessarel
