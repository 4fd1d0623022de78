// The program's shell in a musician's first hour: the window's title, files
// dropped on it, the save and export dialogs, help, tool windows and the
// first window, each used as the user does, offscreen.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QDialog>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMainWindow>
#include <QMimeData>
#include <QLabel>
#include <QScreen>
#include <QStatusBar>
#include <QToolBar>
#include <QString>
#include <QTextBrowser>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "app/QVApp.h"
#include "app/ProgramSound.h"
#include "app/ScoreWriters.h"
#include "app/ShellHost.h"
#include "platform/SystemLog.h"
#include "platform/audio/AudioOutput.h"
#include "document/score/ScoreView.h"
#include "model/measures/Measure.h"
#include "model/measures/MeasureMaster.h"
#include "model/notes/LMNote.h"
#include "tests/support/KeyTyping.h"
#include "tests/support/MenuWalk.h"
#include "tests/support/PrivateFolder.h"
#include "tests/support/QuietProgram.h"
#include "tests/support/RunEventsUntil.h"
#include "views/PageView.h"
#include "views/ScoreWindow.h"

namespace tessarel {
namespace {
namespace first_hour_shell_test {

// The title names the file, Qt's changed mark and the program, not the page;
// the mark shows once a note is typed.
TEST(FirstHourShellWindowTest, TheTitleNamesTheFileItsChangesAndTheProgram)
{
    test::QuietProgram run;
    ScoreWindow* window = run.app.newScore();
    ASSERT_NE(window, nullptr);
    window->show();
    const QString name = QString::fromStdString(window->score()->scoreName());
    EXPECT_EQ(window->windowTitle(), name + QStringLiteral("[*] \u2014 TessarelPro"));
    EXPECT_FALSE(window->windowTitle().contains(QStringLiteral("Page")));
    EXPECT_FALSE(window->isWindowModified());
    test::typeText(*window->pageView(), "q");
    test::keypad(*window->pageView(), 1);
    QApplication::processEvents();
    EXPECT_TRUE(window->isWindowModified());
}

namespace fs = std::filesystem;

// The file dragged from a file manager and dropped on the page's middle.
bool dropFile(ScoreWindow& window, const fs::path& file)
{
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QString::fromStdString(file.string()))});
    QWidget& page = *window.pageView();
    const QPointF middle(page.width() / 2.0, page.height() / 2.0);
    QDragEnterEvent enter(middle.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&page, &enter);
    if (!enter.isAccepted())
        return false;
    QDropEvent drop(middle, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&page, &drop);
    return drop.isAccepted();
}

bool scoreOpen(QVApp& app, const fs::path& file)
{
    for (ScoreWindow* window : app.scoreWindows())
        if (window->score() != nullptr && fs::path(window->score()->scoreName()).stem() == file.stem())
            return true;
    return false;
}

// A MusicXML file (plain or compressed) or a score file dropped on the
// window opens as a score, on the empty first window and on a window with a
// score alike.
TEST(FirstHourShellWindowTest, AScoreFileDroppedOnTheWindowOpens)
{
    const fs::path musicXML = fs::path(TESSAREL_TEST_FIXTURES_DIR) / "musicxml-repeats" / "endings.musicxml";
    const fs::path compressed = fs::path(TESSAREL_SHARED_DIR) / "corpora" / "musicxml-real" / "Parlez-moi.mxl";
    // And the program's own score file.
    test::PrivateFolder folder("score-drop");
    fs::path own;
    {
        test::QuietProgram maker;
        own = test::MenuWalk::writeQuartet(maker.app, folder.path());
    }
    ASSERT_FALSE(own.empty());
    std::vector<fs::path> files {musicXML, own};
    if (fs::exists(compressed))
        files.push_back(compressed);
    for (const fs::path& file : files) {
        for (const bool withScore : {false, true}) {
            SCOPED_TRACE(file.filename().string() + (withScore ? " on a score" : " on the empty window"));
            test::QuietProgram run;
            ScoreWindow* window = withScore ? run.app.newScore() : run.app.openMainWindow();
            ASSERT_NE(window, nullptr);
            window->show();
            EXPECT_TRUE(dropFile(*window, file));
            EXPECT_TRUE(test::runEventsUntil([&run, &file] { return scoreOpen(run.app, file); }));
        }
    }
}

