/*
 * Drives DocumentController through making, opening, saving, closing and quitting, through
 * recovering autosave copies and through restoring windows. Tests that need a controller build a
 * Session, put answers into its scripted dialogs, call the controller, and then compare the open
 * documents, the recorded panels and alerts, and the files on disk. A second Session plays another
 * run of the program: it starts with no open documents and must read from disk. Queued answers are
 * used up in order, and a queue that has run out answers with a cancelled panel, Cancel or Later.
 * The last two tests call WindowRestoration directly on stored text.
 */
#include "app/DocumentController.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <deque>
#include <fstream>

#include "app/Controller.h"
#include "document/samples/SampleScore.h"
#include "document/score/ScoreView.h"
#include "document/files/Autosave.h"
#include "document/files/ScoreFile.h"
#include "interaction/display/PageDisplay.h"
#include "interaction/window/FileDialogs.h"
#include "model/pages/Page.h"
#include "platform/DefaultsStore.h"

namespace tessarel {
namespace {

namespace fs = std::filesystem;

// Answers the panels from a script and keeps what was asked.
class ScriptedDialogs : public FileDialogs {
public:
    // Used up from the front, one per save panel. An empty queue means the user cancelled, so a
    // test scripts a cancel by queueing nothing.
    std::deque<std::optional<fs::path>> savePaths;
    // Unlike the queues, this list is not used up: each Open panel returns the same paths until a
    // test changes it.
    std::vector<fs::path> openPaths;
    std::deque<SaveChoice> choices;
    std::vector<std::string> alerts;
    std::vector<std::string> savePanels;  // title, extension and preset name of each
    int saveQuestions = 0;
    std::deque<RecoverChoice> recoverChoices;
    std::vector<std::string> recoverQuestions;  // the title of each copy offered

