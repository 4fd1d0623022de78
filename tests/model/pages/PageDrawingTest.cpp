/*
 * Checks what a page and its parts put on a canvas, and how measure numbers, times and page
 * numbers are worded and placed. Most tests build a small score, draw into a RecordingCanvas and
 * read the recorded text, calls or painted paths back, in the order drawn. The canvas's flag tells
 * screen from other output, which decides whether buttons and score times appear. Preferences and
 * score settings are set before the drawing call that depends on them.
 */
#include <gtest/gtest.h>

#include <limits>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "drawing/DrawContext.h"
#include "drawing/Drawer.h"
#include "drawing/FontFinder.h"
#include "model/measures/MeasureInfo.h"
#include "model/measures/MeasureNumber.h"
#include "model/pages/Page.h"
#include "model/pages/PageNumber.h"
#include "model/pages/System.h"
#include "model/staves/LMStaff.h"
#include "platform/graphics/FontManager.h"
#include "platform/graphics/RecordingCanvas.h"
#include "settings/Preferences.h"
#include "tests/support/RecordedCanvas.h"
#include "tests/support/SystemTestSupport.h"

namespace tessarel {
namespace {
namespace page_drawing_test {

// Reaches from -10000 to 10000 both ways, far past the coordinates used here, so nothing is left
// out for lying outside the area.
constexpr Rect everywhere {-10000, -10000, 20000, 20000};

std::vector<test::DrawnText> texts(const RecordingCanvas& canvas)
{
    return test::drawnTexts(canvas);
}

struct Drawing : ::testing::Test {
    // Declared before the drawer, which is built from it; members are initialised in this order.
    FontFinder fonts {FontManager::shared()};
    Drawer drawer {fonts};
};

TEST(MeasureNumbers, EveryFifthFromOneLabelsCountedMeasuresFourNineFourteen)
{
    test::ScoreWithPage fixture;
    fixture.score.measureMaster().setQVScore(&fixture.score);
    fixture.score.measureMaster().addPageMeasures(16, 4, 4, {}, {}, 0, 4, 4);
    test::SystemShape shape;
    shape.measures = 16;
    System& system = test::addLaidOutSystem(*fixture.page, fixture.score, shape);
    auto& settings = fixture.score.measureNumberSettings();
    settings.type = 2;
    settings.every = 5;
    settings.startMeasureNumber = 1;
    // Collects counts that start at 0, whereas the printed number is one higher.
    std::vector<int32_t> labelled;
    for (const auto& info : fixture.score.mInfoList()) {
        info->buildMeasureNumber(system);
        // The cast gives null for a measure without a number, so the loop passes over it.
        if (const auto* label = dynamic_cast<const MeasureNumber*>(info->measureNumber().get())) {
            labelled.push_back(info->countMeasureNum());
            EXPECT_EQ(label->actualNumber(), info->countMeasureNum() + 1);
        }
    }
    // With a start of 1 and a step of 5, the printed numbers are 5, 10 and 15; the sixteen
    // measures end before 20.
    EXPECT_EQ(labelled, (std::vector<int32_t> {4, 9, 14}));

    // A damaged setting of 0 numbers every measure instead of dividing by zero.
    settings.every = 0;
    int32_t count = 0;
    for (const auto& info : fixture.score.mInfoList()) {
        // Labels of the first run are removed, so that the count reflects the new setting alone.
        info->clearMeasureNumber();
        info->buildMeasureNumber(system);
        count += info->measureNumber() ? 1 : 0;
    }
    EXPECT_EQ(count, 16);
}

TEST(MeasureNumbers, TimeFormat)
{
    struct Case {
        int32_t seconds;
        const char* text;
    };
    // Minutes and seconds come from division by 60, which truncates toward zero, so both parts of
    // -75 carry the sign. Below one minute the minutes are dropped. Seconds are padded to two
    // characters, which a minus sign also fills, as in -8. The lowest integer is written as a
    // subtraction because 2147483648 does not fit an int.
    for (const Case& row : {Case {75, "1'15\""}, Case {5, "05\""}, Case {-75, "-1'-15\""},
             Case {2147483647, "35791394'07\""}, Case {-2147483647 - 1, "-35791394'-8\""}}) {
        SCOPED_TRACE(row.seconds);
        EXPECT_EQ(MeasureNumber::timeText(row.seconds), row.text);
    }
    MeasureNumber label;
    label.setNumber(75);
    // With type 1 the number is read as seconds and shown as a time.
    label.setMNumberTypeTo(1);
    EXPECT_EQ(label.text(), "1'15\"");
    // Without a score the width is the fixed 12.
    EXPECT_FLOAT_EQ(label.numWidth(), 12.0f);
}

TEST_F(Drawing, MeasureNumberAboveTheSystemStartsRightOfItsAnchor)
{
    test::ScoreWithPage fixture;
    fixture.score.measureMaster().setQVScore(&fixture.score);
    fixture.score.measureMaster().addPageMeasures(2, 4, 4, {}, {}, 0, 4, 4);
    test::SystemShape shape;
    shape.measures = 2;
    test::addLaidOutSystem(*fixture.page, fixture.score, shape);
    MeasureInfo& info = *fixture.score.measureInfo(0);
    // The places are flags and can be combined; the one number is then drawn once for each place.
    info.setMeasureNumberWith(0, 0, 3, MeasureNumber::aboveSystem | MeasureNumber::belowSystem, 0, 0, 0, 0);
    RecordingCanvas canvas(false);
    info.drawMeasureNumber({canvas, drawer, everywhere, 0});
    const std::vector<test::DrawnText> drawn = texts(canvas);
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_EQ(drawn[0].text, "1");
    EXPECT_EQ(drawn[1].text, "1");
    // Below the system first in the places' order, then above it.
    EXPECT_LT(drawn[0].at.y, drawn[1].at.y);
}

// A page of three laid-out systems of two measures each.
struct ThreeSystems {
    test::ScoreWithPage fixture;

