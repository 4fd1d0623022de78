// An imported score's pages are the file's pages: the page size and margins
// its layout gives, the staff size its scaling gives, and every system of the
// real scores of the shared corpus inside its page.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "document/score/ScoreView.h"
#include "interchange/MusicXMLScoreWriter.h"
#include "interchange/musicxml/XMLConverter.h"
#include "model/measures/MeasureInfo.h"
#include "model/measures/MeasureNumber.h"
#include "model/pages/Page.h"
#include "model/pages/System.h"
#include "model/staves/LMStaff.h"
#include "model/text/LMText.h"

namespace tessarel {
namespace {
namespace musicxml_page_test {

// Runs the importer on an in-memory file. The text is copied into a byte vector because
// importBytes takes a pointer and a length, and the vector lives until the call returns. The
// result is tested before use throughout, with the importer's message in `error` as the failure
// text.
std::unique_ptr<ScoreView> importText(const std::string& text, std::string* error)
{
    const std::vector<std::uint8_t> bytes(text.begin(), text.end());
    return XMLConverter::importBytes(bytes.data(), bytes.size(), error);
}

// One part of a few measures of whole notes, with defaults given.
std::string scoreWith(const std::string& defaults, int measures = 12)
{
    // `defaults` is spliced in verbatim right after the root element and before the part list, so
    // callers can pass more than a defaults element: credits appended after it, or work and
    // identification data placed before it.
    std::string text = "<?xml version=\"1.0\"?><score-partwise version=\"3.1\">" + defaults
        + "<part-list><score-part id=\"P1\"><part-name>Flute</part-name></score-part></part-list><part id=\"P1\">";
    for (int m = 1; m <= measures; ++m) {
        text += "<measure number=\"" + std::to_string(m) + "\">";
        // Attributes go in the first measure alone, since MusicXML carries them forward. With one
        // division to a quarter, the duration of 4 below fills the 4/4 bar.
        if (m == 1)
            text += "<attributes><divisions>1</divisions><time><beats>4</beats><beat-type>4</beat-type></time>"
                    "<clef><sign>G</sign><line>2</line></clef></attributes>";
        text += "<note><pitch><step>C</step><octave>5</octave></pitch><duration>4</duration><type>whole</type></note>"
                "</measure>";
    }
    return text + "</part></score-partwise>";
}

// 2.11667 mm is 6 points, and it spans 40 tenths, so a tenth is 0.15 point. The page is then 4080
// * 0.15 = 612 by 5280 * 0.15 = 792 points, and each margin is 480 * 0.15 = 72 points. The
// positions expected in later tests are worked out from this scale. Some of those tests also cut
// off the closing defaults tag, so the string must end with exactly that tag.
const std::string letterSixPoint = "<defaults><scaling><millimeters>2.11667</millimeters><tenths>40</tenths></scaling>"
                                   "<page-layout><page-height>5280</page-height><page-width>4080</page-width>"
                                   "<page-margins><left-margin>480</left-margin><right-margin>480</right-margin>"
                                   "<top-margin>480</top-margin><bottom-margin>480</bottom-margin></page-margins>"
                                   "</page-layout></defaults>";

TEST(MusicXMLPage, TheScalingGivesThePageAndTheStaffSize)
{
    // The second row has 7.05556 mm, or 20 points, for 40 tenths: half a point a tenth, so 1190.88
    // by 1683.36 tenths is 595.44 by 841.68 points, within a point of the whole numbers given. The
    // third has no scaling, so 40 tenths are taken as 24 points, or 0.6 a tenth: 1020 * 0.6 = 612
    // and 1320 * 0.6 = 792.
    const struct {
        const char* name;
        std::string defaults;
        float width;
        float height;
        float staff;
    } cases[] = {
        {"letter at 6-point staves", letterSixPoint, 612.0f, 792.0f, 6.0f},
        {"A4 at 20-point staves",
            "<defaults><scaling><millimeters>7.05556</millimeters><tenths>40</tenths></scaling><page-layout>"
            "<page-height>1683.36</page-height><page-width>1190.88</page-width></page-layout></defaults>",
            595.0f, 842.0f, 20.0f},
        {"no scaling: tenths of the program's 24-point staff",
            "<defaults><page-layout><page-height>1320</page-height><page-width>1020</page-width></page-layout>"
            "</defaults>",
            612.0f, 792.0f, 24.0f},
    };
    for (const auto& row : cases) {
        std::string error;
        const std::unique_ptr<ScoreView> score = importText(scoreWith(row.defaults), &error);
        ASSERT_TRUE(score) << row.name << ": " << error;
        // The ASSERT checks come before the calls to front(), which is undefined on an empty list.
        // They end the whole test, so later rows do not run after such a failure.
        ASSERT_FALSE(score->pageList().empty()) << row.name;
        const Page& page = *score->pageList().front();
        EXPECT_NEAR(page.pageWidth(), row.width, 1.0) << row.name;
        EXPECT_NEAR(page.pageHeight(), row.height, 1.0) << row.name;
        ASSERT_FALSE(page.systemList().empty()) << row.name;
        const LMStaff& staff = *page.systemList().front()->staffList().front();
        EXPECT_NEAR(staff.pointSize(), row.staff, 0.01) << row.name;
        // Checks the drawn height as well as the stored size: five lines enclose four spaces,
        // which together make the staff size. The top line has the larger y, because y grows
        // upwards from the foot of the page.
        EXPECT_NEAR(staff.topLine() - staff.bottomLine(), row.staff, 0.01) << row.name;
    }
}

// Every staff of every system lies inside its page's paper.
void expectSystemsInsidePages(const ScoreView& score, const std::string& name)
{
    // Uses EXPECT rather than ASSERT, so one run reports each staff that sticks out. Page and
    // staff numbers are counted from 0 in the model and raised by one for the message.
    for (std::size_t p = 0; p < score.pageList().size(); ++p) {
        const Page& page = *score.pageList()[p];
        for (const auto& system : page.systemList())
            for (const auto& staff : system->staffList()) {
                const std::string where = name + ", page " + std::to_string(p + 1) + ", staff "
                    + std::to_string(staff->gStaffNum() + 1);
                EXPECT_GE(staff->x1(), 0.0f) << where;
                EXPECT_LE(staff->x2(), page.pageWidth()) << where;
                EXPECT_GE(staff->bottomLine(), 0.0f) << where;
                EXPECT_LE(staff->topLine(), page.pageHeight()) << where;
            }
    }
}

TEST(MusicXMLPage, LetterMarginsHoldTheStaves)
{
    std::string error;
    // Forty measures rather than the default twelve, to spread the music over more systems.
    const std::unique_ptr<ScoreView> score = importText(scoreWith(letterSixPoint, 40), &error);
    ASSERT_TRUE(score) << error;
    expectSystemsInsidePages(*score, "letter");
    for (const auto& page : score->pageList())
        for (const auto& system : page->systemList())
            for (const auto& staff : system->staffList()) {
                // Staves stand on a grid of an eighth of their size.
                EXPECT_GE(staff->x1(), 72.0f - 0.75f);
                // The grid step is 6 / 8 = 0.75 point, so a staff may overshoot the margin by that
                // much. The right limit is 612 - 72 + 0.75 = 540.75, and the upper one 792 - 72 +
                // 0.75 = 720.75.
                EXPECT_LE(staff->x2(), 612.0f - 72.0f + 0.75f);
                EXPECT_LE(staff->topLine(), 792.0f - 72.0f + 0.75f);
                EXPECT_GE(staff->bottomLine(), 72.0f - 0.75f);
            }
}

// Every system but the score's first shows its first measure's number, as
// a new score's do.
TEST(MusicXMLPage, EverySystemAfterTheFirstNumbersItsFirstMeasure)
{
    std::string error;
    const std::unique_ptr<ScoreView> score = importText(scoreWith(letterSixPoint, 40), &error);
    ASSERT_TRUE(score) << error;
    // firstMeasure is an index from 0, so the test for more than 0 leaves out the system that
    // opens the score. The indexes are gathered in page and system order, which makes them ascend
    // like the measure list they are compared with.
    std::vector<int32_t> starts;
    for (const auto& page : score->pageList())
        for (const auto& system : page->systemList())
            if (system->firstMeasure() > 0)
                starts.push_back(system->firstMeasure());
    // With a single system both lists could be empty and compare equal, proving nothing. At least
    // two later systems are required.
    ASSERT_GT(starts.size(), 1u);
    std::vector<int32_t> labelled;
    // measureNumber() is null for a measure that shows no number, so the list collects the indexes
    // of those that do.
    for (const auto& info : score->mInfoList())
        if (info->measureNumber())
            labelled.push_back(info->measureNum());
    // Comparing whole lists catches a missing number and also a stray one in the middle of a
    // system.
    EXPECT_EQ(labelled, starts);
}

// The file leaves an upbeat and the second half of a measure split at a
// repeat out of its numbering (implicit measures); each system's number is the
// file's number of its first measure.
TEST(MusicXMLPage, ImplicitMeasuresAreLeftOutOfTheNumbering)
{
    std::string text = "<?xml version=\"1.0\"?><score-partwise version=\"3.1\">" + letterSixPoint
        + "<part-list><score-part id=\"P1\"><part-name>Flute</part-name></score-part></part-list><part id=\"P1\">";
    std::vector<std::string> numbers;
    int32_t counted = 0;
    for (int m = 0; m < 40; ++m) {
        // An implicit measure repeats the count so far, and an ordinary one raises it first.
        // Measure 0 is "0", measures 1 to 12 are "1" to "12", measure 13 is "12" again, and
        // measure 14 is "13". From there on, index and printed number differ by one, so a program
        // that numbered by index would be caught.
        const bool implicit = m == 0 || m == 13;
        numbers.push_back(std::to_string(implicit ? counted : ++counted));
        text += "<measure number=\"" + numbers.back() + "\"" + (implicit ? " implicit=\"yes\">" : ">");
        // The upbeat holds a single quarter note in 4/4, so it is a short measure as well as an
        // implicit one.
        if (m == 0)
            text += "<attributes><divisions>1</divisions><time><beats>4</beats><beat-type>4</beat-type></time>"
                    "<clef><sign>G</sign><line>2</line></clef></attributes>"
                    "<note><pitch><step>G</step><octave>4</octave></pitch><duration>1</duration><type>quarter</type>"
                    "</note>";
        else
            text += "<note><pitch><step>C</step><octave>5</octave></pitch><duration>4</duration><type>whole</type>"
                    "</note>";
        text += "</measure>";
    }
    text += "</part></score-partwise>";
    // Our export marks them as the file did: read again, it numbers alike.
    for (const bool again : {false, true}) {
        SCOPED_TRACE(again ? "our export read again" : "the file");
        std::string error;
        std::unique_ptr<ScoreView> score = importText(text, &error);
        ASSERT_TRUE(score) << error;
        // On the second pass the imported score is written out and read back, and the same checks
        // run on the result. The export must therefore carry the implicit marks itself. The text
        // is complete before `score` is replaced, since the writer works from the score it was
        // given.
        if (again) {
            std::string written;
            MusicXMLScoreWriter(*score).writeXMLData(written);
            score = importText(written, &error);
            ASSERT_TRUE(score) << error;
        }
        std::vector<std::string> shown;
        std::vector<std::string> expected;
        for (const auto& info : score->mInfoList()) {
            if (info->measureNumber()) {
                shown.push_back(info->measureNumber()->text());
                // measureNum() is the index of the measure in the score, used here to look up the
                // number the file gave it. at() throws if the import made more measures than the
                // file has.
                expected.push_back(numbers.at(static_cast<std::size_t>(info->measureNum())));
            }
        }
        // Two empty lists would compare equal, so more than one shown number is required first.
        ASSERT_GT(shown.size(), 1u);
        EXPECT_EQ(shown, expected);
        // Measures 0 and 13 are the implicit ones. Measure 1 is checked as a contrast, so that
        // marking everything as excluded would fail.
        EXPECT_TRUE(score->measureInfo(0)->excluded());
        EXPECT_FALSE(score->measureInfo(1)->excluded());
        EXPECT_TRUE(score->measureInfo(13)->excluded());
    }
}

// A file whose first system would stand among the first page's credits (it
// leaves the room above it to the program) has it set down clear of them, by
// at most an eighth of the page; one already clear keeps the file's place.
TEST(MusicXMLPage, TheFirstSystemStandsClearOfTheCreditsAboveIt)
{
    // Letter at six-point staves: 0.15 point a tenth, the top margin 72 points.
    const double pageHeight = 792.0;
    // The top line the file itself asks for: page height less top margin less the system distance.
    // For 70 tenths that is 792 - 72 - 10.5 = 709.5 points, and for 600 tenths 792 - 72 - 90 =
    // 630.
    const double staffTopByFile[] = {pageHeight - 72.0 - 70 * 0.15, pageHeight - 72.0 - 600 * 0.15};
    // The closing tag is cut off so that the system layout added by withDistance lands inside the
    // defaults element, which is then closed again.
    const std::string defaults = letterSixPoint.substr(0, letterSixPoint.size() - std::string("</defaults>").size());
    const auto withDistance = [&defaults](int tenths) {
        return defaults + "<system-layout><top-system-distance>" + std::to_string(tenths)
            + "</top-system-distance></system-layout></defaults>";
    };
    // The title's top is at 4900 * 0.15 = 735 points and the composer's bottom at 4700 * 0.15 =
    // 705. A staff at 709.5 would run into the composer, while one at 630 is 75 points below it.
    const std::string titles =
        "<credit page=\"1\"><credit-words default-x=\"2040\" default-y=\"4900\" font-size=\"24\" justify=\"center\" "
        "valign=\"top\">Title</credit-words></credit><credit page=\"1\"><credit-words default-x=\"3600\" "
        "default-y=\"4700\" font-size=\"10\" halign=\"right\" valign=\"bottom\">Composer</credit-words></credit>";
    // Its top is at 3000 * 0.15 = 450 points, far down the page. Clearing it from 709.5 would take
    // a move of more than 250 points, beyond the limit of 792 / 8 = 99, so the staff is expected
    // to stop at 610.5.
    const std::string lowCredit = "<credit page=\"1\"><credit-words default-x=\"480\" default-y=\"3000\" "
                                  "valign=\"top\">Low</credit-words></credit>";
    const std::string printedDistance =
        "<measure number=\"1\"><print><system-layout><top-system-distance>70</top-system-distance></system-layout></print>";
    // A staffTop of 0 stands for "no fixed place": the staff is then checked against the credits
    // instead. In the last row the file puts the top line at 720 - 135 * 0.15 = 699.75, which is
    // 14.25 points below the composer's bottom at 714 and so clear of it. The dates have no
    // position of their own and fall a line lower, so the row passes only if they are placed
    // before the staff is checked for room.
    const struct {
        const char* name;
        std::string text;
        double staffTop;  // where the first staff's top line stands; 0: clear of the titles
        double nextSystemGap = 0.0;  // between the first two systems, when not 0
    } cases[] = {
        {"the distance of the defaults", scoreWith(withDistance(70) + titles), 0.0},
        {"the distance of the first measure's print",
            [&] {
                // The defaults ask for 600 tenths, which would clear the titles, and the first
                // measure's print asks for 70, which would not. If the print were ignored, the
                // staff would stay at the file's 630.
                std::string text = scoreWith(withDistance(600) + titles);
                const std::string first = "<measure number=\"1\">";
                // The replacement string begins with the same measure tag, so this amounts to
                // inserting the print just after it. The closing bracket in the search text keeps
                // it from matching measures 10 to 12.
                text.replace(text.find(first), first.size(), printedDistance);
                // The next system keeps the distance its own print gives.
                const std::string fifth = "<measure number=\"5\">";
                // The forced break makes measure 5 start the second system. Its 200 tenths come to
                // 30 points, which must hold even though the first system has been moved down.
                return text.replace(text.find(fifth), fifth.size(),
                    fifth + "<print new-system=\"yes\"><system-layout><system-distance>200</system-distance>"
                            "</system-layout></print>");
            }(),
            0.0, 200 * 0.15},
        {"a first system below its credits", scoreWith(withDistance(600) + titles), staffTopByFile[1]},
        {"an eighth of the page at most", scoreWith(withDistance(70) + titles + lowCredit),
            staffTopByFile[0] - pageHeight / 8},
        {"no credits", scoreWith(withDistance(70)), staffTopByFile[0]},
        // Only the composer's dates, which go a line below it, reach the staff.
        {"words without a place, a line lower",
            scoreWith(withDistance(135)
                + "<credit page=\"1\"><credit-words default-x=\"3600\" default-y=\"4760\" font-size=\"10\" "
                  "halign=\"right\" valign=\"bottom\">Composer</credit-words><credit-words font-size=\"10\">"
                  "(1864-1956)</credit-words></credit>"),
            0.0},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        std::string error;
        const std::unique_ptr<ScoreView> score = importText(row.text, &error);
        ASSERT_TRUE(score) << error;
        const Page& page = *score->pageList().front();
        ASSERT_FALSE(page.systemList().empty());
        const LMStaff& staff = *page.systemList().front()->staffList().front();
        // Rows with a fixed place are finished here. The checks below concern rows where the
        // credits decide.
        if (row.staffTop != 0.0) {
            EXPECT_NEAR(staff.topLine(), row.staffTop, 1.0);
            continue;
        }
        // Without this, a score that lost its credits would pass, as the loop over them at the end
        // would have nothing to check.
        ASSERT_FALSE(score->titleList().empty());
        if (row.nextSystemGap != 0.0) {
            ASSERT_GT(page.systemList().size(), 1u);
            // The gap runs from the lowest staff of the first system down to the highest staff of
            // the second. As y grows upwards, the upper system's value comes first.
            EXPECT_NEAR(page.systemList()[0]->staffList().back()->bottomLine()
                    - page.systemList()[1]->staffList().front()->topLine(),
                row.nextSystemGap, 0.5);
        }
        // Four spaces of the staff between its top line and the lowest credit.
        for (const auto& title : score->titleList())
            EXPECT_GE(title->bounds().y, staff.topLine() + 4 * 1.5 - 0.5) << title->string();
    }
}

// A credit's horizontal alignment says which of its edges stands at its x: on
// a Letter page with inch margins, a credit set right at the right margin ends
// there, one set left at the left margin begins there, a centred one is
// centred on the page.
TEST(MusicXMLPage, ACreditsAlignmentPutsItsEdgeAtItsPlace)
{
    struct Row {
        const char* align;
        const char* x;
        float edge;  // points, of the edge the alignment names
    };
    // At 0.15 point a tenth, 480 is 72, the left margin; 2040 is 306, half the page width of 612;
    // and 3600 is 540, which is 612 less the right margin of 72.
    const Row rows[] = {
        {"left", "480", 72.0f},
        {"center", "2040", 306.0f},
        {"right", "3600", 540.0f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.align);
        std::string defaults = letterSixPoint;
        // The credit is appended after the closed defaults element, because in MusicXML it is a
        // sibling of defaults and not part of it.
        defaults += std::string("<credit page=\"1\"><credit-words default-x=\"") + row.x
            + "\" default-y=\"4900\" font-size=\"14\" halign=\"" + row.align
            + "\" valign=\"top\">Words of a credit</credit-words></credit>";
        std::string error;
        const std::unique_ptr<ScoreView> score = importText(scoreWith(defaults), &error);
        ASSERT_TRUE(score) << error;
        ASSERT_EQ(score->titleList().size(), 1u);
        const Rect frame = score->titleList().front()->bounds();
        // The edge is checked to within 2 points. A frame wider than 50 keeps its left, centre and
        // right at least 25 points apart, so the wrong edge cannot pass for the right one.
        ASSERT_GT(frame.width, 50.0);
        const double left = frame.x;
        const double centre = frame.x + frame.width / 2.0;
        const double right = frame.x + frame.width;
        // The alignment is turned into a std::string because comparing two char pointers with ==
        // would compare addresses, not text.
        const double edge = std::string(row.align) == "left" ? left : std::string(row.align) == "right" ? right : centre;
        EXPECT_NEAR(edge, row.edge, 2.0) << "from " << left << " to " << right;
    }
}

// An orchestral score of 22 parts at 12-point staves on A4: its title and
// composer stand on the first page, above its first system, whether its top
// staff shows or is hidden as an empty staff is.
void expectOrchestralCredits(bool hideTopStaff)
{
    // 4.2333 mm is 12 points for 40 tenths, so a tenth is 0.3 point and the page is 595.2 by 841.8
    // points. The title's top is at 2650 * 0.3 = 795 and the composer's bottom at 2560 * 0.3 =
    // 768. With 22 staves of 40 tenths and 21 gaps of 40, a system is 1720 tenths or 516 points
    // high, which leaves the page well filled.
    std::string text = "<?xml version=\"1.0\"?><score-partwise version=\"3.1\"><defaults><scaling><millimeters>"
                       "4.2333</millimeters><tenths>40</tenths></scaling><page-layout><page-height>2806</page-height>"
                       "<page-width>1984</page-width><page-margins><left-margin>100</left-margin><right-margin>100"
                       "</right-margin><top-margin>100</top-margin><bottom-margin>100</bottom-margin></page-margins>"
                       "</page-layout><system-layout><top-system-distance>300</top-system-distance></system-layout>"
                       "<staff-layout><staff-distance>40</staff-distance></staff-layout></defaults>"
                       "<credit page=\"1\"><credit-words default-x=\"992\" default-y=\"2650\" justify=\"center\" "
                       "valign=\"top\" font-size=\"24\">Symphony</credit-words></credit><credit page=\"1\">"
                       "<credit-words default-x=\"1884\" default-y=\"2560\" justify=\"right\" valign=\"bottom\" "
                       "font-size=\"12\">Composer</credit-words></credit><part-list>";
    const int parts = 22;
    for (int p = 1; p <= parts; ++p)
        text += "<score-part id=\"P" + std::to_string(p) + "\"><part-name>Part " + std::to_string(p)
            + "</part-name></score-part>";
    text += "</part-list>";
    for (int p = 1; p <= parts; ++p) {
        text += "<part id=\"P" + std::to_string(p) + "\">";
        for (int m = 1; m <= 4; ++m) {
            text += "<measure number=\"" + std::to_string(m) + "\">";
            // The staff-details element is given to the first part alone, and in its first
            // measure, so the hidden staff is the one at the top, where credits would most
            // naturally be attached.
            if (m == 1)
                text += std::string("<attributes><divisions>1</divisions><time><beats>4</beats><beat-type>4"
                                    "</beat-type></time>")
                    + (p == 1 && hideTopStaff ? "<staff-details print-object=\"no\"/>" : "")
                    + "<clef><sign>G</sign><line>2</line></clef></attributes>";
            text += "<note><pitch><step>C</step><octave>5</octave></pitch><duration>4</duration><type>whole</type>"
                    "</note></measure>";
        }
        text += "</part>";
    }
    text += "</score-partwise>";
    std::string error;
    const std::unique_ptr<ScoreView> score = importText(text, &error);
    ASSERT_TRUE(score) << error;
    ASSERT_FALSE(score->pageList().empty());
    const Page& page = *score->pageList().front();
    expectSystemsInsidePages(*score, "orchestra");
    ASSERT_EQ(score->titleList().size(), 2u);
    ASSERT_FALSE(page.systemList().empty());
    // The first staff in the system's list. With the top part hidden, the credits must stand above
    // whichever staff comes first instead.
    const float firstStaffTop = page.systemList().front()->staffList().front()->topLine();
    for (const auto& title : score->titleList()) {
        const Rect frame = title->bounds();
        EXPECT_EQ(title->onPage(), 0) << title->string();
        EXPECT_GE(frame.x, 0.0) << title->string();
        EXPECT_LE(frame.x + frame.width, page.pageWidth()) << title->string();
        EXPECT_LE(frame.y + frame.height, page.pageHeight()) << title->string();
        // The frame's y is its lower edge, so the whole text has to be above the staff, not just
        // its top.
        EXPECT_GT(frame.y, firstStaffTop) << title->string();
        // Drawn: it hangs on a measure of a staff that shows.
        const LMStaff* staff = title->staffAssoc();
        // Must be an ASSERT: the message further down reads the staff's number through this
        // pointer.
        ASSERT_NE(staff, nullptr) << title->string();
        const auto& shown = page.systemList().front()->staffList();
        // Looks for the very same staff object in the first system's list. A credit tied to the
        // hidden staff would have a valid position and still fail here.
        EXPECT_TRUE(std::any_of(shown.begin(), shown.end(), [staff](const auto& each) { return each.get() == staff; }))
            << title->string() << " hangs on staff " << staff->gStaffNum() + 1 << ", which is not shown";
        EXPECT_GE(title->measureNum(), 0) << title->string();
    }
}

TEST(MusicXMLPage, TheCreditsOfAnOrchestralScoreAreShown)
{
    {
        // The trace lasts as long as its braces, so a failure inside the shared helper names the
        // case it came from. An ASSERT in the helper returns from the helper alone, and the second
        // case still runs.
        SCOPED_TRACE("every staff shown");
        expectOrchestralCredits(false);
    }
    {
        SCOPED_TRACE("the top staff hidden");
        expectOrchestralCredits(true);
    }
}

// A file that sets no text on its pages gives its title and composer only as
// its work's data; they are set on the first page as a credit would set them.
TEST(MusicXMLPage, AFileWithoutCreditsShowsItsTitleAndComposer)
{
    const std::string work = "<work><work-title>Sonatina</work-title></work>";
    const std::string movement = "<movement-title>Allegro</movement-title>";
    // The lyricist is put before the composer, so an import that took the first creator whatever
    // its type would show "Poet".
    const std::string composer = "<identification><creator type=\"lyricist\">Poet</creator><creator type=\"composer\">"
                                 "Clementi</creator></identification>";
    // The first system an inch and a quarter below the top margin.
    const std::string letter = letterSixPoint.substr(0, letterSixPoint.size() - std::string("</defaults>").size())
        + "<system-layout><top-system-distance>600</top-system-distance></system-layout></defaults>";
    const std::string credit = "<credit page=\"1\"><credit-words default-x=\"2040\" default-y=\"5000\" justify=\"center\">"
                               "Printed</credit-words></credit>";
    // The texts are listed in the order expected in the title list, title before composer. The
    // header pieces are joined in MusicXML's own order: work, movement title, identification,
    // defaults, credit. In the row with a printed credit, the work's title and the composer must
    // both stay away.
    const struct {
        const char* name;
        std::string header;
        std::vector<std::string> texts;
    } cases[] = {
        {"the work's title and composer", work + composer + letter, {"Sonatina", "Clementi"}},
        {"the movement's title before the work's", work + movement + letter, {"Allegro"}},
        {"no page layout: the score's page", work + composer, {"Sonatina", "Clementi"}},
        {"the page's own credits instead", work + composer + letter + credit, {"Printed"}},
        {"no title or composer", "<identification><creator type=\"lyricist\">Poet</creator></identification>" + letter,
            {}},
        {"the rights line", "<identification><rights>Copyright 2010</rights></identification>" + letter,
            {"Copyright 2010"}},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        std::string error;
        const std::unique_ptr<ScoreView> score = importText(scoreWith(each.header), &error);
        ASSERT_TRUE(score) << error;
        std::vector<std::string> texts;
        for (const auto& title : score->titleList())
            texts.push_back(title->string());
        EXPECT_EQ(texts, each.texts);
        // The rights line is recognised by its text, since it is the one row with its own place to
        // check: inside the bottom margin of 72 points.
        if (texts.size() == 1 && texts.front().starts_with("Copyright")) {
            // Centred in the bottom margin.
            const Page& page = *score->pageList().front();
            const Rect rights = score->titleList()[0]->bounds();
            EXPECT_NEAR(rights.x + rights.width / 2.0, page.pageWidth() / 2.0, 1.0);
            EXPECT_GT(rights.y, 0.0);
            EXPECT_LT(rights.y + rights.height, 72.0);
        }
        // The position checks below index two titles. The rows with fewer texts have been fully
        // checked by now.
        if (texts.size() != 2 || each.texts.size() != 2)
            continue;
        const Page& page = *score->pageList().front();
        const Rect title = score->titleList()[0]->bounds();
        const Rect by = score->titleList()[1]->bounds();
        EXPECT_GE(title.x, 0.0);
        EXPECT_LE(by.x + by.width, page.pageWidth());
        EXPECT_LE(title.y + title.height, page.pageHeight());
        // Taking the lower of the two bottom edges checks with one comparison that both texts
        // clear the first staff.
        EXPECT_GT(std::min(title.y, by.y), page.systemList().front()->staffList().front()->topLine());
        // Without a layout the margins are the program's own, so the exact positions below, which
        // use the file's 72 points, do not apply. That row stops after the general checks.
        if (each.header.find("<defaults>") == std::string::npos)
            continue;
        // On the file's page, where its credits would stand.
        EXPECT_NEAR(title.x + title.width / 2.0, page.pageWidth() / 2.0, 1.0);
        EXPECT_NEAR(by.x + by.width, page.pageWidth() - 72.0, 1.0);
        // The title's top is expected about 36 points below the page's edge, half of the 72-point
        // margin, give or take 6.
        EXPECT_NEAR(title.y + title.height, page.pageHeight() - 36.0, 6.0);
        EXPECT_LE(by.y + by.height, title.y);
    }
}

// Each page numbers itself: a credit that is only its page's number, or says it
// is one, does not stand beside that number; other figures are words.
TEST(MusicXMLPage, APageNumberCreditIsLeftToThePage)
{
    const auto credit = [](const std::string& page, const std::string& inside) {
        return "<credit page=\"" + page + "\">" + inside + "</credit>";
    };
    const auto words = [](const std::string& text) {
        return "<credit-words default-x=\"2040\" default-y=\"5000\" justify=\"center\">" + text + "</credit-words>";
    };
    // `lines` is how many texts the row's credit leaves on the page. The spaces around " 1 " must
    // not hide that it is the page's number. "- 1 -" is not a bare number and is dropped because
    // of its credit type. Two credit-words of "1" in one credit are kept as two texts.
    const struct {
        const char* name;
        std::string credit;
        std::size_t lines;
    } cases[] = {
        { "its page's number", credit("1", words(" 1 ")), 0 },
        { "another page's number", credit("1", words("2")), 1 },
        { "a number of words", credit("1", words("Op. 1")), 1 },
        { "said to be a page number", credit("1", "<credit-type>page number</credit-type>" + words("- 1 -")), 0 },
        { "a number over two lines", credit("1", words("1") + words("1")), 2 },
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        // An ordinary credit goes ahead of the tested one, so each row also shows that dropping a
        // page number leaves its neighbour on the page. It accounts for the 1 in the count below.
        const std::string defaults = letterSixPoint + credit("1", words("Printed")) + each.credit;
        std::string error;
        const std::unique_ptr<ScoreView> score = importText(scoreWith(defaults), &error);
        ASSERT_TRUE(score) << error;
        EXPECT_EQ(score->titleList().size(), 1 + each.lines);
    }
}

// Two parts of one name are two instruments, a label each.
TEST(MusicXMLPage, PartsOfOneNameKeepTheirLabels)
{
    // STAVES is a marker that the lambda below replaces with the part's number of staves.
    const std::string measure = "<measure number=\"1\"><attributes><divisions>1</divisions><staves>STAVES</staves>"
                                "<time><beats>4</beats><beat-type>4</beat-type></time></attributes><note><pitch>"
                                "<step>C</step><octave>5</octave></pitch><duration>4</duration><type>whole</type>"
                                "</note></measure>";
    // The backup of 4 divisions returns to the start of the measure, so the lower staff's whole
    // note sounds together with the upper one rather than after it.
    const std::string lower = "<backup><duration>4</duration></backup><note><pitch><step>C</step><octave>3</octave>"
                              "</pitch><duration>4</duration><type>whole</type><staff>2</staff></note>";
    auto part = [&](const char* id, const char* staves) {
        std::string text = measure;
        text.replace(text.find("STAVES"), 6, staves);
        if (std::string(staves) == "2") {
            // Once a part has two staves its first note must say which it belongs to. find() meets
            // the end of that note, and the lower staff's music is then added at the end of the
            // measure.
            text.insert(text.find("</note>"), "<staff>1</staff>");
            text.insert(text.find("</measure>"), lower);
        }
        return "<part id=\"" + std::string(id) + "\">" + text + "</part>";
    };
    const std::string text = "<?xml version=\"1.0\"?><score-partwise version=\"3.1\"><part-list>"
                             "<score-part id=\"P1\"><part-name>Violin</part-name></score-part>"
                             "<score-part id=\"P2\"><part-name>Violin</part-name></score-part>"
                             "<score-part id=\"P3\"><part-name>Piano</part-name></score-part></part-list>"
        + part("P1", "1") + part("P2", "1") + part("P3", "2") + "</score-partwise>";
    std::string error;
    const std::unique_ptr<ScoreView> score = importText(text, &error);
    ASSERT_TRUE(score) << error;
    ASSERT_FALSE(score->pageList().empty());
    const auto& staves = score->pageList().front()->systemList().front()->staffList();
    // Two violins of one staff each and a piano of two. The piano's strings are joined with bars
    // in the last check, so "|Piano|" means that the upper staff's main string and the lower
    // staff's are empty and the name is the upper staff's second string.
    ASSERT_EQ(staves.size(), 4u);
    EXPECT_EQ(staves[0]->mainString(), "Violin");
    EXPECT_EQ(staves[1]->mainString(), "Violin");
    // A part of two staves is named once, between its staves.
    EXPECT_EQ(staves[2]->mainString() + "|" + staves[2]->secondString() + "|" + staves[3]->mainString(), "|Piano|");
}

TEST(MusicXMLPage, RealScoresKeepEverySystemInsideItsPage)
{
    const std::filesystem::path corpus = std::filesystem::path(TESSAREL_SHARED_DIR) / "corpora" / "musicxml-real";
    // A checkout without the corpus skips the test instead of failing it.
    if (!std::filesystem::is_directory(corpus))
        GTEST_SKIP() << "the corpus of real MusicXML scores is not at " << corpus;
    int read = 0;
    for (const auto& entry : std::filesystem::directory_iterator(corpus)) {
        if (!XMLConverter::isMusicXMLPath(entry.path()))
            continue;
        std::string error;
        const std::unique_ptr<ScoreView> score = XMLConverter::readXMLFile(entry.path(), &error);
        // Stops at the first score that cannot be read, while staves outside their page are
        // collected over all the scores read.
        ASSERT_TRUE(score) << entry.path().filename() << ": " << error;
        expectSystemsInsidePages(*score, entry.path().filename().string());
        ++read;
    }
    // A corpus folder that exists but holds no MusicXML file would otherwise pass without checking
    // a single score.
    EXPECT_GT(read, 0);
}

}  // namespace musicxml_page_test
}  // namespace
}  // namespace tessarel
