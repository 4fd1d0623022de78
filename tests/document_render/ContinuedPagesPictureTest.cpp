// What a page shows of objects begun on the page before: a note's duration
// bar, a break-point function and a follower text's bar, begun in the second
// system of page 1, go on at the top of page 2 — printed through the print
// canvas exactly as the window draws them.
#include <gtest/gtest.h>

#include <QImage>

#include <filesystem>
#include <memory>
#include <string>

#include "drawing/DrawContext.h"
#include "drawing/Drawer.h"
#include "drawing/FontFinder.h"
#include "drawing/MusicFonts.h"
#include "interaction/print/PrintCanvas.h"
#include "interaction/print/PrintHost.h"
#include "model/lines/LMImportBPF.h"
#include "model/measures/Measure.h"
#include "model/measures/MeasureMaster.h"
#include "model/notes/LMNote.h"
#include "model/pages/MSpine.h"
#include "model/pages/Page.h"
#include "model/text/LMFwdText.h"
#include "platform/graphics/FontManager.h"
#include "platform/qt/QtImageCanvas.h"
#include "platform/qt/QtPainterCanvas.h"
#include "tests/document/DocumentScore.h"
#include "tests/support/GoldenImage.h"

namespace tessarel {
namespace {
namespace continued_pages_picture {

constexpr double pixelsPerPoint = 1.5;

struct Continued {
    // Two pages of two systems of two staves, four measures each: page 2
    // begins at measure 8.
    test::DocumentScore s {[] {
        test::DocumentShape shape;
        shape.pages = 2;
        return shape;
    }()};
    DrawingPreferences preferences = [] {
        DrawingPreferences made;
        made.defaultFont = MusicFontIndex::Bravura;
        made.antialiasingOn = true;
        return made;
    }();
    FontFinder fonts {FontManager::shared()};
    Drawer drawer {fonts, preferences};
    FixedPrintHost host;

    Continued() { drawer.newLoadFontGlyphs(MusicFontIndex::Bravura); }

    // A half note at the start of measure 6 on the lower staff, its bar held
    // to beat `endBeat` of measure `endMeasure`.
    std::shared_ptr<LMNote> heldNote(int32_t endMeasure, float endBeat)
    {
        LMStaff& staff = s.staffOf(6, 1);
        auto note = std::make_shared<LMNote>();
        note->setRoutineCode(RoutineCode::HalfNote);
        note->setPointSize(staff.pointSize());
        note->setQVScore(&s.score);
        note->setStaffAssoc(&staff);
        note->setMeasureNum(6);
        note->setBeatPos(0.0f);
        note->setSteps(4);
        const float x = s.xAt(6, 0.0f, 1);
        const float y = staff.y1() + 4.0f * staff.staffSpace();
        note->setCoords(x, y, x, y + 3.5f * staff.pointSize());
        note->setQVDuration(2.0f);
        note->setDrawsDuration(true);
        note->setMeasureNum2(endMeasure);
        note->setXBarEnd(s.xAt(endMeasure, endBeat, 1));
        s.score.measureMaster().measureAt(ScoreView::voicesPerStaff, 6)->addImage(note);
        note->getExtendedEraseRect();
        return note;
    }

    // A function on the upper staff from measure 5 to beat 2 of measure 9.
    std::shared_ptr<LMImportBPF> function()
    {
        auto made = std::make_shared<LMImportBPF>();
        LMStaff& staff = s.staffOf(5);
        made->setQVScore(&s.score);
        made->setPointSize(staff.pointSize());
        made->setStaffAssoc(&staff);
        made->setMeasureNum(5);
        made->setBeatPos(0.0f);
        made->setMeasureNum2(9);
        made->setBeatPos2(2.0f);
        made->setCoords(s.xAt(5, 0.0f), staff.y1(), s.xAt(9, 2.0f), staff.y1() + 32.0f);
        made->setBPFHeight(32.0f);
        made->setBPFTitle("cc7");
        made->setbpfID(3);
        made->setShouldPlayBPF(false);
        const float beats = s.score.calcDurFromToInScore(5, 0.0f, 9, 2.0f);
        made->setBPFDuration(beats);
        made->setDomain(beats * 100.0f);
        made->setRange(1.0f);
        made->copyLayerFrom(1, {{0, 0}, {beats * 50.0f, 1}, {beats * 100.0f, 0.25f}});
        s.score.measureMaster().measureAt(0, 5)->addImage(made);
        made->attachToScore(&s.score);
        made->initLockButton();
        return made;
    }

