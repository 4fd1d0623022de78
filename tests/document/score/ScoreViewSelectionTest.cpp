/*
 * Checks how a ScoreView turns clicks, bands, staff ranges and select-all into its edit list, and
 * what clearing that list reports for redrawing. Tests place objects at known measures and beats,
 * call a selection method, and compare the edit list through selected(). The list is shared state:
 * findImage() and the collect calls start it afresh, while addImageFromRect() extends it. Texts
 * and slur pieces on a later page need setCursor() first, because the search follows the cursor's
 * page. insertInList() and checkSmartSlurs() are static and work on whatever list they are given.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <tuple>
#include <vector>

#include "model/signs/LMArticulation.h"
#include "model/staves/StaffData.h"
#include "model/text/LMHeaderText.h"
#include "model/text/LMText.h"
#include "tests/document/DocumentScore.h"
#include "tests/support/SlurScore.h"

namespace tessarel {
namespace {

using test::DocumentScore;
using test::DocumentShape;

// Two rectangles that share some area.
bool meets(const Rect& a, const Rect& b)
{
    // Strict comparisons, so rectangles that only touch along an edge do not meet: with a ending
    // at x 10 and b starting there, b.x < a.maxX() is 10 < 10 and fails.
    return a.x < b.maxX() && b.x < a.maxX() && a.y < b.maxY() && b.y < a.maxY();
}

// Keeps the order of the edit list, so comparing the result checks order as well as content. The
// pointers own nothing and hold only while the score or the test keeps the objects.
std::vector<LMImage*> selected(const ScoreView& score)
{
    std::vector<LMImage*> list;
    for (const auto& image : score.editList())
        list.push_back(image.get());
    return list;
}

// Note and accent are put on the same point, so one click hits both and the note has to win. The
// accent must also end with an empty control point mask, or it would look selected without being
// in the edit list.
TEST(ScoreViewSelection, AClickOnANoteAndItsArticulationSelectsTheNote)
{
    DocumentScore built;
    ScoreView& score = built.score;
    auto note = built.place(LMNote::quarterCode, 1, 1.0f);
    auto accent = LMArticulation::create(RoutineCode::FirstArticulation);
    note->addArticulationImage(accent);
    accent->setPointSize(note->pointSize());
    accent->setx1(note->x1());
    accent->sety1(note->y1());
    const Point at {note->x1(), note->y1()};
    // Without a real overlap the click could reach the note alone, and the test would pass without
    // a choice having been made.
    ASSERT_NE(accent->checkCPAgainstPt(at), nullptr) << "the two overlap";
    score.findImage(at);
    EXPECT_EQ(selected(score), std::vector<LMImage*> {note.get()});
    EXPECT_TRUE(note->gotFirstCP()) << "the point hit stays selected";
    EXPECT_EQ(accent->selectedCP(), 0u);
    // Nothing under the point: nothing selected.
    score.findImage(Point {1.0, 1.0});
    EXPECT_TRUE(score.editList().empty());
}

TEST(ScoreViewSelection, OverlappingObjectsOtherThanNotesGiveTheFirst)
{
    DocumentScore built;
    ScoreView& score = built.score;
    auto first = built.place<LMRest>(82, 2, 0.0f, 0, 0);
    auto second = built.place<LMRest>(82, 2, 0.0f, 0, 1);
    score.findImage(Point {first->x1(), first->y1()});
    EXPECT_EQ(selected(score), std::vector<LMImage*> {first.get()});
    // The second rest was hit too, and its mask stays set though the list leaves it out. A nonzero
    // selectedCP() is therefore no proof that an object is in the selection; the edit list
    // decides.
    EXPECT_NE(second->selectedCP(), 0u) << "masks of the others are left to the next test";
}

TEST(ScoreViewSelection, ARectangleOverTwoSystemsSelectsWhatItMeets)
{
    DocumentScore built;
    ScoreView& score = built.score;
    std::vector<std::shared_ptr<LMImage>> placed;
    // Gives 8 * 2 * 2 = 32 notes. The last argument reads as 2 + ((3 * measure) % 5): measure 3
    // gives 2 + 9 % 5 = 6, and the values stay within 2 to 6.
    for (const int32_t measure : {0, 1, 2, 3, 4, 5, 6, 7})
        for (const float beat : {0.0f, 2.0f})
            for (const int32_t staff : {0, 1})
                placed.push_back(built.place(LMNote::quarterCode, measure, beat, staff, 0, 2 + 3 * measure % 5));
    // From beat 2 of measure 1 on the first system down to the middle of the
    // lower staff of the second system, measure 5 to 6.
    const float left = built.xAt(1, 1.5f);
    const float right = built.xAt(6, 1.0f);
    const float top = built.staffOf(0, 0).top();
    const float bottom = built.staffOf(4, 1).midLine();
    // y grows upwards here, so the rectangle starts at its lower edge and top - bottom is a
    // positive height.
    const Rect band {left, bottom, right - left, top - bottom};
    score.findImageFromRect(band);
    // The expected notes are worked out with meets() from the control rectangles, independently of
    // the score's own search.
    std::vector<LMImage*> expected;
    for (const auto& image : placed)
        if (meets(image->getControlRect1(), band))
            expected.push_back(image.get());
    // Integer division sorts the measures into systems of four: 0 to 3 give 0, 4 to 7 give 1.
    const auto onSystem = [&](int32_t first) {
        return std::count_if(expected.begin(), expected.end(),
            [&](const LMImage* image) { return image->measureNum() / 4 == first / 4; });
    };
    // The band has to reach both systems and miss at least one note; otherwise a search that took
    // everything, or stopped after one system, could pass as well.
    ASSERT_GT(onSystem(0), 0);
    ASSERT_GT(onSystem(4), 0);
    ASSERT_LT(expected.size(), placed.size());
    std::vector<LMImage*> got = selected(score);
    // Sorting by address drops the list order, which this comparison does not test.
    std::sort(got.begin(), got.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(got, expected);
    // An added rectangle keeps what is selected and files the new ones in time order.
    const auto before = score.editList().size();
    // This note, at measure 0 beat 0, lies left of the band, so it is new to the list and the
    // count grows by one. Being the earliest, it has to go to the front instead of the end.
    const auto& extra = placed.front();
    score.addImageFromRect(extra->getControlRect1());
    EXPECT_EQ(score.editList().size(), before + 1);
    EXPECT_EQ(score.editList().front(), extra);
}

TEST(ScoreViewSelection, RangesFollowTheStaffOrderOfTheScore)
{
    DocumentShape shape;
    shape.staves = 3;
    DocumentScore built(shape);
    ScoreView& score = built.score;
    // The score shows its staves in the order 0, 2, 1.
    score.staffDataList()[1]->setGlobalNum(2);
    score.staffDataList()[2]->setGlobalNum(1);
    auto top = built.place(LMNote::quarterCode, 1, 0.0f, 0);
    auto middle = built.place(LMNote::quarterCode, 1, 0.0f, 1);
    auto bottom = built.place(LMNote::quarterCode, 2, 1.0f, 2);
    // The range runs from staff 0 to staff 2, shown at places 0 and 1. Staff 1 is shown at place
    // 2, so its note is left out although its index lies between the two.
    score.collectImagesFromTo(1, 0, built.xAt(1, 0.0f), 2, 2, built.xAt(2, 3.0f));
    EXPECT_EQ(selected(score), (std::vector<LMImage*> {top.get(), bottom.get()}));
    // The arguments are staff indices, compared by their shown places: staff 2 at place 1 lies
    // between staff 0 at place 0 and staff 1 at place 2. In the next check staff 1 at place 2 lies
    // past staff 2 at place 1.
    EXPECT_TRUE(score.isValidStaff(2, 0, 1));
    EXPECT_FALSE(score.isValidStaff(1, 0, 2));
    // A first staff shown below the last selects nothing.
    score.collectImagesOnMultipleStaves(1, 1, 1, 2, -1000.0f, 1000.0f);
    EXPECT_EQ(selected(score), std::vector<LMImage*> {middle.get()});
    // Staff 1 at place 2 comes after staff 2 at place 1, so the range is empty. The list still
    // held a note from the call before, so this also shows that a range without hits clears the
    // selection.
    score.collectImagesFromTo(1, 1, built.xAt(1, 0.0f), 2, 2, built.xAt(2, 3.0f));
    EXPECT_TRUE(score.editList().empty());
    score.collectImagesOnMultipleStaves(0, 2, 1, 2, -1000.0f, 1000.0f);
    EXPECT_EQ(selected(score), (std::vector<LMImage*> {top.get(), bottom.get()}));
}

// Beats 1.25, 1.5 and 1.75 all count as beat 1 of the measure. The inserted note therefore ties
// with early and late, and goes before the first of them instead of between them.
TEST(ScoreViewSelection, TimeOrderGoesByWholeBeats)
{
    DocumentScore built;
    auto early = built.place(LMNote::eighthCode, 1, 1.25f);
    auto late = built.place(LMNote::eighthCode, 1, 1.75f);
    auto middle = built.place(LMNote::eighthCode, 1, 1.5f);
    auto next = built.place(LMNote::eighthCode, 2, 0.0f);
    ScoreView::ImageList list {early, late, next};
    ScoreView::insertInList(middle, list);
    EXPECT_EQ(list, (ScoreView::ImageList {middle, early, late, next}));
    // An object already in the list is not added a second time.
    ScoreView::insertInList(middle, list);
    EXPECT_EQ(list.size(), 4u);
}

// The slur is a plain LMImage with routine code 160, so the code and not the class marks it as
// one. The list is changed in place: the slur goes when something else is selected with it, and
// stays when it is alone.
TEST(ScoreViewSelection, SlursLeaveASelectionOfSeveral)
{
    auto slur = std::make_shared<LMImage>();
    slur->setRoutineCode(160);
    auto note = LMNote::create(LMNote::quarterCode);
    ScoreView::ImageList many {slur, note};
    ScoreView::checkSmartSlurs(many);
    EXPECT_EQ(many, ScoreView::ImageList {note});
    ScoreView::ImageList alone {slur};
    ScoreView::checkSmartSlurs(alone);
    EXPECT_EQ(alone.size(), 1u);
}

TEST(ScoreViewSelection, TheWholeScoreAndItsVoiceOrder)
{
    DocumentScore built;
    ScoreView& score = built.score;
    // By time this note would come first, measure 0 against measure 7, but it sits on the second
    // staff. The two placements thus tell an order by voice from an order by time.
    auto lower = built.place(LMNote::quarterCode, 0, 0.0f, 1);
    auto upper = built.place(LMNote::quarterCode, 7, 3.0f, 0);
    score.selectEntireDocument();
    const auto list = selected(score);
    // Gives the list's size for an object that is missing. The two ASSERT_NE checks rule that out,
    // since a missing lower note would otherwise count as last and pass the comparison.
    const auto at = [&](const LMImage* image) { return std::find(list.begin(), list.end(), image) - list.begin(); };
    ASSERT_NE(at(upper.get()), static_cast<std::ptrdiff_t>(list.size()));
    ASSERT_NE(at(lower.get()), static_cast<std::ptrdiff_t>(list.size()));
    EXPECT_LT(at(upper.get()), at(lower.get())) << "voice by voice";
    score.clearEditListAndUpdate();
    EXPECT_TRUE(score.editList().empty());
}

}  // namespace
}  // namespace tessarel

namespace tessarel {
namespace {

// Header and page texts, and the piece on the later page of a slur begun on the
// earlier one (measures 0-5 on the first page, 6-8 on the second).
struct SelectionBeyondTheMeasures {
    // Has to stay the first member: members are initialised in the order of their declaration, and
    // the notes and the slur below are made by calls on it.
    test::SlurScore s;
    std::shared_ptr<LMHeaderText> header = std::make_shared<LMHeaderText>();
    std::shared_ptr<LMText> title = std::make_shared<LMText>();
    std::shared_ptr<LMText> titleElsewhere = std::make_shared<LMText>();
    std::shared_ptr<LMNote> first = s.note(4, 1.0f, 2);
    std::shared_ptr<LMNote> last = s.note(7, 1.0f, 2);
    std::shared_ptr<LMNote> onSecondPage = s.note(6, 0.0f, 2);
    std::shared_ptr<LMSmartSlur> slur = s.slur({first.get(), last.get()});

    SelectionBeyondTheMeasures()
    {
        header->setPointSize(s.pointSize);
        header->setFrame({100.0, 40.0, 60.0, 20.0});
        header->setCoords();
        s.score.addHeaderText(header);
        // The frames span x 300 to 360 and 420 to 480, the header's 100 to 160, all at one height,
        // so a point inside one frame lies in no other. Pages count from 0.
        for (auto [text, page, x] : {std::tuple {title, 1, 300.0f}, std::tuple {titleElsewhere, 0, 420.0f}}) {
            text->setRoutineCode(LMText::pageTextCode);
            text->setQVScore(&s.score);
            text->setPointSize(s.pointSize);
            text->setFrame({x, 40.0, 60.0, 20.0});
            text->setCoords();
            text->setPageNum(page);
            s.score.addTitleText(*text);
        }
    }
    // Can be null when the slur has no further piece, so a test should check it before use.
    LMExtendedSlur* segment() const { return slur->nextSlur(); }
    static Point inside(const LMText& text)
    {
        const Rect handle = text.getControlRect1();
        return {handle.x + handle.width / 2, handle.y + handle.height / 2};
    }
};

// A square centred on the point: half 1 around (10, 20) gives x 9, y 19 and sides of 2.
Rect scoreViewSelectionAround(const Point& at, double half = 1.0)
{
    return {at.x - half, at.y - half, 2 * half, 2 * half};
}

TEST(ScoreViewSelection, TextsAndContinuedSlursAreFoundOnTheirPage)
{
    SelectionBeyondTheMeasures built;
    ScoreView& score = built.s.score;
    ASSERT_NE(built.segment(), nullptr);
    ASSERT_EQ(score.pageIndexOfMeasure(built.segment()->measureNum()), 1);
    const Point segmentEnd {built.segment()->x3(), built.segment()->y3()};
    const Point headerAt = SelectionBeyondTheMeasures::inside(*built.header);
    const Point titleAt = SelectionBeyondTheMeasures::inside(*built.title);
    const Point elsewhereAt = SelectionBeyondTheMeasures::inside(*built.titleElsewhere);
    const Point noteAt {built.onSecondPage->x1(), built.onSecondPage->y1()};
    enum class How { Click, Band, AddBand };
    struct Case {
        const char* what;
        int32_t page;
        How how;
        Point at;
        std::vector<LMImage*> before;
        std::vector<LMImage*> expected;
    };
    // The same points recur with another page or gesture, so a different result comes from that
    // change: headerAt is found by a click on either page but not by a band.
    const std::vector<Case> cases {
        {"a click on a header text", 1, How::Click, headerAt, {}, {built.header.get()}},
        {"a header text shows on every page", 0, How::Click, headerAt, {}, {built.header.get()}},
        {"a click on the page's title text", 1, How::Click, titleAt, {}, {built.title.get()}},
        {"a title of another page is not there", 1, How::Click, elsewhereAt, {}, {}},
        {"a band over the title", 1, How::Band, titleAt, {}, {built.title.get()}},
        {"a band leaves header texts out", 1, How::Band, headerAt, {}, {}},
        {"a further band adds the title", 1, How::AddBand, titleAt, {built.onSecondPage.get()},
            {built.onSecondPage.get(), built.title.get()}},
        {"a click on the slur's piece on the later page", 1, How::Click, segmentEnd, {}, {built.segment()}},
        {"a band over the slur's piece on the later page", 1, How::Band, segmentEnd, {}, {built.segment()}},
        {"a click on a note of the page", 1, How::Click, noteAt, {}, {built.onSecondPage.get()}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cursor decides which page is searched. The cases share one score, so the selection
        // of the previous case is cleared before this one's starting selection is filled in.
        score.setCursor(c.page, 0);
        score.clearEditListAndUpdate();
        for (LMImage* image : c.before)
            score.appendToEditList(image->shared_from_this());
        switch (c.how) {
        case How::Click: score.findImage(c.at); break;
        case How::Band: score.findImageFromRect(scoreViewSelectionAround(c.at)); break;
        case How::AddBand: score.addImageFromRect(scoreViewSelectionAround(c.at)); break;
        }
        EXPECT_EQ(selected(score), c.expected);
    }
}

TEST(ScoreViewSelection, ABandOverThePageAndAContinuedSlurTakesBoth)
{
    SelectionBeyondTheMeasures built;
    ScoreView& score = built.s.score;
    score.setCursor(1, 0);
    // From the note of measure 6 to the end of the slur's piece in measure 7.
    const Point from {built.onSecondPage->x1(), built.onSecondPage->y1()};
    const Point to {built.segment()->x3(), built.segment()->y3()};
    // Grows the box by 2 on each side: for x 100 and 180 it starts at 98 and is 84 wide, ending at
    // 182. min and abs allow either point to be the higher one or the one further right.
    const Rect band {std::min(from.x, to.x) - 2, std::min(from.y, to.y) - 2, std::abs(to.x - from.x) + 4,
        std::abs(to.y - from.y) + 4};
    score.findImageFromRect(band);
    const auto list = selected(score);
    EXPECT_NE(std::find(list.begin(), list.end(), built.onSecondPage.get()), list.end());
    EXPECT_EQ(list.back(), built.segment()) << "the piece joins after what the page holds";
    // Moving several objects leaves the slur's piece behind.
    ScoreView::ImageList moving = score.editList();
    // Works on a copy, so the score's own selection keeps the piece. The list holds at least two
    // objects here, which is why the slur is taken out.
    ScoreView::checkSmartSlurs(moving);
    EXPECT_EQ(std::count(moving.begin(), moving.end(), built.segment()->shared_from_this()), 0);
}

// The area to redraw is reported in one of two ways: with one page shown it is returned, with
// pages side by side it becomes the pending redraw and the returned rectangle is empty. Each
// branch checks both, so an area reported twice or lost would fail.
TEST(ScoreViewSelection, ClearingAnswersWhatTheSelectionCoveredOrRedrawsEachOnItsPage)
{
    struct Case {
        const char* name;
        bool multiPage;
        bool select;
    };
    const Case cases[] = {{"nothing selected", false, false}, {"one page shown", false, true},
        {"pages side by side", true, true}, {"side by side, nothing selected", true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DocumentShape shape;
        shape.pages = 2;
        DocumentScore built(shape);
        ScoreView& score = built.score;
        score.fields().multiPageDisplay = c.multiPage;
        auto first = built.place(LMNote::quarterCode, 0, 0.0f, 0);
        auto second = built.place(LMNote::quarterCode, 9, 1.0f, 0);
        // Stays empty when nothing is selected, so the same comparisons serve those cases.
        Rect covered;
        if (c.select) {
            // Selection is kept twice, as a state of the object and as the score's list. Both are
            // set here because clearing has to undo both.
            first->forceSelected(true);
            second->forceSelected(true);
            score.setEditList({first, second});
            covered = first->getExtendedEraseRect().united(second->getExtendedEraseRect());
            ASSERT_FALSE(covered.isEmpty());
        }
        (void)score.takePendingRedraw();

        // The pending redraw was emptied just before, so what is read from it below comes from
        // this call and not from placing or selecting the notes.
        const Rect answered = score.clearEditList();

        EXPECT_TRUE(score.editList().empty());
        EXPECT_FALSE(first->isSelected());
        EXPECT_FALSE(second->isSelected());
        if (c.multiPage) {
            EXPECT_TRUE(answered.isEmpty());
            EXPECT_EQ(score.takePendingRedraw(), covered);
        } else {
            // The caller redraws it.
            EXPECT_EQ(answered, covered);
            EXPECT_TRUE(score.takePendingRedraw().isEmpty());
        }
    }
}

}  // namespace
}  // namespace tessarel