    std::optional<fs::path> askSavePath(const std::string& title, const std::string& extension,
        const std::string& presetName, const fs::path& directory) override
    {
        (void)directory;
        // Recorded before the answer is looked up, so a cancelled panel is counted too.
        savePanels.push_back(title + "|" + extension + "|" + presetName);
        if (savePaths.empty())
            return std::nullopt;
        auto path = savePaths.front();
        savePaths.pop_front();
        return path;
    }
    std::vector<fs::path> askOpenPaths(const fs::path& directory) override
    {
        (void)directory;
        return openPaths;
    }
    void showAlert(const std::string& text) override { alerts.push_back(text); }
    // With no answer queued the copy is kept for later, so an unplanned question neither opens nor
    // deletes anything.
    RecoverChoice askRecoverCopy(const std::string& title, const std::string& written) override
    {
        EXPECT_FALSE(written.empty());
        recoverQuestions.push_back(title);
        if (recoverChoices.empty())
            return RecoverChoice::Later;
        const RecoverChoice choice = recoverChoices.front();
        recoverChoices.pop_front();
        return choice;
    }
    // Running out of answers gives Cancel, so a question the test did not plan for keeps the score
    // open instead of dropping its changes.
    SaveChoice askSaveChanges(const std::string& name) override
    {
        (void)name;
        ++saveQuestions;
        if (choices.empty())
            return SaveChoice::Cancel;
        const SaveChoice choice = choices.front();
        choices.pop_front();
        return choice;
    }
};

// A folder of its own for each test, removed afterwards.
struct Folder {
    fs::path path;
    Folder()
    {
        // The process id keeps test programs running at the same time apart, and the test name
        // keeps tests within one program apart. current_test_info() is null outside a running
        // test, so a Folder must be built inside one.
        path = fs::temp_directory_path() /
               ("tessarel-window-" + std::to_string(::getpid()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Process ids are reused, so a run that was killed may have left a folder of this name;
        // its files would upset the checks on what exists.
        fs::remove_all(path);
        fs::create_directories(path);
    }
    ~Folder() { fs::remove_all(path); }
};

// The member order matters: documents is built from the other two, so it is declared last, which
// also means it is destroyed first, while they still exist.
struct Session {
    Controller controller;
    ScriptedDialogs dialogs;
    DocumentController documents {controller, dialogs};
};

// Builds the sample under a controller of its own, so the test's session does not have it open.
// Returns the path so that the call can be nested in another; a failed save is recorded as a test
// failure but the path still comes back.
fs::path writeSample(const fs::path& path)
{
    Controller controller;
    auto score = SampleScore::build(&controller);
    std::string error;
    EXPECT_TRUE(ScoreFile::save(*score, path, &error)) << error;
    return path;
}

// Numbering goes on while the first score is open, giving Untitled-1 and then Untitled-2. A page
// that already holds systems shows that layout ran before newDocument returned.
TEST(DocumentControllerTest, NewMakesALaidOutUntitledScoreOnItsFirstPage)
{
    Session s;
    DocumentController::Document& first = s.documents.newDocument();
    EXPECT_EQ(first.score->scoreName(), "Untitled-1");
    EXPECT_FALSE(first.score->hasPath());
    EXPECT_FALSE(first.score->dirty()) << "an untouched new score has nothing to save";
    ASSERT_GE(first.display->pageCount(), 1);
    EXPECT_EQ(first.display->cPage(), 0);
    EXPECT_FALSE(first.score->pageList()[0]->systemList().empty());
    // The title counts pages from 1 while cPage() counts from 0, so page 0 is shown as "Page 1".
    EXPECT_EQ(first.display->title(false), "Untitled-1 Page 1 of " + std::to_string(first.display->pageCount()) + " pages");
    EXPECT_EQ(first.score->pageViewList().size(), first.score->pageList().size());
    DocumentController::Document& second = s.documents.newDocument();
    EXPECT_EQ(second.score->scoreName(), "Untitled-2");
    EXPECT_EQ(s.documents.documents().size(), 2u);
}

// Runs the same checks on the .qv and the .qvp form. Each path is opened twice, so four calls must
// end with two documents.
TEST(DocumentControllerTest, OpenReadsScoreAndExchangeFilesOnce)
{
    Folder folder;
    Session s;
    const fs::path typed = writeSample(folder.path / "Sample.qv");
    const fs::path keyed = writeSample(folder.path / "Sample.qvp");
    Controller reference;
    // The expected page count comes from building the sample in memory, so changing the sample
    // does not break this test.
    const std::size_t pages = SampleScore::build(&reference)->pageList().size();

    for (const fs::path& path : {typed, keyed}) {
        SCOPED_TRACE(path.filename().string());
        DocumentController::Document* opened = s.documents.doOpenFile(path);
        ASSERT_NE(opened, nullptr);
        EXPECT_EQ(opened->score->pageList().size(), pages);
        EXPECT_FALSE(opened->score->dirty());
        EXPECT_TRUE(opened->score->hasPath());
        // The score's name is the full path, while the title on the next line shows just the file
        // name.
        EXPECT_EQ(opened->score->scoreName(), path.string());
        EXPECT_EQ(opened->display->title(false), path.filename().string() + " Page 1 of " + std::to_string(pages) + " pages");
        EXPECT_EQ(s.documents.getScoreFilePath(), path);
        EXPECT_EQ(s.documents.doOpenFile(path), opened) << "an open file is not read again";
    }
    EXPECT_EQ(s.documents.documents().size(), 2u);
    EXPECT_TRUE(s.dialogs.alerts.empty());
}

// A file that does not give a score is reported and opens nothing; the
// program goes on with what it had open.
TEST(DocumentControllerTest, FilesThatDoNotReadAreReportedAndOpenNothing)
{
    Folder folder;
    Session s;
    const fs::path good = writeSample(folder.path / "Good.qv");
    // The extension is a good one and the content starts with the typedstream signature, so
    // neither is enough for the file to be accepted. Take care when editing the literal: a hex
    // escape swallows any hex digits that follow it, so a letter from a to f right after one would
    // change the byte.
    std::ofstream(folder.path / "Damaged.qv", std::ios::binary) << "\x04\x0btypedstream\x81\xe8\x03\x84garbage";
    {
        std::ifstream in(good, std::ios::binary);
        // The extra parentheses around the first iterator keep this from being parsed as a
        // function declaration.
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // The first half of a good file: it begins correctly and then ends too soon.
        std::ofstream(folder.path / "Cut.qv", std::ios::binary) << bytes.substr(0, bytes.size() / 2);
    }
    std::ofstream(folder.path / "Notes.txt") << "not a score";
    // The bytes are those of the good file, so its refusal below comes from the name alone: the
    // extension is matched with its case.
    fs::copy_file(good, folder.path / "Upper.QV");
    ASSERT_NE(s.documents.doOpenFile(good), nullptr);

    for (const char* name : {"Damaged.qv", "Cut.qv", "Missing.qv", "Notes.txt", "Upper.QV"}) {
        SCOPED_TRACE(name);
        // Cleared for each name, so that the count of one below belongs to this file and not to an
        // earlier one.
        s.dialogs.alerts.clear();
        EXPECT_EQ(s.documents.doOpenFile(folder.path / name), nullptr);
        ASSERT_EQ(s.dialogs.alerts.size(), 1u);
        // rfind with position 0 is a test for a prefix; the text after it may differ from file to
        // file.
        EXPECT_EQ(s.dialogs.alerts[0].rfind(ScoreFile::couldNotOpen, 0), 0u) << s.dialogs.alerts[0];
        EXPECT_EQ(s.documents.documents().size(), 1u);
    }
    // Opening several at once: the one that fails is reported, the others open.
    s.dialogs.alerts.clear();
    writeSample(folder.path / "Other.qv");
    s.dialogs.openPaths = {folder.path / "Damaged.qv", folder.path / "Other.qv"};
    // The result holds just what opened: Other.qv and nothing for Damaged.qv. With Good.qv still
    // open the total then becomes two.
    EXPECT_EQ(s.documents.openDocument(nullptr).size(), 1u);
    EXPECT_EQ(s.dialogs.alerts.size(), 1u);
    EXPECT_EQ(s.documents.documents().size(), 2u);
}

TEST(DocumentControllerTest, SaveAsksForAPlaceOnceThenWritesThere)
{
    Folder folder;
    Session s;
    ScoreView& score = *s.documents.newDocument().score;
    // No extension is given here; the file checked below is Sonata.qv, so the save adds the one
    // belonging to the score's form.
    s.dialogs.savePaths = {folder.path / "Sonata"};
    ASSERT_TRUE(s.documents.saveThisDocument(score));
    EXPECT_EQ(s.dialogs.savePanels, (std::vector<std::string> {"Tessarel Save|qv|Untitled-1"}));
    const fs::path file = folder.path / "Sonata.qv";
    EXPECT_TRUE(fs::exists(file));
    EXPECT_EQ(score.scoreName(), file.string());
    EXPECT_TRUE(score.hasPath());
    EXPECT_FALSE(score.dirty());
    EXPECT_EQ(s.documents.displayOf(&score)->title(false).rfind("Sonata.qv Page 1 of", 0), 0u);

    // The next Save writes to the same file without a panel.
    score.setDirty(true);
    ASSERT_TRUE(s.documents.saveThisDocument(score));
    // Still the one panel from the first save. A second panel would also have found the queue
    // empty and made the save fail.
    EXPECT_EQ(s.dialogs.savePanels.size(), 1u);
    EXPECT_FALSE(score.dirty());
    for (const auto& entry : fs::directory_iterator(folder.path))
        EXPECT_EQ(entry.path(), file) << "no temporary file is left behind";

    // What was written reads back as the same score.
    Session other;
    // A separate session is needed because the first one has this file open and would hand back
    // that document without reading the disk.
    DocumentController::Document* read = other.documents.doOpenFile(file);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->score->pageList().size(), score.pageList().size());
}

// A score opened from .qvp is saved as .qvp again: the panel title, the extension and the bytes
// written all follow the form it came from.
TEST(DocumentControllerTest, SaveAsKeepsTheScoresOwnForm)
{
    Folder folder;
    Session s;
    DocumentController::Document* opened = s.documents.doOpenFile(writeSample(folder.path / "Tablet.qvp"));
    ASSERT_NE(opened, nullptr);
    s.dialogs.savePaths = {folder.path / "Copy"};
    ASSERT_TRUE(s.documents.saveAsDocument(*opened->score));
    EXPECT_EQ(s.dialogs.savePanels.back(), "Tessarel IPad Save|qvp|Tablet.qvp");
    EXPECT_EQ(opened->score->scoreName(), (folder.path / "Copy.qvp").string());
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(ScoreFile::readWholeFile(folder.path / "Copy.qvp", bytes, nullptr));
    // A binary property list starts with these six characters, so the content is checked as well
    // as the extension.
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 6), "bplist") << "the keyed form";