// A Standard MIDI File of two tracks: the tempo, then C4 E4 G4 C5 in
// quarters (480 ticks a quarter).
std::vector<unsigned char> arpeggioMidi()
{
    std::vector<unsigned char> notes;
    for (const unsigned char key : {60, 64, 67, 72}) {
        notes.insert(notes.end(), {0x00, 0x90, key, 0x60});
        notes.insert(notes.end(), {0x83, 0x60, 0x80, key, 0x40});
    }
    notes.insert(notes.end(), {0x00, 0xff, 0x2f, 0x00});
    const std::vector<unsigned char> tempo {0x00, 0xff, 0x51, 0x03, 0x07, 0xa1, 0x20, 0x00, 0xff, 0x2f, 0x00};
    std::vector<unsigned char> file {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1, 0, 2, 0x01, 0xe0};
    for (const std::vector<unsigned char>* track : {&tempo, static_cast<const std::vector<unsigned char>*>(&notes)}) {
        const auto size = static_cast<unsigned>(track->size());
        file.insert(file.end(), {'M', 'T', 'r', 'k', static_cast<unsigned char>(size >> 24),
                                    static_cast<unsigned char>(size >> 16), static_cast<unsigned char>(size >> 8),
                                    static_cast<unsigned char>(size)});
        file.insert(file.end(), track->begin(), track->end());
    }
    return file;
}

// A MIDI file dropped on the window opens as a score of its notes, as the
// MIDI recorder's transfer makes one.
TEST(FirstHourShellWindowTest, AMidiFileDroppedOnTheWindowOpensAsAScore)
{
    test::PrivateFolder folder("midi-drop");
    const fs::path file = folder.path() / "arpeggio.mid";
    {
        const std::vector<unsigned char> bytes = arpeggioMidi();
        std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
    }
    test::QuietProgram run;
    ScoreWindow* window = run.app.openMainWindow();
    ASSERT_NE(window, nullptr);
    window->show();
    EXPECT_TRUE(dropFile(*window, file));
    ASSERT_TRUE(test::runEventsUntil([&run, &file] { return scoreOpen(run.app, file); }));
    std::vector<int32_t> keys;
    for (ScoreWindow* shown : run.app.scoreWindows()) {
        if (shown->score() == nullptr || fs::path(shown->score()->scoreName()).stem() != file.stem())
            continue;
        const MeasureMaster& measures = shown->score()->measureMaster();
        for (int32_t voice = 0; voice < measures.voiceCount(); ++voice)
            for (int32_t measure = 0; measure < 4; ++measure)
                if (const Measure* bar = measures.measureAt(voice, measure))
                    for (const auto& image : bar->noteList())
                        if (const auto* note = dynamic_cast<const LMNote*>(image.get()))
                            keys.push_back(note->keyNote());
    }
    EXPECT_EQ(keys, (std::vector<int32_t> {60, 64, 67, 72}));
}

// The Save To panel as the user leaves it: the type it showed first (the
// last one chosen, or the one picked), the file name typed.
class TypingSaveDialogs : public test::QuietDialogs {
public:
    std::optional<fs::path> askSaveToPath(const std::string&, const std::vector<SaveType>&, int32_t& tag,
        const std::string&, const fs::path&) override
    {
        if (picked)
            tag = *picked;
        shown = tag;
        return typed;
    }
    std::optional<fs::path> askSavePath(const std::string&, const std::string&, const std::string&, const fs::path&) override
    {
        return typed;
    }
    std::optional<int32_t> picked;
    int32_t shown = -1;
    fs::path typed;
};

