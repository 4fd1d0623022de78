/*
 * Builds small scores note by note, runs the measure check over them and compares what it reports
 * with what is expected. One test joins the text of four reports and holds it against a golden
 * file, then looks at the status lines gathered on the way; the other looks at the colours of the
 * report lines and at how often the report shows itself. The scores come from shared helpers, so a
 * change to a helper can change the golden text too.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "document/checks/MeasureErrorCheck.h"
#include "tests/document/DocumentScore.h"

namespace tessarel {
namespace {

using test::DocumentScore;
using test::DocumentShape;

constexpr int32_t errorCheckWholeRest = 81;

DocumentShape errorCheckShape(int32_t numerator, int32_t denominator, int32_t systems, int32_t measures)
{
    DocumentShape shape;
    shape.numerator = numerator;
    shape.denominator = denominator;
    shape.systems = systems;
    shape.measures = measures;
    // More than one system brings a second staff: the score of 2 systems has 2 staves, the others
    // have one.
    shape.staves = systems > 1 ? 2 : 1;
    return shape;
}

std::string errorCheckGolden()
{
    // A file that does not open gives an empty string, so the fault shows up in the comparison and
    // not here.
    std::ifstream in(std::string(TESSAREL_TEST_DIR) + "/golden/MeasureErrorCheck.txt");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// One measure after another in 4/4: a gap, an overlap with a short end, a
// measure running past its barline, two voices together, two gaps, a measure
// whose first voice is hidden, one inside a compressed rest, an empty one.
void fillFourQuarters(DocumentScore& built)
{
    // The quarter ends at beat 1 and the half starts at beat 2, which leaves beat 1 open.
    built.place(LMNote::quarterCode, 0, 0.0f);
    built.place(LMNote::halfCode, 0, 2.0f);
    // The half lasts until beat 2, so the quarter at beat 1 falls inside it and nothing fills
    // beats 2 and 3.
    built.place(LMNote::halfCode, 1, 0.0f);
    built.place(LMNote::quarterCode, 1, 1.0f);
    for (const float beat : {0.0f, 1.0f, 2.0f, 3.0f})
        built.place(LMNote::quarterCode, 2, beat);
    // The four quarters already fill the measure; this eighth carries it to 4.5 beats.
    built.place(LMNote::eighthCode, 2, 4.0f);
    for (const int32_t voice : {0, 1})
        for (const float beat : {0.0f, 1.0f, 2.0f, 3.0f})
            built.place(LMNote::quarterCode, 3, beat, 0, voice);
    // The gaps run from 0.5 to 1 and from 2 to 3.
    built.place(LMNote::eighthCode, 4, 0.0f);
    built.place(LMNote::quarterCode, 4, 1.0f);
    built.place(LMNote::quarterCode, 4, 3.0f);
    built.place(LMNote::quarterCode, 5, 0.0f, 0, 1);
    built.score.measureMaster().measureAt(0, 5)->setHidden(true);
    built.place(LMNote::quarterCode, 6, 0.0f);
    built.score.spineFromMeasure(6)->setCompressionFactor(2);
}

TEST(MeasureErrorCheck, ReportsMatchTheGoldenText)
{
    // The reports are joined in the order of the blocks, so reordering these breaks the match.
    std::string report;
    std::vector<std::string> statuses;
    const auto status = [&](const std::string& line) { statuses.push_back(line); };
    {
        DocumentScore built(errorCheckShape(4, 4, 2, 4));
        built.score.copyTitle("Four quarters");
        fillFourQuarters(built);
        report += MeasureErrorCheck::checkForErrors(built.score, false, status).text();
    }
    {
        DocumentScore built(errorCheckShape(3, 4, 1, 1));
        built.score.copyTitle("Three quarters");
        built.place<LMRest>(errorCheckWholeRest, 0, 0.0f);
        report += MeasureErrorCheck::checkForErrors(built.score, false).text();
    }
    {
        DocumentScore built(errorCheckShape(6, 8, 1, 1));
        built.score.copyTitle("Six eighths");
        // The length is set after placing: the check meets a note placed as a quarter that lasts
        // 1.5.
        built.place(LMNote::quarterCode, 0, 0.0f)->setQVDuration(1.5f);
        report += MeasureErrorCheck::checkForErrors(built.score, false).text();
    }
    {
        DocumentScore built(errorCheckShape(4, 4, 1, 2));
        built.score.copyTitle("Empty measures");
        built.place<LMRest>(errorCheckWholeRest, 0, 0.0f);
        report += MeasureErrorCheck::checkForErrors(built.score, true).text();
    }
    EXPECT_EQ(report, errorCheckGolden());
    // Hidden measures show no status; every other measure of every staff does.
    ASSERT_FALSE(statuses.empty());
    EXPECT_EQ(statuses.front(), "Checking Staff 1 Measure 1");
    // Status lines count from 1, so Measure 6 is index 5, the one hidden above.
    EXPECT_EQ(std::count(statuses.begin(), statuses.end(), "Checking Staff 1 Measure 6"), 0);
    EXPECT_EQ(std::count(statuses.begin(), statuses.end(), "Checking Staff 2 Measure 8"), 1);
    EXPECT_EQ(statuses.back(), "Error Check Completed");
}

TEST(MeasureErrorCheck, FaultsAreRedEmptyMeasuresBlue)
{
    DocumentScore built(errorCheckShape(4, 4, 1, 2));
    // Two of four beats are filled here, and the second measure stays empty.
    built.place(LMNote::halfCode, 0, 0.0f);
    int32_t shown = 0;
    const auto report =
        MeasureErrorCheck::checkForErrors(built.score, true, {}, [&](const MeasureErrorCheck::Report&) { ++shown; });
    std::vector<MeasureErrorCheck::Colour> colours;
    for (const auto& line : report.lines)
        colours.push_back(line.colour);
    using Colour = MeasureErrorCheck::Colour;
    EXPECT_EQ(colours,
        (std::vector<Colour> {Colour::Plain, Colour::Plain, Colour::Red, Colour::Plain, Colour::Blue, Colour::Plain}));
    EXPECT_EQ(shown, 4) << "the report shows itself after every fault";
}

}  // namespace
}  // namespace tessarel