    ThreeSystems()
    {
        fixture.score.measureMaster().setQVScore(&fixture.score);
        fixture.score.measureMaster().addPageMeasures(6, 4, 4, {}, {}, 0, 4, 4);
        for (int32_t i = 0; i < 3; ++i) {
            test::SystemShape shape;
            shape.measures = 2;
            // The systems take measures 0-1, 2-3 and 4-5, and stand 150 points apart down the
            // page.
            shape.firstMeasure = 2 * i;
            shape.topY1 = 600.0f - 150.0f * static_cast<float>(i);
            test::addLaidOutSystem(*fixture.page, fixture.score, shape);
        }
        for (int32_t m = 0; m < 6; ++m) {
            // Measure m ends at 62.5 + m seconds, so that every label differs: measure 1 at 63.5
            // reads 1' 03.50".
            fixture.score.measureInfo(m)->setScoreDurations(0.0f, 62.5f + static_cast<float>(m));
        }
    }
};

TEST_F(Drawing, ScoreTimesAtTheEndOfEachSystemOrOfEveryMeasure)
{
    struct Row {
        // 1 labels the last measure of a system, 2 labels every measure and 0 none.
        int32_t where;
        bool buttons;
        bool screen;
        std::vector<std::string> labels;
    };
    // With 1 the labels are those of measures 1, 3 and 5. The last two rows take away the buttons
    // or the screen in turn, and lacking either one is enough to draw nothing.
    const Row rows[] = {
        {1, true, true, {"1' 03.50\"", "1' 05.50\"", "1' 07.50\""}},
        {2, true, true, {"1' 02.50\"", "1' 03.50\"", "1' 04.50\"", "1' 05.50\"", "1' 06.50\"", "1' 07.50\""}},
        {0, true, true, {}},
        {1, false, true, {}},
        {2, true, false, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.where * 100 + (row.buttons ? 10 : 0) + (row.screen ? 1 : 0));
        // A new page for each row, since the preference and the button setting are changed on it.
        ThreeSystems three;
        three.fixture.controller.getPreferences().setShowScoreDuration(row.where);
        three.fixture.score.setShouldDrawButtons(row.buttons);
        RecordingCanvas canvas(row.screen);
        three.fixture.page->drawScoreDurations({canvas, drawer, everywhere, 0});
        std::vector<std::string> labels;
        for (const auto& text : texts(canvas)) {
            labels.push_back(text.text);
        }
        EXPECT_EQ(labels, row.labels);
    }
}

TEST_F(Drawing, DividersBetweenSystemsAndTheBackgroundNumber)
{
    ThreeSystems three;
    Page& page = *three.fixture.page;
    RecordingCanvas none(false);
    // A page has no dividers until they are switched on.
    page.drawSystemDividers({none, drawer, everywhere, 0});
    EXPECT_TRUE(none.calls().empty());
    page.setHasSystemDividers(true);
    RecordingCanvas two(false);
    page.drawSystemDividers({two, drawer, everywhere, 0});
    RecordingCanvas one(false);
    const LMStaff& above = *page.systemList()[0]->bottomStaff();
    const LMStaff& below = *page.systemList()[1]->topStaff();
    const float size = 0.75f * above.pointSize();
    const float x = above.x1() - 0.75f * size;
    // Draws the expected divider directly, so its calls can be compared with the page's. It stands
    // midway between the two staves, a little above the middle, and reaches equally far to both
    // sides of the staff's left edge: at point size 16, size is 12 and it runs from 9 points left
    // to 9 right.
    drawer.PSSystemDivider(one, x, (above.bottomLine() + below.topLine()) / 2.0f + 0.1f * size, x + 1.5f * size, size);
    ASSERT_FALSE(one.calls().empty());
    // Three systems have two gaps, so the page makes twice the calls of one divider. The
    // comparison below covers the first gap.
    EXPECT_EQ(two.calls().size(), 2 * one.calls().size());
    EXPECT_TRUE(std::equal(one.calls().begin(), one.calls().end(), two.calls().begin()));

    // The page's place, not its printed number; only with buttons or in
    // performance mode.
    three.fixture.score.setStartPageNumber(7);
    RecordingCanvas hidden(false);
    page.drawBackgroundNumberIn({hidden, drawer, everywhere, 0}, 9, {0, 0, 612, 792});
    EXPECT_TRUE(hidden.calls().empty());
    three.fixture.score.setShouldDrawButtons(true);
    RecordingCanvas shown(false);
    page.drawBackgroundNumberIn({shown, drawer, everywhere, 0}, 9, {0, 0, 612, 792});
    ASSERT_EQ(texts(shown).size(), 1u);
    EXPECT_EQ(texts(shown)[0].text, "1");
}

TEST(PageNumbers, CornersFollowEvenAndOddPages)
{
    test::ScoreWithPage fixture;
    Page& page = *fixture.page;
    // Pages are counted from 0, so place 4 is printed as 5, an odd page.
    page.setPageNumber(4);
    PageNumber number;
    number.setQVScore(&fixture.score);
    number.setThePage(&page);
    number.setPageNumberData(PageNumber::topCorner, 2, 36.0f, 36.0f);
    EXPECT_EQ(number.text(), "5");
    EXPECT_FALSE(number.thisPageEven());
    // On this odd page arrangement 2 puts the number at the right, its own width and the margin in
    // from the edge. Arrangement 3 below puts it at the left margin.
    EXPECT_FLOAT_EQ(number.getXPos(), page.pageWidth() - 36.0f - number.numWidth());
    number.setPageNumberData(PageNumber::topCorner, 3, 36.0f, 36.0f);
    EXPECT_FLOAT_EQ(number.getXPos(), 36.0f);
    number.setPageNumberData(PageNumber::topCentre, 0, 36.0f, 36.0f);
    EXPECT_FLOAT_EQ(number.getYPos(), page.pageHeight() - 36.0f);
    number.setPageNumberData(PageNumber::bottomCorner, 9, 36.0f, 36.0f);
    // 9 is not an arrangement that places a corner number, and x falls back to 0.
    EXPECT_FLOAT_EQ(number.getXPos(), 0.0f);
}

// A first page number near the end of the integers shows the last one there
// is on later pages, not a wrapped negative number.
TEST(PageNumbers, NumbersPastTheLargestIntegerStayAtIt)
{
    test::ScoreWithPage fixture;
    fixture.page->setPageNumber(5);
    // Adding the page's place 5 to this would overflow a 32-bit integer, so the sum is held at the
    // largest value. The lower end below mirrors it with a place of -5.
    fixture.score.setStartPageNumber(std::numeric_limits<int32_t>::max());
    PageNumber number;
    number.setQVScore(&fixture.score);
    number.setThePage(fixture.page.get());
    EXPECT_EQ(number.displayedNumber(), std::numeric_limits<int32_t>::max());
    fixture.score.setStartPageNumber(std::numeric_limits<int32_t>::min());
    fixture.page->setPageNumber(-5);
    EXPECT_EQ(number.displayedNumber(), std::numeric_limits<int32_t>::min());
}

TEST_F(Drawing, EachLocationPlacesTheNumberAndRemembersWhere)
{
    test::ScoreWithPage fixture;
    PageNumber number;
    number.setQVScore(&fixture.score);
    number.setThePage(fixture.page.get());
    // Sets the margins to 30 and 40 without choosing a location; the draw methods called below
    // each bring their own.
    number.setPageNumberData(PageNumber::none, 1, 30.0f, 40.0f);
    const float width = fixture.page->pageWidth();
    const float height = fixture.page->pageHeight();
    using Draw = void (PageNumber::*)(const DrawContext&);
    struct Row {
        // A pointer to the member function, so that one loop can run all four locations.
        Draw draw;
        float x;
        float y;
    };
    // Centred numbers begin half their width left of the page's middle. Top locations measure the
    // 40 down from the page height, since y grows upward.
    const Row rows[] = {
        {&PageNumber::drawBottomCentre, width / 2.0f - number.numWidth() / 2.0f, 40.0f},
        {&PageNumber::drawTopCentre, width / 2.0f - number.numWidth() / 2.0f, height - 40.0f},
        {&PageNumber::drawBottomCorner, 30.0f, 40.0f},
        {&PageNumber::drawTopCorner, 30.0f, height - 40.0f},
    };
    for (const Row& row : rows) {
        RecordingCanvas canvas(false);
        (number.*row.draw)({canvas, drawer, everywhere, 0});
        ASSERT_EQ(texts(canvas).size(), 1u);
        // Read after the drawing, which is what stores the position.
        EXPECT_FLOAT_EQ(number.xPos(), row.x);
        EXPECT_FLOAT_EQ(number.yPos(), row.y);
    }
}

TEST_F(Drawing, PageNumberOfNoLocationDrawsNothing)
{
    test::ScoreWithPage fixture;
    auto number = std::make_shared<PageNumber>();
    number->setQVScore(&fixture.score);
    number->setThePage(fixture.page.get());
    // Drawn through the page, the location decides, so none gives no text, whereas the direct
    // calls in the test above do draw.
    number->setPageNumberData(PageNumber::none, 0, 36.0f, 36.0f);
    fixture.page->setPNumber(number);
    RecordingCanvas canvas(false);
    fixture.page->drawPageNumber({canvas, drawer, everywhere, 0});
    EXPECT_TRUE(texts(canvas).empty());
}

TEST_F(Drawing, TwoLineLabelIsCentredOnItsLine)
{
    LMStaff staff;
    staff.setPointSize(24.0f);
    staff.setx1(100.0f);
    RecordingCanvas canvas(false);
    const DrawContext context {canvas, drawer, everywhere, 0};
    // The label holds a single backslash, written as two in C++; it separates the lines and is not
    // drawn itself.
    staff.drawMultiLabel(context, {"Helvetica", 12.0f}, 1, "Flute\\Piccolo", 100.0f);
    const std::vector<test::DrawnText> drawn = texts(canvas);
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_EQ(drawn[0].text, "Flute");
    EXPECT_EQ(drawn[1].text, "Piccolo");
    // The drawing service puts the line's lower edge (its descent below the
    // baseline) at the y it is given: 101.2 and 89.2.
    const double descent = drawn[0].at.y - 101.2;
    // The descent is found from the first line and is the same for both, as they share a font. The
    // second line must then lie 12 points lower, the size of the font.
    EXPECT_NEAR(drawn[1].at.y, 89.2 + descent, 1e-3);
    EXPECT_NEAR(drawn[0].at.x, 100.0, 1e-3);
}

TEST_F(Drawing, RemindersNeedAMeasuredView)
{
    test::ScoreWithPage fixture;
    for (int32_t g = 0; g < 3; ++g) {
        fixture.score.addStaffData(std::make_shared<StaffData>());
    }
    fixture.score.setShouldDrawButtons(true);
    auto staff = std::make_shared<LMStaff>();
    staff->setQVScore(&fixture.score);
    staff->setPointSize(24.0f);
    staff->setx1(50.0f);
    // With its left end at 50 the staff is 2000 points long, which a view 500 wide divides into 4.
    staff->setx2(2050.0f);
    staff->setMainString("Oboe");
    RecordingCanvas screen(true);
    // A view of width 0 (not yet measured) must not ask for endless reminders:
    // the label and the reference number only.
    staff->drawImage({screen, drawer, everywhere, 0, {}});
    EXPECT_EQ(texts(screen).size(), 2u);
    RecordingCanvas measured(true);
    staff->drawImage({measured, drawer, everywhere, 0, {0, 0, 500, 500}});
    // The label, four reminders across the 2000-point staff and the reference.
    EXPECT_EQ(texts(measured).size(), 6u);
}

TEST(StaffExport, InstrumentLabelIsEscaped)
{
    LMStaff staff;
    // In memory the label is Alto "Sax\1", with two quotes and one backslash.
    staff.setMainString("Alto \"Sax\\1\"");
    std::string text;
    staff.buildGuido(text);
    // Quotes and backslashes inside the label gain a backslash, while the quotes that enclose it
    // do not.
    EXPECT_EQ(text, "\\instr<\"Alto \\\"Sax\\\\1\\\"\">\n");
    // A staff without a label writes nothing at all, not a tag with an empty name.
    LMStaff unnamed;
    std::string none;
    unnamed.buildGuido(none);
    EXPECT_TRUE(none.empty());
}

}  // namespace page_drawing_test
}  // namespace
}  // namespace tessarel