// A menu's item, enabled as the menu opens.
QAction* menuItem(ScoreWindow& window, const QString& menuTitle, const QString& title)
{
    for (QAction* menu : window.menuBar()->actions()) {
        if (menu->text() != menuTitle || menu->menu() == nullptr)
            continue;
        emit menu->menu()->aboutToShow();
        for (QAction* item : menu->menu()->actions())
            if (item->text() == title)
                return item;
    }
    return nullptr;
}

std::string headOf(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::string head(5, '\0');
    in.read(head.data(), 5);
    return head.substr(0, static_cast<std::size_t>(in.gcount()));
}

// File > Export... (Save To's other name) after a TIFF was saved: a typed
// extension that names a type chooses it, written as typed.
TEST(FirstHourShellWindowTest, ATypedExtensionChoosesTheTypeAndStaysAsTyped)
{
    struct Case {
        const char* typed;
        const char* head;
    };
    const Case cases[] = {
        {"folk.pdf", "%PDF-"}, {"folk.PDF", "%PDF-"}, {"folk.musicxml", "<?xml"}, {"folk.mid", "MThd"},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.typed);
        test::PrivateFolder folder;
        test::QuietProgram run;
        TypingSaveDialogs dialogs;
        run.app.setFileDialogs(dialogs);
        ScoreWindow* window = run.app.newScore();
        ASSERT_NE(window, nullptr);
        window->show();
        test::typeText(*window->pageView(), "q");
        test::keypad(*window->pageView(), 1);
        QAction* exportItem = menuItem(*window, QStringLiteral("File"), QStringLiteral("Export..."));
        ASSERT_NE(exportItem, nullptr);
        ASSERT_TRUE(exportItem->isEnabled());
        dialogs.picked = ScoreWriters::Tiff;
        dialogs.typed = folder.path() / "first.tiff";
        exportItem->trigger();
        dialogs.picked.reset();
        dialogs.typed = folder.path() / each.typed;
        exportItem->trigger();
        EXPECT_EQ(dialogs.shown, ScoreWriters::Tiff) << "the dialog keeps the last type";
        EXPECT_EQ(headOf(folder.path() / each.typed).substr(0, std::string(each.head).size()), each.head);
        for (const auto& entry : fs::directory_iterator(folder.path()))
            EXPECT_TRUE(entry.path().filename() == "first.tiff" || entry.path().filename() == each.typed)
                << entry.path();
    }
}

// File > MusicXML Export... writes the name as typed when it ends in either
// MusicXML extension, and adds one to a bare name.
TEST(FirstHourShellWindowTest, TheMusicXMLExportKeepsATypedMusicXMLName)
{
    struct Case {
        const char* typed;
        const char* written;
    };
    const Case cases[] {{"folk.musicxml", "folk.musicxml"}, {"folk.xml", "folk.xml"}, {"folk", "folk.xml"}};
    for (const Case& each : cases) {
        SCOPED_TRACE(each.typed);
        test::PrivateFolder folder;
        test::QuietProgram run;
        TypingSaveDialogs dialogs;
        run.app.setFileDialogs(dialogs);
        ScoreWindow* window = run.app.newScore();
        ASSERT_NE(window, nullptr);
        window->show();
        test::typeText(*window->pageView(), "q");
        test::keypad(*window->pageView(), 1);
        QAction* item = menuItem(*window, QStringLiteral("File"), QStringLiteral("MusicXML Export..."));
        ASSERT_NE(item, nullptr);
        ASSERT_TRUE(item->isEnabled());
        dialogs.typed = folder.path() / each.typed;
        item->trigger();
        std::vector<std::string> written;
        for (const auto& entry : fs::directory_iterator(folder.path()))
            written.push_back(entry.path().filename().string());
        EXPECT_EQ(written, std::vector<std::string> {each.written});
        EXPECT_EQ(headOf(folder.path() / each.written), "<?xml");
    }
}

