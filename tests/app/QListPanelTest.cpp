// The qlist panel's choices: what they hold, where the time unit and the
// tempo switch live, and that Save To's Max qlist takes them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "app/DocumentController.h"
#include "app/ScoreWriters.h"
#include "interaction/panels/QListPanelControls.h"
#include "interaction/window/FileDialogs.h"
#include "interchange/OMConverter.h"
#include "platform/RoutineCodes.h"
#include "tests/document/DocumentScore.h"

namespace tessarel::test {
namespace {
namespace qlist_panel_test {

namespace fs = std::filesystem;

// Answers the Save To question with a fixed path and the Max qlist type. The other questions get a
// refusal or an empty answer, so a test runs through without waiting for a user.
struct QListAnswers : FileDialogs {
    fs::path target;
    std::optional<fs::path> askSavePath(const std::string&, const std::string&, const std::string&, const fs::path&) override
    {
        return std::nullopt;
    }
    std::optional<fs::path> askSaveToPath(const std::string&, const std::vector<SaveType>&, int32_t& tag,
        const std::string&, const fs::path&) override
    {
        // The type goes back through the reference parameter, separately from the path. The two
        // belong together: the path ends in .maxpat, and this tag names the matching writer.
        tag = ScoreWriters::MaxQList;
        return target;
    }
    std::vector<fs::path> askOpenPaths(const fs::path&) override { return {}; }
    void showAlert(const std::string&) override {}
    SaveChoice askSaveChanges(const std::string&) override { return SaveChoice::Cancel; }
};

// A score of two quarter notes a beat apart, saved to a qlist patcher.
struct QListStage {
    DocumentScore doc;
    QListAnswers answers;
    // Built from the two members above it, so they must stay declared first: members are
    // constructed in declaration order.
    DocumentController documents {doc.controller, answers};

    QListStage()
    {
        doc.controller.setDocuments(&documents);
        doc.place(RoutineCode::QuarterNote, 0, 0.0f);
        doc.place(RoutineCode::QuarterNote, 0, 1.0f);
    }
    // Gives the text of the saved patcher, or an empty string when the save is refused or the file
    // can't be read. The target must be set before saveToDocument, because the path is asked for
    // during that call.
    std::string save(const std::string& name)
    {
        const fs::path folder = fs::path(TESSAREL_TEST_OUTPUT_DIR) / "qlist-panel";
        fs::create_directories(folder);
        answers.target = folder / (name + ".maxpat");
        if (!documents.saveToDocument(doc.score))
            return {};
        std::ifstream in(answers.target, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
};

}  // namespace qlist_panel_test
using namespace qlist_panel_test;

TEST(QListPanel, HoldsTenCategoriesAndKeepsTheTimeUnitAndTempoInThePreferences)
{
    Preferences preferences;
    QListPanelControls controls(preferences);
    for (std::size_t row = 0; row < QListPanelControls::rows; ++row)
        EXPECT_TRUE(controls.qlistWhatOutlet(row)) << row;
    // The value rows is the first index past the end. Reading there answers false, and the write
    // that follows uses the same index to exercise the setter's bound.
    EXPECT_FALSE(controls.qlistWhatOutlet(QListPanelControls::rows));
    controls.setQlistWhatOutlet(QListPanelControls::rows, false);
    controls.setQlistWhatOutlet(6, false);
    EXPECT_FALSE(controls.settings().include[6]);
    EXPECT_EQ(controls.qlistTimeOutlet(), QListPanelControls::Milliseconds);
    controls.setQlistTimeOutlet(QListPanelControls::Seconds);
    EXPECT_TRUE(preferences.qlistInSeconds());
    // 7 is not one of the units, so the choice stays as it was. Trying it while Seconds is set
    // would also reveal a silent fall back to Milliseconds.
    controls.setQlistTimeOutlet(7);
    EXPECT_TRUE(preferences.qlistInSeconds());
    controls.setQlistTimeOutlet(QListPanelControls::Milliseconds);
    EXPECT_FALSE(preferences.qlistInSeconds());
    controls.setUseScoreTempo(true);
    EXPECT_TRUE(preferences.useScoreTempo());
    controls.setIncludeQListDelta(false);
    controls.setShouldGenerateExplode(true);
    EXPECT_FALSE(controls.settings().includeQListDelta);
    EXPECT_TRUE(controls.settings().shouldGenerateExplode);
}

TEST(QListPanel, SaveToTakesThePanelsCategoriesAndDelaySwitch)
{
    QListStage stage;
    // The controller's accessors read the same panel.
    EXPECT_TRUE(stage.doc.controller.qlistWhatOutlet(1));
    EXPECT_TRUE(stage.doc.controller.includeQListDelta());
    // The delay stands as a whole number right after the insert message. The closing comma keeps a
    // longer number such as 10000 from matching.
    const std::string delay = "\"insert\", 1000,";

    const std::string all = stage.save("all");
    ASSERT_FALSE(all.empty());
    // A beat at 60 is a delay of 1000 ms between the two notes.
    EXPECT_NE(all.find(delay), std::string::npos) << all;

    stage.doc.controller.qlistPanel().setIncludeQListDelta(false);
    EXPECT_FALSE(stage.doc.controller.includeQListDelta());
    const std::string undelayed = stage.save("undelayed");
    ASSERT_FALSE(undelayed.empty());
    // An empty string would pass this check as well, which is why the save is asserted to be
    // non-empty first.
    EXPECT_EQ(undelayed.find(delay), std::string::npos) << undelayed;

    // Without the notes' category the patcher holds nothing of them.
    stage.doc.controller.qlistPanel().setQlistWhatOutlet(1, false);
    EXPECT_FALSE(stage.doc.controller.qlistWhatOutlet(1));
    const std::string noNotes = stage.save("no-notes");
    ASSERT_FALSE(noNotes.empty());
    // Compared with the undelayed save, not the first one: the delay switch is still off, so the
    // notes' category is the one setting that differs.
    EXPECT_LT(noNotes.size(), undelayed.size());

    // Seconds instead of milliseconds.
    stage.doc.controller.qlistPanel().setQlistWhatOutlet(1, true);
    // The delay was switched off for the second save and must be on again, or there would be no
    // time to print in seconds.
    stage.doc.controller.qlistPanel().setIncludeQListDelta(true);
    stage.doc.controller.qlistPanel().setQlistTimeOutlet(QListPanelControls::Seconds);
    EXPECT_EQ(stage.doc.controller.qlistTimeOutlet(), QListPanelControls::Seconds);
    const std::string seconds = stage.save("seconds");
    // The same beat, 1000 ms, is now written as 1 second with six decimals.
    EXPECT_NE(seconds.find("\"insert\", 1.000000,"), std::string::npos) << seconds;
}

TEST(QListPanel, TheControllerHoldsOneOMReader)
{
    DocumentScore doc;
    OMConverter& reader = doc.controller.omConverter();
    // Comparing addresses shows that both calls hand out the same object, not two equal ones.
    EXPECT_EQ(&reader, &doc.controller.omConverter());
}

}  // namespace
}  // namespace tessarel::test
