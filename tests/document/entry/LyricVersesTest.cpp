// The verse new syllables go to, the distance between verse lines, and the
// redrawing that keeps the hyphens between syllables on screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

#include "document/entry/LyricVerses.h"
#include "drawing/DrawContext.h"
#include "drawing/Drawer.h"
#include "platform/graphics/RecordingCanvas.h"
#include "tests/support/TestFonts.h"
#include "model/signs/LMLyric.h"
#include "tests/document/DocumentScore.h"

namespace tessarel {
namespace {

// Whether the outer rectangle holds the inner one whole.
bool covers(const Rect& outer, const Rect& inner)
{
    return outer.minX() <= inner.minX() && outer.minY() <= inner.minY() && outer.maxX() >= inner.maxX()
        && outer.maxY() >= inner.maxY();
}

struct VerseScore {
    explicit VerseScore(int32_t pages = 1) : doc(test::DocumentShape {.pages = pages}) {}
    test::DocumentScore doc;
    ScoreView& score() { return doc.score; }

    // A syllable of a verse under beat 0 of a measure of the top staff, its
    // first verse's line at the given y.
    std::shared_ptr<LMLyric> syllable(int32_t measure, int32_t verse, const char* text, float line = 300.0f)
    {
        auto lyric = std::make_shared<LMLyric>();
        lyric->setQVScore(&score());
        lyric->setLyricVerse(verse);
        lyric->setLyricFont({"Times", 12.0f});
        lyric->setStaffAssoc(&doc.staffOf(measure));
        lyric->setMeasureNum(measure);
        lyric->setVoiceNum(0);
        lyric->setBeatPos(0.0f);
        lyric->setx1(doc.xAt(measure, 0.0f));
        lyric->sety1(line);
        lyric->setLyricText(text);
        score().measureMaster().measureAt(0, measure)->addImage(lyric);
        score().addLyric(*lyric);
        return lyric;
    }
};

TEST(LyricVerses, TheFieldCountsVersesFromOne)
{
    struct Case {
        int32_t field;
        int32_t verse;
    };
    for (const Case& c : {Case {1, 0}, Case {3, 2}, Case {0, 0}, Case {-4, 0}}) {
        SCOPED_TRACE(c.field);
        VerseScore s;
        s.score().fields().cVerse = 5;
        LyricVerses::setScoreVerse(s.score(), c.field);
        EXPECT_EQ(s.score().fields().cVerse, c.verse);
    }
}

TEST(LyricVerses, ANewLeadingMovesTheLaterVersesAndLeavesTheFirst)
{
    VerseScore s;
    const float old = s.score().verseLeading();
    const auto first = s.syllable(0, 0, "la");
    const auto third = s.syllable(1, 2, "lo");
    ASSERT_FLOAT_EQ(first->y1(), 300.0f);
    ASSERT_FLOAT_EQ(third->y1(), 300.0f - 2.0f * old);

    s.score().takePendingRedraw();
    LyricVerses::setScoreLeading(s.score(), old + 5.0f);
    EXPECT_FLOAT_EQ(s.score().verseLeading(), old + 5.0f);
    EXPECT_FLOAT_EQ(first->y1(), 300.0f) << "the first verse does not move with the leading";
    EXPECT_FLOAT_EQ(third->y1(), 300.0f - 2.0f * (old + 5.0f));
    const Rect marked = s.score().takePendingRedraw();
    EXPECT_TRUE(covers(marked, third->getEraseRect())) << "the moved syllable is redrawn where it stands now";

    // The same leading, or none that is a number, changes and redraws nothing.
    for (float same : {old + 5.0f, std::numeric_limits<float>::quiet_NaN()}) {
        LyricVerses::setScoreLeading(s.score(), same);
        EXPECT_FLOAT_EQ(s.score().verseLeading(), old + 5.0f);
        EXPECT_FLOAT_EQ(third->y1(), 300.0f - 2.0f * (old + 5.0f));
        EXPECT_TRUE(s.score().takePendingRedraw().isEmpty());
    }
}

TEST(LyricVerses, OnlyTheCurrentPagesLyricsAreRedrawn)
{
    VerseScore s(2);
    const int32_t secondPage = 8;
    ASSERT_EQ(s.score().pageIndexOfMeasure(secondPage), 1);
    ASSERT_EQ(s.score().cPage(), 0);
    const auto later = s.syllable(secondPage, 0, "la");
    s.score().takePendingRedraw();
    LyricVerses::redrawLyrics(s.score());
    EXPECT_TRUE(s.score().takePendingRedraw().isEmpty()) << "a syllable of another page is not on screen";
    const auto here = s.syllable(0, 0, "lo");
    s.score().takePendingRedraw();
    LyricVerses::redrawLyrics(s.score());
    EXPECT_TRUE(covers(s.score().takePendingRedraw(), here->getEraseRect()));
}

TEST(LyricVerses, TheHyphenReachingANewSyllableIsRedrawn)
{
    VerseScore s(2);
    const auto first = s.syllable(0, 0, "la-");
    ASSERT_TRUE(first->hasDash());
    const auto second = s.syllable(1, 0, "la");
    first->setDashTo(second.get());
    s.score().takePendingRedraw();
    LyricVerses::checkPreviousLyric(s.score(), *second);
    const Rect marked = s.score().takePendingRedraw();
    EXPECT_TRUE(covers(marked, first->getEraseRect().united(second->getEraseRect())))
        << "on one page the hyphen lies between the two";

    // From the page before, the hyphen continues from the start of the staff.
    const auto onNextPage = s.syllable(8, 0, "lu");
    second->setLyricText("la-");
    second->setDashTo(onNextPage.get());
    s.score().takePendingRedraw();
    LyricVerses::checkPreviousLyric(s.score(), *onNextPage);
    const Rect lead = s.score().takePendingRedraw();
    EXPECT_FLOAT_EQ(static_cast<float>(lead.minX()), s.doc.staffOf(8).x1());
    EXPECT_TRUE(covers(lead, onNextPage->getEraseRect()));

    // A syllable nothing runs to redraws nothing.
    LyricVerses::checkPreviousLyric(s.score(), *first);
    EXPECT_TRUE(s.score().takePendingRedraw().isEmpty());
}

// A word hyphenated over a page turn shows its hyphen again at the start of
// the staff on the next page, on screen and on paper.
TEST(LyricVerses, AHyphenOverAPageTurnContinuesAtTheStaffStart)
{
    VerseScore s(2);
    const auto before = s.syllable(7, 0, "la-");
    const auto after = s.syllable(8, 0, "lo");
    ASSERT_EQ(s.score().pageIndexOfMeasure(8), 1);
    test::TestFontFinder fonts;
    DrawingPreferences preferences;
    Drawer drawer {fonts, preferences};
    // What the page's text pass draws (no texts here: only hyphens).
    const auto drawnOnPage = [&](int32_t page, bool onScreen) {
        RecordingCanvas canvas {onScreen};
        s.score().drawTextOnPage(DrawContext {canvas, drawer, {0.0, 0.0, 612.0, 792.0}, page});
        return canvas.calls().size();
    };
    for (bool onScreen : {true, false}) {
        SCOPED_TRACE(onScreen);
        before->setDashTo(nullptr);
        const std::size_t plain[2] = {drawnOnPage(0, onScreen), drawnOnPage(1, onScreen)};
        before->setDashTo(after.get());
        EXPECT_GT(drawnOnPage(1, onScreen), plain[1]);
        EXPECT_EQ(drawnOnPage(0, onScreen), plain[0]) << "the page before draws its part with the syllable";
    }
}

}  // namespace
}  // namespace tessarel
