#include "app/QVApp.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <iterator>

#include <QLineEdit>
#include <QScreen>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QToolButton>
#include <deque>
#include <filesystem>
#include <fstream>

#include "app/DocumentController.h"
#include "devices/DLSController.h"
#include "document/score/ScoreView.h"
#include "editing/undo/Undoer.h"
#include "interaction/display/PageDisplay.h"
#include "interaction/window/FileDialogs.h"
#include "platform/DefaultsStore.h"
#include "platform/qt/QtDefaultsStore.h"
#include "settings/RecentDocuments.h"
#include "views/CommandListPanel.h"
#include "views/InfoPanel.h"
#include "views/InspectorWindow.h"
#include "views/PanelRegistry.h"
#include "views/QtKeyMapping.h"
#include "views/QtModifiers.h"
#include "views/ScoreWindow.h"
#include "tests/support/TestPaths.h"

namespace tessarel {
namespace {
namespace shell_test {

namespace fs = std::filesystem;

struct Answers : FileDialogs {
    std::deque<SaveChoice> saveChoices;
    QuitChoice quitChoice = QuitChoice::ReviewUnsaved;
    std::vector<std::string> asked;
    std::vector<std::string> alerts;

    std::optional<fs::path> askSavePath(const std::string&, const std::string&, const std::string&, const fs::path&) override
    {
        return std::nullopt;
    }
    std::vector<fs::path> askOpenPaths(const fs::path&) override { return {}; }
    void showAlert(const std::string& text) override { alerts.push_back(text); }
    SaveChoice askSaveChanges(const std::string& name) override
    {
        asked.push_back(name);
        if (saveChoices.empty())
            return SaveChoice::Cancel;
        const SaveChoice choice = saveChoices.front();
        saveChoices.pop_front();
        return choice;
    }
    QuitChoice askQuitUnsaved() override { return quitChoice; }
};

struct Program {
    static inline int argc = 1;
    static inline char name[] = "tessarelpro";
    static inline char* argv[] = {name, nullptr};
    QVApp app {argc, argv};
    Answers answers;
    DefaultsStore* store = nullptr;

