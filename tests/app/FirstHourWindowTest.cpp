// A musician's first hour with the program, each step as the user takes it:
// keys on the page, the menus' items and their shortcuts, offscreen.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QToolButton>
#include <QStringList>
#include <QImage>
#include <QColor>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/QVApp.h"
#include "document/score/ScoreView.h"
#include "interaction/panels/ShellPanels.h"
#include "platform/DefaultsStore.h"
#include "settings/SetupTemplateMenu.h"
#include "tests/support/GoldenImage.h"
#include "tests/support/KeyTyping.h"
#include "tests/support/QuietProgram.h"
#include "tests/support/RunEventsUntil.h"
#include "views/PageView.h"
#include "views/PanelPlacer.h"
#include "views/PanelRegistry.h"
#include "views/ScoreWindow.h"
#include "views/SetupDialog.h"
#include "views/panels/PagePreviewWindow.h"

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

// The Window menu's item of that title, its state validated as the menu opens.
QAction* windowItem(ScoreWindow& window, const QString& title)
{
    for (QAction* menu : window.menuBar()->actions()) {
        if (menu->text() != QStringLiteral("Window") || menu->menu() == nullptr)
            continue;
        emit menu->menu()->aboutToShow();
        for (QAction* item : menu->menu()->actions())
            if (item->text() == title)
                return item;
    }
    return nullptr;
}

// Pixels of the layout handles' blue and of the page number's orange.
int handlePixels(const QImage& image)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor colour = image.pixelColor(x, y);
            const bool blue = colour.blue() > 150 && colour.red() < 120;
            const bool orange = colour.red() > 200 && colour.green() > 80 && colour.green() < 200 && colour.blue() < 90;
            count += blue || orange ? 1 : 0;
        }
    return count;
}

QImage pageImage(ScoreWindow& window)
{
    window.refresh();
    return window.pageView()->grab().toImage();
}

// A new score shows the music alone; Window > Show All Buttons brings the
// layout handles, and the item then hides them again.
TEST(FirstHourWindowTest, ANewScoreShowsTheMusicWithoutLayoutHandles)
{
    test::QuietProgram run;
    ScoreWindow* window = run.app.newScore();
    ASSERT_NE(window, nullptr);
    window->resize(900, 1000);
    window->show();
    run.app.windowBecameMain(window);
    EXPECT_FALSE(window->score()->shouldDrawButtons());
    // The cursor bar is blue too: the handles add far more.
    const int plain = handlePixels(pageImage(*window));
    EXPECT_EQ(windowItem(*window, QStringLiteral("Hide All Buttons")), nullptr);
    QAction* show = windowItem(*window, QStringLiteral("Show All Buttons"));
    ASSERT_NE(show, nullptr);
    show->trigger();
    EXPECT_TRUE(window->score()->shouldDrawButtons());
    EXPECT_GT(handlePixels(pageImage(*window)), plain + 2000);
    EXPECT_NE(windowItem(*window, QStringLiteral("Hide All Buttons")), nullptr);
}

// A user who keeps the handles on (the preference) gets them on new scores.
TEST(FirstHourWindowTest, TheSavedPreferenceStillShowsTheHandles)
{
    test::QuietProgram run;
    auto store = std::make_unique<DefaultsStore>();
    store->setBool("ShowButtons", true);
    run.app.setDefaultsStore(std::move(store));
    ScoreWindow* window = run.app.newScore();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->score()->shouldDrawButtons());
}

// Window > Page Preview shows the pages as they print: no handles, buttons
// or page figure, even while the score's window shows them.
TEST(FirstHourWindowTest, PagePreviewShowsThePageAsItPrints)
{
    test::QuietProgram run;
    ScoreWindow* window = run.app.newScore();
    ASSERT_NE(window, nullptr);
    window->show();
    run.app.windowBecameMain(window);
    test::typeText(*window->pageView(), "q");
    test::keypad(*window->pageView(), 1);
    window->score()->setShowButtons(true);
    QAction* preview = windowItem(*window, QStringLiteral("Page Preview"));
    ASSERT_NE(preview, nullptr);
    preview->trigger();
    ASSERT_NE(run.app.previewWindow(), nullptr);
    ASSERT_FALSE(run.app.previewWindow()->pageViews().empty());
    const QImage first = run.app.previewWindow()->pageViews().front()->grab().toImage();
    EXPECT_EQ(handlePixels(first), 0);
    EXPECT_TRUE(test::hasInk(first, first.rect())) << "the music is drawn";
}