    // A follower text over the lower staff at measure 7, lasting 12 beats.
    std::shared_ptr<LMFwdText> followerText()
    {
        auto made = std::make_shared<LMFwdText>();
        LMStaff& staff = s.staffOf(7, 1);
        made->setQVScore(&s.score);
        made->setPointSize(staff.pointSize());
        made->setStaffAssoc(&staff);
        made->setMeasureNum(7);
        made->setBeatPos(0.0f);
        made->setString("12 cue");
        made->setCoords(s.xAt(7, 0.0f, 1), staff.y1() + 3.0f * staff.pointSize(), s.xAt(7, 0.0f, 1),
            staff.y1() + 3.0f * staff.pointSize());
        made->setFwdDuration(12.0f);
        s.score.addText(*made);
        made->calculateDuration();
        return made;
    }

    Size pageSize() const
    {
        const Page& page = *s.score.pageList()[1];
        return {page.pageWidth(), page.pageHeight()};
    }

    // Page 2 through the print canvas, as a job prints it.
    QImage printed()
    {
        PrintCanvas canvas(s.score, nullptr, drawer, host);
        const Rect bounds = canvas.rectForPage(2);
        QtImageCanvas paper(pageSize(), pixelsPerPoint);
        canvas.drawRect(paper, bounds);
        return paper.image().convertToFormat(QImage::Format_RGB32);
    }

