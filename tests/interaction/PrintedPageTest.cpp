// An imported score's first page as a musician prints it: the title block
// (title, subtitle, composer, lyricist) with no page number over it and no
// system's ink inside it, and a full page whose systems reach down to its
// bottom margin while the last page keeps its natural spacing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "document/score/ScoreView.h"
#include "interchange/musicxml/XMLConverter.h"
#include "layout/ScoreSetup.h"
#include "model/measures/Measure.h"
#include "model/measures/MeasureMaster.h"
#include "model/pages/Page.h"
#include "model/pages/PageNumber.h"
#include "model/pages/System.h"
#include "model/staves/LMStaff.h"
#include "model/text/LMText.h"

namespace tessarel {
namespace {
namespace printed_page_test {

// A part of one or two staves on A4 (7 mm staves) with the credits MuseScore
// writes and a tempo mark over the first measure; `systems` measures, each on
// a system of its own, the given number of them on the first page, the rest
// on a second, whose first measure holds a high C with its ledger lines.
// Without `topDistance` the file gives the first system's top distance in the
// first measure's print only, as MuseScore writes it.
std::unique_ptr<ScoreView> printedPageScore(
    int systems, int onFirstPage, int systemDistance, int staves = 1, bool topDistance = true)
{
    std::string text =
        "<?xml version=\"1.0\"?><score-partwise version=\"3.1\"><defaults><scaling><millimeters>7</millimeters>"
        "<tenths>40</tenths></scaling><page-layout><page-height>1697</page-height><page-width>1200</page-width>"
        "<page-margins type=\"both\"><left-margin>85</left-margin><right-margin>85</right-margin><top-margin>85"
        "</top-margin><bottom-margin>85</bottom-margin></page-margins></page-layout><system-layout>"
        "<system-distance>"
        + std::to_string(systemDistance)
        + "</system-distance>" + (topDistance ? "<top-system-distance>70</top-system-distance>" : "")
        + "</system-layout></defaults>"
          "<credit page=\"1\"><credit-type>title</credit-type><credit-words default-x=\"600\" default-y=\"1611\" "
          "justify=\"center\" valign=\"top\" font-size=\"22\">Sonatina</credit-words></credit>"
          "<credit page=\"1\"><credit-type>subtitle</credit-type><credit-words default-x=\"600\" default-y=\"1551\" "
          "justify=\"center\" valign=\"top\" font-size=\"16\">for flute alone</credit-words></credit>"
          "<credit page=\"1\"><credit-type>composer</credit-type><credit-words default-x=\"1115\" default-y=\"1511\" "
          "justify=\"right\" valign=\"bottom\" font-size=\"12\">Anna Composer</credit-words></credit>"
          "<credit page=\"1\"><credit-type>lyricist</credit-type><credit-words default-x=\"85\" default-y=\"1511\" "
          "justify=\"left\" valign=\"bottom\" font-size=\"12\">Ben Lyricist</credit-words></credit>"
          "<part-list><score-part id=\"P1\"><part-name>Flute</part-name></score-part></part-list><part id=\"P1\">";
    for (int m = 1; m <= systems; ++m) {
        text += "<measure number=\"" + std::to_string(m) + "\">";
        if (m == 1 && !topDistance)
            text += "<print><system-layout><top-system-distance>70</top-system-distance></system-layout></print>";
        if (m == 1)
            text += std::string("<attributes><divisions>1</divisions><time><beats>4</beats><beat-type>4</beat-type>"
                                "</time>")
                + (staves == 2 ? "<staves>2</staves><clef number=\"1\"><sign>G</sign><line>2</line></clef>"
                                 "<clef number=\"2\"><sign>F</sign><line>4</line></clef>"
                               : "<clef><sign>G</sign><line>2</line></clef>")
                + "</attributes><direction placement=\"above\">"
                    "<direction-type><words font-weight=\"bold\">Allegro moderato</words></direction-type>"
                    "<direction-type><metronome><beat-unit>quarter</beat-unit><per-minute>120</per-minute>"
                    "</metronome></direction-type></direction>";
        else if (m == onFirstPage + 1)
            text += "<print new-page=\"yes\"/>";
        else
            text += "<print new-system=\"yes\"/>";
        text += "<note><pitch><step>C</step><octave>" + std::string(m == onFirstPage + 1 ? "6" : "5")
            + "</octave></pitch><duration>4</duration><type>whole</type><staff>1</staff></note>";
        if (staves == 2)
            text += "<backup><duration>4</duration></backup><note><pitch><step>C</step><octave>3</octave></pitch>"
                    "<duration>4</duration><type>whole</type><staff>2</staff></note>";
        text += "</measure>";
    }
    text += "</part></score-partwise>";
    const std::vector<std::uint8_t> bytes(text.begin(), text.end());
    std::string error;
    std::unique_ptr<ScoreView> score = XMLConverter::importBytes(bytes.data(), bytes.size(), &error);
    EXPECT_TRUE(score) << error;
    return score;
}

bool printedPageOverlap(const Rect& a, const Rect& b)
{
    return a.x < b.maxX() && b.x < a.maxX() && a.y < b.maxY() && b.y < a.maxY();
}

// What the first system's measures hold, split into page texts and the rest.
struct SystemInk {
    std::vector<const LMText*> pageTexts;
    std::vector<Rect> music;
};

SystemInk printedPageInk(const ScoreView& score, const System& system)
{
    SystemInk ink;
    for (int32_t voice = 0; voice < score.measureMaster().voiceCount(); ++voice)
        for (int32_t m = system.firstMeasure(); m < system.firstMeasure() + system.mInSystem(); ++m)
            if (const Measure* measure = score.measureMaster().measureAt(voice, m))
                for (const auto& image : measure->noteList()) {
                    if (image->routineCode() == LMText::pageTextCode)
                        ink.pageTexts.push_back(dynamic_cast<const LMText*>(image.get()));
                    else if (!image->getEraseRect().isEmpty())
                        ink.music.push_back(image->getEraseRect());
                }
    for (const auto& staff : system.staffList())
        ink.music.push_back({staff->x1(), staff->bottom(), staff->x2() - staff->x1(), staff->top() - staff->bottom()});
    return ink;
}

// The title block stands alone: no number over it, its texts clear of each
// other and of every mark of the first system, the tempo mark included.
TEST(PrintedPage, TheTitleBlockHoldsNoPageNumberAndNoMusic)
{
    const std::unique_ptr<ScoreView> score = printedPageScore(3, 3, 100);
    ASSERT_TRUE(score);
    const Page& first = *score->pageList().front();
    ASSERT_TRUE(first.pNumber());
    EXPECT_FALSE(first.pNumber()->isVisible()) << "a first page prints no number";
    const SystemInk ink = printedPageInk(*score, *first.systemList().front());
    ASSERT_EQ(ink.pageTexts.size(), 4u);
    for (std::size_t i = 0; i < ink.pageTexts.size(); ++i) {
        const LMText& text = *ink.pageTexts[i];
        for (std::size_t k = i + 1; k < ink.pageTexts.size(); ++k)
            EXPECT_FALSE(printedPageOverlap(text.bounds(), ink.pageTexts[k]->bounds()))
                << text.string() << " on " << ink.pageTexts[k]->string();
        for (const Rect& mark : ink.music)
            EXPECT_FALSE(printedPageOverlap(text.bounds(), mark))
                << text.string() << " at y " << text.bounds().y << " on a mark reaching y " << mark.maxY();
    }
}

// Six short piano systems packed at the top of a page that could hold nine:
// the page is filled down to its bottom margin, every gap alike; the second
// page, the last, keeps its two systems where the file puts them.
TEST(PrintedPage, AFullPageSpreadsItsSystemsToTheBottomMarginAndTheLastPageKeepsItsOwn)
{
    const std::unique_ptr<ScoreView> score = printedPageScore(8, 6, 20, 2);
    ASSERT_TRUE(score);
    ASSERT_EQ(score->pageList().size(), 2u);
    const Page& first = *score->pageList()[0];
    ASSERT_EQ(first.systemList().size(), 6u);
    const float bottomMargin = score->scoreSetup().cBlock.bMargin;
    const float space = first.systemList().front()->topStaff()->staffLine();
    // The last system's bottom line within four spaces of the margin: what
    // hangs below it (the low C's ledger lines and stem room) takes the rest.
    const float lowest = first.systemList().back()->bottomStaff()->bottom();
    EXPECT_LT(lowest - bottomMargin, 4.0f * space) << "bottom line at " << lowest << ", margin at " << bottomMargin;
    EXPECT_GE(lowest, bottomMargin - 0.5f);
    std::vector<float> gaps;
    for (std::size_t i = 1; i < first.systemList().size(); ++i)
        gaps.push_back(first.systemList()[i - 1]->bottomStaff()->bottom() - first.systemList()[i]->topStaff()->top());
    for (float gap : gaps)
        EXPECT_NEAR(gap, gaps.front(), 1.0f);

    const Page& last = *score->pageList()[1];
    ASSERT_EQ(last.systemList().size(), 2u);
    // 70 tenths of 7 mm under the 85-tenth top margin, the next system at the
    // file's distance.
    const float tenth = 7.0f / 40.0f / 25.4f * 72.0f;
    EXPECT_NEAR(last.systemList().front()->topStaff()->top(), last.pageHeight() - (85.0f + 70.0f) * tenth, 3.0f);
    const float lastGap = last.systemList()[0]->bottomStaff()->bottom() - last.systemList()[1]->topStaff()->top();
    EXPECT_LT(lastGap, gaps.front() / 2.0f) << "the last page keeps its natural spacing";
}

// A second page when the file gives no distance for its top system: the
// top line comes to the margin, and what stands over the staff (a high C's
// ledger lines) keeps clear of the number printed at the page's top.
TEST(PrintedPage, ALaterPagesFirstSystemStandsUnderItsPageNumber)
{
    const std::unique_ptr<ScoreView> score = printedPageScore(4, 3, 100, 1, false);
    ASSERT_TRUE(score);
    ASSERT_EQ(score->pageList().size(), 2u);
    const Page& second = *score->pageList()[1];
    const PageNumber& number = *second.pNumber();
    ASSERT_TRUE(number.isVisible());
    ASSERT_TRUE(number.pLoc() == PageNumber::topCorner || number.pLoc() == PageNumber::topCentre);
    const float size = score->pageNumberFont().size;
    // The figures' box: cap height over the baseline, a quarter of the size under it.
    const Rect figures {number.getXPos(), number.getYPos() - 0.25f * size, number.numWidth(), size};
    const SystemInk ink = printedPageInk(*score, *second.systemList().front());
    for (const Rect& mark : ink.music) {
        const Rect across {figures.x - 1e4, mark.y, 2e4, mark.height};
        EXPECT_FALSE(printedPageOverlap(figures, across))
            << "the number's figures from y " << figures.y << " over a mark reaching y " << mark.maxY();
    }
}

}  // namespace printed_page_test
}  // namespace
}  // namespace tessarel
