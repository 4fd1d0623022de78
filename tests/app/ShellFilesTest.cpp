// The window side of the files beside the score and of the shell's small
// commands: templates and libraries handed over on the command line, the text
// library and MIDI set-up panels, Revert to Saved, the grid item, the wheel
// over a shown transport, the cursor of the held modifiers and the end of the
// desktop session.
#include "app/QVApp.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QSlider>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QSpinBox>
#include <QTextDocument>
#include <QTextEdit>
#include <QWheelEvent>
#include <deque>
#include <filesystem>
#include <fstream>

#include "app/DocumentController.h"
#include "document/score/ScoreView.h"
#include "document/files/Autosave.h"
#include "document/files/TextLibrary.h"
#include "interaction/tools/PageTools.h"
#include "interaction/window/FileDialogs.h"
#include "platform/DefaultsStore.h"
#include "platform/text/RichText.h"
#include "platform/text/RtfCodec.h"
#include "settings/SetupController.h"
#include "settings/SetupTemplate.h"
#include "views/PageView.h"
#include "views/PanelRegistry.h"
#include "views/ScoreWindow.h"
#include "views/SetupDialog.h"
#include "views/ToolCursors.h"
#include "views/panels/MidiSetupPanel.h"
#include "views/panels/QtRichText.h"
#include "views/panels/StaffView2.h"
#include "views/panels/TextLibraryPanel.h"
#include "views/panels/TransportController.h"

namespace tessarel {
namespace {
namespace shell_files_test {

namespace fs = std::filesystem;

struct Answers : FileDialogs {
    std::vector<std::string> alerts;
    bool revert = true;

    std::optional<fs::path> askSavePath(const std::string&, const std::string&, const std::string&, const fs::path&) override
    {
        return std::nullopt;
    }
    std::vector<fs::path> askOpenPaths(const fs::path&) override { return {}; }
    void showAlert(const std::string& text) override { alerts.push_back(text); }
    SaveChoice askSaveChanges(const std::string&) override { return SaveChoice::Cancel; }
    bool askRevert(const std::string&) override { return revert; }
};

// The program with scripted answers and its own settings and autosave folder.
struct Program {
    static inline int argc = 1;
    static inline char name[] = "tessarelpro";
    static inline char* argv[] = {name, nullptr};
    fs::path folder;
    std::string oldState;
    QVApp app {argc, argv};
    Answers answers;
    DefaultsStore* store = nullptr;