    // Page 2 as the window's drawing pass draws it.
    QImage onScreen()
    {
        const Size size = pageSize();
        QImage image(static_cast<int>(size.width * pixelsPerPoint), static_cast<int>(size.height * pixelsPerPoint),
            QImage::Format_RGB32);
        image.fill(Qt::white);
        {
            QPainter painter(&image);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.scale(pixelsPerPoint, pixelsPerPoint);
            QtPainterCanvas screen(painter, size.height, true);
            s.score.pageList()[1]->drawPage({screen, drawer, Rect {0, 0, size.width, size.height}, 1});
        }
        return image;
    }
};

// The pixels where two pictures of one size differ.
QImage changedPixels(const QImage& with, const QImage& without)
{
    QImage mask(with.size(), QImage::Format_Mono);
    mask.fill(0);
    for (int y = 0; y < with.height(); ++y)
        for (int x = 0; x < with.width(); ++x)
            if (with.pixel(x, y) != without.pixel(x, y))
                mask.setPixel(x, y, 1);
    return mask;
}

int setPixels(const QImage& mask)
{
    int count = 0;
    for (int y = 0; y < mask.height(); ++y)
        for (int x = 0; x < mask.width(); ++x)
            count += mask.pixelIndex(x, y);
    return count;
}

// The share of `a`'s changed pixels that `b` changed too.
double overlap(const QImage& a, const QImage& b)
{
    int both = 0;
    int ofA = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            if (a.pixelIndex(x, y) == 0)
                continue;
            ++ofA;
            both += b.pixelIndex(x, y);
        }
    return ofA == 0 ? 0.0 : static_cast<double>(both) / ofA;
}

// The lowest row holding a changed pixel, in points from the page's top.
double bottomOfChange(const QImage& mask)
{
    for (int y = mask.height() - 1; y >= 0; --y)
        for (int x = 0; x < mask.width(); ++x)
            if (mask.pixelIndex(x, y) != 0)
                return y / pixelsPerPoint;
    return -1.0;
}

// Points below the page's top of a y of the page (y up).
double fromTop(const Continued& c, float y)
{
    return c.pageSize().height - y;
}

TEST(ContinuedPagesPicture, EachPieceBegunOnPageOnePrintsOnPageTwoAsTheWindowDrawsIt)
{
    enum class Kind { DurationBar, Function, FollowerText };
    struct Case {
        const char* name;
        Kind kind;
    };
    const Case cases[] = {
        {"duration bar", Kind::DurationBar},
        {"break-point function", Kind::Function},
        {"follower text bar", Kind::FollowerText},
    };
    Continued plain;
    const QImage plainPrinted = plain.printed();
    const QImage plainScreen = plain.onScreen();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Continued with;
        switch (c.kind) {
        case Kind::DurationBar: with.heldNote(9, 2.0f); break;
        case Kind::Function: with.function(); break;
        case Kind::FollowerText: ASSERT_GE(with.followerText()->measureNum2(), 8); break;
        }
        const QImage printedMask = changedPixels(with.printed(), plainPrinted);
        const QImage screenMask = changedPixels(with.onScreen(), plainScreen);
        ASSERT_GT(setPixels(printedMask), 50) << "the piece is printed on page 2";
        // Only the first system of page 2 is reached: nothing below it.
        const System& first = with.s.systemOf(8);
        EXPECT_LT(bottomOfChange(printedMask), fromTop(with, first.bottomStaff()->y1()) + 30.0);
        // The window draws the same piece in the same place.
        EXPECT_GT(overlap(printedMask, screenMask), 0.9);
        EXPECT_GT(overlap(screenMask, printedMask), 0.9);
    }
}

TEST(ContinuedPagesPicture, ABarEndingOnItsOwnPageLeavesPageTwoAlone)
{
    Continued plain;
    Continued shortBar;
    shortBar.heldNote(7, 3.0f);
    EXPECT_EQ(setPixels(changedPixels(shortBar.printed(), plain.printed())), 0);
}

TEST(ContinuedPagesPicture, ABarGoesOnOverTheSystemsOfPageTwoAndStopsAtItsEnd)
{
    Continued plain;
    const QImage plainPrinted = plain.printed();
    const System& second = plain.s.systemOf(12);
    const double secondSystem = fromTop(plain, second.bottomStaff()->y1());
    const double firstSystem = fromTop(plain, plain.s.systemOf(8).bottomStaff()->y1());
    struct Case {
        const char* name;
        int32_t endMeasure;
        bool reachesSecondSystem;
    };
    const Case cases[] = {
        {"ending in the first system", 9, false},
        {"ending in the second system", 13, true},
        // The score's last measure is 15: the bar cannot run past page 2.
        {"held past the score's end", 15, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Continued held;
        held.heldNote(c.endMeasure, 2.0f);
        const QImage mask = changedPixels(held.printed(), plainPrinted);
        ASSERT_GT(setPixels(mask), 50);
        const double bottom = bottomOfChange(mask);
        if (c.reachesSecondSystem) {
            EXPECT_GT(bottom, secondSystem - 60.0);
            EXPECT_LT(bottom, secondSystem + 30.0);
        } else {
            EXPECT_LT(bottom, firstSystem + 30.0);
        }
    }
}

TEST(ContinuedPagesPicture, PageTwoWithAllThreePiecesMatchesItsGolden)
{
    Continued all;
    all.heldNote(9, 2.0f);
    all.function();
    all.followerText();
    const std::filesystem::path outputDir = TESSAREL_TEST_OUTPUT_DIR;
    std::filesystem::create_directories(outputDir);
    const std::filesystem::path png = outputDir / "continued-on-page-2.png";
    ASSERT_TRUE(all.printed().save(QString::fromStdString(png.string())));
    test::expectMatchesGolden(png, std::filesystem::path(TESSAREL_TEST_DIR) / "golden", 0.01);
}

}  // namespace continued_pages_picture
}  // namespace
}  // namespace tessarel