    explicit Program(std::unique_ptr<DefaultsStore> defaults = std::make_unique<DefaultsStore>())
    {
        store = defaults.get();
        app.setFileDialogs(answers);
        app.setDefaultsStore(std::move(defaults));
    }
};

fs::path shellTestFolder()
{
    const fs::path folder = fs::temp_directory_path() /
                            ("tessarel-shell-" + std::to_string(::getpid()) + "-" +
                                ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder;
}

// A GMN text named on the command line comes in as a new, unsaved score; one the
// reader refuses is told with its line and column and opens nothing.
TEST(ShellTest, GmnFilesNamedOnTheCommandLineAreImported)
{
    const fs::path folder = shellTestFolder();
    const fs::path good = folder / "two-staves.gmn";
    const fs::path bad = folder / "broken.gmn";
    std::ofstream(good) << "{ [ \\clef<\"treble\"> c1/4 d e f ], [ \\clef<\"bass\"> c0/2 g0 ] }";
    std::ofstream(bad) << "[ c d\n  c1# ]";
    Program program;
    program.app.start({QString::fromStdString(good.string()), QString::fromStdString(bad.string())});
    ASSERT_EQ(program.app.scoreWindows().size(), 1u);
    const ScoreView& score = *program.app.scoreWindows().front()->score();
    EXPECT_EQ(score.totalNumberOfStaves(), 2);
    EXPECT_TRUE(score.dirty()) << "saved only where the user says";
    ASSERT_EQ(program.answers.alerts.size(), 1u);
    EXPECT_NE(program.answers.alerts[0].find("broken.gmn"), std::string::npos) << program.answers.alerts[0];
    EXPECT_NE(program.answers.alerts[0].find("line 2, column"), std::string::npos) << program.answers.alerts[0];
    fs::remove_all(folder);
}

// A score whose automatic update is on goes to OM once after its edits, from
// the update, and counts as sent; with the update off an edit marks nothing.
TEST(ShellTest, AChangedScoreIsSentToOMOnceWhileItsUpdateIsOn)
{
    Program program;
    program.app.start({});
    ScoreWindow* window = program.app.newScore();
    ASSERT_NE(window, nullptr);
    ScoreView& score = *window->score();
    score.setOMDirty(true);
    EXPECT_FALSE(score.omDirty()) << "the update is off";
    score.setOMAutoUpdate(true);
    score.setOMDirty(true);
    program.app.doOMUpdate(score);
    EXPECT_FALSE(score.omDirty());
    EXPECT_EQ(program.app.controller().activity(), Activity::Idle) << "the export's activity is over";
}

// The toggle cells open the panels the window side builds.
TEST(ShellTest, TheToggleCellsOpenThePreferencesGmnAndTransportPanels)
{
    Program program;
    program.app.start({});
    for (const ShellPanel panel : {ShellPanel::Preferences, ShellPanel::GmnPanel, ShellPanel::Transport}) {
        EXPECT_TRUE(program.app.controller().togglePanel(panel)) << static_cast<int>(panel);
        EXPECT_TRUE(program.app.panels().isPanelVisible(panel)) << static_cast<int>(panel);
        program.app.controller().togglePanel(panel);
        EXPECT_FALSE(program.app.panels().isPanelVisible(panel)) << static_cast<int>(panel);
    }
}

// The start makes only the panels that follow the program while hidden (the
// keyboard, the transport); the rest, the instrument chains and their plugin
// world among them, are made when first shown or used.
TEST(ShellTest, TheStartLeavesThePanelsAndThePluginWorldToTheirFirstUse)
{
    Program program;
    program.app.start({});
    PanelRegistry& panels = program.app.panels();
    EXPECT_TRUE(panels.panelExists(ShellPanel::Keyboard));
    EXPECT_TRUE(panels.panelExists(ShellPanel::Transport));
    for (const ShellPanel panel : {ShellPanel::AudioUnits, ShellPanel::Preferences, ShellPanel::Spacing,
             ShellPanel::ImageLibrary, ShellPanel::MidiRecorder})
        EXPECT_FALSE(panels.panelExists(panel)) << static_cast<int>(panel);
    DLSController* sound = program.app.controller().dlsController();
    ASSERT_NE(sound, nullptr);
    EXPECT_EQ(sound->audioSystemAt(0), nullptr) << "no chain, so no plugin world read";
    // A hot button's preferences command works before the panel was first shown.
    program.app.windowBecameMain(program.app.newScore());
    EXPECT_EQ(program.app.controller().commandRouter().run("changeCrescThickness:", {}), CommandRouter::Outcome::ran);
    EXPECT_TRUE(panels.panelExists(ShellPanel::Preferences));
    // Shown, the chains' panel has the chains made.
    EXPECT_TRUE(program.app.controller().togglePanel(ShellPanel::AudioUnits));
    EXPECT_NE(sound->audioSystemAt(0), nullptr);
}

// The program ends without taking itself apart, yet what its quit wrote to the
// settings reaches the disk: the record of the open panels among them.
TEST(ShellTest, AQuitAfterTheStartLeavesItsPreferencesOnTheDisk)
{
    const fs::path folder = shellTestFolder();
    const std::string command = "XDG_CONFIG_HOME='" + (folder / "config").string() + "' XDG_STATE_HOME='" +
                                (folder / "state").string() + "' QT_QPA_PLATFORM=offscreen '" +
                                test::paths::tool("tessarelpro") + "' --quit-after-start > /dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0);
    std::ifstream settings(folder / "config" / "Tessarel" / "TessarelPro.conf");
    ASSERT_TRUE(settings.good());
    const std::string text((std::istreambuf_iterator<char>(settings)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("OpenWindows="), std::string::npos);
    fs::remove_all(folder);
}

// Before the program ends without its tear-down, a value set without a write
// of its own (the chains' configuration, kept as it changes) reaches the file.
TEST(ShellTest, TheEndWithoutTearDownWritesTheStoreFirst)
{
    const fs::path folder = shellTestFolder();
    const QString file = QString::fromStdString((folder / "settings.conf").string());
    auto store = std::make_unique<QtDefaultsStore>(file);
    DefaultsStore* kept = store.get();
    Program program(std::move(store));
    const auto written = [&folder] {
        std::ifstream in(folder / "settings.conf");
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    };
    kept->setInteger("AUConfig3", 5);
    EXPECT_EQ(written().find("AUConfig3=5"), std::string::npos) << "not written yet";
    ASSERT_TRUE(program.app.readyToEndWithoutTearDown());
    EXPECT_NE(written().find("AUConfig3=5"), std::string::npos);
    fs::remove_all(folder);
}

// A file named on the command line opens into a program whose stages have
// all run; the splash ends ordered out after the last text.
TEST(ShellTest, StartRunsTheStagesBeforeOpeningTheFilesNamed)
{
    const fs::path folder = shellTestFolder();
    const fs::path file = folder / "named.qv";
    {
        Program writer;
        ScoreWindow* window = writer.app.newScore();
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(writer.app.documents().saveTessarel(*window->score(), file));
    }
    Program program;
    program.app.start({QString::fromStdString(file.string())});
    EXPECT_TRUE(program.app.controller().initialized());
    ASSERT_EQ(program.app.scoreWindows().size(), 1u);
    EXPECT_EQ(program.app.scoreWindows().front()->score()->scoreName(), file.string());
    InfoPanel* splash = program.app.getInfoPanel();
    EXPECT_EQ(splash->loadingText(), QStringLiteral("startup complete..."));
    EXPECT_FALSE(splash->isVisible());
    EXPECT_EQ(splash->versionText(), QStringLiteral("Version: 3.226"));
    EXPECT_EQ(splash->fileVersionText(), QStringLiteral("File version: 353"));
    // Shown from the menu with an empty progress field, then hidden again.
    program.app.infoPanel();
    EXPECT_TRUE(splash->isVisible());
    EXPECT_TRUE(splash->loadingText().isEmpty());
    program.app.infoPanel();
    EXPECT_FALSE(splash->isVisible());
    // The file is the first of Open Recent.
    EXPECT_EQ(program.app.recentDocuments(), std::vector<fs::path> {file});
    fs::remove_all(folder);
}

TEST(ShellTest, UndoAndRedoItemsFollowTheMainWindowsScore)
{
    Program program;
    ScoreWindow* edited = program.app.newScore();
    ScoreWindow* fresh = program.app.newScore();
    edited->score()->undoer().setUndoType(1);

    program.app.windowBecameMain(edited);
    EXPECT_EQ(program.app.controller().scoreView(), edited->score());
    EXPECT_TRUE(edited->findChild<QAction*>(QStringLiteral("undoMenu"))->isEnabled());
    EXPECT_FALSE(edited->findChild<QAction*>(QStringLiteral("redoMenu"))->isEnabled());

    program.app.windowBecameMain(fresh);
    EXPECT_EQ(program.app.controller().scoreView(), fresh->score());
    EXPECT_FALSE(fresh->findChild<QAction*>(QStringLiteral("undoMenu"))->isEnabled());
    EXPECT_FALSE(fresh->findChild<QAction*>(QStringLiteral("redoMenu"))->isEnabled());

    // A panel taking the focus leaves the main score; another window leaves none.
    program.app.controller().showCommandList();
    program.app.windowBecameMain(program.app.panels().panel(ShellPanel::CommandList));
    EXPECT_EQ(program.app.controller().scoreView(), fresh->score());
    QWidget other;
    program.app.windowBecameMain(&other);
    EXPECT_EQ(program.app.controller().scoreView(), nullptr);
}

TEST(ShellTest, TheCommandListEntersItsCommandInTheMainScore)
{
    Program program;
    ScoreWindow* window = program.app.newScore();
    program.app.windowBecameMain(window);
    ASSERT_TRUE(program.app.controller().showCommandList());
    auto* list = qobject_cast<CommandListPanel*>(program.app.panels().panel(ShellPanel::CommandList));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(program.app.controller().toolbarCell(5), 1);
    EXPECT_EQ(list->button(24)->text(), QStringLiteral("&&d")) << "shown as typed, not as a mnemonic";
    list->setHideAfterChoice(true);
    list->button(44)->click();
    EXPECT_EQ(window->commandOutlet()->text(), QStringLiteral("$"));
    EXPECT_FALSE(list->isVisible());
    // Closed by the user, the list's cell goes off.
    program.app.controller().showCommandList();
    list->close();
    EXPECT_EQ(program.app.controller().toolbarCell(5), 0);
}

TEST(ShellTest, ReviewAsksForEachChangedScoreAndCancelKeepsTheRest)
{
    Program program;
    std::vector<ScoreWindow*> windows;
    for (int index = 0; index < 3; ++index) {
        windows.push_back(program.app.newScore());
        windows.back()->score()->setDirty(true);
    }
    program.answers.saveChoices = {FileDialogs::SaveChoice::DontSave, FileDialogs::SaveChoice::Cancel};
    EXPECT_FALSE(program.app.quitRequested());
    EXPECT_EQ(program.answers.asked, (std::vector<std::string> {"Untitled-1", "Untitled-2"}));
    ASSERT_EQ(program.app.scoreWindows().size(), 2u);
    EXPECT_EQ(program.app.scoreWindows()[0], windows[1]);
    EXPECT_EQ(program.app.scoreWindows()[1], windows[2]);
    EXPECT_EQ(program.app.documents().documents().size(), 2u);

    // No changed score: all close without a question.
    for (ScoreWindow* window : program.app.scoreWindows())
        window->score()->setDirty(false);
    program.answers.asked.clear();
    EXPECT_TRUE(program.app.quitRequested());
    EXPECT_TRUE(program.answers.asked.empty());
    EXPECT_TRUE(program.app.scoreWindows().empty());
}

// The panes of the inspectors come up as the masks say and fold from their
// title bars; the panels open at quit come back at the next start.
TEST(ShellTest, InspectorsAndPanelsComeBackAsTheyWereLeft)
{
    auto defaults = std::make_unique<DefaultsStore>();
    {
        Preferences preferences;
        preferences.setControlPanelViews(128);
        preferences.setControlPanelVisible(0);
        preferences.setOpenWindows(16);
        ASSERT_FALSE(preferences.saveDefaults(*defaults).has_value());
    }
    Program program(std::move(defaults));
    program.app.start({});
    InspectorWindow* control = program.app.controlPanel();
    ASSERT_NE(control, nullptr);
    for (int index = 0; index < control->paneCount(); ++index) {
        SCOPED_TRACE(index);
        EXPECT_EQ(control->isPaneShown(index), index == 7);
        EXPECT_FALSE(control->isPaneFolded(index));
    }
    EXPECT_TRUE(program.app.panels().isPanelVisible(ShellPanel::CommandList));

    // Pictures of the shell's panels to look at.
    program.app.getInfoPanel()->showLoadingText(QStringLiteral("loading inspectors..."));
    program.app.getInfoPanel()->show();
    control->show();
    program.app.panels().showPanel(ShellPanel::CommandList);
    QApplication::processEvents();
    const fs::path pictures = fs::path(TESSAREL_TEST_OUTPUT_DIR);
    EXPECT_TRUE(program.app.getInfoPanel()->grab().save(QString::fromStdString((pictures / "info-panel.png").string())));
    EXPECT_TRUE(control->grab().save(QString::fromStdString((pictures / "control-inspector.png").string())));
    EXPECT_TRUE(program.app.panels().panel(ShellPanel::CommandList)->grab().save(
        QString::fromStdString((pictures / "command-list.png").string())));

    control->titleBar(7)->click();
    EXPECT_TRUE(control->isPaneFolded(7));
    program.app.controller().calcControlViews();
    EXPECT_EQ(program.app.controller().getPreferences().controlPanelVisible(), 128);
    EXPECT_TRUE(program.app.quitRequested());
    EXPECT_EQ(program.app.controller().getPreferences().openWindows(), 16);
}

TEST(ShellTest, HelpIsADocumentInTheDataFolder)
{
    EXPECT_TRUE(fs::is_regular_file(Controller::helpDocument(fs::path(TESSAREL_TEST_DIR).parent_path().parent_path() / "data")));
    const fs::path empty = shellTestFolder();
    ::setenv("TESSAREL_DATA_DIR", empty.c_str(), 1);
    Program program;
    EXPECT_FALSE(program.app.showHelp());
    ::unsetenv("TESSAREL_DATA_DIR");
    ASSERT_EQ(program.answers.alerts.size(), 1u);
    EXPECT_NE(program.answers.alerts[0].find("help"), std::string::npos);
    fs::remove_all(empty);
}

TEST(ShellTest, OpenRecentListsTheFilesOpenedAndSaved)
{
    const fs::path folder = shellTestFolder();
    Program program;
    ScoreWindow* window = program.app.newScore();
    ASSERT_TRUE(program.app.documents().saveTessarel(*window->score(), folder / "first.qv"));
    program.app.closeScoreWindow(*window);
    ASSERT_NE(program.app.openFile(folder / "first.qv"), nullptr);
    EXPECT_EQ(RecentDocuments(*program.store).paths(), std::vector<fs::path> {folder / "first.qv"});
    fs::remove_all(folder);
}

// The Linux form of the window rule: the window around a new page stays inside
// the screen's free area.
TEST(ShellTest, ANewPageSizeFitsTheWindowOnTheScreen)
{
    Program program;
    ScoreWindow* window = program.app.newScore();
    program.app.windowBecameMain(window);
    window->setScale(1.5f);
    ASSERT_TRUE(program.app.controller().changeDocSize("8.5", "11", 72.0));
    EXPECT_EQ(window->display()->pageScale(), 1.0f);
    EXPECT_EQ(program.app.documents().displayOf(window->score())->pageRect().width, 612.0);
    const QRect available = window->screen()->availableGeometry();
    EXPECT_TRUE(available.contains(window->geometry())) << window->geometry().width() << "x" << window->geometry().height();
}

// Keys and the mouse read the modifiers alike: Ctrl Command, Alt Option, Meta Control.
TEST(ShellTest, OneModifierMappingForKeysAndMouse)
{
    struct Row {
        Qt::KeyboardModifiers held;
        uint32_t flags;
    };
    const Row rows[] = {
        {Qt::NoModifier, 0},
        {Qt::ControlModifier, 0x100000},
        {Qt::AltModifier, 0x80000},
        {Qt::MetaModifier, 0x40000},
        {Qt::ShiftModifier, 0x20000},
        {Qt::ControlModifier | Qt::AltModifier | Qt::KeypadModifier, 0x180000},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.flags);
        EXPECT_EQ(QtModifiers::flagsOf(row.held), row.flags);
        EXPECT_EQ(QtKeyMapping::fromQt(Qt::Key_A, row.held, QStringLiteral("a")).modifierFlags, row.flags);
    }
}

}  // namespace shell_test
}  // namespace
}  // namespace tessarel