// Panels placed down the screen's right edge, a full column starting the
// next to its left and, past the left edge, the right again.
TEST(FirstHourWindowTest, PanelPlacesFillColumnsFromTheRight)
{
    PanelPlacer placer;
    const QRect area(0, 20, 1000, 780);
    EXPECT_EQ(placer.nextPlace(area, {300, 300}), QPoint(700, 20));
    EXPECT_EQ(placer.nextPlace(area, {200, 300}), QPoint(800, 352));
    EXPECT_EQ(placer.nextPlace(area, {300, 300}), QPoint(384, 20)) << "the column was full";
    EXPECT_EQ(placer.nextPlace(area, {300, 440}), QPoint(384, 352)) << "down to the bottom, within it";
    EXPECT_EQ(placer.nextPlace(area, {400, 100}), QPoint(600, 20)) << "no room left of the column: the right edge again";
    EXPECT_EQ(placer.nextPlace(area, {400, 700}), QPoint(184, 20));
}

// Panels opened one after another, with no window manager to place them,
// each stand at a place of their own, none at the screen's corner.
TEST(FirstHourWindowTest, PanelsOpenEachAtAPlaceOfItsOwn)
{
    test::QuietProgram run;
    ScoreWindow* window = run.app.newScore();
    ASSERT_NE(window, nullptr);
    window->show();
    run.app.windowBecameMain(window);
    std::vector<QWidget*> shown;
    for (ShellPanel panel : {ShellPanel::CommandList, ShellPanel::Keyboard, ShellPanel::PanicPanel}) {
        ASSERT_TRUE(run.app.panels().showPanel(panel));
        shown.push_back(run.app.panels().panel(panel));
    }
    for (std::size_t one = 0; one < shown.size(); ++one) {
        SCOPED_TRACE(one);
        EXPECT_NE(shown[one]->pos(), QPoint(0, 0));
        for (std::size_t other = one + 1; other < shown.size(); ++other)
            EXPECT_FALSE(shown[one]->geometry().intersects(shown[other]->geometry())) << other;
    }
    // Shown again, a panel stays where it was put.
    const QPoint first = shown.front()->pos();
    shown.front()->hide();
    run.app.panels().showPanel(ShellPanel::CommandList);
    EXPECT_EQ(shown.front()->pos(), first);
}

// The set-up's Templates button opens a menu that is never empty: without
// templates it says so and offers to load or save one; a template saved into
// the user's folder is listed the next time it opens.
TEST(FirstHourWindowTest, TheTemplatesButtonListsTemplatesOrSaysThereAreNone)
{
    Folder folder;
    const QByteArray before = qgetenv("XDG_DATA_HOME");
    const QByteArray dirsBefore = qgetenv("XDG_DATA_DIRS");
    qputenv("XDG_DATA_HOME", QByteArray::fromStdString(folder.path.string()));
    qputenv("XDG_DATA_DIRS", QByteArray::fromStdString((folder.path / "none").string()));
    {
        test::QuietProgram run;
        auto* button = run.app.setupDialog().findChild<QToolButton*>(QStringLiteral("templates"));
        ASSERT_NE(button, nullptr);
        ASSERT_NE(button->menu(), nullptr);
        const auto titles = [button] {
            emit button->menu()->aboutToShow();
            QStringList shown;
            for (QAction* item : button->menu()->actions())
                if (!item->isSeparator())
                    shown << item->text() + (item->isEnabled() ? "" : " (off)");
            return shown;
        };
        EXPECT_EQ(titles(), QStringList({QStringLiteral("No templates saved yet (off)"), QStringLiteral("Load Template..."),
                                QStringLiteral("Save Template...")}));
        const fs::path templates = SetupTemplateMenu::userTemplateFolder();
        fs::create_directories(templates);
        std::ofstream(templates / "Piano.qt") << "template";
        EXPECT_EQ(titles(), QStringList({QStringLiteral("Piano"), QStringLiteral("Load Template..."),
                                QStringLiteral("Save Template...")}));
    }
    qputenv("XDG_DATA_HOME", before);
    qputenv("XDG_DATA_DIRS", dirsBefore);
}

}  // namespace first_hour_test
}  // namespace
}  // namespace tessarel
