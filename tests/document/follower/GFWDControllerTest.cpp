/*
 * Exercises GFWDController as a table of named code entries that is written out as text, read
 * back, looked up by name and copied to and from a score's FollowerLibrary. The text goes either
 * through files in a temporary folder or straight into readGFWDLibraryText. Entries and rows are
 * counted apart: dataCount covers the entries, while rowCount also covers the spare rows left
 * behind by clear or by a shorter sync. The last test does without the fixture and joins a
 * Controller's editor to a ScoreView.
 */
#include "document/follower/GFWDController.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "app/Controller.h"
#include "document/score/ScoreView.h"
#include "platform/archive/ArchivedArray.h"
#include "platform/archive/ArchivedString.h"
#include "platform/archive/ArchivedValue.h"

namespace tessarel {
namespace {

    class GFWDControllerTest : public ::testing::Test {
    protected:
        // The process id in the folder name keeps test processes that run at the same time out of
        // each other's files.
        void SetUp() override
        {
            m_dir = std::filesystem::temp_directory_path() / ("gfwd-" + std::to_string(::getpid()));
            std::filesystem::create_directories(m_dir);
        }
        // The next test in this process uses the same path again, so whatever a test saved has to
        // go, or the next one could read it.
        void TearDown() override { std::filesystem::remove_all(m_dir); }

        std::filesystem::path file(const std::string& name) const { return m_dir / name; }

        std::filesystem::path m_dir;
    };

    // Binary mode hands the line ends over unconverted, so a comparison covers the exact bytes. A
    // path that cannot be opened gives an empty string.
    std::string fileText(const std::filesystem::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }

    TEST_F(GFWDControllerTest, GroupEntrySavedAndReadBackKeepsTypeAndDuration)
    {
        GFWDController library;
        library.appendNewGFWD("A", "1 x\n2 y", GFWDController::GroupType);
        std::string error;
        ASSERT_TRUE(library.saveLibrary(file("lib.txt"), &error)) << error;
        // Header, type word, name, brace, two code lines, brace, each ended.
        EXPECT_EQ(fileText(file("lib.txt")), "GFW2\nGFWD\nA\n{\n1 x\n2 y\n}\n");

        // A second controller is needed here: the first already holds A, and reading keeps an
        // entry that is already there, so it would prove nothing about the file.
        GFWDController read;
        ASSERT_TRUE(read.readGFWDLibrary(file("lib.txt"), &error)) << error;
        ASSERT_EQ(read.dataCount(), 1);
        EXPECT_EQ(read.nameAt(0), "A");
        EXPECT_EQ(read.codeAt(0), "1 x\n2 y");
        EXPECT_EQ(read.typeAt(0), GFWDController::GroupType);
        // The leading numbers of the two code lines add up: 1 + 2 = 3.
        EXPECT_FLOAT_EQ(read.calculateDurationOf("A"), 3.0f);
    }

    TEST_F(GFWDControllerTest, TypedFileGivesEachKindAndUnknownWordsGiveGroups)
    {
        GFWDController library;
        // Under the GFW2 header each block starts with a type word and then its name. WHAT is not
        // a known word but still takes up the type line, so g is read as the name and not as the
        // type.
        ASSERT_TRUE(library.readGFWDLibraryText("GFW2\nMACRO\nm\n{\nx\n}\nLFWD\nl*2\n{\ny\n}\nFUN\nf\n{\nz\n}\n"
                                                "WHAT\ng\n{\nw\n}\n",
            nullptr));
        ASSERT_EQ(library.dataCount(), 4);
        EXPECT_EQ(library.typeAt(0), GFWDController::MacroType);
        EXPECT_EQ(library.typeAt(1), GFWDController::LoopType);
        EXPECT_EQ(library.typeAt(2), GFWDController::FunctionType);
        EXPECT_EQ(library.typeAt(3), GFWDController::GroupType);
        // The period stays part of a loop's name; reading does not split it at the star.
        EXPECT_EQ(library.nameAt(1), "l*2");
    }