// Window > Show Toolbar is a switch: off, the window's tool bars go away;
// on, they come back as they were.
TEST(FirstHourShellWindowTest, ShowToolbarHidesTheToolBarsAndBringsThemBack)
{
    test::QuietProgram run;
    ScoreWindow* window = run.app.newScore();
    ASSERT_NE(window, nullptr);
    window->show();
    const auto shownBars = [window] {
        int shown = 0;
        for (const QToolBar* bar : window->findChildren<QToolBar*>(Qt::FindDirectChildrenOnly))
            shown += bar->isVisible() ? 1 : 0;
        return shown;
    };
    const int before = shownBars();
    ASSERT_GT(before, 0);
    QAction* item = menuItem(*window, QStringLiteral("Window"), QStringLiteral("Show Toolbar"));
    ASSERT_NE(item, nullptr);
    ASSERT_TRUE(item->isChecked());
    item->trigger();
    QApplication::processEvents();
    EXPECT_FALSE(item->isChecked());
    EXPECT_EQ(shownBars(), 0);
    item->trigger();
    QApplication::processEvents();
    EXPECT_TRUE(item->isChecked());
    EXPECT_EQ(shownBars(), before);
}

QAction* helpItem(ScoreWindow& window)
{
    for (QAction* menu : window.menuBar()->actions())
        if (menu->text() == QStringLiteral("Help") && menu->menu() != nullptr)
            for (QAction* item : menu->menu()->actions())
                if (item->shortcut() == QKeySequence(QKeySequence::HelpContents))
                    return item;
    return nullptr;
}

// Help (F1) shows the help in a window of the program, with or without a
// web browser on the computer; asked again, the same window comes forward.
TEST(FirstHourShellWindowTest, HelpShowsInTheProgramsOwnWindow)
{
    test::QuietProgram run;
    ScoreWindow* window = run.app.newScore();
    ASSERT_NE(window, nullptr);
    window->show();
    QAction* help = helpItem(*window);
    ASSERT_NE(help, nullptr);
    help->trigger();
    const auto shown = [] {
        std::vector<QTextBrowser*> browsers;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* browser = qobject_cast<QTextBrowser*>(top); browser != nullptr && browser->isVisible())
                browsers.push_back(browser);
        return browsers;
    };
    ASSERT_EQ(shown().size(), 1u);
    EXPECT_EQ(shown().front()->windowTitle(), QStringLiteral("TessarelPro Help"));
    EXPECT_TRUE(shown().front()->toPlainText().contains(QStringLiteral("TessarelPro")));
    help->trigger();
    EXPECT_EQ(shown().size(), 1u);
}

// Every item of a menu and its submenus, enabled as the menu opens.
void collectItems(QMenu& menu, std::vector<QAction*>& items)
{
    emit menu.aboutToShow();
    for (QAction* item : menu.actions()) {
        if (item->menu() != nullptr)
            collectItems(*item->menu(), items);
        else if (!item->isSeparator())
            items.push_back(item);
    }
}

// The title a window opened by a menu item carries: the item's own words,
// without the dots of an item that asks first or the word "Panel".
QString titleOfItem(const QAction& item)
{
    QString title = item.text();
    title.remove(QStringLiteral("..."));
    title.remove(QLatin1Char('&'));
    title = title.trimmed();
    if (title.endsWith(QStringLiteral(" Panel")))
        title.chop(6);
    return title;
}

// Items the walk leaves alone: they end the program or the score, play it
// (their windows are the transport's own tests'), or take the window away.
bool leftAlone(const QString& title)
{
    static const QStringList alone {QStringLiteral("Quit TessarelPro"), QStringLiteral("Close"),
        QStringLiteral("Revert to Saved"), QStringLiteral("Minimize"), QStringLiteral("Play Score"),
        QStringLiteral("Stop Play"), QStringLiteral("Play From Cursor"), QStringLiteral("Play Selection"),
        QStringLiteral("Pause"), QStringLiteral("Record to Disk...")};
    return alone.contains(title);
}

