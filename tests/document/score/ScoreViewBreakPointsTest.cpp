/*
 * Tests spans that cross measures, systems and pages: selecting a function by its end, listing
 * what continues on a later page, finding a loop's stop text and turning a duration into an end
 * measure and position. The helpers build functions and texts and file them in a DocumentScore,
 * where a function is known both to its measure and to the score's own list. Expected positions
 * mostly come from the layout itself, through xAt and staffOf, so they do not depend on fixed page
 * coordinates.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "model/lines/LMImportBPF.h"
#include "model/text/LMFwdText.h"
#include "model/text/LMGFwdText.h"
#include "model/text/LMKillFwdText.h"
#include "model/text/LMLFwdText.h"
#include "model/text/LMPFwdText.h"
#include "tests/document/DocumentScore.h"

namespace tessarel {
namespace {

using test::DocumentScore;
using test::DocumentShape;

// Pages of two systems of four measures: page 0 holds 0-7, page 1 8-15 ...
DocumentShape breakPointsPages(int32_t pages)
{
    DocumentShape shape;
    shape.pages = pages;
    return shape;
}

// A function on staff 0 from beat 0 of one measure to beat 1 of another,
// filed in its first measure and listed with the score.
std::shared_ptr<LMImportBPF> breakPointsFunction(DocumentScore& s, int32_t from, int32_t to)
{
    auto function = std::make_shared<LMImportBPF>();
    LMStaff& start = s.staffOf(from);
    LMStaff& end = s.staffOf(to);
    function->setPointSize(start.pointSize());
    function->setStaffAssoc(&start);
    function->setMeasureNum(from);
    function->setMeasureNum2(to);
    function->setBeatPos2(1.0f);
    // The end lies at beat 1 of the last measure, measured down from that measure's own staff,
    // which may be on another system or page than the start.
    function->setCoords(s.xAt(from, 0.0f), start.y1(), s.xAt(to, 1.0f), end.y1() + LMImportBPF::defaultHeight);
    // The function is registered twice, as an image of its first measure and in the score's list.
    // The two are also undone separately, by extractImages and removeFromBPFList.
    s.score.measureMaster().measureAt(0, from)->addImage(function);
    function->attachToScore(&s.score);
    return function;
}

// Builds any of the text kinds the same way and hands it to the score once its place is set. No
// end measure is given, so a test that needs one sets it or has it calculated.
template <class Kind>
std::shared_ptr<Kind> breakPointsText(DocumentScore& s, int32_t measure, float beat, const char* text)
{
    auto made = std::make_shared<Kind>();
    LMStaff& staff = s.staffOf(measure);
    made->setQVScore(&s.score);
    made->setPointSize(staff.pointSize());
    made->setStaffAssoc(&staff);
    made->setMeasureNum(measure);
    made->setBeatPos(beat);
    made->setString(text);
    s.score.addText(*made);
    return made;
}

// Plain pointers in the order of the edit list, so that one comparison checks the number, the
// order and the identity of the selected images.
std::vector<LMImage*> breakPointsSelected(const ScoreView& score)
{
    std::vector<LMImage*> list;
    for (const auto& image : score.editList())
        list.push_back(image.get());
    return list;
}

TEST(ScoreViewBreakPoints, AFunctionFromAnEarlierPageIsFoundByItsEnd)
{
    DocumentScore s(breakPointsPages(2));
    auto reaching = breakPointsFunction(s, 2, 9);
    auto beyond = breakPointsFunction(s, 3, 15);
    const Point end {reaching->x2(), reaching->y2()};
    // Taken before the last measure is moved to 16, so the click goes to where the end was laid
    // out in measure 15.
    const Point beyondEnd {beyond->x2(), beyond->y2()};
    // An ending past the page's last measure is not the page's to select.
    beyond->setMeasureNum2(16);
    enum class How { Click, Band };
    struct Case {
        const char* what;
        How how;
        Point at;
        std::vector<LMImage*> expected;
    };
    const std::vector<Case> cases {
        {"a click on the end on the later page", How::Click, end, {reaching.get()}},
        {"a band over the end", How::Band, end, {reaching.get()}},
        {"the end of a function running past the page", How::Click, beyondEnd, {}},
        {"a click beside the end", How::Click, {end.x + 40.0, end.y}, {}},
    };
    // Page 1 holds measures 8-15. Both functions start on page 0, in measures 2 and 3, so only
    // their ends can be hit here.
    s.score.setCursor(1, 8);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.how == How::Click)
            s.score.findImage(c.at);
        else
            s.score.findImageFromRect({c.at.x - 1.0, c.at.y - 1.0, 2.0, 2.0});
        // The cases share one score and nothing is cleared between them, so an empty result also
        // shows that a miss drops the selection of the case before.
        EXPECT_EQ(breakPointsSelected(s.score), c.expected);
    }
    // What the page holds itself comes first.
    auto note = s.place(LMNote::quarterCode, 9, 1.0f);
    // The note is put exactly on the function's end, so both are under the click and only the
    // order of the search decides.
    note->setCoords(reaching->x2(), reaching->y2(), reaching->x2(), reaching->y2());
    s.score.findImage(end);
    EXPECT_EQ(breakPointsSelected(s.score), std::vector<LMImage*> {note.get()});
}

TEST(ScoreViewBreakPoints, LaterPagesContinueFunctionsAndBars)
{
    DocumentScore s(breakPointsPages(3));
    // Measure 17 is on page 2, so this function continues on pages 1 and 2. The next one starts
    // and ends on page 1 and must not be listed for any page.
    auto longFunction = breakPointsFunction(s, 2, 17);
    auto shortFunction = breakPointsFunction(s, 9, 10);
    auto plain = breakPointsText<LMFwdText>(s, 2, 0.0f, "8 go");
    auto group = breakPointsText<LMGFwdText>(s, 3, 0.0f, "g");
    auto loop = breakPointsText<LMLFwdText>(s, 3, 0.0f, "l*2");
    auto second = breakPointsText<LMPFwdText>(s, 3, 0.0f, "p");
    auto stop = breakPointsText<LMKillFwdText>(s, 3, 0.0f, "l");
    plain->setMeasureNum2(17.0f);
    // These four end in measure 9 and so reach page 1 alike, yet only the group and the loop are
    // expected there: the kind of text decides, not just its span.
    for (LMFwdText* text : {static_cast<LMFwdText*>(group.get()), static_cast<LMFwdText*>(loop.get()),
             static_cast<LMFwdText*>(second.get()), static_cast<LMFwdText*>(stop.get())})
        text->setMeasureNum2(9.0f);
    struct Case {
        int32_t page;
        std::vector<LMImportBPF*> functions;
        std::vector<LMFwdText*> texts;
    };
    // Nothing can continue on the first page, and page 3, one past the last, gives empty lists
    // instead of failing.
    const std::vector<Case> cases {
        {0, {}, {}},
        {1, {longFunction.get()}, {plain.get(), group.get(), loop.get()}},
        {2, {longFunction.get()}, {plain.get()}},
        {3, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        EXPECT_EQ(s.score.checkBPFsCrossingPage(c.page), c.functions);
        EXPECT_EQ(s.score.checkFWDsCrossingPage(c.page), c.texts);
    }
    // A function leaves the list with its removal, and is listed only once.
    longFunction->attachToScore(&s.score);
    EXPECT_EQ(s.score.bpfList().size(), 2u);
    s.score.removeFromBPFList(*shortFunction);
    EXPECT_EQ(s.score.bpfList(), std::vector<LMImportBPF*> {longFunction.get()});
}

TEST(ScoreViewBreakPoints, FunctionsFollowTheLayoutOfTheirEnd)
{
    DocumentScore s(breakPointsPages(2));
    auto function = breakPointsFunction(s, 2, 9);
    function->setSteps(3);
    function->setBPFHeight(20.0f);
    // The coordinates are wiped so that the check has to work them out again and cannot pass on
    // what the helper had set.
    function->setCoords(0.0f, 0.0f, 0.0f, 0.0f);
    s.score.quickBPFCheck();
    const LMStaff& end = s.staffOf(9);
    EXPECT_FLOAT_EQ(function->x2(), s.xAt(9, 1.0f));
    // Down from the end staff's y1: three steps of one staff space each, then the function's
    // height of 20.
    EXPECT_FLOAT_EQ(function->y2(), end.y1() + 3.0f * end.staffSpace() + 20.0f);
}

TEST(ScoreViewBreakPoints, LoopsRunToTheirStopTexts)
{
    DocumentScore s(breakPointsPages(2));
    // The text is a delay followed by the loop's name. The lookup returns the place of the stop
    // text itself, measure 5 beat 1.5, without adding the delay of 2.
    auto stop = breakPointsText<LMKillFwdText>(s, 5, 1.5f, "2 loopA");
    breakPointsText<LMKillFwdText>(s, 6, 0.0f, "loopC");
    struct Case {
        const char* what;
        const char* loop;
        int32_t measure;
        float beat;
    };
    // The score has 16 measures and beats are not negative, so 123 and -7 can only remain if the
    // lookup did not write to its results.
    constexpr int32_t untouched = 123;
    const std::vector<Case> cases {
        {"the stop text of the loop's name", "loopA*4", 5, 1.5f},
        {"a stop text without a delay", "loopC*1", 6, 0.0f},
        {"no stop text: the end of the score", "loopB*2", 15, 4.0f},
        {"a loop without a period is left alone", "loopA", untouched, -7.0f},
        {"a period of 0 is no period", "loopA*0", untouched, -7.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int32_t measure = untouched;
        float beat = -7.0f;
        s.score.findKillForwardWith(c.loop, measure, beat);
        EXPECT_EQ(measure, c.measure);
        EXPECT_FLOAT_EQ(beat, c.beat);
    }

    // Placing the stop text makes the locked loop of its name run up to it.
    auto loop = breakPointsText<LMLFwdText>(s, 4, 0.0f, "loopA*4");
    // It has the same name as the locked loop, so its duration staying at 0 shows that only locked
    // loops are extended.
    auto unlocked = breakPointsText<LMLFwdText>(s, 4, 0.0f, "loopA*2");
    s.score.lockThisObject(*loop);
    ASSERT_TRUE(loop->isLocked());
    stop->calcFWDDuration();
    // From measure 4 beat 0 to measure 5 beat 1.5 is one measure of 4 beats plus 1.5, which makes
    // 5.5.
    EXPECT_FLOAT_EQ(loop->fwdDuration(), 5.5f);
    EXPECT_EQ(loop->measureNum2(), 5);
    EXPECT_FLOAT_EQ(loop->xBarEnd(), s.xAt(5, 1.5f));
    EXPECT_FLOAT_EQ(unlocked->fwdDuration(), 0.0f);
    EXPECT_FLOAT_EQ(stop->fwdDuration(), 0.0f);
}

TEST(ScoreViewBreakPoints, OnlyGroupAndLoopTextsOfTheScoreLock)
{
    DocumentScore s;
    auto group = breakPointsText<LMGFwdText>(s, 0, 0.0f, "g");
    auto plain = breakPointsText<LMFwdText>(s, 0, 0.0f, "1 x");
    // This one is of a kind that can be locked but was never added to the score, and that alone
    // keeps it unlocked.
    auto stray = std::make_shared<LMGFwdText>();
    s.score.lockThisObject(*plain);
    s.score.lockThisObject(*stray);
    EXPECT_FALSE(stray->isLocked());
    EXPECT_FALSE(group->isLocked());
    s.score.lockThisObject(*group);
    EXPECT_TRUE(group->isLocked());
}

TEST(ScoreViewBreakPoints, APlainBarEndsWhereItsDelaysEnd)
{
    DocumentScore s(breakPointsPages(2));
    // The delays give 1 + 0.5 = 1.5 and the line without a number adds nothing. Starting from beat
    // 1, the bar ends at beat 2.5 of the same measure.
    auto text = breakPointsText<LMFwdText>(s, 1, 1.0f, "1 a\n0.5 b\nc");
    text->setx1(s.xAt(1, 1.0f));
    text->calcFWDDuration();
    EXPECT_FLOAT_EQ(text->fwdDuration(), 1.5f);
    EXPECT_EQ(text->measureNum2(), 1);
    EXPECT_FLOAT_EQ(text->xBarEnd(), s.xAt(1, 2.5f));
    // Onto the next system: the bar runs there at the text's staff height.
    text->setString("6 a");
    text->setSteps(2);
    text->calcFWDDuration();
    EXPECT_EQ(text->measureNum2(), 2);
    // Beat 1 plus 14 is 15 beats from the start of measure 1: three measures and 3 beats, which
    // leads into measure 4, the first of the second system.
    text->setString("14 a");
    text->calcFWDDuration();
    EXPECT_EQ(text->measureNum2(), 4);
    const LMStaff& there = s.staffOf(4);
    // The staff's y comes from the system where the bar ends, but the two steps are measured in
    // the staff space of the text's own staff.
    EXPECT_FLOAT_EQ(text->yBarEnd(), there.y1() + 2.0f * s.staffOf(1).staffSpace() - text->pointSize() / 8.0f);
    // Far past the end of the score the bar stops at the last measure.
    text->setString("400 a");
    text->calcFWDDuration();
    EXPECT_EQ(text->measureNum2(), 15);
}

TEST(ScoreViewBreakPoints, FunctionsPlaceTheirEndFromTheirDuration)
{
    DocumentScore s(breakPointsPages(2));
    auto function = breakPointsFunction(s, 1, 1);
    function->setSteps(2);
    function->setBPFHeight(20.0f);
    struct Case {
        const char* what;
        float beats;
        int32_t measure;
        float beat;
    };
    const std::vector<Case> cases {
        {"within the measure", 2.5f, 1, 2.5f},
        {"into the next measure", 6.0f, 2, 2.0f},
        {"onto the next system", 14.0f, 4, 2.0f},
        {"past the end of the score", 400.0f, 15, 4.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        function->adjustBPFDuration(c.beats);
        // The duration is kept as given even when the end is held at the last measure, so 400
        // stays 400 there.
        EXPECT_FLOAT_EQ(function->bpfDuration(), c.beats);
        EXPECT_EQ(function->measureNum2(), c.measure);
        EXPECT_FLOAT_EQ(function->x2(), s.xAt(c.measure, c.beat));
        const LMStaff& end = s.staffOf(c.measure);
        EXPECT_FLOAT_EQ(function->y2(), end.y1() + 2.0f * end.staffSpace() + 20.0f);
    }
    // A file's axis counts hundredths of a beat.
    function->setDomain(300.0f);
    function->autoAdjustAfterInsert();
    EXPECT_FLOAT_EQ(function->bpfDuration(), 3.0f);
    EXPECT_EQ(function->measureNum2(), 1);

    // Taken out and put back, a function is listed again and follows the layout.
    s.score.extractImages({function});
    s.score.removeFromBPFList(*function);
    EXPECT_TRUE(s.score.bpfList().empty());
    // The duration changes while the function is out of the score. The end measure is still 1 at
    // this point, and putting the function back has to move it to 2, as 6 beats from measure 1 are
    // one measure and 2 beats.
    function->setBPFDuration(6.0f);
    s.score.reinstateImages({function});
    EXPECT_TRUE(s.score.measureMaster().measureAt(0, 1)->holds(*function));
    EXPECT_EQ(s.score.bpfList(), std::vector<LMImportBPF*> {function.get()});
    EXPECT_EQ(function->measureNum2(), 2);
}

}  // namespace
}  // namespace tessarel