    Program()
    {
        folder = fs::path(TESSAREL_TEST_OUTPUT_DIR) / "shell-files" /
                 ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::remove_all(folder);
        fs::create_directories(folder / "state");
        if (const char* old = std::getenv("XDG_STATE_HOME"))
            oldState = old;
        ::setenv("XDG_STATE_HOME", (folder / "state").c_str(), 1);
        auto defaults = std::make_unique<DefaultsStore>();
        store = defaults.get();
        app.setFileDialogs(answers);
        app.setDefaultsStore(std::move(defaults));
    }
    ~Program()
    {
        if (oldState.empty())
            ::unsetenv("XDG_STATE_HOME");
        else
            ::setenv("XDG_STATE_HOME", oldState.c_str(), 1);
    }
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;
};

QAction* shellFilesMenuItem(ScoreWindow& window, const QString& menu, const QString& item)
{
    for (QAction* top : window.menuBar()->actions()) {
        if (top->text() != menu || top->menu() == nullptr)
            continue;
        for (QAction* action : top->menu()->actions()) {
            if (action->text() == item)
                return action;
        }
    }
    return nullptr;
}

RichText shellFilesEntry(std::string_view words)
{
    TextStyle style;
    style.family = "Times";
    style.size = 14.0f;
    style.italic = true;
    RichText text;
    text.append(words, style);
    return text;
}

// A "qt" file opens into the set-up dialog and a "ql" file into the text
// library panel, as the desktop hands them over.
TEST(ShellFilesTest, TemplatesAndLibrariesNamedOnTheCommandLineOpenIntoTheirPanels)
{
    Program program;
    SetupController quartet;
    quartet.setStavesPerSystem(4);
    ASSERT_TRUE(SetupTemplate::writeFile(program.folder / "quartet.qt", quartet));
    TextLibrary library;
    library.entries[0] = RtfCodec::writeRtfd(shellFilesEntry("pizz."));
    library.placements[0] = TextLibrary::below;
    ASSERT_TRUE(library.save(program.folder / "strings.ql"));

    program.app.start({QString::fromStdString((program.folder / "quartet.qt").string()),
        QString::fromStdString((program.folder / "strings.ql").string())});
    EXPECT_TRUE(program.answers.alerts.empty()) << program.answers.alerts.front();
    EXPECT_TRUE(program.app.setupDialog().isVisible());
    EXPECT_EQ(program.app.setupDialog().setup().stavesPerSystem(), 4);
    auto* panel = qobject_cast<TextLibraryPanel*>(program.app.panels().panel(ShellPanel::TextLibrary));
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(program.app.controller().toolbarCell(8), 1);
    EXPECT_EQ(panel->textOutlet()->toPlainText(), QStringLiteral("pizz."));
    EXPECT_TRUE(panel->aboveOrBelow()->isChecked());
    EXPECT_EQ(panel->textLibraryPathDisplay()->text().toStdString(), (program.folder / "strings.ql").string());
    // Neither is a score: only the empty first window.
    ASSERT_EQ(program.app.scoreWindows().size(), 1u);
    EXPECT_EQ(program.app.scoreWindows().front()->score(), nullptr);
}

// Rich text keeps its fonts, styles, alignment and pictures through the
// panel's text view.
TEST(ShellFilesTest, RichTextSurvivesTheTextView)
{
    Program program;
    RichText text = shellFilesEntry("dolce ");
    TextStyle bold;
    bold.family = "Helvetica";
    bold.size = 10.0f;
    bold.bold = true;
    bold.colour = Colour::calibratedRGB(1.0f, 0.0f, 0.0f, 1.0f);
    text.append("e cantabile", bold);
    text.appendParagraphBreak();
    text.setLastParagraphAlignment(TextAlignment::Center);
    // A one-pixel PNG.
    const std::vector<uint8_t> png {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D, 0x49,
        0x48, 0x44, 0x52, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x08, 0x06, 0x00, 0x00, 0x00, 0x1F, 0x15,
        0xC4, 0x89, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9C, 0x63, 0xF8, 0xCF, 0xC0, 0xF0, 0x1F,
        0x00, 0x05, 0x00, 0x01, 0xFF, 0x89, 0x99, 0x3D, 0x1D, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4E, 0x44, 0xAE,
        0x42, 0x60, 0x82};
    text.appendImage(TextImage {"sign.png", png, 12.0f, 8.0f}, bold);
    text.normalise();

    QTextDocument document;
    QtRichText::fill(document, text);
    const RichText back = QtRichText::read(document, text.images());
    EXPECT_EQ(back, text) << RtfCodec::writeRtf(back) << "\n----\n" << RtfCodec::writeRtf(text);
}

TEST(ShellFilesTest, TheLibraryPanelEditsTheControllersEntries)
{
    Program program;
    Controller& controller = program.app.controller();
    ASSERT_TRUE(controller.showTextLibrary());
    auto* panel = qobject_cast<TextLibraryPanel*>(program.app.panels().panel(ShellPanel::TextLibrary));
    ASSERT_NE(panel, nullptr);
    panel->whichTextLibrary()->setValue(5);
    EXPECT_EQ(controller.whichTextLibrary(), 4);
    panel->textOutlet()->setPlainText(QStringLiteral("arco"));
    const auto entry = RtfCodec::readRtfd(controller.textLibrary().entries[4]);
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->plainText(), "arco");
    panel->aboveOrBelow()->setChecked(true);
    EXPECT_EQ(controller.textLibrary().placements[4], TextLibrary::below);
    // Emptied, the entry is stored empty.
    panel->textOutlet()->clear();
    EXPECT_TRUE(controller.textLibrary().entries[4].empty());
    // Another entry shows its own text and placement.
    panel->whichTextLibrary()->setValue(1);
    EXPECT_TRUE(panel->textOutlet()->toPlainText().isEmpty());
    EXPECT_FALSE(panel->aboveOrBelow()->isChecked());
}

TEST(ShellFilesTest, TheMidiSetupShowsAndEditsTheMainScoresPercussionMap)
{
    Program program;
    ScoreWindow* window = program.app.newScore();
    program.app.windowBecameMain(window);
    ASSERT_TRUE(program.app.controller().togglePanel(ShellPanel::MidiSetup));
    auto* panel = qobject_cast<MidiSetupPanel*>(program.app.panels().panel(ShellPanel::MidiSetup));
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->percussionData(0)->value(), 81) << "the highest key on top";
    EXPECT_EQ(panel->percussionData(12)->value(), 60);
    EXPECT_EQ(panel->channelOutlet()->value(), 10);

