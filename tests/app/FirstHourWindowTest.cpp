// A musician's first hour with the program, each step as the user takes it:
// keys on the page, the menus' items and their shortcuts, offscreen.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "app/QVApp.h"
#include "document/ScoreView.h"
#include "platform/DefaultsStore.h"
#include "tests/support/KeyTyping.h"
#include "tests/support/QuietProgram.h"
#include "tests/support/RunEventsUntil.h"
#include "views/PageView.h"
#include "views/ScoreWindow.h"

namespace tessarel {
namespace {
namespace first_hour_test {

namespace fs = std::filesystem;

struct Folder {
    fs::path path;
    Folder()
    {
        path = fs::temp_directory_path() / ("tessarel-first-hour-" + std::to_string(::getpid()) + "-" +
                                               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(path);
        fs::create_directories(path);
    }
    ~Folder() { fs::remove_all(path); }
};

// The save panel answers with a file of the folder and counts its openings.
class SavingDialogs : public test::QuietDialogs {
public:
    explicit SavingDialogs(fs::path file) : m_file(std::move(file)) {}
    std::optional<fs::path> askSavePath(
        const std::string&, const std::string&, const std::string&, const fs::path&) override
    {
        ++asked;
        return m_file;
    }
    int asked = 0;

private:
    fs::path m_file;
};

// A key as the user presses it on the focused page: Qt's shortcuts see it
// first, as they see a key of the keyboard.
void pressOnFocus(QWidget& page, int key, const QString& text, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QWidget* target = QApplication::focusWidget() != nullptr ? QApplication::focusWidget() : &page;
    test::press(*target, key, text, modifiers);
}

// `h`, keypad 1, Shift+Space and keypad 3 make a chord of a half note and the
// third above it; with Shift still held on the keypad, the third below. The
// cursor then waits after the chord.
TEST(FirstHourWindowTest, ShiftSpaceAndAKeypadDigitAddAChordNoteAboveOrBelow)
{
    struct Case {
        const char* value;
        Qt::KeyboardModifiers onDigit;
        const char* voice;
    };
    const Case cases[] = {
        {"h", Qt::NoModifier, "0 @0 chord 2 4 6\n"},
        {"h", Qt::ShiftModifier, "0 @0 chord 2 2 4\n"},
        {"q", Qt::NoModifier, "0 @0 chord 1 4 6\n"},
        {"w", Qt::NoModifier, "0 @0 chord 4 4 6\n"},
        {"e", Qt::NoModifier, "0 @0 chord 0.5 4 6\n"},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(std::string(each.value) + (each.onDigit == Qt::ShiftModifier ? " shifted" : ""));
        test::QuietProgram run;
        ScoreWindow* window = run.app.newScore();
        ASSERT_NE(window, nullptr);
        QWidget& page = *window->pageView();
        test::typeText(page, each.value);
        test::keypad(page, 1);
        test::press(page, Qt::Key_Space, QStringLiteral(" "), Qt::ShiftModifier);
        test::keypad(page, 3, each.onDigit);
        EXPECT_EQ(test::describeVoice(*window->score()), each.voice);
    }
}

// Space after a chord goes on past it, and a second Shift+Space and digit
// add one more note to the same chord.
TEST(FirstHourWindowTest, AChordGrowsNoteByNote)
{
    test::QuietProgram run;
    ScoreWindow* window = run.app.newScore();
    ASSERT_NE(window, nullptr);
    QWidget& page = *window->pageView();
    test::typeText(page, "h");
    test::keypad(page, 1);
    test::press(page, Qt::Key_Space, QStringLiteral(" "), Qt::ShiftModifier);
    test::keypad(page, 3);
    test::press(page, Qt::Key_Space, QStringLiteral(" "), Qt::ShiftModifier);
    test::keypad(page, 3);
    test::keypad(page, 1);
    EXPECT_EQ(test::describeVoice(*window->score()), "0 @0 chord 2 4 6 8\n"
                                                    "0 @2 note 2 8\n");
}

// Ctrl+S saves right after a lyric was entered with its command.
TEST(FirstHourWindowTest, CtrlSSavesRightAfterALyric)
{
    Folder folder;
    test::QuietProgram run;
    SavingDialogs dialogs(folder.path / "Song.qv");
    run.app.setFileDialogs(dialogs);
    ScoreWindow* window = run.app.newScore();
    ASSERT_NE(window, nullptr);
    window->show();
    window->activateWindow();
    ASSERT_TRUE(test::runEventsUntil([window] { return window->isActiveWindow(); }));
    QWidget& page = *window->pageView();
    page.setFocus();
    test::typeText(page, "q");
    test::keypad(page, 1);
    test::press(page, Qt::Key_Space, QStringLiteral(" "), Qt::ShiftModifier);
    test::press(page, Qt::Key_L, QStringLiteral("L"), Qt::ShiftModifier);
    test::typeText(page, "la");
    pressOnFocus(page, Qt::Key_Return, QStringLiteral("\r"));
    pressOnFocus(page, Qt::Key_S, QStringLiteral("\x13"), Qt::ControlModifier);
    EXPECT_EQ(dialogs.asked, 1);
    EXPECT_TRUE(fs::exists(folder.path / "Song.qv"));
}

}  // namespace first_hour_test
}  // namespace
}  // namespace tessarel