// Every window a menu item opens, on a score with notes selected: it
// stands inside the screen's free area, its title bar's room below the
// screen's top (so it can be moved, and it leaves the menu bar free), and
// its title is the item's words.
TEST(FirstHourShellWindowTest, ToolWindowsOpenInsideTheScreenBelowItsTop)
{
    test::QuietProgram run;
    test::PrivateFolder folder("tool-windows");
    const fs::path quartet = test::MenuWalk::writeQuartet(run.app, folder.path());
    ASSERT_FALSE(quartet.empty());
    ScoreWindow* window = run.app.openFile(quartet);
    ASSERT_NE(window, nullptr);
    window->show();
    run.app.windowBecameMain(window);
    test::MenuWalk::selectFirstBars(run.app, *window);
    // The items by their titles: a menu rebuilds its items as it opens.
    std::vector<std::vector<QString>> paths;
    const std::function<void(QMenu&, const std::vector<QString>&)> collectPaths =
        [&paths, &collectPaths](QMenu& menu, const std::vector<QString>& above) {
            emit menu.aboutToShow();
            for (QAction* item : menu.actions()) {
                if (item->isSeparator() || item->text().isEmpty() || item->text() == QStringLiteral("Open Recent"))
                    continue;
                std::vector<QString> path = above;
                path.push_back(item->text());
                if (item->menu() != nullptr)
                    collectPaths(*item->menu(), path);
                else
                    paths.push_back(path);
            }
        };
    for (QAction* menu : window->menuBar()->actions())
        if (menu->menu() != nullptr)
            collectPaths(*menu->menu(), {menu->text()});
    const auto find = [window](const std::vector<QString>& path) -> QAction* {
        QList<QAction*> level = window->menuBar()->actions();
        QAction* found = nullptr;
        for (const QString& title : path) {
            found = nullptr;
            for (QAction* each : level)
                if (each->text() == title)
                    found = each;
            if (found == nullptr)
                return nullptr;
            if (found->menu() != nullptr) {
                emit found->menu()->aboutToShow();
                level = found->menu()->actions();
            }
        }
        return found;
    };
    const auto visible = [window] {
        std::vector<QWidget*> shown;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->isVisible() && top != window && qobject_cast<QMenu*>(top) == nullptr)
                shown.push_back(top);
        return shown;
    };
    // A modal question (a file's name, a confirmation) is answered No.
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
            dialog->reject();
    });
    // The new-score dialogs name what they make; Transpose opens the
    // transposition panel until an interval is chosen; Inspectors opens the
    // two inspectors, each named by its panes.
    const std::map<QString, QStringList> namedOtherwise {
        {QStringLiteral("New"), {QStringLiteral("New Score Set-up")}},
        {QStringLiteral("New From Instruments..."), {QStringLiteral("New Score from Instruments")}},
        {QStringLiteral("Transpose..."), {QStringLiteral("Transposition")}},
        {QStringLiteral("Inspectors"), {QStringLiteral("Control"), QStringLiteral("Edit")}},
    };
    std::vector<std::string> opened;
    for (const std::vector<QString>& path : paths) {
        if (leftAlone(path.back()))
            continue;
        run.app.updateEditItems(*window);
        QAction* item = find(path);
        if (item == nullptr || !item->isEnabled())
            continue;
        const QStringList said =
            namedOtherwise.contains(item->text()) ? namedOtherwise.at(item->text()) : QStringList {titleOfItem(*item)};
        const std::string itemName = item->text().toStdString();
        const std::vector<QWidget*> before = visible();
        answer.start(20);
        item->trigger();
        QApplication::processEvents();
        answer.stop();
        for (QWidget* top : visible()) {
            if (std::ranges::find(before, top) != before.end())
                continue;
            const std::string name = itemName + " (" + top->windowTitle().toStdString() + ")";
            SCOPED_TRACE(name);
            opened.push_back(name);
            EXPECT_TRUE(said.contains(top->windowTitle())) << "the window says what the item said: " << said.join(", ").toStdString();
            const QRect area = top->screen()->availableGeometry();
            EXPECT_GE(top->geometry().top(), area.top() + 32);
            EXPECT_GE(top->geometry().left(), area.left());
            // A window wider than the screen (the test's screen is small)
            // starts at its left edge.
            if (top->frameGeometry().width() <= area.width()) {
                EXPECT_LE(top->frameGeometry().right(), area.right());
            }
            top->hide();
        }
        if (!window->isVisible())
            window->show();
    }
    std::string list;
    for (const std::string& name : opened)
        list += "\n  " + name;
    EXPECT_GE(opened.size(), 30u) << "the walk opens the tool windows:" << list;
    if (std::getenv("TOOLWINDOWS_LIST") != nullptr)
        std::fprintf(stderr, "%s\n", list.c_str());
}