    panel->percussionData(12)->setValue(35);
    EXPECT_EQ(window->score()->fields().percMap.data[0], 35);
    panel->channelOutlet()->setValue(9);
    EXPECT_EQ(window->score()->fields().percMap.channel, 9);

    // Another score becoming main shows its own map.
    ScoreWindow* other = program.app.newScore();
    program.app.windowBecameMain(other);
    EXPECT_EQ(panel->percussionData(12)->value(), 60);
    EXPECT_EQ(panel->channelOutlet()->value(), 10);
}

// The percussion map's staff: a pitch marked with its round button, a
// sound picked with the slider stored, named and sounded once.
TEST(ShellFilesTest, ThePercussionStaffMarksAPitchAndSoundsItsNewKey)
{
    Program program;
    ScoreWindow* window = program.app.newScore();
    program.app.windowBecameMain(window);
    ASSERT_TRUE(program.app.controller().togglePanel(ShellPanel::MidiSetup));
    auto* panel = qobject_cast<MidiSetupPanel*>(program.app.panels().panel(ShellPanel::MidiSetup));
    ASSERT_NE(panel, nullptr);
    std::vector<std::array<int, 4>> sounded;
    QObject::connect(panel, &MidiSetupPanel::percussionSounded, panel,
        [&sounded](int key, int bank, int channel, int device) { sounded.push_back({key, bank, channel, device}); });

    // Row 3 (E5, key 76) marked: its key shows, nothing sounds.
    panel->checkMatrix()->button(3)->click();
    EXPECT_EQ(panel->mapStaff().markedRow(), 3);
    EXPECT_EQ(panel->percussionSlider()->value(), 76);
    EXPECT_TRUE(sounded.empty());
    panel->percussionSlider()->setValue(38);
    EXPECT_EQ(panel->percussionData(3)->value(), 38);
    EXPECT_EQ(window->score()->fields().percMap.data[9], 38);
    EXPECT_EQ(panel->patchDisplay()->text(), QStringLiteral("Acoustic Snare"));
    ASSERT_EQ(sounded.size(), 1u);
    // A new score's map names no device entry it has (set 16385): entry 1,
    // sampler module 1, output device 2.
    EXPECT_EQ(sounded[0], (std::array<int, 4> {38, 0, 10, 2}));
    program.app.panels().panel(ShellPanel::MidiSetup)->show();
    QApplication::processEvents();
    const fs::path pictures = fs::path(TESSAREL_TEST_OUTPUT_DIR) / "panels";
    fs::create_directories(pictures);
    EXPECT_TRUE(panel->grab().save(QString::fromStdString((pictures / "percussion-map.png").string())));

    // A key typed into a row's field: stored there and sounded; unnamed keys say so.
    panel->percussionData(0)->setValue(90);
    ASSERT_EQ(sounded.size(), 2u);
    EXPECT_EQ(sounded[1][0], 90);
    EXPECT_EQ(panel->patchDisplay()->text(), QStringLiteral("undefined..."));
    EXPECT_EQ(panel->mapStaff().markedRow(), 3);
}

// Revert from the File menu: the file's score in a new window, the changed
// one closed without a question.
TEST(ShellFilesTest, RevertReplacesTheWindowOfTheChangedScore)
{
    Program program;
    ScoreWindow* window = program.app.newScore();
    ScoreView* old = window->score();
    const fs::path path = program.folder / "revert.qv";
    ASSERT_TRUE(program.app.documents().saveTessarel(*old, path));
    old->setDirty(true);
    QAction* revert = shellFilesMenuItem(*window, "File", "Revert to Saved");
    ASSERT_NE(revert, nullptr);
    revert->trigger();
    ASSERT_EQ(program.app.scoreWindows().size(), 1u);
    const ScoreView* reverted = program.app.scoreWindows().front()->score();
    ASSERT_NE(reverted, nullptr);
    EXPECT_EQ(reverted->scoreName(), path.string());
    EXPECT_FALSE(reverted->dirty());
    EXPECT_EQ(program.app.documents().documents().size(), 1u);
    EXPECT_TRUE(program.answers.alerts.empty());
}

TEST(ShellFilesTest, TheGridItemSwitchesEveryPageViewsGrid)
{
    Program program;
    ScoreWindow* window = program.app.newScore();
    ScoreWindow* second = program.app.newScore();
    QAction* grid = shellFilesMenuItem(*window, "Window", "Grid On");
    ASSERT_NE(grid, nullptr);
    grid->trigger();
    EXPECT_EQ(grid->text(), QStringLiteral("Grid Off"));
    EXPECT_TRUE(window->pageView()->gridOn());
    EXPECT_TRUE(second->pageView()->gridOn());
    grid->trigger();
    EXPECT_EQ(grid->text(), QStringLiteral("Grid On"));
    EXPECT_FALSE(second->pageView()->gridOn());
    // A window made later starts with the grid as it stands.
    grid->trigger();
    EXPECT_TRUE(program.app.newScore()->pageView()->gridOn());
}

// The wheel over the pages changes the tempo while the transport is shown,
// and scrolls otherwise.
TEST(ShellFilesTest, TheWheelTurnsTheTempoWhileTheTransportShows)
{
    Program program;
    ScoreWindow* window = program.app.newScore();
    ASSERT_TRUE(program.app.controller().togglePanel(ShellPanel::Transport));
    auto* transport = qobject_cast<TransportController*>(program.app.panels().panel(ShellPanel::Transport));
    ASSERT_NE(transport, nullptr);
    const float before = transport->controls().metronomeOutlet();
    const QPointF at(20.0, 20.0);
    QWheelEvent up(at, window->pageView()->mapToGlobal(at), QPoint(), QPoint(0, 240), Qt::NoButton, Qt::NoModifier,
        Qt::NoScrollPhase, false);
    QApplication::sendEvent(window->pageView(), &up);
    EXPECT_EQ(transport->controls().metronomeOutlet(), before + 2.0f);

    program.app.controller().togglePanel(ShellPanel::Transport);
    QWheelEvent again(at, window->pageView()->mapToGlobal(at), QPoint(), QPoint(0, 240), Qt::NoButton,
        Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(window->pageView(), &again);
    EXPECT_EQ(transport->controls().metronomeOutlet(), before + 2.0f) << "hidden: the wheel scrolls";
}

// A modifier held shows the cursor of the tool it selects; released, the
// score's own tool shows again. The tool mode does not change.
TEST(ShellFilesTest, HeldModifiersShowTheCursorOfTheirTool)
{
    Program program;
    ScoreWindow* window = program.app.newScore();
    program.app.windowBecameMain(window);
    window->score()->setWhatFlag(0);
    // A modifier key's event carries the modifiers held before it; Qt
    // answers those after it.
    struct Row {
        const char* name;
        QEvent::Type type;
        Qt::Key key;
        Qt::KeyboardModifiers before;
        ScoreView::PageCursor shown;
    };
    using Kind = ScoreView::PageCursor;
    const Row rows[] = {
        {"Ctrl down: place the cursor", QEvent::KeyPress, Qt::Key_Control, Qt::NoModifier, Kind::Move},
        {"Ctrl up: insert again", QEvent::KeyRelease, Qt::Key_Control, Qt::ControlModifier, Kind::Note},
        {"Alt down: select", QEvent::KeyPress, Qt::Key_Alt, Qt::NoModifier, Kind::Arrow},
        {"Ctrl down with Alt: quick scrawl", QEvent::KeyPress, Qt::Key_Control, Qt::AltModifier, Kind::Pencil},
        {"Alt up, Ctrl held", QEvent::KeyRelease, Qt::Key_Alt, Qt::ControlModifier | Qt::AltModifier, Kind::Move},
    };
    const ToolCursors& cursors = program.app.toolCursors();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        QKeyEvent event(row.type, row.key, row.before);
        QApplication::sendEvent(window->pageView(), &event);
        const QCursor expected = cursors.cursorFor(row.shown);
        EXPECT_EQ(window->pageView()->cursor().shape(), expected.shape());
        EXPECT_EQ(window->pageView()->cursor().hotSpot(), expected.hotSpot());
        EXPECT_EQ(window->pageView()->cursor().pixmap().toImage(), expected.pixmap().toImage());
        EXPECT_EQ(window->score()->whatFlag(), 0);
    }
}

// A window's autosave tick goes through the application: no copy with
// autosave off, a copy with it on.
TEST(ShellFilesTest, TheWindowsAutosaveFollowsThePreference)
{
    Program program;
    ScoreWindow* window = program.app.newScore();
    window->score()->copyTitle((program.folder / "ticking.qv").string());
    window->score()->setDirty(true);
    for (const bool enabled : {false, true}) {
        SCOPED_TRACE(enabled);
        program.store->setValue("AutoSaveEnabled", enabled ? "true" : "false");
        program.app.controller().getPreferences().loadFrom(*program.store);
        EXPECT_EQ(window->autosave(), enabled);
        EXPECT_EQ(fs::exists(Autosave::copyPath(*window->score())), enabled);
    }
    EXPECT_TRUE(program.answers.alerts.empty());
}

// The session ending without a chance to ask keeps the changed scores as
// autosave copies for the next start; with one, it is the quit's steps.
TEST(ShellFilesTest, TheSessionEndingRunsTheQuitSteps)
{
    {
        Program program;
        ScoreWindow* window = program.app.newScore();
        window->score()->copyTitle((program.folder / "unsaved.qv").string());
        window->score()->setDirty(true);
        EXPECT_TRUE(program.app.commitSession(false));
        const fs::path copy = Autosave::copyPath(*window->score());
        EXPECT_TRUE(fs::exists(copy)) << copy;
        EXPECT_EQ(program.app.scoreWindows().size(), 1u) << "left to the end of the process";
        EXPECT_EQ(WindowRestoration::read(*program.store).size(), 1u);
        EXPECT_TRUE(program.app.controller().restoreList().empty());
    }
    {
        Program program;
        program.app.newScore();
        program.app.newScore();
        EXPECT_TRUE(program.app.commitSession(true));
        EXPECT_TRUE(program.app.scoreWindows().empty());
        EXPECT_TRUE(program.answers.alerts.empty());
    }
}

}  // namespace shell_files_test
}  // namespace
}  // namespace tessarel
