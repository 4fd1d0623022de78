// Where a score's measures get their number labels: the systems a new score
// is made of, the measures grown at its end and the ranges rebuilt.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/measures/MeasureInfo.h"
#include "model/measures/MeasureNumber.h"
#include "tests/document/DocumentScore.h"

namespace tessarel {
namespace {

using test::DocumentScore;
using test::DocumentShape;

// The indices of the measures that carry a label, and the numbers they show.
struct Labelled {
    std::vector<int32_t> measures;
    std::vector<int32_t> shown;
};

Labelled labelledIn(const ScoreView& score)
{
    Labelled found;
    for (const auto& info : score.mInfoList())
        if (const auto& label = info->measureNumber()) {
            found.measures.push_back(info->measureNum());
            found.shown.push_back(label->actualNumber());
        }
    return found;
}

TEST(ScoreViewMeasureNumbers, ANewScoreNumbersTheFirstMeasureOfEverySystemButTheScoresFirst)
{
    // Two pages of two systems of four measures.
    DocumentScore built(DocumentShape {2, 2, 2, 4, 4, 4});
    const Labelled labelled = labelledIn(built.score);
    EXPECT_EQ(labelled.measures, (std::vector<int32_t> {4, 8, 12}));
    EXPECT_EQ(labelled.shown, (std::vector<int32_t> {5, 9, 13}));
}

TEST(ScoreViewMeasureNumbers, MeasuresGrownAtTheEndAreNumberedAsTheLastSystemsMeasures)
{
    struct Case {
        const char* name;
        int32_t type;
        int32_t every;
        std::vector<int32_t> grownLabelled;
    };
    // The score holds measures 0 to 7; three more are grown after them.
    const std::vector<Case> cases {
        {"system starts: none begins a system", 1, 5, {}},
        {"every second measure", 2, 2, {9}},
        {"every fifth measure", 2, 5, {9}},
        {"every third measure", 2, 3, {8}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DocumentScore built;
        ScoreView& score = built.score;
        score.measureNumberSettings().type = c.type;
        score.measureNumberSettings().every = c.every;
        score.addNewMeasures(3);
        ASSERT_EQ(score.measureMaster().measureCount(), 11);
        std::vector<int32_t> grown;
        for (const int32_t m : labelledIn(score).measures)
            if (m >= 8)
                grown.push_back(m);
        EXPECT_EQ(grown, c.grownLabelled);
    }
}

TEST(ScoreViewMeasureNumbers, ARebuiltRangeTakesTheSettingsAndAnEmptyRangeChangesNothing)
{
    DocumentScore built;
    ScoreView& score = built.score;
    ASSERT_EQ(labelledIn(score).measures, (std::vector<int32_t> {4}));
    score.measureNumberSettings().showFirstMeasure = true;
    // A first measure past the last clears nothing and builds nothing.
    score.rebuildMeasureNumbersFromTo(0, -1);
    EXPECT_EQ(labelledIn(score).measures, (std::vector<int32_t> {4}));
    score.rebuildMeasureNumbersFromTo(0, 0);
    EXPECT_EQ(labelledIn(score).measures, (std::vector<int32_t> {0, 4}));
    // Past the end of the score: the measures there are rebuilt, no more.
    score.measureNumberSettings().type = 0;
    score.rebuildMeasureNumbersFromTo(3, 99);
    EXPECT_EQ(labelledIn(score).measures, (std::vector<int32_t> {0}));
}

}  // namespace
}  // namespace tessarel
