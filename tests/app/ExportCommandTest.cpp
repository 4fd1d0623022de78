// The MusicXML export command and the error-check log: where they write, what
// they tell the user when they cannot, and that each export starts afresh.
#include "app/DocumentController.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/Controller.h"
#include "document/checks/ErrorCheckLog.h"
#include "document/checks/MeasureErrorCheck.h"
#include "document/score/ScoreView.h"
#include "interaction/window/FileDialogs.h"
#include "platform/DefaultsStore.h"
#include "platform/text/RtfCodec.h"
#include "settings/SetupController.h"

namespace tessarel {
namespace {
namespace export_command_test {

namespace fs = std::filesystem;

// Plays the user at the dialogs: save panels take their answers, in order, from the queue a test
// fills beforehand, while titles and alerts are recorded so the test can check what would have
// been shown and how often.
struct ExportAnswers : FileDialogs {
    std::deque<std::optional<fs::path>> savePaths;
    std::vector<std::string> titles;
    std::vector<std::string> alerts;

    std::optional<fs::path> askSavePath(const std::string& title, const std::string&, const std::string&, const fs::path&) override
    {
        titles.push_back(title);
        // An empty queue answers like a cancelled panel, so a test cancels simply by queueing
        // nothing. The title is already recorded by then, so a cancelled panel still counts in
        // titles.
        if (savePaths.empty())
            return std::nullopt;
        auto path = savePaths.front();
        savePaths.pop_front();
        return path;
    }
    std::vector<fs::path> askOpenPaths(const fs::path&) override { return {}; }
    void showAlert(const std::string& text) override { alerts.push_back(text); }
    SaveChoice askSaveChanges(const std::string&) override { return SaveChoice::Cancel; }
};

// Wires a controller to its documents with scripted dialogs. Declaration order matters: documents
// is constructed from controller and answers, so both must stay above it.
struct ExportShell {
    Controller controller;
    ExportAnswers answers;
    DocumentController documents {controller, answers};
    DefaultsStore store;

