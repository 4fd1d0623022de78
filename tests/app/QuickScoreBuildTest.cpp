/*
 * Builds scores from an instrument ensemble or from a bare name, then checks the keys, staff
 * kinds, barlines, texts and files that result. Tests that need a running program make a Program,
 * which wires a controller to its documents, dialogs and defaults store. The ensemble tests fill
 * the controller's assistant, hand it to createNewScoreUsing and inspect the returned ScoreView.
 * The controller lets go of the assistant in that call, so its reference is not used afterwards.
 * The OmFolder tests set the OMPath preference to an emptied folder and go through
 * findScoreWithName.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/Controller.h"
#include "app/DocumentController.h"
#include "document/score/ScoreView.h"
#include "interaction/window/FileDialogs.h"
#include "model/measures/MeasureInfo.h"
#include "model/pages/System.h"
#include "model/staves/LMStaff.h"
#include "model/text/LMText.h"
#include "platform/DefaultsStore.h"
#include "settings/InstrumentData.h"
#include "settings/QuickScoreController.h"

namespace tessarel {
namespace {
namespace quick_score_build_test {

namespace fs = std::filesystem;

// Refuses or cancels what it is asked and stores alert texts in a vector, so a failing operation
// can't stop a test at a dialog.
struct SilentDialogs : FileDialogs {
    std::vector<std::string> alerts;
    std::optional<fs::path> askSavePath(const std::string&, const std::string&, const std::string&, const fs::path&) override
    {
        return std::nullopt;
    }
    std::vector<fs::path> askOpenPaths(const fs::path&) override { return {}; }
    void showAlert(const std::string& text) override { alerts.push_back(text); }
    SaveChoice askSaveChanges(const std::string&) override { return SaveChoice::Cancel; }
    QuitChoice askQuitUnsaved() override { return QuitChoice::Cancel; }
};

struct Program {
    Controller controller;
    SilentDialogs dialogs;
    // Takes the controller and the dialogs, so both must be declared above it to exist by the time
    // it is constructed.
    DocumentController documents {controller, dialogs};
    DefaultsStore store;

    Program()
    {
        // The controller is given the addresses of its sibling members, so a Program has to stay
        // where it was built and must not be copied or moved.
        controller.setDocuments(&documents);
        controller.setDefaultsStore(&store);
    }

    // The catalogue row of a category whose list shows the text.
    static int32_t rowOf(int32_t category, std::string_view listText)
    {
        // Looking rows up by their text keeps the tests independent of the catalogue's order. The
        // first match wins.
        const auto entries = catalogueCategory(category);
        for (std::size_t row = 0; row < entries.size(); ++row)
            if (entries[row].listText == listText)
                return static_cast<int32_t>(row);
        // A fatal assertion can't be used in a function that returns a value. This one records the
        // failure and goes on, and the caller receives -1 as the row.
        ADD_FAILURE() << "no " << listText;
        return -1;
    }

    // An ensemble of (category, list text) rows, transposed or not, in a key.
    QuickScoreController& assistant(std::vector<std::pair<int32_t, std::string_view>> rows, bool transposed, int32_t key)
    {
        // Works on the controller's own assistant, not on a copy. Rows are added in the order
        // given, which is also the order of the staves in the score.
        QuickScoreController& made = *controller.quickScoreController();
        for (const auto& [category, text] : rows)
            EXPECT_TRUE(made.addInstrumentToEnsemble(category, rowOf(category, text)));
        // Tag 0 means a transposed score and tag 1 means concert pitch.
        made.setTransposeTag(transposed ? 0 : 1);
        made.setKeySig(key);
        made.updateMiniPage();
        return made;
    }

    // The key of a staff (from 0) in every measure, when they all agree; 99 if not.
    static int32_t keyThroughout(const ScoreView& score, int32_t staff)
    {
        // The first measure sets the key the others are compared with. The mismatch value 99 lies
        // outside the range of key signatures, from 7 flats to 7 sharps, so it can't equal an
        // expected key.
        const int32_t first = score.measureInfo(0)->keySigOn(staff);
        for (int32_t m = 1; m < score.lastMeasure(); ++m)
            if (score.measureInfo(m)->keySigOn(staff) != first)
                return 99;
        return first;
    }

    static int32_t staffKind(const ScoreView& score, int32_t staff)
    {
        return score.firstSystem()->staffAt(staff)->routineCode();
    }
};

TEST(QuickScoreBuild, TransposingStavesTakeTheirWrittenKey)
{
    struct Case {
        const char* name;
        std::vector<std::pair<int32_t, std::string_view>> rows;
        bool transposed;
        int32_t key;
        // One entry for each staff, not for each row: the piano takes two staves and so do the
        // four horns. Positive numbers count sharps, negative ones flats.
        std::vector<int32_t> keys; // by staff
    };
    // A B flat clarinet sounds a whole tone lower than written, so C major is written in D with 2
    // sharps. Horns in F are written a fifth higher, which turns the 2 sharps of D into 3.
    const Case cases[] = {
        {"a clarinet in a transposed score in C", {{1, "Flute"}, {1, "Clarinet Bb"}, {3, "Piano"}}, true, 0, {0, 2, 0, 0}},
        {"the same at concert pitch", {{1, "Flute"}, {1, "Clarinet Bb"}, {3, "Piano"}}, false, 0, {0, 0, 0, 0}},
        {"both staves of horns in F in D", {{2, "F Horns (4)"}, {1, "Flute"}}, true, 2, {3, 3, 2}},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        // A fresh program for each case keeps one ensemble from running into the next.
        Program program;
        QuickScoreController& assistant = program.assistant(row.rows, row.transposed, row.key);
        ScoreView* score = program.controller.createNewScoreUsing(assistant);
        ASSERT_NE(score, nullptr);
        // Fatal on purpose, since the loop below uses the index into the expected keys to ask for
        // staves.
        ASSERT_EQ(static_cast<std::size_t>(score->firstSystem()->staffList().size()), row.keys.size());
        for (std::size_t staff = 0; staff < row.keys.size(); ++staff)
            EXPECT_EQ(Program::keyThroughout(*score, static_cast<int32_t>(staff)), row.keys[staff]) << "staff " << staff;
    }
}

TEST(QuickScoreBuild, WrittenKeysFollowTheTranspositionByFifths)
{
    struct Case {
        int32_t transposition;
        int32_t key;
        // Empty when the transposition is a whole number of octaves, 0, 12 or -24 here, even
        // though the score's key is 3.
        std::optional<int32_t> written;
    };
    // Each semitone down adds seven fifths, counted modulo twelve. For -2 that is 14, or 2 more
    // sharps; for -9 it is 63, or 3 more. A result past the usual range is respelled: 5 + 3 = 8
    // sharps become 8 - 12 = -4, four flats.
    const Case cases[] = {
        {2, 0, -2},   // in D
        {3, 0, 3},    // in E flat
        {-9, 0, 3},   // in E flat, an octave down
        {-7, 0, 1},   // in F
        {-5, 0, -1},  // in G
        {-3, 0, -3},  // in A
        {-2, -3, -1}, // B flat clarinet in E flat major: F major
        {-2, 4, 6},   // in E major
        {-14, 0, 2},  // bass clarinet
        {-9, 3, 6},   // alto saxophone in A major
        {-9, 5, -4},  // in B major: 8 sharps are 4 flats
        {0, 3, std::nullopt},
        {12, 3, std::nullopt},
        {-24, 3, std::nullopt},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(testing::Message() << row.transposition << " in " << row.key);
        EXPECT_EQ(Controller::transposingKeyFor(row.transposition, row.key), row.written);
    }
}

TEST(QuickScoreBuild, StaffKindsComeFromTheCatalogue)
{
    Program program;
    // The drumset becomes staff 0, the three organ staves 1 to 3 and the percussion line staff 4.
    QuickScoreController& assistant =
        program.assistant({{4, "Drumset"}, {3, "Organ (3 staves)"}, {4, "Percussion (1 line)"}}, true, 0);
    ScoreView* score = program.controller.createNewScoreUsing(assistant);
    ASSERT_NE(score, nullptr);
    EXPECT_EQ(Program::staffKind(*score, 0), 1);
    for (int32_t staff : {1, 2, 3})
        EXPECT_EQ(Program::staffKind(*score, staff), 1) << staff;
    EXPECT_EQ(Program::staffKind(*score, 4), 260);
}

TEST(QuickScoreBuild, BarlinesFollowTheInstrumentGroups)
{
    Program program;
    QuickScoreController& assistant =
        program.assistant({{1, "Flute"}, {1, "Oboe"}, {3, "Piano"}, {5, "Violin 1"}}, true, 0);
    ScoreView* score = program.controller.createNewScoreUsing(assistant);
    ASSERT_NE(score, nullptr);
    // With both general switches off, the barlines depend on the group list checked below.
    EXPECT_FALSE(score->barlineSetup().wholeSystem);
    EXPECT_FALSE(score->barlineSetup().eachStaff);
    // The list reads as pairs of first and last staff, counted from 1: flute and oboe 1 to 2,
    // piano 3 to 4, and the violin alone 5 to 5. Zeros fill the rest.
    const std::vector<int32_t> groups(score->barlineSetup().data.begin(), score->barlineSetup().data.begin() + 8);
    EXPECT_EQ(groups, (std::vector<int32_t> {1, 2, 3, 4, 5, 5, 0, 0}));
}

TEST(QuickScoreBuild, StaffKindPositions)
{
    // Several kinds can share a position: 270 and 0 both give 1, just as kind 1 does, so a
    // position doesn't lead back to a single kind.
    const std::pair<int32_t, int32_t> cases[] = {{264, 0}, {1, 1}, {263, 2}, {260, 5}, {480, 18}, {284, 24}, {270, 1}, {0, 1}};
    for (const auto& [kind, position] : cases)
        EXPECT_EQ(Controller::convertStaff(kind), position) << kind;
}

TEST(QuickScoreBuild, ATitleWithoutComposerIsOneCentredText)
{
    Program program;
    QuickScoreController& assistant = program.assistant({{1, "Flute"}}, true, 0);
    assistant.setTitle("Sonatina");
    ScoreView* score = program.controller.createNewScoreUsing(assistant);
    ASSERT_NE(score, nullptr);
    // Must hold before front() is called, which is undefined on an empty list.
    ASSERT_EQ(score->titleList().size(), 1u);
    const LMText& title = *score->titleList().front();
    EXPECT_EQ(title.string(), "Sonatina");
    EXPECT_EQ(title.lastFont().name, "Arial");
    EXPECT_FLOAT_EQ(title.lastFont().size, 24.0f);
    EXPECT_EQ(title.text().paragraphs().front().alignment, TextAlignment::Center);
    // Centred on the page and made 24 points below its top: the text's frame
    // stands above that point, inside the page.
    const Rect& page = score->docRect();
    const Rect& bounds = title.bounds();
    // Heights grow upward here, so the top edge is the origin plus the height.
    const double pageTop = page.y + page.height;
    EXPECT_NEAR(bounds.x + bounds.width / 2.0, page.x + page.width / 2.0, 2.0);
    EXPECT_LE(bounds.y + bounds.height, pageTop);
    // Together with the next check, this says the frame spans the height 24 points below the page
    // top: its upper edge lies above that height and its lower edge below it.
    EXPECT_GT(bounds.y + bounds.height, pageTop - 24.0);
    EXPECT_LT(bounds.y, pageTop - 24.0);
    // The title is kept in the title list and doesn't appear a second time among the ordinary
    // texts.
    EXPECT_TRUE(score->textList().empty());
}

TEST(QuickScoreBuild, AComposerAddsItsLineAndTheCopyright)
{
    Program program;
    QuickScoreController& assistant = program.assistant({{1, "Flute"}}, true, 0);
    assistant.setComposer("A. Composer");
    ScoreView* score = program.controller.createNewScoreUsing(assistant);
    ASSERT_NE(score, nullptr);
    ASSERT_EQ(score->titleList().size(), 2u);
    EXPECT_EQ(score->titleList()[0]->string(), "A. Composer");
    EXPECT_EQ(score->titleList()[0]->text().paragraphs().front().alignment, TextAlignment::Right);
    const std::string copyright = score->titleList()[1]->string();
    // Searching backwards from position 0 can match at the start alone, which makes this a prefix
    // test. It stops after the century, so it doesn't depend on the year in which it runs.
    EXPECT_EQ(copyright.rfind("\u00A9 20", 0), 0u) << copyright;
    EXPECT_NE(copyright.find(", A. Composer"), std::string::npos);
    EXPECT_FLOAT_EQ(score->titleList()[1]->lastFont().size, 10.0f);
}

TEST(QuickScoreBuild, TheScoreKeepsASnapshotAndTheAssistantIsDropped)
{
    Program program;
    // A key other than 0 shows that the value was really carried over and isn't just a default.
    QuickScoreController& assistant = program.assistant({{1, "Flute"}, {3, "Piano"}}, true, -2);
    ScoreView* score = program.controller.createNewScoreUsing(assistant);
    ASSERT_NE(score, nullptr);
    EXPECT_FALSE(program.controller.hasQuickScoreController());
    EXPECT_EQ(program.controller.scoreView(), score);
    const auto data = std::dynamic_pointer_cast<QuickScoreController>(score->fields().quickScoreData);
    // The cast gives null both when the score holds no data and when the data is of another type.
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->ensemble().size(), 2u);
    EXPECT_EQ(data->key(), -2);
    // The next assistant is a fresh one filled from the score.
    const auto next = program.controller.newQuickDocument();
    // The first assistant is already gone, so these values must come from the score.
    EXPECT_EQ(next->ensemble().size(), 2u);
    EXPECT_EQ(next->keySig(), -2);
}

TEST(QuickScoreBuild, AnEmptyEnsembleMakesNoScore)
{
    Program program;
    QuickScoreController& assistant = *program.controller.quickScoreController();
    EXPECT_EQ(program.controller.createNewScoreUsing(assistant), nullptr);
    // A refused build leaves no empty document behind, and it drops the assistant just as a
    // successful one does.
    EXPECT_TRUE(program.documents.documents().empty());
    EXPECT_FALSE(program.controller.hasQuickScoreController());
}

struct OmFolder : ::testing::Test {
    Program program;
    fs::path folder = fs::path(TESSAREL_TEST_OUTPUT_DIR) / "om-folder";

    void SetUp() override
    {
        // The folder outlives a test run. An Etude.qv left from an earlier one would be opened
        // instead of created, and the staff cap would then go unchecked.
        fs::remove_all(folder);
        fs::create_directories(folder);
        program.controller.getPreferences().setDisplayedValueForKey("OMPath", folder.string());
    }
};

TEST_F(OmFolder, NamesThatLeaveThePlainFolderAreRefused)
{
    using namespace std::string_view_literals;
    // The sv suffix keeps the full length of each literal. Without it, the last name would end at
    // its embedded zero and arrive as a plain "nul".
    for (std::string_view name : {""sv, "../escape"sv, "sub/score"sv, ".hidden"sv, ".."sv, "back\\slash"sv, "nul\0x"sv}) {
        SCOPED_TRACE(std::string(name));
        std::string error;
        EXPECT_EQ(program.controller.findScoreWithName(name, 2, &error), nullptr);
        EXPECT_FALSE(error.empty());
    }
    EXPECT_TRUE(program.documents.documents().empty());
    EXPECT_TRUE(fs::is_empty(folder));
}

TEST_F(OmFolder, ANewScoreIsSavedThereWithItsStavesCapped)
{
    // Asks for 500 staves and gets 80. The null error pointer shows that a caller may do without
    // the message.
    ScoreView* made = program.controller.findScoreWithName("Etude", 500, nullptr);
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(fs::exists(folder / "Etude.qv"));
    EXPECT_EQ(static_cast<int32_t>(made->firstSystem()->staffList().size()), 80);
    // Asked again, the open score answers.
    EXPECT_EQ(program.controller.findScoreWithName("Etude", 3, nullptr), made);
    EXPECT_EQ(program.documents.documents().size(), 1u);
}

TEST_F(OmFolder, AFileThatDoesNotOpenIsNeverSavedOver)
{
    {
        // The stream lives in its own block so that it is flushed and closed before the controller
        // reads the file.
        std::ofstream damaged(folder / "Broken.qv", std::ios::binary);
        damaged << "not a score";
    }
    std::string error;
    // A file that exists but can't be read gives an error, not a new score under its name, which
    // would have replaced the contents checked below.
    EXPECT_EQ(program.controller.findScoreWithName("Broken", 2, &error), nullptr);
    EXPECT_FALSE(error.empty());
    std::ifstream kept(folder / "Broken.qv", std::ios::binary);
    const std::string contents((std::istreambuf_iterator<char>(kept)), std::istreambuf_iterator<char>());
    EXPECT_EQ(contents, "not a score");
}

TEST_F(OmFolder, AFileOfThatNameIsOpened)
{
    ScoreView* saved = program.controller.findScoreWithName("Prelude", 3, nullptr);
    ASSERT_NE(saved, nullptr);
    // A second program doesn't have the score open, so it has to read the file. The fixture set
    // the folder for its own controller, which is why it is set again here.
    Program other;
    other.controller.getPreferences().setDisplayedValueForKey("OMPath", folder.string());
    ScoreView* opened = other.controller.findScoreWithName("Prelude", 7, nullptr);
    ASSERT_NE(opened, nullptr);
    // The 3 staves come from the file; the 7 asked for would apply to a new score.
    EXPECT_EQ(static_cast<int32_t>(opened->firstSystem()->staffList().size()), 3);
}

} // namespace quick_score_build_test
} // namespace
} // namespace tessarel
