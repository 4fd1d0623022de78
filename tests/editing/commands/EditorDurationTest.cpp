// The editor's time between two score positions over mixed meters, before and
// after the measure store changes.
#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

#include "app/Controller.h"
#include "document/score/ScoreView.h"
#include "editing/commands/Editor.h"
#include "model/measures/ClefType.h"
#include "model/measures/KeySigType.h"
#include "model/measures/MeasureInfo.h"
#include "model/measures/MeasureMaster.h"
#include "model/notes/LMRest.h"

namespace tessarel {
namespace {

// One staff whose measures take the meters given, in order.
struct MixedMeterScore {
    explicit MixedMeterScore(const std::vector<std::pair<int32_t, int32_t>>& meters)
    {
        score.setMeasureMaster(store);
        store->createVoices(ScoreView::voicesPerStaff);
        const std::vector keys {std::make_shared<KeySigType>(0)};
        const std::vector clefs {std::make_shared<ClefType>(10)};
        for (const auto& [numerator, denominator] : meters)
            store->addPageMeasures(1, numerator, denominator, keys, clefs, store->measureCount(), numerator,
                denominator);
    }
    Controller controller;
    ScoreView score {&controller};
    std::shared_ptr<MeasureMaster> store = std::make_shared<MeasureMaster>();
};

// 3/4, 3/4, 7/8, 3/4, 7/8, 3/4: 3, 3, 3.5, 3, 3.5, 3 quarters.
const std::vector<std::pair<int32_t, int32_t>> mixedMeters {{3, 4}, {3, 4}, {7, 8}, {3, 4}, {7, 8}, {3, 4}};

struct DurationCase {
    int32_t m1;
    float b1;
    int32_t m2;
    float b2;
    float quarters;
};

TEST(EditorDuration, BetweenTwoPositionsOverMixedMeters)
{
    MixedMeterScore on(mixedMeters);
    Editor editor;
    // Beats count in the meter's unit: 1.5 eighths in 7/8 is 0.75 quarters.
    const std::vector<DurationCase> cases {
        {2, 1.5f, 5, 0.0f, 9.25f},      // rest of 7/8 (2.75), 3/4, 7/8
        {5, 0.0f, 2, 1.5f, -9.25f},     // the second position first
        {2, 1.0f, 2, 5.0f, 2.0f},       // within one 7/8 measure
        {0, 2.0f, 0, 1.0f, -1.0f},      // within one 3/4 measure, backwards
        {0, 0.0f, 1, 0.0f, 3.0f},       // neighbours
        {0, 0.0f, 5, 3.0f, 19.0f},      // the whole score
        {1, 2.5f, 3, 0.5f, 4.5f},       // 0.5 + 3.5 + 0.5
        {-1, 0.0f, 2, 0.0f, 0.0f},      // outside the score
        {0, 0.0f, 6, 0.0f, 0.0f},
    };
    for (const DurationCase& entry : cases) {
        SCOPED_TRACE(testing::Message() << entry.m1 << ":" << entry.b1 << " -> " << entry.m2 << ":" << entry.b2);
        EXPECT_EQ(editor.calcDurFromToInScore(entry.m1, entry.b1, entry.m2, entry.b2, on.score), entry.quarters);
    }
}

TEST(EditorDuration, StaysExactWhenMeasuresAreInsertedOrMetersChange)
{
    MixedMeterScore on(mixedMeters);
    Editor editor;
    ASSERT_EQ(editor.calcDurFromToInScore(2, 1.5f, 5, 0.0f, on.score), 9.25f);
    ASSERT_EQ(editor.calcDurFromToInScore(0, 0.0f, 4, 0.0f, on.score), 12.5f);

    // A 3/4 measure before both: the same positions move one measure on.
    on.store->insertMeasuresAtBeginning(1);
    EXPECT_EQ(editor.calcDurFromToInScore(3, 1.5f, 6, 0.0f, on.score), 9.25f);
    EXPECT_EQ(editor.calcDurFromToInScore(0, 0.0f, 4, 0.0f, on.score), 12.5f) << "3 + 3 + 3 + 3.5";
    EXPECT_EQ(editor.calcDurFromToInScore(0, 0.0f, 6, 0.0f, on.score), 19.0f);

    // A measure inserted between them (a copy of the 7/8 it goes before)
    // lengthens the time.
    on.store->insertMeasuresBefore(5, 1);
    EXPECT_EQ(editor.calcDurFromToInScore(3, 1.5f, 7, 0.0f, on.score), 9.25f + 3.5f);

    // A meter changed between them, through the info: 3/4 becomes 5/8.
    on.store->measureInfoList()[4]->setTimeSig(5, 8);
    EXPECT_EQ(editor.calcDurFromToInScore(3, 1.5f, 7, 0.0f, on.score), 2.75f + 2.5f + 3.5f + 3.5f);

    // A measure deleted.
    on.store->deleteMeasure(4);
    EXPECT_EQ(editor.calcDurFromToInScore(3, 1.5f, 6, 0.0f, on.score), 2.75f + 3.5f + 3.5f);
}

TEST(EditorDuration, OneEditorServesSeveralScores)
{
    MixedMeterScore first(mixedMeters);
    MixedMeterScore second({{7, 8}, {7, 8}, {7, 8}});
    Editor editor;
    EXPECT_EQ(editor.calcDurFromToInScore(0, 0.0f, 2, 0.0f, first.score), 6.0f);
    EXPECT_EQ(editor.calcDurFromToInScore(0, 0.0f, 2, 0.0f, second.score), 7.0f);
    EXPECT_EQ(editor.calcDurFromToInScore(0, 0.0f, 2, 0.0f, first.score), 6.0f);
}

TEST(EditorDuration, CountsToAnEvent)
{
    MixedMeterScore on(mixedMeters);
    Editor editor;
    auto rest = LMRest::create(LMRest::quarterCode);
    rest->setMeasureNum(3);
    rest->setBeatPos(1.0f);
    EXPECT_EQ(editor.countDurFromToInScore(1, 1.0f, *rest, on.score), 2.0f + 3.5f + 1.0f);
}

}  // namespace
}  // namespace tessarel