    ExportShell()
    {
        controller.setDocuments(&documents);
        controller.setDefaultsStore(&store);
    }
};

// Gives a test an empty folder under the output directory. Whatever an earlier call with the same
// name left is deleted first, so a file from a previous run cannot satisfy a check, and each row
// of the unwritable-place test starts clean.
fs::path exportFolder(const std::string& name)
{
    const fs::path folder = fs::path(TESSAREL_TEST_OUTPUT_DIR) / "export-command" / name;
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder;
}

// Reads the bytes unchanged, line ends included, because the stream is binary. A file that cannot
// be opened gives an empty string, so a missing export fails the content checks instead of
// throwing here.
std::string contentsOf(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(MusicXmlExportCommand, WritesTheChosenFileAndMakesItTheCurrentPath)
{
    ExportShell shell;
    ScoreView& score = shell.controller.createDocument(SetupController());
    const fs::path folder = exportFolder("written");
    // The chosen name has no extension; the file and the current path are both expected at
    // score.xml, so the command has to add it.
    shell.answers.savePaths.push_back(folder / "score");
    EXPECT_TRUE(shell.documents.buildXML(score));
    ASSERT_EQ(shell.answers.titles, std::vector<std::string> {"MusicXML Export"});
    EXPECT_TRUE(shell.answers.alerts.empty());
    const std::string text = contentsOf(folder / "score.xml");
    // Searching backwards from position 0 can match only at the very start, so the declaration
    // must be the first bytes of the file.
    EXPECT_EQ(text.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n", 0), 0u);
    EXPECT_EQ(shell.documents.getScoreFilePath(), folder / "score.xml");
    EXPECT_EQ(shell.controller.activity(), Idle);
}

TEST(MusicXmlExportCommand, ACancelledPanelWritesNothing)
{
    ExportShell shell;
    ScoreView& score = shell.controller.createDocument(SetupController());
    const fs::path before = shell.documents.getScoreFilePath();
    EXPECT_FALSE(shell.documents.buildXML(score));
    EXPECT_TRUE(shell.answers.alerts.empty());
    EXPECT_EQ(shell.documents.getScoreFilePath(), before);
    EXPECT_EQ(shell.controller.activity(), Idle);
}

// Places that cannot be written are told, and nothing there changes.
TEST(MusicXmlExportCommand, AnUnwritablePlaceShowsTheAlertAndChangesNothing)
{
    // place turns the fresh folder into the path to answer with and may prepare the disk on the
    // way; alert is a fragment the message must contain, which tells the two failures apart.
    struct Row {
        const char* name;
        std::function<fs::path(const fs::path&)> place;
        const char* alert;
    };
    const Row rows[] = {
        {"a folder that does not exist", [](const fs::path& folder) { return folder / "missing" / "score.xml"; },
            "write-protected"},
        // The folder can be written, so the check lets it through; the write
        // itself fails and says why.
        {"a folder where the file should be",
            [](const fs::path& folder) {
                // A directory takes the file's name, so the parent folder is writable but opening
                // the path for writing fails.
                fs::create_directories(folder / "taken.xml");
                return folder / "taken.xml";
            },
            "could not be written"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ExportShell shell;
        ScoreView& score = shell.controller.createDocument(SetupController());
        const fs::path path = row.place(exportFolder("unwritable"));
        const fs::path before = shell.documents.getScoreFilePath();
        shell.answers.savePaths.push_back(path);
        EXPECT_FALSE(shell.documents.buildXML(score));
        ASSERT_EQ(shell.answers.alerts.size(), 1u);
        EXPECT_NE(shell.answers.alerts[0].find(row.alert), std::string::npos) << shell.answers.alerts[0];
        // Asks for a regular file rather than mere existence, because in the second row a
        // directory does exist at this path.
        EXPECT_FALSE(fs::is_regular_file(path));
        EXPECT_EQ(shell.controller.activity(), Idle);
    }
}

// The player panel's follower score file: link only remembers the path chosen,
// save first writes the follower score there, a cancelled panel leaves the
// path as it was, and a place that cannot be written is told.
TEST(FollowerScoreFile, LinkRemembersSaveFirstWritesAndFailuresAreTold)
{
    ExportShell shell;
    ScoreView& score = shell.controller.createDocument(SetupController());
    const fs::path folder = exportFolder("follower");
    // Without a score the call fails before any panel is shown, which the empty title list
    // confirms.
    EXPECT_FALSE(shell.documents.linkAntescofo(nullptr));
    EXPECT_TRUE(shell.answers.titles.empty());

    shell.answers.savePaths.push_back(folder / "linked.txt");
    EXPECT_TRUE(shell.documents.linkAntescofo(&score));
    EXPECT_EQ(shell.documents.getScoreFilePath(), folder / "linked.txt");
    EXPECT_FALSE(fs::exists(folder / "linked.txt"));

    shell.answers.savePaths.push_back(folder / "first.txt");
    EXPECT_TRUE(shell.documents.saveAntescofoFirst(&score));
    EXPECT_EQ(shell.documents.getScoreFilePath(), folder / "first.txt");
    EXPECT_NE(contentsOf(folder / "first.txt").find("BPM"), std::string::npos);
    EXPECT_EQ(shell.answers.titles, (std::vector<std::string> {"Save Antescofo File", "Save Antescofo File"}));

    // Both queued paths are used up, so this call meets a cancelled panel.
    EXPECT_FALSE(shell.documents.saveAntescofoFirst(&score));
    EXPECT_EQ(shell.documents.getScoreFilePath(), folder / "first.txt");

    EXPECT_FALSE(shell.documents.remoteAntescofoSave(&score, folder / "missing" / "x.txt"));
    ASSERT_EQ(shell.answers.alerts.size(), 1u);
    EXPECT_NE(shell.answers.alerts[0].find("follower score could not be written"), std::string::npos);
    EXPECT_EQ(shell.controller.activity(), Idle);
}

TEST(MusicXmlExportCommand, AWriteProtectedFileKeepsItsContents)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "running as root: write protection does not hold";
    ExportShell shell;
    ScoreView& score = shell.controller.createDocument(SetupController());
    const fs::path folder = exportFolder("protected");
    const fs::path path = folder / "old.xml";
    // The temporary stream is closed at the end of this statement, so the text is on disk before
    // the permissions change.
    std::ofstream(path) << "old";
    // Replaces all permission bits, leaving the file readable by its owner and writable by nobody;
    // the folder keeps its own permissions, so the refusal has to come from the file.
    fs::permissions(path, fs::perms::owner_read);
    const fs::path before = shell.documents.getScoreFilePath();
    shell.answers.savePaths.push_back(path);
    EXPECT_FALSE(shell.documents.buildXML(score));
    ASSERT_EQ(shell.answers.alerts.size(), 1u);
    EXPECT_EQ(shell.answers.alerts[0], DocumentController::unwritableLocation);
    EXPECT_EQ(contentsOf(path), "old");
    EXPECT_EQ(shell.documents.getScoreFilePath(), before);
    fs::permissions(path, fs::perms::owner_all);
}

// Exports two scores of different width through the same DocumentController, since text left over
// from the first would show only in the second file.
TEST(MusicXmlExportCommand, EachExportStartsFromAnEmptyBuffer)
{
    ExportShell shell;
    SetupController single;
    single.setStavesPerSystem(1);
    ScoreView& first = shell.controller.createDocument(single);
    SetupController wide;
    wide.setStavesPerSystem(3);
    ScoreView& second = shell.controller.createDocument(wide);
    const fs::path folder = exportFolder("twice");
    shell.answers.savePaths.push_back(folder / "one.xml");
    shell.answers.savePaths.push_back(folder / "two.xml");
    ASSERT_TRUE(shell.documents.buildXML(first));
    ASSERT_TRUE(shell.documents.buildXML(second));
    const std::string one = contentsOf(folder / "one.xml");
    const std::string two = contentsOf(folder / "two.xml");
    for (const std::string* text : {&one, &two}) {
        // The first and last match coincide, so the root element is opened no more than once.
        EXPECT_EQ(text->find("<score-partwise"), text->rfind("<score-partwise"));
        // The closing tag with its newline is 18 bytes, so in a text of 1000 bytes the first
        // closing tag must start at 982: there is just one and nothing follows it.
        EXPECT_EQ(text->find("</score-partwise>"), text->size() - std::string("</score-partwise>\n").size());
    }
    // One staff gives one part, so P2 must be absent; three staves number their parts up to P3.
    EXPECT_EQ(one.find("<part id=\"P2\">"), std::string::npos);
    EXPECT_NE(two.find("<part id=\"P3\">"), std::string::npos);
}

TEST(ErrorCheckLog, TheReportKeepsItsColoursAndReadsBackAsRtf)
{
    MeasureErrorCheck::Report report;
    report.lines = {{"Checking Score\n\n", MeasureErrorCheck::Colour::Plain},
        {"Staff 1 Measure 2: overlap\n", MeasureErrorCheck::Colour::Red},
        {"Staff 1 Measure 3: empty\n", MeasureErrorCheck::Colour::Blue}};
    const RichText text = ErrorCheckLog::richTextOf(report);
    EXPECT_EQ(text.plainText(), report.text());

    ExportShell shell;
    const fs::path folder = exportFolder("log");
    shell.answers.savePaths.push_back(folder / "errors");
    ASSERT_TRUE(shell.documents.saveErrorLog(text, folder));
    EXPECT_EQ(shell.answers.titles, std::vector<std::string> {"Save Error Log"});
    const std::string rtf = contentsOf(folder / "errors.rtf");
    const std::optional<RichText> back = RtfCodec::readRtf(rtf);
    ASSERT_TRUE(back);
    // The reader ends the text without the last line's end.
    EXPECT_EQ(back->plainText() + "\n", report.text());
    // Colour table entries for the red and blue lines; the plain-text comparison above would pass
    // even if the colours were lost.
    EXPECT_NE(rtf.find("\\red255\\green0\\blue0"), std::string::npos) << rtf;
    EXPECT_NE(rtf.find("\\red0\\green0\\blue255"), std::string::npos) << rtf;

    // An unwritable place is told, not skipped.
    shell.answers.savePaths.push_back(folder / "missing" / "errors.rtf");
    // The folder named missing was never created. The first save raised no alert, or the count
    // checked next would be two.
    EXPECT_FALSE(shell.documents.saveErrorLog(text, folder));
    ASSERT_EQ(shell.answers.alerts.size(), 1u);
    EXPECT_EQ(shell.answers.alerts[0], DocumentController::unwritableLocation);
}

}  // namespace export_command_test
}  // namespace
}  // namespace tessarel