    TEST_F(GFWDControllerTest, OldFileGivesGroupsAndSkipsLinesBeforeTheBrace)
    {
        GFWDController library;
        // Under the GFWD header there are no type words: the line after the header or after a
        // closing brace is a name at once. The word noise stands between name and brace and ends
        // up in neither name nor code.
        ASSERT_TRUE(library.readGFWDLibraryText("GFWD\na\nnoise\n{\n1 p\n}\nb\n{\n2 q\n3 r\n}\n", nullptr));
        ASSERT_EQ(library.dataCount(), 2);
        EXPECT_EQ(library.nameAt(0), "a");
        EXPECT_EQ(library.codeAt(0), "1 p");
        EXPECT_EQ(library.codeAt(1), "2 q\n3 r");
        EXPECT_EQ(library.typeAt(0), GFWDController::GroupType);
        EXPECT_EQ(library.typeAt(1), GFWDController::GroupType);
    }

    TEST_F(GFWDControllerTest, TruncatedFilesReadTheirCompleteBlocksOnly)
    {
        struct Case {
            const char* text;
            int32_t entries;
        };
        // An entry counts only once its closing brace has been read, so the texts with a whole A
        // and a cut B give 1. In the case with a brace directly after the opening one, that brace
        // is taken as the first code line, the block never closes and the count is 0.
        const Case cases[] = {
            {"GFW2\n", 0},
            {"GFW2", 0},
            {"GFW2\nGFWD\n", 0},
            {"GFW2\nGFWD\nA\n", 0},
            {"GFW2\nGFWD\nA\n{\n", 0},
            {"GFW2\nGFWD\nA\n{\n1 x\n", 0},
            {"GFW2\nGFWD\nA\n{\n1 x\n}\nGFWD\nB\n{\n2 y", 1},
            {"GFW2\nGFWD\nA\n{\n1 x\n}\nGFWD\nB\n", 1},
            {"GFWD\nA\n{\n}\n", 0},
            {"GFWD\nA\n{\n1\n}\nB\n{", 1},
        };
        for (const Case& c : cases) {
            // Reading adds to what is there, so each case needs a controller of its own for its
            // count to be right.
            GFWDController library;
            // A cut file is not an error: reading succeeds as long as the header is recognised,
            // even with no entry in it.
            EXPECT_TRUE(library.readGFWDLibraryText(c.text, nullptr)) << c.text;
            EXPECT_EQ(library.dataCount(), c.entries) << c.text;
        }
    }

    TEST_F(GFWDControllerTest, EmptyCodeIsItsOwnFirstLine)
    {
        // The line after the brace is code whatever it holds, so an empty code
        // saved as a blank line reads back empty.
        GFWDController library;
        // Were the blank line left out on saving, the closing brace would be read as the code and
        // the entry would be lost.
        library.appendNewGFWD("A", "", GFWDController::MacroType);
        GFWDController read;
        ASSERT_TRUE(read.readGFWDLibraryText(library.libraryText(), nullptr));
        ASSERT_EQ(read.dataCount(), 1);
        EXPECT_EQ(read.codeAt(0), "");
        EXPECT_EQ(read.typeAt(0), GFWDController::MacroType);
    }

    TEST_F(GFWDControllerTest, NotALibraryIsRefusedAndChangesNothing)
    {
        // The three texts fail for different reasons: no header at all, a header that is not
        // known, and a good header followed by the byte 0xFF, which cannot occur in UTF-8.
        for (const std::string& text : {std::string(), std::string("GFW3\nGFWD\nA\n{\n1\n}\n"),
                 std::string("GFW2\nGFWD\nA\xff\n{\n1\n}\n")}) {
            GFWDController library;
            library.appendNewGFWD("keep", "1", GFWDController::GroupType);
            std::string error;
            EXPECT_FALSE(library.readGFWDLibraryText(text, &error));
            EXPECT_EQ(error, GFWDController::unreadableMessage);
            // The entry added beforehand must be the only one left, so a refused text neither
            // clears the table nor leaves some of its own blocks in it.
            EXPECT_EQ(library.dataCount(), 1);
        }
        GFWDController library;
        std::string error;
        EXPECT_FALSE(library.readGFWDLibrary(file("missing.txt"), &error));
        // For a file that cannot be opened only the presence of a message is checked, not its
        // wording.
        EXPECT_FALSE(error.empty());
    }

