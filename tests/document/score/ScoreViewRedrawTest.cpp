#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "tests/document/DocumentScore.h"

namespace tessarel {
namespace {

using test::DocumentScore;

// Each double compared bit for bit: the pending area feeds the window's
// repaint and the redraw tests, which take the rectangles as they are.
void expectSameBits(const Rect& got, const Rect& want)
{
    const double gotFields[] {got.x, got.y, got.width, got.height};
    const double wantFields[] {want.x, want.y, want.width, want.height};
    EXPECT_EQ(std::memcmp(gotFields, wantFields, sizeof gotFields), 0)
        << got.x << ' ' << got.y << ' ' << got.width << ' ' << got.height << " against " << want.x << ' ' << want.y
        << ' ' << want.width << ' ' << want.height;
}

// The marks of a redraw gather into one area: an empty mark adds nothing, the
// first mark with area is taken as it is, and each later one widens the area as
// Rect::united would.
TEST(ScoreViewRedraw, MarksGatherAsTheUnionOfThoseWithArea)
{
    struct Case {
        const char* name;
        std::vector<Rect> marks;
        Rect want;
    };
    const std::vector<Case> cases {
        {"nothing marked", {}, Rect {}},
        {"only empty marks", {Rect {}, {5, 5, 0, 3}, {1, 1, 4, -2}}, Rect {}},
        {"one mark", {{10.5, 20.25, 3, 4}}, {10.5, 20.25, 3, 4}},
        {"an empty mark first", {{2, 2, 0, 0}, {10, 20, 3, 4}}, {10, 20, 3, 4}},
        {"an empty mark between", {{0, 0, 1, 1}, {50, 50, 0, 9}, {2, 3, 1, 1}}, {0, 0, 3, 4}},
        {"a mark at the origin", {{0, 0, 2, 2}, {-3, -4, 1, 1}}, {-3, -4, 5, 6}},
        {"a mark inside the area", {{0, 0, 10, 10}, {2, 2, 1, 1}}, {0, 0, 10, 10}},
        {"marks growing each side", {{5, 5, 1, 1}, {4, 6, 3, 1}, {6, 3, 1, 9}}, {4, 3, 3, 9}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DocumentScore built;
        ScoreView& score = built.score;
        score.takePendingRedraw();
        for (const Rect& mark : c.marks)
            score.setNeedsDisplayInRect(mark);
        expectSameBits(score.takePendingRedraw(), c.want);
        EXPECT_EQ(score.pendingRedraw(), Rect {});
    }
}

// Marks whose edges do not add up exactly in doubles: the gathered area is
// Rect::united's over the marks with area, in order, to the last bit.
TEST(ScoreViewRedraw, GatheredAreaIsTheUnionToTheLastBit)
{
    const std::vector<Rect> marks {
        {0.1, 0.7, 0.2, 0.30000000000000004},
        {1e-9, -0.3, 1.0 / 3.0, 2.0 / 3.0},
        {123456.789, 0.1, 0.3, 1e-12},
        {-7.77, 42.42, 1e6, 0.1},
        {3, 3, 0, 1},
        {-7.7700000001, 0.09999, 0.7, 1e-300},
    };
    DocumentScore built;
    ScoreView& score = built.score;
    score.takePendingRedraw();
    Rect want;
    for (const Rect& mark : marks) {
        score.setNeedsDisplayInRect(mark);
        if (!mark.isEmpty())
            want = want.isEmpty() ? mark : want.united(mark);
        expectSameBits(score.pendingRedraw(), want);
    }
}

}  // namespace
}  // namespace tessarel
