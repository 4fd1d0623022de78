// More of a musician's first hour: notes, lyrics and dynamics entered with
// the keys and the mouse as the user does, offscreen.
#include <gtest/gtest.h>

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QSpinBox>
#include <QString>

#include <sstream>
#include <memory>
#include <string>

#include "app/QVApp.h"
#include "document/score/ScoreView.h"
#include "model/core/Score.h"
#include "model/measures/Measure.h"
#include "model/measures/MeasureMaster.h"
#include "interaction/display/PageDisplay.h"
#include "interaction/display/SelectionDisplay.h"
#include "model/pages/Page.h"
#include "platform/DefaultsStore.h"
#include "model/signs/LMDynamics.h"
#include "model/signs/LMLyric.h"
#include "settings/SetupController.h"
#include "tests/support/KeyTyping.h"
#include "tests/support/PagePoints.h"
#include "tests/support/QuietProgram.h"
#include "tests/support/RunEventsUntil.h"
#include "views/PageView.h"
#include "views/ScoreWindow.h"
#include "views/SetupDialog.h"

namespace tessarel {
namespace {
namespace first_hour_entry_test {

// A piano score: treble staff above, bass staff below.
ScoreWindow* pianoScore(test::QuietProgram& run)
{
    SetupController& setup = run.app.setupDialog().setup();
    setup.setStavesPerSystem(2);
    setup.setClef(0, 10);
    setup.setClef(1, 11);
    return run.app.newScoreFromSetup();
}

// After a melody on the treble staff, the first keypad note on the bass
// staff counts from the bass staff's middle line (D3), not from where the
// melody's last note stood on its own staff; back on the treble staff the
// keys count from the melody's last note again.
TEST(FirstHourEntryWindowTest, TheFirstNoteOnAnotherStaffCountsFromItsMiddleLine)
{
    test::QuietProgram run;
    ScoreWindow* window = pianoScore(run);
    ASSERT_NE(window, nullptr);
    QWidget& page = *window->pageView();
    test::typeText(page, "q");
    test::keypad(page, 1);                       // B4
    test::keypad(page, 3, Qt::ShiftModifier);    // G4, second line
    test::press(page, Qt::Key_Down, QString(), Qt::AltModifier);
    test::keypad(page, 4);                       // G3 above D3
    test::keypad(page, 2);                       // A3
    EXPECT_EQ(test::describeVoice(*window->score(), Score::voicesPerStaff), "0 @2 note 1 7\n"
                                                                            "0 @3 note 1 8\n");
    EXPECT_EQ(test::describeVoice(*window->score()), "0 @0 note 1 4\n"
                                                     "0 @1 note 1 2\n");
}

// A value typed with a dot is one dotted note; two values typed together are
// still tied; a dotted value that runs past the barline is tied across it.
TEST(FirstHourEntryWindowTest, ADottedValueIsOneDottedNote)
{
    struct Case {
        const char* before;
        const char* value;
        int dots;
        const char* voice;
    };
    const Case cases[] = {
        {"", "q", 1, "0 @0 note 1.5 4\n"},
        {"", "h", 1, "0 @0 note 3 4\n"},
        {"", "e", 1, "0 @0 note 0.75 4\n"},
        {"", "q", 2, "0 @0 note 1.75 4\n"},
        {"", "hq", 0, "0 @0 note 2 4 tied\n0 @2 note 1 4\n"},
        {"e", "q", 1, "0 @0 note 0.5 4\n0 @0.5 note 1.5 4\n"},
        {"h", "h", 1, "0 @0 note 2 4\n0 @2 note 2 4 tied\n1 @0 note 1 4\n"},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(std::string(each.before) + "|" + each.value + std::string(static_cast<std::size_t>(each.dots), '.'));
        test::QuietProgram run;
        ScoreWindow* window = run.app.newScore();
        ASSERT_NE(window, nullptr);
        QWidget& page = *window->pageView();
        if (*each.before != '\0') {
            test::typeText(page, each.before);
            test::keypad(page, 1);
        }
        test::typeText(page, each.value);
        for (int dot = 0; dot < each.dots; ++dot)
            test::press(page, Qt::Key_Period, QStringLiteral("."));
        test::keypad(page, 1);
        EXPECT_EQ(test::describeVoice(*window->score()), each.voice);
    }
}

// The syllables of the score, each with its measure and beat, in entry order.
std::string syllables(const ScoreView& score)
{
    std::ostringstream out;
    for (const LMLyric* lyric : score.lyricList())
        out << lyric->measureNum() << " @" << lyric->beatPos() << " " << lyric->getText() << "\n";
    return out.str();
}

// Lyrics typed one syllable after another go to the notes that begin a
// sound: a note tied from the one before (in its measure or over the
// barline) takes none, and the bar passes it.
TEST(FirstHourEntryWindowTest, LyricsPassTheNotesTiedFromTheOneBefore)
{
    test::QuietProgram run;
    ScoreWindow* window = run.app.newScore();
    ASSERT_NE(window, nullptr);
    QWidget& page = *window->pageView();
    test::typeText(page, "hq");                  // a half tied to a quarter
    test::keypad(page, 1);
    test::typeText(page, "q");
    test::keypad(page, 2);
    test::typeText(page, "wq");                  // a whole tied over the barline
    test::keypad(page, 2);
    test::typeText(page, "q");
    test::keypad(page, 2);
    // Back to the first note, as a click on it puts the bar there.
    window->score()->setCursor(0, 0);
    window->score()->fields().beatCounter = 0.0f;
    for (const char* syllable : {"la", "li", "lo", "lu"}) {
        test::press(page, Qt::Key_L, QStringLiteral("L"), Qt::ShiftModifier);
        test::typeText(page, syllable);
        test::press(page, Qt::Key_Return, QStringLiteral("\r"));
    }
    EXPECT_EQ(syllables(*window->score()), "0 @0 la\n0 @3 li\n1 @0 lo\n2 @1 lu\n");
}

// A new score's window on the screen, active, the page holding the keys.
ScoreWindow* shownScore(test::QuietProgram& run)
{
    ScoreWindow* window = run.app.newScore();
    if (window == nullptr)
        return nullptr;
    window->resize(1100, 800);
    window->show();
    window->activateWindow();
    test::runEventsUntil([window] { return window->isActiveWindow(); });
    window->pageView()->setFocus();
    return window;
}

// A key as the user presses it: to whichever widget holds the keys.
void pressOnFocus(QWidget& page, int key, const QString& text, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QWidget* target = QApplication::focusWidget() != nullptr ? QApplication::focusWidget() : &page;
    test::press(*target, key, text, modifiers);
}

// After the Measure field is used, Return (the value entered) or Escape
// gives the keys back to the page: the lyric typed next goes under the note,
// not into the field.
TEST(FirstHourEntryWindowTest, ReturnOrEscapeInTheMeasureFieldGivesThePageTheKeys)
{
    for (const int leave : {int(Qt::Key_Return), int(Qt::Key_Enter), int(Qt::Key_Escape)}) {
        SCOPED_TRACE(leave);
        test::QuietProgram run;
        ScoreWindow* window = shownScore(run);
        ASSERT_NE(window, nullptr);
        QWidget& page = *window->pageView();
        test::typeText(page, "q");
        test::keypad(page, 1);
        test::keypad(page, 1);
        QSpinBox* field = nullptr;
        for (QSpinBox* each : window->findChildren<QSpinBox*>())
            if (each->accessibleName() == QStringLiteral("Measure"))
                field = each;
        ASSERT_NE(field, nullptr);
        field->setFocus(Qt::MouseFocusReason);
        ASSERT_EQ(QApplication::focusWidget(), field);
        field->selectAll();
        pressOnFocus(page, Qt::Key_2, QStringLiteral("2"));
        pressOnFocus(page, leave, leave == Qt::Key_Escape ? QString() : QStringLiteral("\r"));
        QApplication::processEvents();
        EXPECT_EQ(QApplication::focusWidget(), &page);
        window->score()->fields().beatCounter = 0.0f;
        pressOnFocus(page, Qt::Key_L, QStringLiteral("L"), Qt::ShiftModifier);
        pressOnFocus(page, Qt::Key_A, QStringLiteral("a"));
        pressOnFocus(page, Qt::Key_Return, QStringLiteral("\r"));
        EXPECT_EQ(syllables(*window->score()), "1 @0 a\n");
    }
}

int32_t dynamicsIn(const ScoreView& score)
{
    int32_t count = 0;
    const MeasureMaster& store = score.measureMaster();
    for (int32_t voice = 0; voice < static_cast<int32_t>(store.voiceList().size()); ++voice)
        for (int32_t m = 0; m < store.measureCount(); ++m)
            if (const Measure* measure = store.measureAt(voice, m))
                for (const auto& image : measure->noteList())
                    count += dynamic_cast<const LMDynamics*>(image.get()) != nullptr ? 1 : 0;
    return count;
}

void mouseOnPage(ScoreWindow& window, QEvent::Type type, Point at, Qt::MouseButton button, Qt::MouseButtons held)
{
    QWidget& page = *window.pageView();
    const QPointF pixel = test::pagePixelOf(window, at);
    QMouseEvent event(type, pixel, page.mapToGlobal(pixel), button, held, Qt::NoModifier);
    QApplication::sendEvent(&page, &event);
}

void clickPage(ScoreWindow& window, Point at)
{
    mouseOnPage(window, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
    mouseOnPage(window, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
}

// With a dynamic as the command, a click in the page's margin or beside the
// page enters nothing; under the note, inside the margins, it enters the
// dynamic.
TEST(FirstHourEntryWindowTest, ADynamicGoesOnlyWhereTheStavesStand)
{
    test::QuietProgram run;
    ScoreWindow* window = shownScore(run);
    ASSERT_NE(window, nullptr);
    QWidget& page = *window->pageView();
    test::typeText(page, "q");
    test::keypad(page, 1);
    test::typeText(page, "mf");
    const Page& sheet = *window->score()->pageList().front();
    const Point under = test::pagePointAt(*window->score(), 0, 1.0f, -5.0f);
    for (const Point outside : {Point {sheet.leftMargin() / 2.0f, under.y}, Point {sheet.leftMargin() - 2.0f, under.y},
             Point {sheet.rightMargin() + 4.0f, under.y}, Point {-30.0f, under.y},
             Point {under.x, sheet.bottomMargin() - 4.0f}}) {
        SCOPED_TRACE(std::to_string(outside.x) + "," + std::to_string(outside.y));
        clickPage(*window, outside);
        EXPECT_EQ(dynamicsIn(*window->score()), 0);
    }
    clickPage(*window, under);
    EXPECT_EQ(dynamicsIn(*window->score()), 1);
}

// The Insertion tool, a value typed, then a click on the staff of the second
// bar: the note goes in at the pitch clicked, in the measure clicked, on the
// quarter of a beat nearest the pointer, as the README says; the time the
// click skips stays empty (no rest is made for it), and the insertion bar goes
// on after the note. (A click on the insertion bar's own buttons, beside it,
// presses them instead.)
TEST(FirstHourEntryWindowTest, AClickedNoteGoesInAtTheBeatUnderThePointer)
{
    test::QuietProgram run;
    ScoreWindow* window = shownScore(run);
    ASSERT_NE(window, nullptr);
    QWidget& page = *window->pageView();
    for (QAction* tool : window->toolActions()->actions())
        if (tool->text() == QStringLiteral("Insertion"))
            tool->trigger();
    test::typeText(page, "q");
    // A little past the third beat still rounds to it.
    clickPage(*window, test::pagePointAt(*window->score(), 1, 2.1f, 1.0f));
    test::keypad(page, 2);
    EXPECT_EQ(test::describeVoice(*window->score()), "1 @2 note 1 1\n"
                                                     "1 @3 note 1 2\n");
}

// A rectangle dragged around notes selects them and shows no menu over the
// music; a musician who turns the pop-up menus on gets it.
TEST(FirstHourEntryWindowTest, ADragSelectionShowsNoMenuUnlessAsked)
{
    for (const bool asked : {false, true}) {
        SCOPED_TRACE(asked);
        test::QuietProgram run;
        if (asked) {
            auto store = std::make_unique<DefaultsStore>();
            store->setBool("ShowPopups", true);
            run.app.setDefaultsStore(std::move(store));
        }
        ScoreWindow* window = shownScore(run);
        ASSERT_NE(window, nullptr);
        QWidget& page = *window->pageView();
        test::typeText(page, "q");
        test::keypad(page, 1);
        test::keypad(page, 2);
        test::press(page, Qt::Key_Escape, QString());
        const Point from = test::pagePointAt(*window->score(), 0, 0.6f, 10.0f);
        const Point to = test::pagePointAt(*window->score(), 0, 2.6f, -2.0f);
        mouseOnPage(*window, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
        mouseOnPage(*window, QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
        mouseOnPage(*window, QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
        QApplication::processEvents();
        EXPECT_FALSE(window->score()->editList().empty());
        const EditMenus& menus = window->display()->selectionDisplay().editMenus();
        EXPECT_EQ(menus.editMenuVisible() || menus.editMenu2Visible(), asked);
    }
}

}  // namespace first_hour_entry_test
}  // namespace
}  // namespace tessarel