namespace tessarel {
namespace {

using page_drawing_test::everywhere;
using test::paintedPaths;

TEST(SystemButtons, PaintedOnScreenOnlyAndLyricHandlesOnRequest)
{
    test::ScoreWithPage fixture;
    test::addMeasureInfos(fixture.score, 2);
    test::SystemShape shape;
    shape.staves = 3;
    shape.measures = 2;
    System& system = test::addLaidOutSystem(*fixture.page, fixture.score, shape);
    // The buttons have to exist before they can be added to the view. Three staves give three
    // staff buttons.
    system.createButtons();
    system.addButtonsToView();
    ASSERT_EQ(system.staffButtons().size(), 3u);
    FontFinder fonts(FontManager::shared());
    Drawer drawer(fonts);

    fixture.score.setShouldDrawButtons(true);
    RecordingCanvas screen(true);
    fixture.page->drawButtons({screen, drawer, everywhere, 0});
    // The baseline for the lyric handles; the exact number of paths depends on how buttons are
    // painted, so it is merely required to be above zero.
    const int withoutLyrics = paintedPaths(screen);
    EXPECT_GT(withoutLyrics, 0);

    RecordingCanvas printed(false);
    fixture.page->drawButtons({printed, drawer, everywhere, 0});
    // The score still asks for buttons here; the canvas not being a screen is what keeps them out.
    EXPECT_EQ(paintedPaths(printed), 0);

    fixture.controller.getPreferences().setLyricButtonsOn(true);
    RecordingCanvas lyrics(true);
    fixture.page->drawButtons({lyrics, drawer, everywhere, 0});
    ASSERT_EQ(system.lyricButtons().size(), 3u);
    // One handle for each of the three staves, on top of the buttons painted before.
    EXPECT_EQ(paintedPaths(lyrics), withoutLyrics + 3);

    // A score that hides its buttons paints none.
    fixture.score.setShouldDrawButtons(false);
    RecordingCanvas hidden(true);
    fixture.page->drawButtons({hidden, drawer, everywhere, 0});
    EXPECT_EQ(paintedPaths(hidden), 0);
}

}  // namespace
}  // namespace tessarel
