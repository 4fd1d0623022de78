/*
 * Checks how a quick score assistant's ensemble turns into a page layout, and what the preview
 * then draws from it. Tests change the QuickScoreController, call updateMiniPage once instruments
 * are in, and read the result back from the MiniPageView2 that the controller holds. Brace and
 * barline ranges are compared as lists of Range, so a wrong count fails as surely as a wrong staff
 * number. Later tests move from layout numbers to refused margins, the exported setup and finally
 * the calls recorded on a canvas.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "drawing/Drawer.h"
#include "drawing/MiniPageView2.h"
#include "platform/graphics/RecordingCanvas.h"
#include "settings/InstrumentController.h"
#include "settings/InstrumentData.h"
#include "settings/QuickScoreController.h"
#include "tests/support/RecordedCanvas.h"
#include "tests/support/TestFonts.h"

namespace tessarel {
namespace {
namespace mini_page_view2_test {

// An assistant with its preview, on a Letter page at 100 % (scale 4) with the
// margins left 54, right 36, top 72, bottom 72 and staves 7.5 spaces apart.
struct Assistant {
    QuickScoreController assistant;
    // Not owned: the assistant receives the preview in the constructor, so this pointer is valid
    // only as long as the assistant member keeps that preview.
    MiniPageView2* preview = nullptr;

    Assistant()
    {
        auto made = std::make_unique<MiniPageView2>(assistant);
        // The raw pointer has to be taken before the move on the next line, which leaves made
        // empty.
        preview = made.get();
        assistant.setPreview(std::move(made));
        assistant.setPrintSizeTo(100.0f);
        // Margin indices run top, bottom, left, right. On a Letter page of 612 by 792 points this
        // leaves 522 points of width and 648 of height, the figures the later tests count with.
        assistant.setPageMargin(0, 72.0);
        assistant.setPageMargin(1, 72.0);
        assistant.setPageMargin(2, 54.0);
        assistant.setPageMargin(3, 36.0);
        assistant.setStaffDistanceField(7.5f);
    }

    // An instrument of that many staves and category, bypassing the catalogue.
    void add(int32_t staves, int32_t category, int32_t staffType = 1)
    {
        InstrumentData data;
        data.setNumStaves(staves);
        data.setCategory(category);
        data.setStaffType(staffType);
        // ASSERT_TRUE needs a function returning void, and it leaves only add(), not the calling
        // test. After a failure here the test carries on with one instrument fewer and without the
        // update below.
        ASSERT_TRUE(assistant.addInstrumentToEnsembleUsingData(data));
        assistant.updateMiniPage();
    }
};

// One group of staves, numbered from 1 with both ends included. The defaulted comparison lets
// whole vectors be checked with EXPECT_EQ.
struct Range {
    int32_t first;
    int32_t last;
    int32_t kind;
    bool operator==(const Range&) const = default;
};

// Reads pairs until a first staff of 0, which ends the list because staves count from 1. The bound
// of 80 groups keeps the reads at or below index 159 even if no end mark turns up.
std::vector<Range> braces(const MiniPageView2& preview)
{
    std::vector<Range> ranges;
    for (int32_t group = 0; group < 80 && preview.braceDataAt(2 * group) != 0; ++group)
        ranges.push_back({preview.braceDataAt(2 * group), preview.braceDataAt(2 * group + 1), preview.braceTypeAt(group)});
    return ranges;
}

// Barline ranges use the same pair layout and end mark as the braces but are a separate list: a
// staff can have a barline group and no brace at all.
std::vector<Range> barlines(const MiniPageView2& preview)
{
    std::vector<Range> ranges;
    for (int32_t group = 0; group < 80 && preview.barlineDataAt(2 * group) != 0; ++group)
        ranges.push_back(
            {preview.barlineDataAt(2 * group), preview.barlineDataAt(2 * group + 1), preview.barlineTypeAt(group)});
    return ranges;
}

// GoogleTest finds this through the namespace of Range, so it must stay beside the type. Without
// it a mismatch would be printed as raw bytes.
void PrintTo(const Range& range, std::ostream* out)
{
    *out << "(" << range.first << ", " << range.last << ", kind " << range.kind << ")";
}

TEST(MiniPageView2, InstrumentsAreGroupedByCategoryAndStaffCount)
{
    struct Row {
        int32_t staves;
        int32_t category;
    };
    struct Case {
        const char* name;
        std::vector<Row> rows;
        std::vector<Range> braces;
        std::vector<Range> barlines;
    };
    // Each row holds the instruments as {staves, category}, then the expected braces, then the
    // expected barlines. Kind 1 marks the braces over single-staff instruments and kind 0 those
    // over two staves of one instrument. With three staves the category decides: category 0 leaves
    // staff 1 apart and braces 2 to 3, while category 3 braces 1 to 2 and runs one barline group
    // through 1 to 3.
    const Case cases[] = {
        {"four of one category share a bracket", {{1, 2}, {1, 2}, {1, 2}, {1, 2}}, {{1, 4, 1}}, {{1, 4, 0}}},
        {"a new category opens a new group", {{1, 2}, {1, 2}, {1, 3}}, {{1, 2, 1}, {3, 3, 1}}, {{1, 2, 0}, {3, 3, 0}}},
        {"category 0 stands alone between groups", {{1, 2}, {1, 0}, {1, 2}}, {{1, 1, 1}, {3, 3, 1}},
            {{1, 1, 0}, {2, 2, 0}, {3, 3, 0}}},
        {"a piano after violins closes their group", {{1, 5}, {1, 5}, {2, 3}}, {{1, 2, 1}, {3, 4, 0}},
            {{1, 2, 0}, {3, 4, 0}}},
        {"three staves of category 0", {{3, 0}}, {{2, 3, 0}}, {{1, 1, 0}, {2, 3, 0}}},
        {"three staves of another category", {{3, 3}, {1, 5}}, {{1, 2, 0}, {4, 4, 1}}, {{1, 3, 0}, {4, 4, 0}}},
        {"one group of the same category across a piano is two", {{1, 5}, {2, 3}, {1, 5}},
            {{1, 1, 1}, {2, 3, 0}, {4, 4, 1}}, {{1, 1, 0}, {2, 3, 0}, {4, 4, 0}}},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        // A new assistant for each case, so that groups from the previous row cannot join those of
        // the next.
        Assistant a;
        int32_t staves = 0;
        for (const Row& instrument : row.rows) {
            a.add(instrument.staves, instrument.category);
            staves += instrument.staves;
        }
        EXPECT_EQ(a.preview->sPerSystem(), staves);
        EXPECT_EQ(braces(*a.preview), row.braces);
        EXPECT_EQ(barlines(*a.preview), row.barlines);
    }
}

TEST(MiniPageView2, ClearingTheEnsembleLeavesNoStavesAndNoRanges)
{
    Assistant a;
    a.add(2, 3);
    a.add(1, 5);
    a.assistant.clearAll();
    EXPECT_EQ(a.preview->sPerSystem(), 0);
    EXPECT_TRUE(braces(*a.preview).empty());
    EXPECT_TRUE(barlines(*a.preview).empty());
    // The meter is still 4/4 with the ensemble gone.
    EXPECT_EQ(a.preview->numerator(), 4);
    EXPECT_EQ(a.preview->denominator(), 4);
}

TEST(MiniPageView2, StavesTakeTheInstrumentsClefsAndKinds)
{
    Assistant a;
    a.assistant.changeCategory(4);
    ASSERT_TRUE(a.assistant.addInstrumentToEnsemble(4, 18)); // four-line percussion
    InstrumentData celesta;
    const auto keyboards = catalogueCategory(4);
    // The row is looked up by its text, so the test does not depend on the order of the catalogue.
    // If nothing matches, celesta stays as constructed and the label check below stops the test.
    for (std::size_t row = 0; row < keyboards.size(); ++row)
        if (keyboards[row].listText == "Celesta")
            celesta.getAttributesFrom(4, static_cast<int32_t>(row));
    ASSERT_EQ(celesta.label(), "Celesta");
    ASSERT_TRUE(a.assistant.addInstrumentToEnsembleUsingData(celesta));
    a.assistant.updateMiniPage();
    EXPECT_EQ(a.preview->staffTypeAt(0), 263);
    EXPECT_EQ(a.preview->clefAt(0), 17);
    // Preview staves are indexed from 0 across the whole ensemble: the percussion takes 0 and the
    // two staves of the celesta take 1 and 2.
    EXPECT_EQ(a.preview->staffTypeAt(1), 1);
    EXPECT_EQ(a.preview->clefAt(1), 10);
    EXPECT_EQ(a.preview->clefAt(2), 11);
    // At concert pitch the celesta shows where it sounds.
    a.assistant.setTransposeTag(1);
    a.assistant.updateMiniPage();
    EXPECT_EQ(a.preview->clefAt(1), 14);
    EXPECT_EQ(a.preview->clefAt(2), 329);
    // Index 3 is one past the last staff and reads as 0.
    EXPECT_EQ(a.preview->clefAt(3), 0);
}

TEST(MiniPageView2, ALetterPageFitsTwoMeasuresAndFourSystems)
{
    Assistant a;
    EXPECT_DOUBLE_EQ(a.preview->scale(), 4.0);
    a.add(2, 3);
    EXPECT_EQ(a.preview->mPerSystem(), 2);
    // By the point sums in the next tests, a staff takes 24 points and a gap of 7.5 spaces 45, so
    // this system is 93 high. Two systems of 438 needing 930 means at least 54 between systems.
    // Four then need 4 × 93 + 3 × 54 = 534 of the 648 points, while five would need 681.
    EXPECT_EQ(a.preview->sPerPage(), 4);
    EXPECT_FLOAT_EQ(a.preview->distSystem(), 15.5f);
    EXPECT_FLOAT_EQ(a.preview->distStaff(), 7.5f);
    // The stored margins are the assistant's at this scale.
    EXPECT_FLOAT_EQ(a.preview->tMargin(), 72.0f);
    EXPECT_FLOAT_EQ(a.preview->lMargin(), 54.0f);
    EXPECT_FLOAT_EQ(a.preview->rMargin(), 36.0f);
}

TEST(MiniPageView2, OneSystemAPageHasNoSystemDistance)
{
    Assistant a;
    // Seven staves: 6 × 45 + 168 = 438 points; two would need 930.
    for (int i = 0; i < 7; ++i)
        a.add(1, 5);
    EXPECT_EQ(a.preview->sPerPage(), 1);
    EXPECT_FLOAT_EQ(a.preview->distSystem(), 0.0f);
    // One system fits without shrinking, so the print size stays as set.
    EXPECT_EQ(a.assistant.printReduction(), 100);
}

TEST(MiniPageView2, ASystemTallerThanThePageShrinksThePrintSize)
{
    Assistant a;
    // 20 staves: 19 × 45 + 480 = 1335 points against 648.
    for (int i = 0; i < 20; ++i)
        a.add(1, 5);
    const int32_t reduced = a.assistant.printReduction();
    // The quotient is 48.54, so rounding to nearest would give 49 and fail here.
    EXPECT_EQ(reduced, 48); // 100 × 648 / 1335, truncated
    EXPECT_EQ(a.preview->sPerPage(), 1);
    // The page grew with the reduction: the system fits the page the fields show now.
    EXPECT_GT(a.assistant.pageHeightField().points(), 792.0 * 100 / 86);
}

TEST(MiniPageView2, ANarrowPageStillHoldsOneMeasure)
{
    Assistant a;
    a.add(2, 3);
    ASSERT_TRUE(a.assistant.setPageMargin(2, 250.0));
    ASSERT_TRUE(a.assistant.setPageMargin(3, 250.0));
    // The side margins leave 612 − 500 = 112 points instead of 522, yet the count does not drop to
    // 0.
    EXPECT_EQ(a.preview->mPerSystem(), 1);
}

TEST(MiniPageView2, MarginsLeavingNoHeightAreRefused)
{
    Assistant a;
    a.add(2, 3);
    const int32_t reduction = a.assistant.printReduction();
    // 760 + 72 exceeds the page height of 792. A refusal must leave a message and keep the old
    // margin, system count and print size, so all of them are read back.
    EXPECT_FALSE(a.assistant.setPageMargin(0, 760.0));
    EXPECT_FALSE(a.assistant.message().empty());
    EXPECT_FLOAT_EQ(a.assistant.pageMarginT(), 72.0f);
    EXPECT_TRUE(a.preview->leavesRoom());
    EXPECT_EQ(a.preview->sPerPage(), 4);
    EXPECT_EQ(a.assistant.printReduction(), reduction);
    // The same rule across the page: 600 + 54 is more than the width of 612.
    EXPECT_FALSE(a.assistant.setPageMargin(3, 600.0));
    EXPECT_FLOAT_EQ(a.assistant.pageMarginR(), 36.0f);
}

TEST(MiniPageView2, TheSetupTakesTheDerivedLayout)
{
    Assistant a;
    a.assistant.setKeySig(-3);
    a.assistant.setNumerator(3);
    // The denominator is set by index, not by value: 3 comes out as 8 in the setup below.
    a.assistant.setDenominator(3);
    ASSERT_TRUE(a.assistant.addInstrumentToEnsemble(1, 1)); // Flute
    ASSERT_TRUE(a.assistant.addInstrumentToEnsemble(3, 0)); // Piano
    a.assistant.updateMiniPage();
    const SetupQuickScore setup = a.preview->quickScoreSetup();
    EXPECT_EQ(setup.keySig, -3);
    EXPECT_EQ(setup.numerator, 3);
    EXPECT_EQ(setup.denominator, 8);
    EXPECT_EQ(setup.sPerSystem, 3);
    EXPECT_EQ(setup.sPerPage, a.preview->sPerPage());
    EXPECT_EQ(setup.mPerSystem, 2);
    ASSERT_EQ(setup.ensemble.size(), 2u);
    EXPECT_EQ(setup.ensemble[1].numStaves, 2);
    EXPECT_EQ(setup.ensemble[1].clefs[1], 11);
    EXPECT_EQ(setup.ensemble[0].label, "Flute");
    // Entries 2 and 3 are the pair of the second group, the piano on staves 2 and 3. The flute on
    // staff 1 is the first group, so its barline range ends at 1.
    EXPECT_EQ(setup.braceData[2], 2);
    EXPECT_EQ(setup.braceData[3], 3);
    EXPECT_EQ(setup.braceTypes[1], 0);
    EXPECT_EQ(setup.barlineData[1], 1);
    EXPECT_FLOAT_EQ(setup.lMargin, 54.0f);
}

// The order of members matters: drawer is built from fonts, and members are initialised in the
// order they are declared.
struct MiniPage2Drawing : ::testing::Test {
    test::TestFontFinder fonts;
    Drawer drawer {fonts};
    Assistant a;
    RecordingCanvas canvas;
};

TEST_F(MiniPage2Drawing, CommonTimeDrawsItsSignAndThreeItsDigit)
{
    a.add(1, 1);
    // 34 is a code for the common time sign, not a count of beats, hence one glyph where 3 gives
    // two, a digit above and one below.
    a.assistant.setNumerator(34);
    a.preview->drawTSKS(canvas, drawer, 50.0f, 100.0f, 0);
    EXPECT_EQ(test::glyphIds(canvas).size(), 1u);
    RecordingCanvas three;
    a.assistant.setNumerator(3);
    a.preview->drawTSKS(three, drawer, 50.0f, 100.0f, 0);
    EXPECT_EQ(test::glyphIds(three).size(), 2u);
    EXPECT_NE(test::glyphIds(three), test::glyphIds(canvas));
}

TEST_F(MiniPage2Drawing, AnEmptyEnsembleDrawsOnlyThePaper)
{
    a.preview->drawPage(canvas, drawer);
    // Only painted paths are counted, so this does not pin down how the paper itself is recorded.
    EXPECT_EQ(test::paintedPaths(canvas), 0);
    a.add(1, 5);
    RecordingCanvas one;
    a.preview->drawPage(one, drawer);
    EXPECT_GT(test::paintedPaths(one), 0);
}

TEST_F(MiniPage2Drawing, StaffKindsDrawTheirOwnStaves)
{
    a.add(1, 4, 259); // no staff
    a.add(1, 4, 1);   // five lines: one grey band as high as the staff
    a.add(1, 4, 283); // tinted rectangle, half transparent
    RecordingCanvas hidden;
    // The last argument is the staff index from 0, matching the order of the add() calls above.
    a.preview->drawStaff(hidden, drawer, 10.0f, 100.0f, 100.0f, 0);
    EXPECT_EQ(test::paintedPaths(hidden), 0);
    RecordingCanvas band;
    a.preview->drawStaff(band, drawer, 10.0f, 100.0f, 100.0f, 1);
    ASSERT_EQ(test::painted(band).size(), 1u);
    // The five lines are merged into a single path whose width equals the staff size.
    EXPECT_NEAR(test::painted(band)[0].width, a.preview->staffSize(), 1e-4);
    RecordingCanvas tinted;
    a.preview->drawStaff(tinted, drawer, 10.0f, 100.0f, 100.0f, 2);
    const auto colours = test::fillColours(tinted);
    ASSERT_FALSE(colours.empty());
    EXPECT_NEAR(colours.back()[3], 0.5, 1e-6);
}

} // namespace mini_page_view2_test
} // namespace
} // namespace tessarel
