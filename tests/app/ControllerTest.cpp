#include "app/Controller.h"
#include "editing/entry/Chooser.h"
#include "model/notes/LMNote.h"

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "app/DocumentController.h"
#include "document/score/ScoreView.h"
#include "model/pages/Page.h"
#include "model/pages/System.h"
#include "model/staves/LMStaff.h"
#include "editing/undo/Undoer.h"
#include "interaction/window/FileDialogs.h"
#include "platform/DefaultsStore.h"
#include "settings/SetupController.h"

namespace tessarel {
namespace {
namespace controller_test {

namespace fs = std::filesystem;

// The window side as a recorder: what the controller showed and asked.
struct RecordingHost : ShellHost {
    // Holds one text per window call, closing excepted, in order of arrival, so a single vector
    // comparison checks both which calls came and their sequence.
    std::vector<std::string> events;
    // Closings are kept apart as addresses, in the order asked for. The score itself is left
    // alone, so a test can still compare these pointers with the scores it holds.
    std::vector<ScoreView*> closed;
    // Filled by the test and read by the controller through scoreWindowScores(). Showing or
    // closing a score does not update it, so a test where a window opens or goes away has to
    // change the list itself.
    std::vector<ScoreView*> windows;

    std::vector<ScoreView*> scoreWindowScores() const override { return windows; }

    void showInfoPanel() override { events.push_back("info panel shown"); }
    // emplace_back builds the string in place; push_back would not accept a string_view, because
    // that conversion is explicit.
    void showLoadingText(std::string_view text) override { events.emplace_back(text); }
    void orderOutInfoPanel() override { events.push_back("info panel out"); }
    void showScoreWindow(ScoreView& score) override { events.push_back("shown " + score.scoreName()); }
    void enterCommand(ScoreView&, std::string_view text) override { events.push_back("command " + std::string(text)); }
    void activateMainWindow() override { events.push_back("main window key"); }
    void closeScoreWindow(ScoreView& score) override { closed.push_back(&score); }
};

// Panels that exist once shown; the order of showing is kept.
struct ScriptedPanels : PanelHost {
    // Existing and being visible are separate states: hiding a panel takes it out of visible but
    // leaves it here, as a window that is ordered out still exists.
    std::set<ShellPanel> made;
    std::set<ShellPanel> visible;
    // Repeats are kept: a panel shown twice stands here twice, which the two sets could not
    // reveal.
    std::vector<ShellPanel> shown;
    // Panels the program has no maker for.
    std::set<ShellPanel> missing;

    bool panelExists(ShellPanel panel) const override { return made.contains(panel); }
    bool isPanelVisible(ShellPanel panel) const override { return visible.contains(panel); }
    bool showPanel(ShellPanel panel) override
    {
        // The refusal comes before any set is touched, so a panel without a maker neither exists
        // nor is visible afterwards, and shown lists successful showings alone.
        if (missing.contains(panel))
            return false;
        made.insert(panel);
        visible.insert(panel);
        shown.push_back(panel);
        return true;
    }
    void hidePanel(ShellPanel panel) override { visible.erase(panel); }
};

// Plays the user at the dialogs. Queued answers are used up from the front, and an empty queue
// means the user cancelled, so a question the test did not expect stops the action instead of
// letting it go through.
struct ScriptedAnswers : FileDialogs {
    std::deque<SaveChoice> saveChoices;
    std::deque<std::optional<fs::path>> savePaths;
    // One fixed answer rather than a queue; quitQuestions tells how often it was given.
    QuitChoice quitChoice = QuitChoice::ReviewUnsaved;
    std::vector<std::string> asked;
    std::vector<std::string> alerts;
    int quitQuestions = 0;

    std::optional<fs::path> askSavePath(const std::string&, const std::string&, const std::string&, const fs::path&) override
    {
        // No path is the same as a cancelled save panel. A test that queues SaveChoice::Save but
        // no path therefore gets a failed save.
        if (savePaths.empty())
            return std::nullopt;
        auto path = savePaths.front();
        savePaths.pop_front();
        return path;
    }
    std::vector<fs::path> askOpenPaths(const fs::path&) override { return {}; }
    void showAlert(const std::string& text) override { alerts.push_back(text); }
    SaveChoice askSaveChanges(const std::string& name) override
    {
        // The name is noted before the answer is chosen, so asked also contains the question that
        // ended in Cancel.
        asked.push_back(name);
        if (saveChoices.empty())
            return SaveChoice::Cancel;
        const SaveChoice choice = saveChoices.front();
        saveChoices.pop_front();
        return choice;
    }
    QuitChoice askQuitUnsaved() override
    {
        ++quitQuestions;
        return quitChoice;
    }
};

// The member order matters: documents is built from references to controller and answers, so both
// must be declared before it. Members are destroyed in reverse, so documents also goes before the
// two objects it refers to.
struct Shell {
    Controller controller;
    ScriptedAnswers answers;
    DocumentController documents {controller, answers};
    RecordingHost host;
    ScriptedPanels panels;
    DefaultsStore store;