    // A cancelled panel writes nothing and leaves the score as it was.
    opened->score->setDirty(true);
    // The one queued path was used by the save above, so this panel comes back cancelled.
    EXPECT_FALSE(s.documents.saveAsDocument(*opened->score));
    EXPECT_TRUE(opened->score->dirty());
}

// The new score takes the exported file as its own name and becomes unchanged. The preset name
// here already carries the .qvp extension, unlike the plain Save panel, which offers Untitled-1.
TEST(DocumentControllerTest, SaveForIPadWritesTheExchangeForm)
{
    Folder folder;
    Session s;
    ScoreView& score = *s.documents.newDocument().score;
    s.dialogs.savePaths = {folder.path / "Tablet"};
    ASSERT_TRUE(s.documents.exportForIPad(score));
    EXPECT_EQ(s.dialogs.savePanels.back(), "Tessarel Save For IPad|qvp|Untitled-1.qvp");
    const fs::path file = folder.path / "Tablet.qvp";
    EXPECT_EQ(score.scoreName(), file.string());
    EXPECT_FALSE(score.dirty());
    Session other;
    ASSERT_NE(other.documents.readQVPFile(file), nullptr);
    // A missing file gives null without an alert, whereas doOpenFile reports one; a caller of
    // readQVPFile has to tell the user itself.
    EXPECT_EQ(other.documents.readQVPFile(folder.path / "Missing.qvp"), nullptr);
    EXPECT_TRUE(other.dialogs.alerts.empty()) << "the exchange reader alone tells nothing";
    // The Open panel counts as used even when nothing is chosen.
    EXPECT_FALSE(other.documents.hasOpenedFiles());
    EXPECT_TRUE(other.documents.openDocument(nullptr).empty());
    EXPECT_TRUE(other.documents.hasOpenedFiles());
}

// Saving where nothing can be written tells the user, leaves no file and
// keeps the score unsaved.
TEST(DocumentControllerTest, AnUnwritablePlaceIsReportedAndTheScoreStaysUnsaved)
{
    Folder folder;
    Session s;
    ScoreView& score = *s.documents.newDocument().score;
    score.setDirty(true);
    std::ofstream(folder.path / "plain") << "a file, not a folder";
    // One place lies in a folder that does not exist, the other treats a plain file as a folder.
    // Neither relies on permission bits, which a test run as root would bypass.
    s.dialogs.savePaths = {folder.path / "no-such-folder" / "Song.qv", folder.path / "plain" / "Song.qv"};
    // Each round uses one queued path. The failed first save must leave the score without a file,
    // or the second save would not ask for a place again.
    for (int k = 0; k < 2; ++k) {
        s.dialogs.alerts.clear();
        EXPECT_FALSE(s.documents.saveThisDocument(score));
        ASSERT_EQ(s.dialogs.alerts.size(), 1u);
        EXPECT_EQ(s.dialogs.alerts[0], DocumentController::unwritableLocation);
        EXPECT_TRUE(score.dirty());
        EXPECT_FALSE(score.hasPath());
    }
}

// Closing asks only about changed scores; the score closes unless the user
// cancels or the save it asked for does not happen.
TEST(DocumentControllerTest, ClosingAChangedScoreAsksToSave)
{
    using Choice = FileDialogs::SaveChoice;
    // One row per way of closing. A row without a choice queues no answer, and panelAnswers false
    // leaves the save panel cancelled, which is how "save, panel cancelled" ends with the score
    // still open.
    const struct {
        const char* name;
        bool changed;
        std::optional<Choice> choice;
        bool panelAnswers;
        bool closes;
        bool written;
    } rows[] = {
        {"unchanged: no question", false, std::nullopt, false, true, false},
        {"don't save", true, Choice::DontSave, false, true, false},
        {"cancel", true, Choice::Cancel, false, false, false},
        {"save, panel cancelled", true, Choice::Save, false, false, false},
        {"save", true, Choice::Save, true, true, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Built anew for every row under the same name and emptied each time, so a file written in
        // one row cannot satisfy the check of another.
        Folder folder;
        Session s;
        ScoreView& score = *s.documents.newDocument().score;
        score.setDirty(row.changed);
        if (row.choice)
            s.dialogs.choices = {*row.choice};
        if (row.panelAnswers)
            s.dialogs.savePaths = {folder.path / "Closing.qv"};
        // Asking and removing are separate steps: shouldCloseDocument settles the question and
        // does the save, and closeDocument then takes the score off the list.
        EXPECT_EQ(s.documents.shouldCloseDocument(score), row.closes);
        EXPECT_EQ(s.dialogs.saveQuestions, row.changed ? 1 : 0);
        EXPECT_EQ(fs::exists(folder.path / "Closing.qv"), row.written);
        if (row.closes)
            s.documents.closeDocument(&score);
        EXPECT_EQ(s.documents.documents().size(), row.closes ? 0u : 1u);
    }
}

// Points XDG_STATE_HOME, where autosave copies go, at a folder of the test's own.
struct StateFolder {
    // Empty stands for a variable that was unset; the XDG rules treat an empty value the same way,
    // so the destructor unsets it in both cases.
    std::string old;
    explicit StateFolder(const fs::path& path)
    {
        fs::create_directories(path);
        // Copied into a string at once, because setenv may invalidate the storage that getenv
        // points to.
        if (const char* value = std::getenv("XDG_STATE_HOME"))
            old = value;
        ::setenv("XDG_STATE_HOME", path.c_str(), 1);
    }
    ~StateFolder()
    {
        if (old.empty())
            ::unsetenv("XDG_STATE_HOME");
        else
            ::setenv("XDG_STATE_HOME", old.c_str(), 1);
    }
};

// An earlier run made two new scores, changed the first (its first page
// number), was copied and was killed. The next start offers both copies,
// oldest first: the first reopened is the score as copied, unsaved and without
// a file, its copy kept as its own until it closes cleanly; the second, kept
// for later, is offered again at the following start and then deleted.
TEST(DocumentControllerTest, CopiesOfScoresThatDidNotCloseAreOfferedAtTheNextStart)
{
    Folder folder;
    // Must come before the fork, so that the child inherits the variable and both processes use
    // the same folder. Declared after folder, so the variable is put back before the directory is
    // removed.
    StateFolder state(folder.path / "state");
    // A real process is killed so that no destructor runs in it and its copies stay behind, as
    // they would after a crash.
    const pid_t killed = ::fork();
    if (killed == 0) {
        Session earlier;
        ScoreView& first = *earlier.documents.newDocument().score;
        first.setStartPageNumber(7);
        ScoreView& second = *earlier.documents.newDocument().score;
        // _exit leaves without destructors or exit handlers, so the child does not run the
        // parent's test code. The parent sees a normal exit instead of a signal and fails the
        // assertion below.
        if (!Autosave::performAutoSaveWith(first) || !Autosave::performAutoSaveWith(second))
            ::_exit(1);
        std::raise(SIGKILL);
    }
    // Zero reads as a normal exit, so if the fork or the wait fails, the check for SIGKILL fails
    // too.
    int status = 0;
    ::waitpid(killed, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);

    Session next;
    // A fresh score gives the page count a recovered one should have; it is closed again before
    // the copies are offered.
    const std::size_t pages = next.documents.newDocument().score->pageList().size();
    next.documents.closeDocument(next.documents.documents().front()->score.get());
    // Answers follow the order of the offers: Untitled-1 is recovered and Untitled-2 is kept for
    // later.
    next.dialogs.recoverChoices = {FileDialogs::RecoverChoice::Recover, FileDialogs::RecoverChoice::Later};
    const std::vector<DocumentController::Document*> recovered = next.documents.offerLeftCopies();
    EXPECT_EQ(next.dialogs.recoverQuestions, (std::vector<std::string> {"Untitled-1", "Untitled-2"}));
    ASSERT_EQ(recovered.size(), 1u);
    ScoreView& score = *recovered.front()->score;
    EXPECT_EQ(score.scoreName(), "Untitled-1");
    EXPECT_EQ(score.startPageNumber(), 7) << "the work as copied";
    EXPECT_EQ(score.pageList().size(), pages);
    EXPECT_TRUE(score.dirty()) << "a recovered score is unsaved";
    EXPECT_FALSE(score.hasPath());
    EXPECT_TRUE(next.dialogs.alerts.empty());
    EXPECT_TRUE(fs::exists(Autosave::copyPath(score))) << "the copy is the recovered score's own now";

    // The following start (this run still holds its own copy).
    Session following;
    following.dialogs.recoverChoices = {FileDialogs::RecoverChoice::Discard};
    EXPECT_TRUE(following.documents.offerLeftCopies().empty());
    // Untitled-1 is not offered, because the session still running above has taken over its copy.
    EXPECT_EQ(following.dialogs.recoverQuestions, std::vector<std::string> {"Untitled-2"});
    // Empty shows both that the discarded copy is gone and that a copy held by a running session
    // does not count as left.
    EXPECT_TRUE(Autosave::leftCopies().empty());

    // Saving asks where (it has no file) and leaves no copy; so does a clean close.
    next.dialogs.savePaths = {folder.path / "Recovered.qv"};
    ASSERT_TRUE(next.documents.saveThisDocument(score));
    EXPECT_EQ(next.dialogs.savePanels, std::vector<std::string> {"Tessarel Save|qv|Untitled-1"});
    EXPECT_FALSE(fs::exists(Autosave::copyPath(score)));
    score.setDirty(true);
    // A new copy is made after the save removed the earlier one, so the empty folder below is the
    // work of closeDocument.
    ASSERT_TRUE(Autosave::performAutoSaveWith(score));
    next.documents.closeDocument(&score);
    std::vector<std::string> left;
    // The score was closed just above, so the folder itself is searched instead of asking for the
    // score's copy path. Files with other extensions are ignored.
    for (const auto& entry : fs::directory_iterator(Autosave::folder()))
        if (entry.path().extension() == ".qv")
            left.push_back(entry.path().filename().string());
    EXPECT_TRUE(left.empty()) << (left.empty() ? std::string() : left.front());
}

// DontSave lets the first score pass, and Cancel at the second makes shouldQuit return false. Two
// questions show that both scores were reached.
TEST(DocumentControllerTest, QuittingStopsAtTheFirstScoreThatStaysOpen)
{
    Session s;
    s.documents.newDocument().score->setDirty(true);
    s.documents.newDocument().score->setDirty(true);
    s.dialogs.choices = {FileDialogs::SaveChoice::DontSave, FileDialogs::SaveChoice::Cancel};
    EXPECT_FALSE(s.documents.shouldQuit());
    EXPECT_EQ(s.dialogs.saveQuestions, 2);
}

// A score open at quit opens again at its page, its cursor, its display mode
// and its scale.
TEST(DocumentControllerTest, WindowsOpenAgainWhereTheyWere)
{
    Folder folder;
    // Shared by both sessions, it carries the records from one run to the next.
    DefaultsStore store;
    const fs::path first = writeSample(folder.path / "First.qv");
    const fs::path second = writeSample(folder.path / "Second.qv");
    {
        // This session ends with the block, so the second one has to read the files again and
        // cannot find them already open.
        Session s;
        DocumentController::Document* a = s.documents.doOpenFile(first);
        DocumentController::Document* b = s.documents.doOpenFile(second);
        ASSERT_NE(a, nullptr);
        ASSERT_NE(b, nullptr);
        // Pages count from 0, so jumping to page 2 needs at least three.
        ASSERT_GE(a->display->pageCount(), 3);
        a->display->jumpPage(2);
        a->display->newScale(1.5f);
        // The second score gets different values in every setting, so records that were swapped or
        // shared would show up below.
        b->display->makeMultiPageDisplay();
        b->display->jumpPage(1);
        b->display->newScale(0.75f);
        b->score->setGStaffNumber(1);
        b->score->fields().beatCounter = 2.5f;
        // Written while the scores are still open, since recordOf reads the live score and
        // display. The empty rectangle of the second one yields a record without a frame.
        WindowRestoration::write(store,
            {WindowRestoration::recordOf(*a->score, *a->display, {10, 20, 700, 800}),
                WindowRestoration::recordOf(*b->score, *b->display, {})});
    }
    Session s;
    const auto reopened = s.documents.restoreWindows(store);
    ASSERT_EQ(reopened.size(), 2u);
    EXPECT_EQ(reopened[0].first->score->scoreName(), first.string());
    EXPECT_EQ(reopened[0].second.frameStr, "{{10, 20}, {700, 800}}");
    EXPECT_FALSE(reopened[1].second.frameStr);
    EXPECT_EQ(reopened[0].first->display->cPage(), 2);
    // Exact comparison is sound here: 1.5, 0.75 and 2.5 have exact binary forms and survive being
    // stored as text.
    EXPECT_EQ(reopened[0].first->display->pageScale(), 1.5f);
    EXPECT_FALSE(reopened[0].first->display->multiPageDisplay());
    EXPECT_EQ(reopened[0].first->score->cPageView(2)->scale(), 1.5f) << "the page shown carries the scale";
    EXPECT_EQ(reopened[1].first->display->cPage(), 1);
    EXPECT_TRUE(reopened[1].first->display->multiPageDisplay());
    EXPECT_EQ(reopened[1].first->display->pageScale(), 0.75f);
    EXPECT_EQ(reopened[1].first->score->gStaffNumber(), 1);
    EXPECT_EQ(reopened[1].first->score->fields().beatCounter, 2.5f);
    EXPECT_FALSE(reopened[0].first->score->dirty());
    EXPECT_TRUE(s.dialogs.alerts.empty());
    EXPECT_TRUE(WindowRestoration::read(store).empty()) << "records are read once";
}

// A record whose file has gone is reported and skipped; one whose page or
// measure no longer exists opens where every file opens.
TEST(DocumentControllerTest, RestorationSurvivesGoneFilesAndStaleRecords)
{
    Folder folder;
    DefaultsStore store;
    const fs::path kept = writeSample(folder.path / "Kept.qv");
    RestorationRecord gone;
    gone.scoreName = (folder.path / "Gone.qv").string();
    RestorationRecord stale;
    stale.scoreName = kept.string();
    // Each value is out of range in its own way, and each falls back by itself: page 400, measure
    // -3 and staff 1000 to 0, scale 0 to 1. The file still opens.
    stale.pNum = 400;
    stale.mNum = -3;
    stale.gStaffNum = 1000;
    stale.pageScale = 0.0f;
    WindowRestoration::write(store, {gone, stale});

    Session s;
    const auto reopened = s.documents.restoreWindows(store);
    ASSERT_EQ(reopened.size(), 1u);
    EXPECT_EQ(reopened[0].first->display->cPage(), 0);
    EXPECT_EQ(reopened[0].first->score->cMeasure(), 0);
    EXPECT_EQ(reopened[0].first->score->gStaffNumber(), 0);
    EXPECT_EQ(reopened[0].first->display->pageScale(), 1.0f);
    // One alert, for the missing file; the stale values are replaced without telling the user.
    ASSERT_EQ(s.dialogs.alerts.size(), 1u);
    EXPECT_NE(s.dialogs.alerts[0].find("Gone.qv"), std::string::npos);
}

// The stored values come from a file the user can edit: what does not read
// as its kind is left out, and the count is bounded.
TEST(WindowRestorationTest, StoredValuesAreReadDefensively)
{
    DefaultsStore store;
    // Far more than the slots filled below, so the reader has to stop at its own limit.
    store.setValue("ScoreWindow/count", "100000");
    store.setValue("ScoreWindow/0/scoreName", "/scores/A.qv");
    store.setValue("ScoreWindow/0/pNum", "three");
    store.setValue("ScoreWindow/0/mNum", "7");
    // Floating-point parsers commonly accept "nan", so this needs a check on the value and not
    // just on the syntax.
    store.setValue("ScoreWindow/0/beatPos", "nan");
    store.setValue("ScoreWindow/0/multiPage", "maybe");
    store.setValue("ScoreWindow/0/pageScale", "1.25");
    // Well formed, but a width of 0 makes the frame unusable and it is left out.
    store.setValue("ScoreWindow/0/frameStr", "{{0, 0}, {0, 10}}");
    store.setValue("ScoreWindow/1/pNum", "2");  // no file name: dropped
    // With slots 0 and 1 this fills 200, which must be no fewer than maxRecords. Slot 1 still
    // counts towards the limit though it is dropped, hence maxRecords - 1 records.
    for (int k = 2; k < 200; ++k)
        store.setValue("ScoreWindow/" + std::to_string(k) + "/scoreName", "/scores/B.qv");
    const auto records = WindowRestoration::read(store);
    ASSERT_EQ(records.size(), static_cast<std::size_t>(WindowRestoration::maxRecords - 1));
    EXPECT_EQ(records[0].scoreName, "/scores/A.qv");
    // A bad field is left out by itself; the record and its good fields, such as measure 7, are
    // kept.
    EXPECT_FALSE(records[0].pNum);
    EXPECT_EQ(records[0].mNum, 7);
    EXPECT_FALSE(records[0].beatPos);
    EXPECT_FALSE(records[0].multiPage);
    EXPECT_EQ(records[0].pageScale, 1.25f);
    EXPECT_FALSE(records[0].frameStr);
}

// Spaces after the commas are optional and the origin may be negative, but the size must be above
// zero, all four numbers must be there and nothing may follow. 1e300 fits a double and is still
// refused, so the range is limited as well.
TEST(WindowRestorationTest, FramesReadInTheRectangleForm)
{
    const struct {
        const char* text;
        std::optional<Rect> frame;
    } rows[] = {
        {"{{10, 20}, {700, 800}}", Rect {10, 20, 700, 800}},
        {"{{-5.5, 0}, {1.25, 3}}", Rect {-5.5, 0, 1.25, 3}},
        {"{{10,20},{700,800}}", Rect {10, 20, 700, 800}},
        {"{{10, 20}, {0, 800}}", std::nullopt},
        {"{{10, 20}, {700}}", std::nullopt},
        {"{{10, 20}, {700, 800}} extra", std::nullopt},
        {"{{1e300, 20}, {700, 800}}", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(WindowRestoration::parseFrame(row.text), row.frame);
    }
    // Writing and reading back must give the same rectangle, including the fraction in 500.5.
    EXPECT_EQ(WindowRestoration::parseFrame(WindowRestoration::frameString({3, 4, 500.5, 600})), (Rect {3, 4, 500.5, 600}));
}

}  // namespace
}  // namespace tessarel
