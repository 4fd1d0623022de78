// A beam grouping given to measures from the beat-grouping editor: one undo
// step however many measures it reaches, undone and redone whole.
#include "editing/structure/BeatGroupChange.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "editing/undo/UndoKind.h"
#include "editing/undo/UndoRecord.h"
#include "editing/undo/Undoer.h"
#include "model/measures/MeasureInfo.h"
#include "tests/layout/StructureScore.h"

namespace tessarel {
namespace {

// Copies the beat array of every measure, so a comparison also catches a change in a measure that
// should have been left alone.
std::vector<MeasureInfo::BeatArray> beatGroupArrays(test::StructureScore& s)
{
    std::vector<MeasureInfo::BeatArray> all;
    for (int32_t measure = 0; measure < s.measureCount(); ++measure)
        all.push_back(s.info(measure).beatArray());
    return all;
}

// The values are running ends, not lengths: 12, 24 and 32 mark groups of 12, 12 and 8, which stand
// as 3 to 3 to 2.
const BeatGroupChange::Values threeThreeTwo {12, 24, 32};

TEST(BeatGroups, EachApplyIsOneStepUndoneAndRedoneWhole)
{
    struct Case {
        const char* name;
        bool allInstances;
        std::vector<int32_t> changed;
    };
    // Measures 1 and 5 in 6/8; the cursor in measure 1.
    for (const Case& c : {Case {"the cursor's measure", false, {1}}, Case {"every 6/8 measure", true, {1, 5}}}) {
        SCOPED_TRACE(c.name);
        auto score = std::make_unique<test::StructureScore>();
        test::StructureScore& s = *score;
        const auto arrays = [&s] { return beatGroupArrays(s); };
        // Both meters are set before the first snapshot, so undo is expected to bring back the 6/8
        // grouping and not the earlier meter.
        s.info(1).setEncode(6, 8);
        s.info(5).setEncode(6, 8);
        s.cursorAt(1);
        const auto before = arrays();
        const int32_t records = s.score.undoer().recordCount();

        // The return value is the number of measures changed: 1 for the cursor's measure, 2 when
        // every 6/8 measure is taken.
        EXPECT_EQ(BeatGroupChange::apply(s.score, threeThreeTwo, c.allInstances),
            static_cast<int32_t>(c.changed.size()));
        EXPECT_EQ(s.score.undoer().recordCount(), records + 1);
        ASSERT_NE(s.score.undoer().undoObject(), nullptr);
        EXPECT_EQ(s.score.undoer().undoObject()->undoType(), UndoKind::beatGrouping);
        const auto after = arrays();
        for (int32_t measure = 0; measure < s.measureCount(); ++measure) {
            SCOPED_TRACE(measure);
            const bool changed = std::find(c.changed.begin(), c.changed.end(), measure) != c.changed.end();
            if (changed) {
                // Entries 0 and 2 are the first and last running ends given.
                EXPECT_EQ(s.info(measure).getBeatArrayAt(0), 12);
                EXPECT_EQ(s.info(measure).getBeatArrayAt(2), 32);
            } else {
                // In the first case this covers measure 5 too, which is also in 6/8 but away from
                // the cursor.
                EXPECT_EQ(after[static_cast<std::size_t>(measure)], before[static_cast<std::size_t>(measure)]);
            }
        }

        s.score.undoer().undoLast();
        EXPECT_EQ(arrays(), before);
        s.score.undoer().redoLast();
        EXPECT_EQ(arrays(), after);
        // A second undo after the redo shows that the record can go back and forth more than once.
        s.score.undoer().undoLast();
        EXPECT_EQ(arrays(), before);
    }
}

TEST(BeatGroups, NothingRecordedWithoutAMeasureToChange)
{
    test::StructureScore s;
    const int32_t records = s.score.undoer().recordCount();
    // Neither -1 nor 999 is a measure of the score. Both are skipped, and with none left no record
    // is added, so the user never meets an undo step that does nothing.
    EXPECT_EQ(BeatGroupChange::applyTo(s.score, {-1, 999}, threeThreeTwo), 0);
    EXPECT_EQ(s.score.undoer().recordCount(), records);
}

}  // namespace
}  // namespace tessarel