    TEST_F(GFWDControllerTest, ReadingKeepsEntriesAlreadyThere)
    {
        GFWDController library;
        library.appendNewGFWD("A", "9 keep", GFWDController::MacroType);
        // The text brings its own A, with other code and another type. That block is passed over,
        // and B is appended behind the existing entry as row 1.
        ASSERT_TRUE(library.readGFWDLibraryText("GFW2\nGFWD\nA\n{\n1 x\n}\nGFWD\nB\n{\n2\n}\n", nullptr));
        ASSERT_EQ(library.dataCount(), 2);
        EXPECT_EQ(library.codeAt(0), "9 keep");
        EXPECT_EQ(library.typeAt(0), GFWDController::MacroType);
        EXPECT_EQ(library.nameAt(1), "B");
    }

    TEST_F(GFWDControllerTest, SavingAfterClearWritesNoSpareRows)
    {
        GFWDController library;
        library.addGFWD();
        library.addFunction();
        library.clear();
        EXPECT_EQ(library.dataCount(), 0);
        // clear takes the entries away but keeps the two rows, so anything that walks the table
        // for saving must stop at dataCount and not at rowCount.
        EXPECT_EQ(library.rowCount(), 2);
        EXPECT_EQ(library.libraryText(), "GFW2\n");
        // An emptied library saved and read back reads as empty.
        GFWDController read;
        ASSERT_TRUE(read.readGFWDLibraryText(library.libraryText(), nullptr));
        EXPECT_EQ(read.dataCount(), 0);
        // The spare rows are filled before new ones are made.
        library.addMacro();
        EXPECT_EQ(library.rowCount(), 2);
        // The reused row takes on the new entry's name and type; nothing of the group it held
        // before may show.
        EXPECT_EQ(library.nameAt(0), "macro");
        EXPECT_EQ(library.typeAt(0), GFWDController::MacroType);
    }

    TEST_F(GFWDControllerTest, SaveFailureIsReportedAndLeavesNoFile)
    {
        GFWDController library;
        library.addGFWD();
        std::string error;
        // The parent folders do not exist and saving does not create them, so the file cannot be
        // opened for writing.
        EXPECT_FALSE(library.saveLibrary(file("no/such/folder/lib.txt"), &error));
        EXPECT_FALSE(error.empty());
        EXPECT_FALSE(std::filesystem::exists(file("no/such/folder/lib.txt")));
    }

    TEST_F(GFWDControllerTest, UntypedRowWritesNoTypeLineAndReadsBackAsGroup)
    {
        GFWDController library;
        library.appendNewGFWD("odd", "1", 7);
        EXPECT_EQ(library.libraryText(), "GFW2\nodd\n{\n1\n}\n");
        GFWDController read;
        ASSERT_TRUE(read.readGFWDLibraryText("GFW2\nGFWD\nodd\n{\n1\n}\n", nullptr));
        EXPECT_EQ(read.typeAt(0), GFWDController::GroupType);
    }

    TEST_F(GFWDControllerTest, DurationsSumLeadingNumbers)
    {
        // The middle line has no leading number and adds nothing: 1 + 2.5 = 3.5.
        EXPECT_FLOAT_EQ(GFWDController::durationOf("1 a\nword\n2.5 b"), 3.5f);
        // Spaces and tabs before a number are passed over: 2 + 0.5 = 2.5.
        EXPECT_FLOAT_EQ(GFWDController::durationOf("  2 a\n\t0.5"), 2.5f);
        EXPECT_FLOAT_EQ(GFWDController::durationOf(""), 0.0f);
        GFWDController library;
        EXPECT_FLOAT_EQ(library.calculateDurationOf("none"), 0.0f);
        // The lookup returns an empty optional for an unknown name, which a caller can tell from
        // an entry whose code is empty; the duration is 0 in both cases.
        EXPECT_FALSE(library.findCodeWithName("none").has_value());
    }

    TEST_F(GFWDControllerTest, LockedTextNamesShowOrAppendTheirEntry)
    {
        GFWDController library;
        std::vector<std::pair<int32_t, GFWDController::Focus>> shown;
        library.setFocusHandler([&](int32_t row, GFWDController::Focus what) { shown.emplace_back(row, what); });
        EXPECT_EQ(library.loadNewGFWDWith("g1"), 0);
        EXPECT_EQ(library.loadNewLFWDWith("l*2"), 1);
        EXPECT_EQ(library.typeAt(1), GFWDController::LoopType);
        // A name already there is shown, not appended, and keeps its type.
        EXPECT_EQ(library.loadNewLFWDWith("g1"), 0);
        EXPECT_EQ(library.typeAt(0), GFWDController::GroupType);
        EXPECT_EQ(library.dataCount(), 2);
        // Each of the three loads reported its row. A handler told only about appended entries
        // would have left 2 here.
        ASSERT_EQ(shown.size(), 3u);
        EXPECT_EQ(shown[2].second, GFWDController::Focus::CodeEnd);

        library.updateCodeWithNameWith("g1", "1 go");
        // Updating a name that is not in the table does nothing, so the count below stays at 2.
        library.updateCodeWithNameWith("nobody", "x");
        EXPECT_EQ(library.findCodeWithName("g1"), "1 go");
        EXPECT_EQ(library.dataCount(), 2);
    }

