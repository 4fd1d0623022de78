// The description of a GMN slur before it is built: not given until set.
#include <gtest/gtest.h>

#include "model/lines/SlurData.h"

namespace tessarel {
namespace {
namespace slur_data_test {

TEST(SlurData, ANewRecordHasNoSideAndNoOffsets)
{
    const SlurData data;
    EXPECT_EQ(data.aboveOrBelow(), -1);
    EXPECT_FLOAT_EQ(data.x1Offset(), 0.0f);
    EXPECT_FLOAT_EQ(data.y1Offset(), 0.0f);
    EXPECT_FLOAT_EQ(data.x2Offset(), 0.0f);
    EXPECT_FLOAT_EQ(data.y2Offset(), 0.0f);
}

TEST(SlurData, ValuesAreKeptInTheirOrder)
{
    SlurData data(1, 1.5f, -2.0f, 3.0f, 4.5f);
    EXPECT_EQ(data.aboveOrBelow(), 1);
    EXPECT_FLOAT_EQ(data.x1Offset(), 1.5f);
    EXPECT_FLOAT_EQ(data.y1Offset(), -2.0f);
    EXPECT_FLOAT_EQ(data.x2Offset(), 3.0f);
    EXPECT_FLOAT_EQ(data.y2Offset(), 4.5f);
    data.setValues(0, -1.0f, 0.5f, 0.0f, 2.0f);
    EXPECT_EQ(data.aboveOrBelow(), 0);
    EXPECT_FLOAT_EQ(data.x1Offset(), -1.0f);
    EXPECT_FLOAT_EQ(data.y2Offset(), 2.0f);
}

}  // namespace slur_data_test
}  // namespace
}  // namespace tessarel