    Shell()
    {
        // The controller is given addresses of this object's own members, so a Shell has to stay
        // where it was built; a copy's controller would be tied to the first one's parts.
        controller.setShellHost(&host);
        controller.setPanelHost(&panels);
        controller.setDocuments(&documents);
        controller.setDefaultsStore(&store);
    }
    // Default set-up, shown through the host at once. Each call therefore adds a "shown ..."
    // event, which a test must clear or expect before comparing events.
    ScoreView& newScore() { return controller.createDocument(SetupController()); }
};

TEST(ControllerStartupTest, StagesRunOnceShowingTheElevenTextsInOrder)
{
    Shell shell;
    shell.controller.getPreferences().setOpenWindows(0);
    ASSERT_TRUE(shell.controller.finalInit());
    // Thirteen entries: the eleven loading texts between the showing and the ordering out of the
    // info panel. The comparison is exact, so a stage that is added, renamed or moved has to be
    // changed here too.
    const std::vector<std::string> expected {"info panel shown", "loading audio support...", "loading preferences...",
        "loading inspectors...", "creating editors...", "loading control views...", "starting playback...",
        "loading printer settings...", "loading other panels...", "loading libraries...", "positioning windows...",
        "startup complete...", "info panel out"};
    EXPECT_EQ(shell.host.events, expected);
    EXPECT_TRUE(shell.controller.initialized());
    EXPECT_TRUE(shell.controller.preferencesLoaded());
    EXPECT_FALSE(shell.controller.importFromIPad());

    // A second call replaces nothing and shows nothing.
    Drawer* drawer = &shell.controller.drawer();
    // Without clearing, the events of the first run would hide whether the second call added some.
    shell.host.events.clear();
    // Turned on between the two calls as a marker: a second run that set the start values again
    // would put it back to false.
    shell.controller.setImportFromIPad(true);
    EXPECT_FALSE(shell.controller.finalInit());
    EXPECT_TRUE(shell.host.events.empty());
    // The same address shows that the drawer was kept and not built anew, so references taken
    // after the first run still hold.
    EXPECT_EQ(&shell.controller.drawer(), drawer);
    EXPECT_TRUE(shell.controller.importFromIPad());
    // The preferences stage has run inside finalInit, so asking for it separately is refused as
    // well.
    EXPECT_FALSE(shell.controller.loadPreferences());
}

// The preferences come from the store at the preferences stage: the panels
// recorded there reopen in the positioning stage.
TEST(ControllerStartupTest, StagesReadTheStoreAndReopenItsPanels)
{
    Shell shell;
    Preferences written;
    written.setOpenWindows(16);
    // saveDefaults returns an optional that is empty on success. This has to hold before startup,
    // or the controller would find nothing in the store to reopen.
    ASSERT_FALSE(written.saveDefaults(shell.store).has_value());
    shell.controller.finalInit();
    // 16 is the command list's value in the open-windows mask, and its toolbar cell is 5. Both are
    // checked because reopening must light the cell as well as show the panel.
    EXPECT_EQ(shell.panels.shown, std::vector<ShellPanel> {ShellPanel::CommandList});
    EXPECT_EQ(shell.controller.toolbarCell(5), 1);
}

TEST(ControllerActivationTest, WithBackgroundMidiTheLastScoreWindowStaysMainWhileAway)
{
    Shell shell;
    ScoreView& first = shell.newScore();
    ScoreView& second = shell.newScore();
    // The host does not learn of new scores by itself. The order counts here: second, at the end
    // of the list, is the one kept when the program goes to the background.
    shell.host.windows = {&first, &second};
    shell.controller.setMainWindowScore(&first);
    int keyboardStarts = 0;
    shell.controller.setKeyboardPlayerStarter([&keyboardStarts] { ++keyboardStarts; });
    EXPECT_EQ(shell.controller.lastScore(), &first);
    EXPECT_EQ(shell.controller.scoreOrBackgroundScore(), &first);

    // Background MIDI off: nothing is kept.
    shell.controller.getPreferences().setReceiveMidiInBackground(false);
    // The preference is read when the program resigns, so switching it between calls changes the
    // outcome of the next one.
    shell.controller.applicationDidResignActive();
    EXPECT_FALSE(shell.controller.runningInBackground());
    EXPECT_EQ(shell.controller.getBackgroundScore(), nullptr);

    shell.controller.getPreferences().setReceiveMidiInBackground(true);
    shell.controller.setMainWindowScore(nullptr);  // another program's window is in front
    shell.controller.applicationDidResignActive();
    EXPECT_TRUE(shell.controller.runningInBackground());
    // With no main window score the kept one is second, although first was main before. Both
    // lookups give it while in the background.
    EXPECT_EQ(shell.controller.scoreOrBackgroundScore(), &second);
    EXPECT_EQ(shell.controller.scoreView(), &second);

    shell.controller.applicationDidBecomeActive();
    EXPECT_FALSE(shell.controller.runningInBackground());
    EXPECT_EQ(shell.controller.getBackgroundScore(), nullptr);
    // Back in front, the background score is dropped and this lookup finds first again, even
    // though the main window score is still null.
    EXPECT_EQ(shell.controller.scoreOrBackgroundScore(), &first);
    EXPECT_EQ(keyboardStarts, 1) << "MIDI input mode 0 starts the keyboard player";
    // Any start beyond the first would come from the next activation, so the count staying at 1
    // shows that MIDI mode 1 leaves the keyboard player alone.
    shell.controller.setMidiProc(1);
    shell.controller.applicationDidBecomeActive();
    EXPECT_EQ(keyboardStarts, 1);

    // The background score's window closes while away: it is dropped at once.
    shell.controller.applicationDidResignActive();
    // forgetScore must clear the background pointer too, or later lookups would return a score
    // whose window is gone.
    shell.controller.forgetScore(&second);
    shell.host.windows = {&first};
    EXPECT_EQ(shell.controller.getBackgroundScore(), nullptr);
    EXPECT_EQ(shell.controller.scoreOrBackgroundScore(), &first);
    // The two lookups part here: scoreView answers with the background score or nothing while
    // away, whereas scoreOrBackgroundScore still falls back to a score that has a window.
    EXPECT_EQ(shell.controller.scoreView(), nullptr);
}

TEST(ControllerActivationTest, WhileAScorePlaysActivationChangesNothing)
{
    Shell shell;
    ScoreView& first = shell.newScore();
    ScoreView& second = shell.newScore();
    shell.host.windows = {&first, &second};
    shell.controller.getPreferences().setReceiveMidiInBackground(true);
    int keyboardStarts = 0;
    shell.controller.setKeyboardPlayerStarter([&keyboardStarts] { ++keyboardStarts; });
    // Playback blocks both directions. First it is on while resigning, so no background state
    // begins; further down it is on while returning, so the state already begun does not end.
    shell.controller.setPlayingScore(&first);
    shell.controller.applicationDidResignActive();
    EXPECT_FALSE(shell.controller.runningInBackground());
    EXPECT_EQ(shell.controller.getBackgroundScore(), nullptr);
    shell.controller.setPlayingScore(nullptr);
    shell.controller.applicationDidResignActive();
    // A different score plays than before, and the program is already away. That any score plays
    // is enough to hold the state.
    shell.controller.setPlayingScore(&second);
    shell.controller.applicationDidBecomeActive();
    EXPECT_TRUE(shell.controller.runningInBackground()) << "kept until playback ends";
    EXPECT_EQ(keyboardStarts, 0);
    // No score window: nothing to keep and nothing to answer.
    shell.controller.setPlayingScore(nullptr);
    // With playback over, this activation ends the background state, so the following resignation
    // starts from the foreground with an empty window list.
    shell.controller.applicationDidBecomeActive();
    shell.host.windows.clear();
    shell.controller.applicationDidResignActive();
    EXPECT_EQ(shell.controller.scoreOrBackgroundScore(), nullptr);
}

TEST(ControllerActivationTest, QuarterToneButtonsAndPreferenceQueries)
{
    Shell shell;
    // Asked before a score exists, so the button has to answer false instead of reaching for a
    // note.
    EXPECT_FALSE(shell.controller.doQuarterSharpNatural(1)) << "no main score";
    ScoreView& score = shell.newScore();
    shell.controller.setMainWindowScore(&score);
    Chooser chooser;
    Chooser::NoteData data;
    data.keyNote = 60;
    data.duration = 1.0f;
    auto note = chooser.createNoteFromDataInScore(data, score);
    ASSERT_NE(note, nullptr);
    Chooser::insertNewNote(note, score);
    // The buttons work on the edit list of the main score. Inserting the note is not enough; it
    // must also be selected for the calls below to change it.
    score.setEditList({note});
    // Taken before the refused tags are tried, so the check after the loop shows that they left
    // the accidental untouched and did not merely return false.
    const int32_t plain = note->accidental();
    for (const int32_t tag : {0, 2, -2})
        EXPECT_FALSE(shell.controller.doQuarterSharpNatural(tag)) << tag;
    EXPECT_EQ(note->accidental(), plain);
    // Just the tags 1 and -1 are accepted: 1 gives accidental 8 and -1 gives 9. The second
    // replaces the first on the same note, so the buttons do not add up.
    EXPECT_TRUE(shell.controller.doQuarterSharpNatural(1));
    EXPECT_EQ(note->accidental(), 8);
    EXPECT_TRUE(shell.controller.doQuarterSharpNatural(-1));
    EXPECT_EQ(note->accidental(), 9);
    // These three answers must match the preferences object itself, so the controller may not keep
    // values of its own that could drift from it.
    const Preferences& preferences = shell.controller.getPreferences();
    EXPECT_EQ(shell.controller.shouldAlignDynamics(), preferences.shouldAlignDynamics());
    EXPECT_EQ(shell.controller.dynamicSteps(), preferences.dynamicSteps());
    EXPECT_EQ(shell.controller.shouldMoveToGraphicNotes(), preferences.shouldMoveToGraphicNotes());
}

TEST(ControllerMainScoreTest, AnsweredFromTheMainWindowOrTheBackgroundScore)
{
    Shell shell;
    ScoreView& first = shell.newScore();
    ScoreView& second = shell.newScore();
    // A panel is main: no main score, no undo list, and undo does nothing.
    shell.controller.setMainWindowScore(nullptr);
    EXPECT_EQ(shell.controller.scoreView(), nullptr);
    EXPECT_EQ(shell.controller.undoer(), nullptr);
    // No expectation follows: the call passes if it returns without an undo list to work on.
    shell.controller.undo();
    // In the background a panel being main does not matter: the background score is main.
    shell.controller.setRunningInBackground(true);
    // The background flag switches the source of the answer even when that source is empty, so
    // there is no falling back to the main window here.
    EXPECT_EQ(shell.controller.scoreView(), nullptr) << "no background score set";
    shell.controller.setBackgroundScore(&first);
    EXPECT_EQ(shell.controller.scoreView(), &first);
    shell.controller.setRunningInBackground(false);
    shell.controller.setMainWindowScore(&second);
    EXPECT_EQ(shell.controller.scoreView(), &second);
    EXPECT_EQ(shell.controller.undoer(), &second.undoer());
    // Forgetting the main score empties the answer rather than moving on to first, which is still
    // open.
    shell.controller.forgetScore(&second);
    EXPECT_EQ(shell.controller.scoreView(), nullptr);
}

TEST(ControllerCreationTest, NewScoresTakeConsecutiveNumbersAndComeOnScreen)
{
    Shell shell;
    ScoreView& first = shell.newScore();
    ScoreView& second = shell.newScore();
    EXPECT_EQ(first.scoreName(), "Untitled-1");
    EXPECT_EQ(second.scoreName(), "Untitled-2");
    EXPECT_EQ(shell.host.events, (std::vector<std::string> {"shown Untitled-1", "shown Untitled-2"}));
    EXPECT_FALSE(first.dirty());

    // A part is counted but not shown, and has no pages yet.
    ScoreView& part = shell.controller.createPartDocument(500.0f, 700.0f);
    // The part uses up number 3 although it is not shown, and for that reason the next score is
    // named Untitled-4 and not Untitled-3.
    EXPECT_EQ(shell.controller.docNumber(), 3);
    EXPECT_EQ(shell.host.events.size(), 2u);
    EXPECT_EQ(part.docRect().width, 500.0);

    ScoreView& lumora = shell.controller.createLMDocument(SetupController());
    EXPECT_EQ(lumora.scoreName(), "Untitled-4");
    EXPECT_FALSE(lumora.spatialScore());
}

// A new score of two pages of six short systems: the first page, full, has its
// systems spread down to its bottom margin (or as far as the widest gap a page
// opens allows), the last keeps the spacing the set-up gave.
TEST(ControllerCreationTest, ANewScoresFullPagesAreFilledDownToTheirBottomMargin)
{
    Shell shell;
    SetupController six;
    six.setPages(2);
    six.setSystemsPerPage(6);
    six.setStavesPerSystem(1);
    // Three empty measures take less than half the line at their own
    // spacing; the last system, like the ones above it, still fills the line.
    six.setMeasuresPerSystem(3);
    ScoreView& score = shell.controller.createDocument(six);
    // Asserted, not expected, because the code below reads the front and back page and needs them
    // to be different ones.
    ASSERT_EQ(score.pageList().size(), 2u);
    // Measures from the bottom of one system to the top of the next. Heights grow upwards, so the
    // upper system's value is the larger and a gap is positive. Six systems give five gaps.
    const auto gapsOf = [](const Page& page) {
        std::vector<float> gaps;
        const auto& systems = page.systemList();
        for (std::size_t i = 1; i < systems.size(); ++i)
            gaps.push_back(systems[i - 1]->bottomStaff()->bottom() - systems[i]->topStaff()->top());
        return gaps;
    };
    const Page& full = *score.pageList().front();
    const Page& last = *score.pageList().back();
    ASSERT_EQ(full.systemList().size(), 6u);
    ASSERT_EQ(last.systemList().size(), 6u);
    const float space = full.systemList().front()->topStaff()->staffLine();
    // The last page serves as the yardstick: it keeps the spacing of the set-up, so the widening
    // of the full page can be measured without fixed numbers.
    const std::vector<float> built = gapsOf(last);
    const std::vector<float> spread = gapsOf(full);
    const float bottomMargin = score.scoreSetup().cBlock.bMargin;
    // What is left between the lowest staff and the margin; 0 means the page is filled exactly.
    const float below = full.systemList().back()->bottomStaff()->bottom() - bottomMargin;
    for (std::size_t i = 0; i < spread.size(); ++i) {
        // Both vectors have five entries because each page was asserted to hold six systems, so
        // the same index is valid in both. Every gap has to grow by more than one staff space, so
        // spreading only some of them fails.
        EXPECT_GT(spread[i], built[i] + space) << "gap " << i;
        EXPECT_LE(spread[i], 15.0f * space + 0.5f) << "gap " << i;
    }
    // Down to the margin, unless every gap is already as wide as a page opens one.
    if (spread.front() < 15.0f * space - 0.5f) {
        EXPECT_NEAR(below, 0.0f, 1.0f);
    }
    // The last page's gaps are all alike, as the set-up built them.
    for (const float gap : built)
        EXPECT_NEAR(gap, built.front(), 0.5f);
    const System& end = *last.systemList().back();
    // The end of the very last line is compared with that of the very first. If the last system
    // kept its natural width, its final barline would lie well to the left.
    EXPECT_NEAR(end.lastBarline(), full.systemList().front()->lastBarline(), 0.5f);
}

TEST(ControllerCreationTest, NewCopiesTheMainScoresSetupOrShowsTheDefault)
{
    Shell shell;
    SetupController wide;
    wide.setPageSize(842.0f, 595.0f);
    ScoreView& landscape = shell.controller.createDocument(wide);

    SetupController dialog;
    // A size that is neither the default nor the open score's, so the values read afterwards can
    // only have come from newDocument.
    dialog.setPageSize(300.0f, 300.0f);
    shell.controller.newDocument(dialog);
    EXPECT_EQ(dialog.pageWidth(), 612.0f) << "no main score: the default set-up";
    EXPECT_EQ(dialog.pageHeight(), 792.0f);

    // The open score's set-up, its page shown as the dialog's page rule gives it
    // (whole quarter inches at the score's print size).
    shell.controller.setMainWindowScore(&landscape);
    shell.controller.newDocument(dialog);
    // Both results are multiples of 18 points, a quarter inch: 46 x 18 = 828 and 33 x 18 = 594,
    // the nearest multiples below 842 and 595.
    EXPECT_EQ(dialog.pageWidth(), 828.0f);
    EXPECT_EQ(dialog.pageHeight(), 594.0f);
}

TEST(ControllerCreationTest, SavingANewScoreWhereNoFileCanBeWrittenSaysWhy)
{
    Shell shell;
    const fs::path nowhere = "/nonexistent-folder-of-tessarel/score.qv";
    // A failed save still returns the new score. The document stays open without a path, so the
    // user's work is not lost and can be saved elsewhere.
    ScoreView& score = shell.controller.createDocumentAndSave(nowhere, 3);
    ASSERT_EQ(shell.answers.alerts.size(), 1u);
    EXPECT_NE(shell.answers.alerts[0].find(nowhere.string()), std::string::npos) << shell.answers.alerts[0];
    EXPECT_NE(shell.answers.alerts[0].find("write-protected"), std::string::npos);
    EXPECT_FALSE(score.hasPath()) << "unsaved";
    EXPECT_NE(shell.documents.documentOf(&score), nullptr) << "still open";

    const fs::path folder = fs::path(TESSAREL_TEST_OUTPUT_DIR) / "controller-save";
    fs::create_directories(folder);
    // A file left by an earlier run would make the exists check pass without anything being
    // written.
    fs::remove(folder / "three.qv");
    ScoreView& saved = shell.controller.createDocumentAndSave(folder / "three.qv", 3);
    EXPECT_TRUE(fs::exists(folder / "three.qv"));
    EXPECT_TRUE(saved.hasPath());
    // Still the one alert from the failed save, so the successful one was silent.
    EXPECT_EQ(shell.answers.alerts.size(), 1u);
}

// Sizes are typed text times points per unit, for example 21 x 28.346457 = 595.2756. The limit of
// 72 points is inclusive: "1" inch passes and "0.99", 71.28 points, does not. Blanks around a
// number are allowed, but other trailing text, an empty field, "nan" and a huge number are
// refused.
TEST(ControllerDocSizeTest, FieldsAreReadAsAPageOfAtLeastAnInch)
{
    struct Row {
        const char* width;
        const char* height;
        double pointsPerUnit;
        bool accepted;
        float widthPoints;
        float heightPoints;
    };
    const Row rows[] = {
        {"8.5", "11", 72.0, true, 612.0f, 792.0f},
        {" 21 ", "29.7", 28.346457, true, 595.2756f, 841.8898f},
        {"1", "1", 72.0, true, 72.0f, 72.0f},
        {"0.99", "11", 72.0, false, 0, 0},
        {"8.5", "-11", 72.0, false, 0, 0},
        {"8.5in", "11", 72.0, false, 0, 0},
        {"", "11", 72.0, false, 0, 0},
        {"nan", "11", 72.0, false, 0, 0},
        {"8.5", "1e30", 72.0, false, 0, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.width) + " x " + row.height);
        std::string reason;
        // The reason is written for a refused size, so a caller can show it; its wording is left
        // open here and only its presence is checked.
        const auto size = Controller::readDocSize(row.width, row.height, row.pointsPerUnit, &reason);
        EXPECT_EQ(size.has_value(), row.accepted);
        if (size) {
            EXPECT_NEAR(size->width, row.widthPoints, 0.01);
            EXPECT_NEAR(size->height, row.heightPoints, 0.01);
        } else {
            EXPECT_FALSE(reason.empty());
        }
    }
}

// The window around a new page keeps its top edge and stays inside the free
// area of the screen.
TEST(ControllerDocSizeTest, WindowFitsTheNewPageInsideTheFreeArea)
{
    // The free area starts at y 27 and ends at 27 + 741 = 768, with y growing downwards, so a
    // window's y is its top edge.
    const Controller::Frame screen {0, 27, 1366, 741};
    struct Row {
        const char* name;
        Controller::Frame frame;
        Controller::PageSize page;
        Controller::Frame fitted;
    };
    const Row rows[] = {
        {"small page in a big window", {100, 50, 720, 700}, {400, 500}, {104, 50, 424, 524}},
        {"letter page taller than the window", {100, 50, 720, 600}, {612, 792}, {104, 50, 636, 630}},
        {"window near the bottom", {100, 400, 720, 600}, {612, 792}, {104, 400, 636, 368}},
        {"window near the right edge", {1000, 50, 720, 600}, {612, 792}, {1004, 50, 362, 630}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The left edge moves in by 4 and the page gets 24 points more each way: 400 x 500 becomes
        // 424 x 524. Then limits apply. From y 400 only 768 - 400 = 368 points remain below, and
        // from x 1004 only 1366 - 1004 = 362 to the right. A letter page would need 816 in height
        // but is held to 630, even where more room remains.
        const Controller::Frame fitted = Controller::fitWindowToPage(row.frame, row.page, screen);
        EXPECT_EQ(fitted, row.fitted) << fitted.x << "," << fitted.y << " " << fitted.width << "x" << fitted.height;
        EXPECT_LE(fitted.x + fitted.width, screen.x + screen.width);
        EXPECT_LE(fitted.y + fitted.height, screen.y + screen.height);
    }
}

TEST(ControllerControlsTest, ControlsFollowTheScoreGiven)
{
    Shell shell;
    // Without a score there is no set of values at all, instead of one filled with defaults.
    EXPECT_FALSE(shell.controller.updateControls(nullptr).has_value());
    ScoreView& edited = shell.newScore();
    ScoreView& fresh = shell.newScore();
    // Gives this score something to undo while the other has nothing, so values taken from the
    // wrong score would show up. No main score is set: the argument alone decides.
    edited.undoer().setUndoType(1);
    fresh.setCurrentImageSize(0.0f);

    const auto editedControls = shell.controller.updateControls(&edited);
    ASSERT_TRUE(editedControls);
    EXPECT_TRUE(editedControls->canUndo);
    EXPECT_FALSE(editedControls->canRedo);
    EXPECT_EQ(editedControls->imageSize, 24) << "the default size";
    // Undoing the single step moves it to the redo side, which the next call must report; the
    // values are worked out afresh each time.
    edited.undoer().undoLast();
    EXPECT_TRUE(shell.controller.updateControls(&edited)->canRedo);

    const auto freshControls = shell.controller.updateControls(&fresh);
    EXPECT_FALSE(freshControls->canUndo);
    EXPECT_FALSE(freshControls->canRedo);
    EXPECT_EQ(freshControls->imageSize, 24) << "size 0 shows 24";
    fresh.setCurrentImageSize(36.0f);
    EXPECT_EQ(shell.controller.updateControls(&fresh)->imageSize, 36);

    shell.controller.setHotButton(-1);
    EXPECT_EQ(shell.controller.updateControls(&fresh)->hotButton, -1);
    shell.controller.setHotButton(2);
    EXPECT_EQ(shell.controller.updateControls(&fresh)->hotButton, 2);
}

TEST(ControllerToggleTest, ClosingAPanelClearsItsCell)
{
    Shell shell;
    for (ShellPanel panel : {ShellPanel::MidiSetup, ShellPanel::MidiRecorder, ShellPanel::DocSize})
        ASSERT_TRUE(shell.controller.togglePanel(panel));
    EXPECT_EQ(shell.controller.toolbarCell(3), 1);
    EXPECT_EQ(shell.controller.toolbarCell(14), 1);
    EXPECT_EQ(shell.controller.toolbarCell(16), 1);
    // Reports a closing that the window side has already begun. It clears the cell without asking
    // the panel host to hide anything.
    shell.controller.windowWillClose(ShellPanel::MidiSetup);
    EXPECT_EQ(shell.controller.toolbarCell(3), 0);
    shell.controller.windowWillClose(ShellPanel::MidiRecorder);
    EXPECT_EQ(shell.controller.toolbarCell(14), 0);
    // The font panel has a different closing effect: it resets the chosen new font to 0.
    shell.controller.setNewFont(3);
    shell.controller.windowWillClose(ShellPanel::FontPanel);
    EXPECT_EQ(shell.controller.newFont(), 0);
    EXPECT_EQ(shell.controller.toolbarCell(16), 1) << "the font panel clears no cell";

    // A second toggle orders the panel out and clears its cell.
    EXPECT_TRUE(shell.controller.togglePanel(ShellPanel::DocSize));
    EXPECT_EQ(shell.controller.toolbarCell(16), 0);
    EXPECT_FALSE(shell.panels.isPanelVisible(ShellPanel::DocSize));
    // A panel the program has no maker for leaves its cell off.
    shell.panels.missing.insert(ShellPanel::PanicPanel);
    EXPECT_FALSE(shell.controller.togglePanel(ShellPanel::PanicPanel));
    EXPECT_EQ(shell.controller.toolbarCell(12), 0);
    // Cell numbers outside the toolbar read as off, on both sides of the range, so callers need no
    // check of their own.
    EXPECT_EQ(shell.controller.toolbarCell(-1), 0);
    EXPECT_EQ(shell.controller.toolbarCell(21), 0);
}

TEST(ControllerToggleTest, OpeningThePreferencesPutsTheScoreInInsertMode)
{
    Shell shell;
    ScoreView& score = shell.newScore();
    shell.controller.setMainWindowScore(&score);
    // A mode other than 0, so that the change to insert mode can be seen. It is set again before
    // the second call, which closes the panel.
    score.setWhatFlag(2);
    ASSERT_TRUE(shell.controller.prefsPanel());
    EXPECT_EQ(score.whatFlag(), 0);
    EXPECT_EQ(shell.controller.toolbarCell(4), 1);
    score.setWhatFlag(2);
    shell.controller.prefsPanel();
    EXPECT_EQ(score.whatFlag(), 2) << "closing leaves the mode";
    EXPECT_EQ(shell.controller.toolbarCell(4), 0);
}

TEST(ControllerCommandListTest, TagsEnterTheirTypedCommand)
{
    EXPECT_EQ(Controller::commandText(0), "d");
    EXPECT_EQ(Controller::commandText(44), "$");
    EXPECT_EQ(Controller::commandText(87), "+");
    EXPECT_EQ(Controller::commandText(95), ".|.");
    // The table ends at tag 95, so 96 is the first one past it. Empty text is how an unknown tag
    // is told apart from a command.
    EXPECT_EQ(Controller::commandText(96), "");
    EXPECT_EQ(Controller::commandText(-1), "");

    Shell shell;
    ScoreView& score = shell.newScore();
    shell.controller.setMainWindowScore(&score);
    shell.controller.showCommandList();
    // Drops the event of the score coming on screen, so the comparison below covers the command
    // alone.
    shell.host.events.clear();
    score.setWhatFlag(2);
    // The command has to be entered before the main window takes the keys, and entering it puts
    // the score in insert mode. The second argument says whether the list hides; false leaves it
    // up.
    EXPECT_TRUE(shell.controller.passCommand(44, false));
    EXPECT_EQ(shell.host.events, (std::vector<std::string> {"command $", "main window key"}));
    EXPECT_EQ(score.whatFlag(), 0);
    EXPECT_TRUE(shell.panels.isPanelVisible(ShellPanel::CommandList));

    // Outside the table nothing is entered, but the list still hides and the score takes the keys.
    for (int tag : {-1, -96, 96, 1000}) {
        SCOPED_TRACE(tag);
        shell.host.events.clear();
        score.setWhatFlag(2);
        EXPECT_FALSE(shell.controller.passCommand(tag, true));
        EXPECT_EQ(shell.host.events, std::vector<std::string> {"main window key"});
        EXPECT_EQ(score.whatFlag(), 2);
        EXPECT_FALSE(shell.panels.isPanelVisible(ShellPanel::CommandList));
    }
    // Ordering the list out does not clear its cell: only its closing does.
    EXPECT_EQ(shell.controller.toolbarCell(5), 1);
}

TEST(ControllerOpenWindowsTest, MasksReopenTheirPanelsLargestFirst)
{
    using P = ShellPanel;
    struct Row {
        int32_t mask;
        std::vector<ShellPanel> reopened;
    };
    const std::vector<Row> rows {
        {6140, {P::MidiRecorder, P::Overview}},
        {6144, {P::MidiRecorder, P::Overview}},
        {2, {P::LyricPanel}},
        {4, {}},
        {131072, {P::ColourPanel}},
        {1, {P::Keyboard}},
        {0, {}},
        {8 + 16 + 524288, {P::ImageLibrary, P::CommandList, P::Preferences}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.mask);
        // A new shell for each row, because panels shown for one mask would otherwise still be in
        // the record for the next.
        Shell shell;
        shell.controller.getPreferences().setOpenWindows(row.mask);
        EXPECT_EQ(shell.controller.loadOpenWindows(), row.reopened);
        EXPECT_EQ(shell.panels.shown, row.reopened);
    }
}

// What is written at quit reopens the same panels at the next start.
TEST(ControllerOpenWindowsTest, TheMaskWrittenAtQuitReopensTheSamePanels)
{
    using P = ShellPanel;
    Shell before;
    for (P panel : {P::LyricPanel, P::MidiRecorder, P::Overview, P::Keyboard})
        before.panels.showPanel(panel);
    // Shown and then hidden, this panel still exists but is not visible. It must add nothing to
    // the mask, so visibility is what counts at quit.
    before.panels.showPanel(P::GmnPanel);
    before.panels.hidePanel(P::GmnPanel);
    EXPECT_EQ(before.controller.calcOpenWindows(), 2 + 4092 + 2048 + 1);
    // The sum, 6143, is both returned and stored in the preferences; a later start reads the
    // stored one.
    EXPECT_EQ(before.controller.getPreferences().openWindows(), 2 + 4092 + 2048 + 1);

    Shell after;
    after.controller.getPreferences().setOpenWindows(before.controller.getPreferences().openWindows());
    // Reopening goes by value and not by the order of showing: 6143 - 4092 - 2048 - 2 - 1 = 0, so
    // the recorder comes first and the keyboard last.
    EXPECT_EQ(after.controller.loadOpenWindows(), (std::vector<P> {P::MidiRecorder, P::Overview, P::LyricPanel, P::Keyboard}));
}

// Bit n of a mask stands for pane n, so 128 lists pane 7. Folding applies to listed panes alone:
// with views 1 and folded 3, pane 1 is marked as folded but not listed, and only pane 0 folds. A
// mask of -1 sets every bit, of which the eight panes take the lowest.
TEST(ControllerInspectorTest, PaneMasksShowAndFoldThePanes)
{
    struct Row {
        const char* name;
        int32_t views;
        int32_t folded;
        std::vector<int> shown;
        std::vector<int> foldedPanes;
    };
    const Row rows[] = {
        {"all masks 0", 0, 0, {}, {}},
        {"performance pane alone", 128, 0, {7}, {}},
        {"folding only shown panes", 1, 3, {0}, {0}},
        {"every bit", -1, -1, {0, 1, 2, 3, 4, 5, 6, 7}, {0, 1, 2, 3, 4, 5, 6, 7}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Shell shell;
        Preferences& preferences = shell.controller.getPreferences();
        preferences.setControlPanelViews(row.views);
        // Despite its name, the "Visible" preference holds the folded panes; the "Views" one says
        // which are listed.
        preferences.setControlPanelVisible(row.folded);
        preferences.setEditPanelViews(row.views);
        preferences.setEditPanelVisible(row.folded);
        shell.controller.setupControlView();
        for (InspectorPanes* panes : {&shell.controller.controlInspectorView(), &shell.controller.editInspectorView()}) {
            std::vector<int> shown;
            std::vector<int> folded;
            for (int index = 0; index < panes->paneCount(); ++index) {
                if (panes->isListed(index))
                    shown.push_back(index);
                if (panes->isFolded(index))
                    folded.push_back(index);
            }
            EXPECT_EQ(shown, row.shown);
            EXPECT_EQ(folded, row.foldedPanes);
        }
    }
}

TEST(ControllerInspectorTest, PanesAreRecordedBackIntoTheMasks)
{
    Shell shell;
    // Panes 7 and 2 give 128 + 4 = 132. Only pane 2 is folded, so the second mask is 4. The edit
    // inspector gets different panes, so mixing up the two would be noticed.
    shell.controller.controlInspectorView().setListed(7, true);
    shell.controller.controlInspectorView().setListed(2, true);
    shell.controller.controlInspectorView().setFolded(2, true);
    shell.controller.editInspectorView().setListed(0, true);
    shell.controller.calcControlViews();
    const Preferences& preferences = shell.controller.getPreferences();
    EXPECT_EQ(preferences.controlPanelViews(), 128 + 4);
    EXPECT_EQ(preferences.controlPanelVisible(), 4);
    EXPECT_EQ(preferences.editPanelViews(), 1);
    EXPECT_EQ(preferences.editPanelVisible(), 0);
}

// Opens a number of scores that are all changed or all unchanged. The list is handed to the quit
// calls directly, in window order, and is separate from the host's own list.
struct QuitShell : Shell {
    std::vector<ScoreView*> windows;
    explicit QuitShell(int count, bool changed)
    {
        for (int index = 0; index < count; ++index) {
            ScoreView& score = newScore();
            // Set either way, so a count of unchanged scores does not depend on the state creation
            // leaves behind.
            score.setDirty(changed);
            windows.push_back(&score);
        }
    }
};

TEST(ControllerQuitTest, NoChangedScoreClosesAllWithoutAsking)
{
    QuitShell shell(3, false);
    EXPECT_EQ(shell.controller.applicationShouldTerminate(shell.windows), Controller::TerminateReply::Now);
    EXPECT_EQ(shell.answers.quitQuestions, 0);
    EXPECT_TRUE(shell.answers.asked.empty());
    // Last to first in the window list.
    EXPECT_EQ(shell.host.closed, (std::vector<ScoreView*> {shell.windows[2], shell.windows[1], shell.windows[0]}));
}

TEST(ControllerQuitTest, ReviewAsksInWindowOrderAndCancelKeepsTheRestOpen)
{
    QuitShell shell(3, true);
    // Two answers for three scores: the first closes unsaved, the second cancels. The third must
    // not be asked about or closed, and the first stays closed.
    shell.answers.saveChoices = {FileDialogs::SaveChoice::DontSave, FileDialogs::SaveChoice::Cancel};
    EXPECT_EQ(shell.controller.applicationShouldTerminate(shell.windows), Controller::TerminateReply::Cancel);
    EXPECT_EQ(shell.answers.quitQuestions, 1);
    EXPECT_EQ(shell.answers.asked, (std::vector<std::string> {"Untitled-1", "Untitled-2"}));
    EXPECT_EQ(shell.host.closed, std::vector<ScoreView*> {shell.windows[0]});
}

TEST(ControllerQuitTest, ReviewClosesTheUnchangedFirstAndAFailedSaveStops)
{
    QuitShell shell(3, true);
    // One unchanged score in the middle shows that unchanged ones are closed ahead of the
    // questions, whatever their place in the list.
    shell.windows[1]->setDirty(false);
    // Save of the first: its panel is cancelled, so the save fails and the quit stops.
    shell.answers.saveChoices = {FileDialogs::SaveChoice::Save};
    EXPECT_EQ(shell.controller.shouldTerminate(shell.windows), Controller::TerminateReply::Cancel);
    EXPECT_EQ(shell.host.closed, std::vector<ScoreView*> {shell.windows[1]});
    EXPECT_EQ(shell.answers.asked, std::vector<std::string> {"Untitled-1"});
}

TEST(ControllerQuitTest, QuitAnywayClosesEveryScoreAndCancelNone)
{
    QuitShell anyway(2, true);
    anyway.answers.quitChoice = FileDialogs::QuitChoice::QuitAnyway;
    EXPECT_EQ(anyway.controller.shouldTerminate(anyway.windows), Controller::TerminateReply::Now);
    // Both changed scores close and the per-score question is skipped, as the one general answer
    // covers them.
    EXPECT_EQ(anyway.host.closed.size(), 2u);
    EXPECT_TRUE(anyway.answers.asked.empty());

    QuitShell cancelled(2, true);
    cancelled.answers.quitChoice = FileDialogs::QuitChoice::Cancel;
    // Gives the mask something to record. The open panels are noted by applicationShouldTerminate
    // before the answer is known, so the stored value is 2048 even when quitting is called off.
    cancelled.panels.showPanel(ShellPanel::Overview);
    EXPECT_EQ(cancelled.controller.applicationShouldTerminate(cancelled.windows), Controller::TerminateReply::Cancel);
    EXPECT_TRUE(cancelled.host.closed.empty());
    EXPECT_EQ(cancelled.controller.getPreferences().openWindows(), 2048) << "recorded although cancelled";
}

TEST(ControllerQuitTest, ClosingAChangedWindowAsksFirst)
{
    Shell shell;
    ScoreView& score = shell.newScore();
    score.setDirty(true);
    shell.controller.setMainWindowScore(&score);
    // One answer for each closing attempt below, used in this order.
    shell.answers.saveChoices = {FileDialogs::SaveChoice::Cancel, FileDialogs::SaveChoice::DontSave};
    EXPECT_FALSE(shell.controller.windowShouldClose(score));
    // A cancelled closing leaves the score changed and main, so the user can carry on as before.
    EXPECT_TRUE(score.dirty());
    EXPECT_EQ(shell.controller.scoreView(), &score);
    EXPECT_TRUE(shell.controller.windowShouldClose(score));
    // Once closing is agreed to, the controller lets go of the score at once, before its window is
    // gone.
    EXPECT_EQ(shell.controller.scoreView(), nullptr);
}

}  // namespace controller_test
}  // namespace
}  // namespace tessarel

namespace tessarel {
namespace {

// The cursor depends on the keys and the current mode together. Command on top of mode 2 gives 1,
// with or without option. Command and option together give 20 in modes 0 and 7, option alone in
// mode 0 gives 2, and control changes nothing.
TEST(ControllerCursorTest, ModifiersShowTheCursorOfTheModeTheySelect)
{
    constexpr uint32_t command = 0x100000;
    constexpr uint32_t option = 0x80000;
    constexpr uint32_t control = 0x40000;
    struct Row {
        uint32_t flags;
        int toolMode;
        int shown;
    };
    const Row rows[] = {
        {0, 0, 0}, {0, 7, 7}, {option, 0, 2}, {command, 2, 1}, {command | option, 2, 1},
        {command | option, 0, 20}, {command | option, 7, 20}, {control, 7, 7}, {control | option, 0, 2},
    };
    for (const Row& row : rows) {
        // std::hex stays in force on the stream, so std::dec is needed for the mode to print as a
        // decimal number.
        SCOPED_TRACE(testing::Message() << std::hex << row.flags << " mode " << std::dec << row.toolMode);
        EXPECT_EQ(Controller::cursorModeFor(row.flags, row.toolMode), row.shown);
    }
}

}  // namespace
}  // namespace tessarel

#include "interaction/display/PageDisplay.h"

namespace tessarel {
namespace {

TEST(ControllerDocSizeTest, APageInInchesResetsTheScaleAndRefusesNonsense)
{
    // Unnamed namespaces of one source file are the same namespace, so the fixture declared
    // further up can be reached from here.
    controller_test::Shell shell;
    ScoreView& score = shell.newScore();
    shell.controller.setMainWindowScore(&score);
    PageDisplay* display = shell.documents.displayOf(&score);
    ASSERT_NE(display, nullptr);
    // A scale other than 1, so the reset by a successful change can be seen.
    display->newScale(1.5f);
    SetupController small;
    small.setPageSize(400.0f, 500.0f);
    // A second open score with another page size. It was created last but is not main, so the 612
    // by 792 read back below shows that the change went to the main score.
    ScoreView& other = shell.controller.createDocument(small);
    (void)other;

    const auto size = shell.controller.changeDocSize("8.5", "11", 72.0);
    ASSERT_TRUE(size);
    EXPECT_EQ(display->pageScale(), 1.0f);
    const ScoreView::PageDimensions page = score.getPageDimensionsOnPage(0);
    EXPECT_FLOAT_EQ(page.width, 612.0f);
    EXPECT_FLOAT_EQ(page.height, 792.0f);
    EXPECT_TRUE(shell.answers.alerts.empty());

    // The scale is set away from 1 again; otherwise a refused size that still reset it would go
    // unnoticed.
    display->newScale(1.5f);
    // Half an inch is 36 points and too small, while the other two are no numbers. All are refused
    // before the page or the scale is touched, with one alert each.
    for (const char* width : {"0.5", "abc", ""}) {
        SCOPED_TRACE(width);
        EXPECT_FALSE(shell.controller.changeDocSize(width, "11", 72.0));
        EXPECT_EQ(display->pageScale(), 1.5f) << "a refused size changes nothing";
        EXPECT_FLOAT_EQ(score.getPageDimensionsOnPage(0).width, 612.0f);
    }
    EXPECT_EQ(shell.answers.alerts.size(), 3u);
    shell.controller.setMainWindowScore(nullptr);
    // A valid size, refused this time because there is no main score to apply it to.
    EXPECT_FALSE(shell.controller.changeDocSize("8.5", "11", 72.0));
}

}  // namespace
}  // namespace tessarel