    TEST_F(GFWDControllerTest, ScoreCopiesGoBothWays)
    {
        GFWDController first;
        first.appendNewGFWD("a", "1", GFWDController::GroupType);
        first.appendNewGFWD("b", "2", GFWDController::FunctionType);
        first.appendNewGFWD("c", "3", GFWDController::MacroType);
        const FollowerLibrary big = first.scoreLibrary();
        EXPECT_EQ(big.dataCount, 3);

        GFWDController small;
        small.appendNewGFWD("z", "9", GFWDController::LoopType);
        const FollowerLibrary little = small.scoreLibrary();

        GFWDController editor;
        editor.syncWithScore(big);
        EXPECT_EQ(editor.dataCount(), 3);
        EXPECT_EQ(editor.typeAt(1), GFWDController::FunctionType);
        // The second library is shorter than the first: dataCount drops from 3 to 1 while the
        // three rows stay. Rows 1 and 2 therefore have to be blanked, or the names and codes of b
        // and c would still show.
        editor.syncWithScore(little);
        EXPECT_EQ(editor.dataCount(), 1);
        EXPECT_EQ(editor.rowCount(), 3);
        EXPECT_EQ(editor.nameAt(0), "z");
        EXPECT_EQ(editor.typeAt(0), GFWDController::LoopType);
        EXPECT_EQ(editor.nameAt(1), "");
        EXPECT_EQ(editor.codeAt(2), "");
        // Spare rows are not in the score's copy.
        EXPECT_EQ(editor.scoreLibrary().dataCount, 1);
    }

    TEST_F(GFWDControllerTest, DamagedScoreRecordClaimsNoMoreThanItsLists)
    {
        FollowerLibrary library;
        // The record claims five entries but has a single name and neither codes nor types. The
        // count is held to the one name, the code that is not there reads as empty and the type as
        // a group.
        library.dataCount = 5;
        library.nameList = std::make_shared<ArchivedArray>(
            std::vector<ArchivablePtr> {std::make_shared<ArchivedString>("a")}, "NSMutableArray");
        GFWDController editor;
        editor.syncWithScore(library);
        EXPECT_EQ(editor.dataCount(), 1);
        EXPECT_EQ(editor.codeAt(0), "");
        EXPECT_EQ(editor.typeAt(0), GFWDController::GroupType);
    }

    // Handing the library back from an editor holding nothing leaves a score
    // without entries storing what it stored; an entry still reaches it.
    TEST(ScoreFollowerLibrary, AnEmptyEditorLeavesTheScoresLibraryAsItWas)
    {
        Controller controller;
        ScoreView score {&controller};
        // This is the editor the score reads from in syncFromGFWDEditor, so an entry appended
        // through the pointer is what the next sync finds.
        GFWDController* editor = controller.gfwdController();
        ASSERT_NE(editor, nullptr);
        ASSERT_FALSE(score.fields().gfwdData.nameList);
        score.syncFromGFWDEditor();
        EXPECT_EQ(score.fields().gfwdData.dataCount, 0);
        // The lists must stay null and not become empty arrays, since the two would not be stored
        // alike.
        EXPECT_FALSE(score.fields().gfwdData.nameList);
        EXPECT_FALSE(score.fields().gfwdData.codeList);
        EXPECT_FALSE(score.fields().gfwdData.typeList);

        editor->appendNewGFWD("intro", "play", GFWDController::GroupType);
        score.syncFromGFWDEditor();
        EXPECT_EQ(score.fields().gfwdData.dataCount, 1);
        EXPECT_TRUE(score.fields().gfwdData.nameList);
    }

}  // namespace
}  // namespace tessarel
