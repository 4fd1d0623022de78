// The staff-kind views' lines: the table's kinds, an index outside the menu
// as five lines, and the score's custom staves read from the score.
#include <gtest/gtest.h>

#include "app/Controller.h"
#include "document/score/ScoreView.h"
#include "interaction/panels/StaffKindPreview.h"
#include "model/staves/CustomStaff.h"

namespace tessarel {
namespace {
namespace staff_kind_preview_test {

using Shape = StaffKindPreview::Shape;

TEST(StaffKindPreview, EachKindHasItsLinesAndJoiningLine)
{
    struct Case {
        int32_t index;
        Shape shape;
    };
    const Case cases[] = {
        {0, {{6, 8, 10, 12, 14, 16}, 6, 16}},
        {1, {{6, 8, 10, 12, 14}, 6, 14}},
        {3, {{8, 10, 12}, 6, 14}},
        {5, {{10}, 8, 12}},
        {6, {{}, 0, 0}},
        {11, {{6, 10, 14}, 6, 14}},
        {17, {{6, 10, 14, 18}, 6, 18}},
        {18, {{6, 18}, 6, 18}},
        {23, {{}, 6, 14}},
        {24, {{}, 0, 0}},
        // Outside the menu: the five-line staff.
        {25, {{6, 8, 10, 12, 14}, 6, 14}},
        {-1, {{6, 8, 10, 12, 14}, 6, 14}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(StaffKindPreview::shapeOf(c.index, nullptr), c.shape) << c.index;
    EXPECT_EQ(StaffKindPreview::nameOf(1), "Five lines");
    EXPECT_EQ(StaffKindPreview::nameOf(99), "Five lines");
}

TEST(StaffKindPreview, CustomStavesComeFromTheScore)
{
    // Without a score nothing is drawn for a custom staff.
    EXPECT_TRUE(StaffKindPreview::shapeOf(19, nullptr).lines.empty());
    Controller controller;
    ScoreView score(&controller);
    auto custom = std::make_shared<CustomStaff>();
    custom->clearLineArray();
    custom->setLineArrayAt(4, true);
    custom->setLineArrayAt(8, true);
    custom->setLineArrayAt(12, true);
    score.setCustomStaff(3, custom);
    EXPECT_EQ(StaffKindPreview::shapeOf(21, &score), (Shape {{5, 9, 13}, 5, 13}));
    // Line positions stand three points apart around the middle.
    const Rect bounds {0.0, 0.0, 120.0, 64.0};
    EXPECT_DOUBLE_EQ(StaffKindPreview::lineY(bounds, 8) - StaffKindPreview::lineY(bounds, 6), 6.0);
    EXPECT_DOUBLE_EQ(StaffKindPreview::lineY(bounds, 10), 31.0);
}

}  // namespace staff_kind_preview_test
}  // namespace
}  // namespace tessarel