// Without a sound device the score plays silently, and the window says so
// once, not at every play. No sound has started before: the first play
// starts it.
TEST(FirstHourShellWindowTest, PlayingWithoutASoundDeviceSaysSoOnce)
{
    test::QuietProgram run;
    run.app.setSoundBackend(AudioOutput::Backend::none);
    ASSERT_EQ(run.app.startedSound(), nullptr);
    ScoreWindow* window = run.app.newScore();
    ASSERT_NE(window, nullptr);
    window->show();
    run.app.windowBecameMain(window);
    test::typeText(*window->pageView(), "q");
    test::keypad(*window->pageView(), 1);
    const auto play = [&] {
        QAction* item = menuItem(*window, QStringLiteral("Play"), QStringLiteral("Play Score"));
        if (item != nullptr)
            item->trigger();
        QApplication::processEvents();
        if (QAction* stop = menuItem(*window, QStringLiteral("Play"), QStringLiteral("Stop Play")))
            stop->trigger();
        QApplication::processEvents();
        return item != nullptr;
    };
    // The log gets no debugging line at a play.
    std::vector<std::string> logged;
    const SystemLogSink before = setSystemLogSink([&logged](std::string_view line) { logged.emplace_back(line); });
    ASSERT_TRUE(play());
    setSystemLogSink(before);
    for (const std::string& line : logged)
        EXPECT_EQ(line.find("deprectated"), std::string::npos) << line;
    ASSERT_NE(run.app.startedSound(), nullptr) << "the play started the sound";
    ASSERT_FALSE(run.app.sound()->hasDevice());
    EXPECT_TRUE(window->statusBar()->currentMessage().startsWith(QStringLiteral("No sound device")))
        << window->statusBar()->currentMessage().toStdString();
    window->statusBar()->clearMessage();
    ASSERT_TRUE(play());
    EXPECT_TRUE(window->statusBar()->currentMessage().isEmpty());
}

// The button of a tool bar item, as the user sees it.
QWidget* toolbarButton(ScoreWindow& window, const QString& title)
{
    for (QToolBar* bar : window.findChildren<QToolBar*>())
        for (QAction* item : bar->actions())
            if (item->text() == title)
                return bar->widgetForAction(item);
    return nullptr;
}

// The first window, before any score: it says what to do, and the buttons
// that act on a score are off; the first score takes the window and they
// come on.
TEST(FirstHourShellWindowTest, TheFirstWindowSaysWhatToDoUntilAScoreIsOpen)
{
    test::QuietProgram run;
    ScoreWindow* first = run.app.openMainWindow();
    ASSERT_NE(first, nullptr);
    const auto hint = [first] { return first->findChild<QLabel*>(QStringLiteral("firstSteps")); };
    ASSERT_NE(hint(), nullptr);
    EXPECT_TRUE(hint()->isVisible());
    EXPECT_TRUE(hint()->text().contains(QStringLiteral("File &gt; New")));
    first->show();
    QWidget* insertRest = toolbarButton(*first, QStringLiteral("Insert Rest"));
    ASSERT_NE(insertRest, nullptr);
    EXPECT_FALSE(insertRest->isEnabled());
    ScoreWindow* window = run.app.newScore();
    ASSERT_EQ(window, first);
    EXPECT_FALSE(hint()->isVisible());
    QWidget* nextBeat = toolbarButton(*first, QStringLiteral("Next Beat"));
    ASSERT_NE(nextBeat, nullptr);
    EXPECT_TRUE(nextBeat->isEnabled());
}

}  // namespace first_hour_shell_test
}  // namespace
}  // namespace tessarel
