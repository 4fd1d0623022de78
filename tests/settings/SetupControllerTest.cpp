/*
 * Exercises SetupController, which holds a score set-up: paper, page and margins, meter, staff
 * distances, clefs, labels, and brace and barline groups. Most tests start from revert(0), change
 * one area and read it back through the getters. Lengths are held in points, and the page is
 * worked out from paper, reduction and unit, so changing one of these can change the page. The
 * transfer tests fill the same state from print settings, a score, an assistant's result or a
 * given page size.
 */
#include <gtest/gtest.h>

#include <string>

#include "settings/MeasurementUnits.h"
#include "settings/SetupController.h"
#include "settings/SetupSources.h"

namespace tessarel {
namespace {
namespace setup_controller_test {

// Builds a controller with the built-in values on paper row 0. revert leaves the unit alone, which
// the centimetre tests depend on.
SetupController reverted(int32_t unit = MeasurementUnit::Inches)
{
    SetupController setup;
    setup.setMeasurementUnit(unit);
    setup.revert(0);
    return setup;
}

// One paper choice and the page it should give, with the sizes in the row's own unit and at the
// built-in 86 % reduction.
struct PageCase {
    const char* name;
    int32_t paper;
    int32_t orientation;
    int32_t unit;
    double shownWidth;
    double shownHeight;
};

TEST(SetupControllerPage, PaperOrientationReductionAndUnitGiveTheShownPage)
{
    // Each side is the paper divided by 0.86, converted to the unit and cut down to a quarter. A4
    // is 595 / 0.86 = 691.9 points, or 9.61 inches, so 9.5. C3 is 918 / 0.86 = 1067.44 points, so
    // 1067.25; rounding to the nearest quarter would give 1067.5.
    const PageCase cases[] = {
        {"Letter inches", 0, 0, MeasurementUnit::Inches, 9.75, 12.75},
        {"A4 inches", 9, 0, MeasurementUnit::Inches, 9.5, 13.5},
        {"Letter centimetres", 0, 0, MeasurementUnit::Centimeters, 25.0, 32.25},
        {"Letter landscape", 0, 1, MeasurementUnit::Inches, 12.75, 9.75},
        {"A4 landscape", 9, 1, MeasurementUnit::Inches, 13.5, 9.5},
        {"C3 upright", 18, 0, MeasurementUnit::Points, 1067.25, 1509.25},
        {"C4 upright", 19, 0, MeasurementUnit::Inches, 10.25, 14.75},
        {"B6 upright", 16, 0, MeasurementUnit::Points, 422.0, 600.0},
    };
    for (const PageCase& c : cases) {
        SCOPED_TRACE(c.name);
        SetupController setup = reverted(c.unit);
        ASSERT_TRUE(setup.setPaperSelection(c.paper));
        ASSERT_TRUE(setup.setPaperOrientation(c.orientation));
        // measureDiv holds the points in one unit, so dividing by it takes the stored page back to
        // what is shown.
        const double unit = measureDiv[static_cast<std::size_t>(c.unit)];
        EXPECT_NEAR(setup.pageWidth() / unit, c.shownWidth, 1e-4);
        EXPECT_NEAR(setup.pageHeight() / unit, c.shownHeight, 1e-4);
    }
}

TEST(SetupControllerPage, BuiltInLetterPageAndMarginsInPoints)
{
    const SetupController setup = reverted();
    EXPECT_EQ(setup.printReduction(), 86);
    EXPECT_EQ(setup.printSlider(), 43);
    // The page is the cut length turned back into points: 9.75 × 72 = 702 and 12.75 × 72 = 918,
    // not 612 / 0.86 = 711.6.
    EXPECT_FLOAT_EQ(setup.pageWidth(), 702.0f);
    EXPECT_FLOAT_EQ(setup.pageHeight(), 918.0f);
    // Top and right margins are coordinates, so they equal the page size less the margin: 918 - 72
    // and 702 - 36. Left and bottom equal their distances.
    EXPECT_FLOAT_EQ(setup.tMargin(), 918.0f - 72.0f);
    EXPECT_FLOAT_EQ(setup.rMargin(), 702.0f - 36.0f);
    EXPECT_FLOAT_EQ(setup.lMargin(), 54.0f);
    EXPECT_FLOAT_EQ(setup.bMargin(), 72.0f);
    EXPECT_DOUBLE_EQ(setup.paperWidth(), 612.0);
    EXPECT_EQ(setup.paperName(), "Letter");
}

TEST(SetupControllerPage, LandscapeSwapsThePaperAndTheMendedRowsStandUpright)
{
    SetupController setup = reverted();
    setup.setPaperOrientation(1);
    EXPECT_DOUBLE_EQ(setup.paperWidth(), 792.0);
    EXPECT_DOUBLE_EQ(setup.paperHeight(), 612.0);
    // A size stored sideways in the table would swap the page in both orientations and miss the
    // lookup from print settings, so these three rows are checked by value.
    EXPECT_EQ(SetupController::paperRow(18).width, 918);
    EXPECT_EQ(SetupController::paperRow(18).height, 1298);
    EXPECT_EQ(SetupController::paperRow(19).width, 649);
    EXPECT_EQ(SetupController::paperRow(19).height, 918);
    EXPECT_EQ(SetupController::paperRow(16).width, 363);
    EXPECT_EQ(SetupController::paperRow(16).height, 516);
    for (int32_t row = 0; row < SetupController::customPaperRow; ++row) {
        // Separators are no papers, and row 3 is exempt from the rule that width is at most
        // height.
        if (!SetupController::isPaperSeparator(row) && row != 3) {
            EXPECT_LE(SetupController::paperRow(row).width, SetupController::paperRow(row).height) << row;
        }
    }
}

TEST(SetupControllerPage, PaperNames)
{
    EXPECT_EQ(SetupController::paperNameUsing(0), "Letter");
    // Rows past the table, negative rows and separators all get the name of row 0.
    EXPECT_EQ(SetupController::paperNameUsing(25), "Letter");
    EXPECT_EQ(SetupController::paperNameUsing(-1), "Letter");
    EXPECT_EQ(SetupController::paperNameUsing(4), "Letter");
    EXPECT_EQ(SetupController::paperNameUsing(16), "B6");
    EXPECT_EQ(SetupController::paperNameUsing(9), "A4");
}

TEST(SetupControllerPage, SeparatorsAndEmptyCustomSizesAreRefused)
{
    SetupController setup = reverted();
    for (int32_t row : {4, 7, 12, 17, 21, -1, 25}) {
        EXPECT_FALSE(setup.setPaperSelection(row)) << row;
        EXPECT_EQ(setup.paperSelection(), 0);
        // The page is read after each refusal because a rejected row must not have recomputed it.
        EXPECT_FLOAT_EQ(setup.pageWidth(), 702.0f);
    }
    // A custom size with a zero side counts as empty, so the custom row is refused and Letter
    // keeps its page.
    setup.setCustomPaperSize(0.0, 500.0);
    EXPECT_FALSE(setup.setPaperSelection(SetupController::customPaperRow));
    EXPECT_EQ(setup.paperSelection(), 0);
    EXPECT_FLOAT_EQ(setup.pageHeight(), 918.0f);
}

TEST(SetupControllerPage, CustomSizeIsConvertedOnceByTheUnit)
{
    // 21 × 29.7 cm typed in centimetres is 595.3 × 841.9 points, not 3840 wide.
    SetupController setup = reverted(MeasurementUnit::Centimeters);
    const double cm = measureDiv[MeasurementUnit::Centimeters];
    setup.setCustomPaperSize(21.0 * cm, 29.7 * cm);
    // Slider 50 means 100 %, which takes the reduction out of the sum: 21 cm stays 21.0, and 29.7
    // cm is cut to 29.5.
    setup.setPrintSlider(50);
    ASSERT_TRUE(setup.setPaperSelection(SetupController::customPaperRow));
    EXPECT_NEAR(setup.paperWidth(), 595.3, 0.1);
    EXPECT_NEAR(setup.pageWidth() / cm, 21.0, 1e-4);
    EXPECT_NEAR(setup.pageHeight() / cm, 29.5, 1e-4);
}

TEST(SetupControllerPage, PrintReductionRoundsAndTheSliderHoldsHalf)
{
    SetupController setup = reverted();
    setup.setPrintReduction(100.0f);
    // The slider holds half the percentage: 100 gives 50 here, and slider 45 gives 90 below.
    EXPECT_EQ(setup.printSlider(), 50);
    EXPECT_FLOAT_EQ(setup.pageWidth(), 612.0f);
    EXPECT_FLOAT_EQ(setup.samplePointSize(), 24.0f);
    setup.setPrintReduction(86.5f);
    EXPECT_EQ(setup.printReduction(), 86);
    setup.setPrintSlider(45);
    EXPECT_EQ(setup.printReduction(), 90);
}

TEST(SetupControllerPage, UnitChangeTruncatesWhatIsShown)
{
    SetupController setup = reverted();
    // The page is cut again in the new unit: 702 points are 24.77 cm, so 24.75, and the left
    // margin of 54 points is 1.905 cm, so 1.75. A change of unit can therefore shrink the stored
    // lengths a little.
    setup.setMeasurementUnit(MeasurementUnit::Centimeters);
    const double cm = measureDiv[MeasurementUnit::Centimeters];
    EXPECT_NEAR(setup.pageWidth() / cm, 24.75, 1e-4);
    EXPECT_NEAR(setup.lMargin() / cm, 1.75, 1e-4);
}

TEST(SetupControllerMeter, NumeratorCodesAndBeatUnits)
{
    SetupController setup;
    // Numerators 33 and 34 are codes. They are stored negated and bring their own beat type, 2 or
    // 4, so the denominators 8 and 16 passed here have no effect.
    setup.setMeter(33, 8);
    EXPECT_EQ(setup.numBeats(), -33);
    EXPECT_EQ(setup.beatType(), 2);
    setup.setMeter(34, 16);
    EXPECT_EQ(setup.numBeats(), -34);
    EXPECT_EQ(setup.beatType(), 4);
    setup.setMeter(6, 8);
    // The index is the power of two: 8 is 2 to the third, so 3.
    EXPECT_EQ(setup.denominatorIndex(), 3);
    EXPECT_EQ(setup.beatType(), 8);
    EXPECT_EQ(SetupController::convertBeatType(4), 2);
    // 64 has no index of its own and falls back to 2, the index of 4.
    EXPECT_EQ(SetupController::convertBeatType(64), 2);
    EXPECT_EQ(SetupController::convertBeatType(1), 0);
    EXPECT_EQ(SetupController::convertBeatType(32), 5);
}

TEST(SetupControllerDistances, RoundingAndFallbacks)
{
    SetupController setup = reverted();
    setup.setStaffSpacingLinesBelow(0, 7.3f);
    setup.setStaffSpacingLinesBelow(1, 7.25f);
    // This getter rounds to half a space: 7.3 becomes 7.5, and the tie 7.25 goes down to 7.0. The
    // stored gap stays exact, as the 7.3 × 6 below shows.
    EXPECT_FLOAT_EQ(setup.staffSpacingBelow(0), 7.5f);
    EXPECT_FLOAT_EQ(setup.staffSpacingBelow(1), 7.0f);
    // Outside the staves the fallback is 8 spaces, which is 48 points at 6 points a space. Index
    // 79 is still inside and gives 0, not the fallback.
    EXPECT_FLOAT_EQ(setup.staffSpacingBelow(80), 8.0f);
    EXPECT_FLOAT_EQ(setup.scoreStaffSpacingBelow(100), 48.0f);
    EXPECT_FLOAT_EQ(setup.scoreStaffSpacingBelow(-1), 48.0f);
    EXPECT_FLOAT_EQ(setup.scoreStaffSpacingBelow(79), 0.0f);
    EXPECT_FLOAT_EQ(setup.scoreStaffSpacingBelow(0), 7.3f * 6.0f);
    // Staff 2's top: the gaps below staves 0 and 1 plus two staff heights of 4 spaces.
    EXPECT_FLOAT_EQ(setup.distanceToStaff(2), 7.3f + 7.25f + 8.0f);
    EXPECT_FLOAT_EQ(setup.distanceToStaff(0), 0.0f);
    // The overall distance drops its fraction, unlike the gaps of single staves.
    setup.setStaffDistance(7.9f);
    EXPECT_FLOAT_EQ(setup.staffDistance(), 7.0f);
}

TEST(SetupControllerGroups, RevertThenPresetsForStaves)
{
    struct Case {
        int32_t staves;
        int32_t systems;
        // Highest staff index that should have clef code 10. For twelve staves it is 9, so the
        // preset does not reach staves 10 and 11.
        int32_t lastTreble;
    };
    for (const Case c : {Case {1, 10, 0}, Case {4, 2, 3}, Case {5, 2, 4}, Case {8, 1, 7}, Case {12, 1, 9}}) {
        SCOPED_TRACE(c.staves);
        SetupController setup = reverted();
        // The preset for one staff leaves staff 1 with choice 3, the bass clef that revert gave
        // it.
        setup.createSetupWith(c.staves);
        EXPECT_EQ(setup.systemsPerPage(), c.systems);
        EXPECT_EQ(setup.stavesPerSystem(), c.staves);
        EXPECT_EQ(setup.measuresPerSystem(), 3);
        EXPECT_EQ(setup.barlineType(), 1);
        EXPECT_EQ(setup.braceType(), 1);
        EXPECT_FLOAT_EQ(setup.staffDistance(), 7.0f);
        EXPECT_FLOAT_EQ(setup.systemDistance(), 12.0f);
        for (int32_t staff = 0; staff <= c.lastTreble; ++staff)
            EXPECT_EQ(setup.getClef(staff), 10) << staff;
        // Past the preset the staves keep choice 8: the extra clef, none by default.
        EXPECT_EQ(setup.clefChoice(c.lastTreble + 1), c.staves == 1 ? 3 : 8);
    }
}

TEST(SetupControllerGroups, RevertGivesTheBuiltInValues)
{
    SetupController setup;
    // Groups, labels, flags and meter are changed first, so the checks prove that revert resets
    // them and not merely that a new object starts this way.
    setup.setBraceGroup(3, 0, 1, 2);
    setup.setLabels(4, "Violin");
    setup.setEachStaff(true);
    setup.setMeter(3, 8);
    // The argument is the default paper row, which is why paperSelection() is 9 afterwards.
    setup.revert(9);
    EXPECT_EQ(setup.systemsPerPage(), 5);
    EXPECT_EQ(setup.measuresPerSystem(), 3);
    EXPECT_EQ(setup.stavesPerSystem(), 2);
    EXPECT_EQ(setup.numBeats(), 4);
    EXPECT_EQ(setup.beatType(), 4);
    EXPECT_EQ(setup.paperSelection(), 9);
    EXPECT_EQ(setup.getMainStringAt(4), "");
    EXPECT_FALSE(setup.eachStaff());
    EXPECT_FALSE(setup.entireSystem());
    EXPECT_EQ(setup.getClef(0), 10);
    EXPECT_EQ(setup.getClef(1), 11);
    // Staves past the second have choice 8, which points to the extra clef. The extra clef is
    // itself 8, meaning none, so the code is 0.
    EXPECT_EQ(setup.getClef(2), 0);
    EXPECT_EQ(setup.extraClef(), 8);
    for (int32_t group = 0; group < SetupController::customGroups; ++group) {
        EXPECT_EQ(setup.getBraceTypeAt(group), 1);
        EXPECT_EQ(setup.getBarlineTypeAt(group), 0);
    }
    for (int32_t entry = 0; entry < SetupController::groupEntries; ++entry)
        EXPECT_EQ(setup.getBraceDataAt(entry), 0);
    // A default paper row that is a separator falls back to Letter.
    setup.revert(4);
    EXPECT_EQ(setup.paperSelection(), 0);
}

TEST(SetupControllerClefs, ExtraClefAndChoices)
{
    SetupController setup = reverted();
    // Code 321 has no direct choice. It goes to the shared extra clef as tag 10, and the staff
    // gets choice 8, which points there.
    setup.stuffClefIn(321, 5);
    EXPECT_EQ(setup.extraClef(), 10);
    EXPECT_EQ(setup.clefChoice(5), 8);
    // One extra clef serves every staff of choice 8: a code the menus lack sets it to none.
    setup.stuffClefIn(99, 6);
    EXPECT_EQ(setup.clefChoice(6), 8);
    EXPECT_EQ(setup.extraClef(), 8);
    // Brings back the extra clef that code 99 cleared. Staff 6 also has choice 8, so it will read
    // 321 as well.
    setup.stuffClefIn(321, 5);
    setup.stuffClefIn(13, 1);
    EXPECT_EQ(setup.clefChoice(1), 2);
    // getClef reads codes, not choices, so the choices have to be transferred first, and again
    // after setExtraClef(9) below.
    setup.transferAllClefs();
    EXPECT_EQ(setup.getClef(1), 13);
    EXPECT_EQ(setup.getClef(5), 321);
    EXPECT_EQ(setup.getClef(6), 321);
    EXPECT_EQ(setup.getClef(80), 0);
    EXPECT_EQ(SetupController::buttonFromClef(333), 22);
    EXPECT_EQ(SetupController::buttonFromClef(17), 7);
    EXPECT_EQ(SetupController::clefCodeOfTag(9), 320);
    EXPECT_FALSE(setup.setExtraClef(23));
    EXPECT_TRUE(setup.setExtraClef(9));
    setup.transferAllClefs();
    EXPECT_EQ(setup.getClef(6), 320);
}

TEST(SetupControllerLabels, CopyingLeftThenRightLeavesTheAbbreviatedLabels)
{
    SetupController setup = reverted();
    setup.setLabels(0, "Violin", "Piano", "Vl.", "");
    // Copies the full labels over the abbreviated ones, so "Vl." is lost from here on.
    setup.copyLabelsLeft();
    EXPECT_EQ(setup.getAbbreviatedMainStringAt(0), "Violin");
    EXPECT_EQ(setup.getAbbreviatedSecondStringAt(0), "Piano");
    setup.setLabels(1, "Flute", "", "Fl.", "");
    // Copies the other way. Label 0 stays "Violin" because its abbreviation was overwritten above,
    // while label 1 takes "Fl.".
    setup.copyLabelsRight();
    EXPECT_EQ(setup.getMainStringAt(1), "Fl.");
    EXPECT_EQ(setup.getMainStringAt(0), "Violin");
}

TEST(SetupControllerGroups, TypeControlsReachTheirGroupsOnly)
{
    SetupController setup = reverted();
    // Each type control has its own limit: this one reaches group 55 but not 56.
    setup.setBraceButtonIn(2, 55);
    setup.setBraceButtonIn(2, 56);
    // The tag is group × 1000 + type, so 79001 sets group 79 to type 1. The next tag names group
    // 80, one past the last.
    setup.customBarlineSelected(79 * 1000 + 1);
    setup.customBarlineSelected(80 * 1000 + 1);
    // Entry 80 and group 40 are out of reach for these two setters, although setBraceGroup goes
    // further.
    setup.setBraceData(80, 5);
    setup.setBraceType(40, 2);
    EXPECT_EQ(setup.getBraceTypeAt(55), 2);
    EXPECT_EQ(setup.getBraceTypeAt(56), 1);
    EXPECT_EQ(setup.getBarlineTypeAt(79), 1);
    EXPECT_EQ(setup.getBraceDataAt(80), 0);
    EXPECT_EQ(setup.getBraceTypeAt(40), 1);
}

TEST(SetupControllerFlags, EachStaffAndEntireSystemExcludeEachOther)
{
    SetupController setup = reverted();
    setup.setEachStaff(true);
    setup.setEntireSystem(true);
    EXPECT_FALSE(setup.eachStaff());
    setup.setEachStaff(true);
    EXPECT_FALSE(setup.entireSystem());
    // Both flags may be off: clearing one must not set the other.
    setup.setEachStaff(false);
    EXPECT_FALSE(setup.entireSystem());
}

TEST(SetupControllerFlags, SpatialScoreRemembersTheMeter)
{
    SetupController setup = reverted();
    setup.setMeter(3, 8);
    setup.setMeasuresPerSystem(6);
    // Remembers 3/8 and six measures and puts in 1/4 with ten; the call with false restores what
    // was remembered.
    setup.createSpatialScore(true);
    EXPECT_EQ(setup.numBeats(), 1);
    EXPECT_EQ(setup.beatType(), 4);
    EXPECT_EQ(setup.measuresPerSystem(), 10);
    setup.createSpatialScore(false);
    EXPECT_EQ(setup.numBeats(), 3);
    EXPECT_EQ(setup.beatType(), 8);
    EXPECT_EQ(setup.measuresPerSystem(), 6);
}

TEST(SetupControllerLabels, ListsAndAbbreviatedChoice)
{
    SetupController setup = reverted();
    setup.setLabels(2, "Viola", "Piano", "Vla.", "Pno.");
    EXPECT_EQ(setup.checkGetAbbreviatedMainStringAt(2), "Viola");
    // This flag decides what the checkGet methods return: the full label while it is off, the
    // abbreviation while it is on.
    setup.setUseAbbreviatedStaffLabels(true);
    EXPECT_EQ(setup.checkGetAbbreviatedMainStringAt(2), "Vla.");
    EXPECT_EQ(setup.checkGetAbbreviatedSecondStringAt(2), "Pno.");
    // Row 79 exists for main labels but not for second ones, so this text is dropped.
    setup.transferSecondaryLabel(79, "beyond");
    EXPECT_EQ(setup.getSecondStringAt(79), "");
    EXPECT_EQ(setup.getAbbreviatedMainStringAt(80), "");
}

// ---- Transfers -----------------------------------------------------------------------------

TEST(SetupControllerTransfers, PrintSettingsSelectPaperAndReduction)
{
    struct Case {
        bool landscape;
        double width;
        double height;
        double scale;
        int32_t paper;
        int32_t reduction;
        int32_t slider;
    };
    // Landscape sizes are swapped before the lookup in the upright paper table: 516 × 363 finds
    // row 16 in landscape but nothing in portrait. A size without a match gives row 0, and a scale
    // of 0.865 gives 86 %.
    const Case cases[] = {
        {false, 595, 842, 0.86, 9, 86, 43},
        {true, 842, 595, 1.0, 9, 100, 50},
        {false, 600, 800, 0.865, 0, 86, 43},
        {true, 516, 363, 1.0, 16, 100, 50},
        {false, 516, 363, 1.0, 0, 100, 50},
    };
    for (const Case& c : cases) {
        SetupController setup = reverted();
        setup.setSizeAndOrientationWith({c.landscape, c.width, c.height, c.scale});
        EXPECT_EQ(setup.paperSelection(), c.paper) << c.width;
        EXPECT_EQ(setup.paperOrientation(), c.landscape ? 1 : 0);
        EXPECT_EQ(setup.printReduction(), c.reduction) << c.scale;
        EXPECT_EQ(setup.printSlider(), c.slider) << c.scale;
    }
}

TEST(SetupControllerTransfers, CopyFromAScoreTurnsCoordinatesIntoDistances)
{
    SetupScoreRecord score;
    score.numeratorCode = -34;
    score.beatUnit = 4;
    score.pageHeight = 990.0f;
    score.pageWidth = 702.0f;
    // A score stores these margins as coordinates: 990 - 918 gives a top distance of 72, and 702 -
    // 666 a right distance of 36.
    score.tMargin = 918.0f;
    score.rMargin = 666.0f;
    score.lMargin = 54.0f;
    score.bMargin = 72.0f;
    // Score spacings are points at 6 to a space: 45 / 6 = 7.5, and 30 / 6 = 5 for staff 1.
    score.staffSpacing = 45.0f;
    score.systemSpacing = 72.0f;
    score.customSpacing.fill(45.0f);
    score.customSpacing[1] = 30.0f;
    score.clefCodes = {10, 322, 11};
    score.braceData[0] = 1;
    score.braceData[1] = 2;
    // Group n owns entries 2n and 2n + 1, so entry 120 belongs to group 60.
    score.braceData[120] = 3;
    score.braceTypes[60] = 2;
    score.mainStrings = {"Flute"};
    score.eachStaff = true;
    // Letter at 86 % would give a page 918 high, yet the score's own 990 must survive: these
    // values set the paper and reduction, not the page.
    score.printInfo = {false, 612, 792, 0.86};
    SetupController setup = reverted();
    setup.copySetupFrom(score);
    EXPECT_EQ(setup.typedNumerator(), 34);
    EXPECT_EQ(setup.denominatorIndex(), 2);
    EXPECT_FLOAT_EQ(setup.topMarginDistance(), 72.0f);
    EXPECT_FLOAT_EQ(setup.rightMarginDistance(), 36.0f);
    EXPECT_FLOAT_EQ(setup.pageHeight(), 990.0f);
    EXPECT_FLOAT_EQ(setup.staffDistance(), 7.5f);
    EXPECT_FLOAT_EQ(setup.customStaffDistance(1), 5.0f);
    EXPECT_EQ(setup.clefChoice(1), 8);
    EXPECT_EQ(setup.extraClef(), 11);
    EXPECT_EQ(setup.getClef(1), 322);
    EXPECT_EQ(setup.getClef(2), 11);
    EXPECT_EQ(setup.getBraceDataAt(120), 3);
    EXPECT_EQ(setup.getBraceTypeAt(60), 2);
    EXPECT_EQ(setup.getMainStringAt(0), "Flute");
    EXPECT_EQ(setup.getMainStringAt(1), "");
    EXPECT_TRUE(setup.eachStaff());
    EXPECT_EQ(setup.printReduction(), 86);
    EXPECT_EQ(setup.printSlider(), 43);
}

TEST(SetupControllerTransfers, AssistantEnsemblePlacesLabelsAndClefs)
{
    SetupQuickScore assistant;
    assistant.distStaff = 7.5f;
    assistant.printReduction = 100;
    assistant.sPerSystem = 6;
    // Entries take staves in order: Flute 0, Piano 1 and 2, Organ 3 to 5. With one or three staves
    // the name becomes the main label of the middle staff, 0 and 4; with two it becomes the second
    // label of the upper one, 1. The entry with no staves must place nothing.
    assistant.ensemble = {
        {1, {10, 0, 0}, "Flute", "Fl."},
        {2, {10, 11, 0}, "Piano", ""},
        {3, {10, 12, 11}, "Organ", "Org."},
        {0, {13, 13, 13}, "Nothing", "N."},
    };
    assistant.braceData[0] = 2;
    assistant.braceData[1] = 3;
    SetupController setup = reverted();
    setup.buildSetupFrom(assistant);
    EXPECT_EQ(setup.getMainStringAt(0), "Flute");
    EXPECT_EQ(setup.getAbbreviatedMainStringAt(0), "Fl.");
    EXPECT_EQ(setup.getSecondStringAt(1), "Piano");
    EXPECT_EQ(setup.getMainStringAt(4), "Organ");
    EXPECT_EQ(setup.getAbbreviatedMainStringAt(4), "Org.");
    EXPECT_EQ(setup.getClef(2), 11);
    EXPECT_EQ(setup.getClef(4), 12);
    EXPECT_EQ(setup.getClef(5), 11);
    EXPECT_TRUE(setup.shouldIndentFirstSystem());
    EXPECT_TRUE(setup.shouldUseAbbreviatedStaffLabels());
    // The same 7.5 is cut to 7.0 as the overall distance but kept whole for single staves.
    EXPECT_FLOAT_EQ(setup.staffDistance(), 7.0f);
    EXPECT_FLOAT_EQ(setup.customStaffDistance(3), 7.5f);
    EXPECT_EQ(setup.braceType(), 5);
    EXPECT_EQ(setup.getBraceDataAt(1), 3);
    EXPECT_FLOAT_EQ(setup.pageWidth(), 612.0f);
}

TEST(SetupControllerTransfers, LumoraPageKeepsItsSize)
{
    SetupController setup = reverted();
    // The given 612 × 792 page wins over the size of row 9, which is A4, and the built-in left
    // margin remains.
    setup.setFeaturesFromLM(3, 612.0f, 792.0f, 9);
    EXPECT_EQ(setup.pages(), 3);
    EXPECT_FLOAT_EQ(setup.pageWidth() / 72.0f, 8.5f);
    EXPECT_FLOAT_EQ(setup.pageHeight() / 72.0f, 11.0f);
    EXPECT_EQ(setup.printReduction(), 100);
    EXPECT_EQ(setup.paperSelection(), 9);
    EXPECT_FLOAT_EQ(setup.lMargin(), 54.0f);
}

}  // namespace setup_controller_test
}  // namespace
}  // namespace tessarel
