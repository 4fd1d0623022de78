// The controller's special-notation actions: the Tolvek palette's commands,
// the conversions and pitch map on the main score's selection, the notation
// switches, the tablature panels shown and hidden, a fret button entered at
// the main score's cursor, and nothing without a main score.
#include "app/SpecialNotationActions.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "app/Controller.h"
#include "app/ShellHost.h"
#include "document/entry/EntryContext.h"
#include "editing/undo/UndoKind.h"
#include "editing/undo/UndoRecord.h"
#include "interaction/panels/ShellPanels.h"
#include "model/notes/LMTab.h"
#include "tests/editing/undo/UndoTestScore.h"

namespace tessarel {
namespace {
namespace special_notation_actions_test {

struct SpecialPanels : PanelHost {
    std::set<ShellPanel> visible;
    bool panelExists(ShellPanel panel) const override { return visible.contains(panel); }
    bool isPanelVisible(ShellPanel panel) const override { return visible.contains(panel); }
    bool showPanel(ShellPanel panel) override
    {
        visible.insert(panel);
        return true;
    }
    void hidePanel(ShellPanel panel) override { visible.erase(panel); }
};

struct SpecialHost : ShellHost {
    void showInfoPanel() override {}
    void showLoadingText(std::string_view) override {}
    void orderOutInfoPanel() override {}
    void enterCommand(ScoreView&, std::string_view text) override { commands.emplace_back(text); }
    void activateMainWindow() override { ++activated; }
    std::vector<std::string> commands;
    int activated = 0;
};

struct SpecialMain : test::UndoSampleScore {
    SpecialMain()
    {
        fixture.controller.setMainWindowScore(&score);
        fixture.controller.setPanelHost(&panels);
        fixture.controller.setShellHost(&host);
    }
    ~SpecialMain() { fixture.controller.setShellHost(nullptr); }

    void select(const std::vector<std::shared_ptr<LMImage>>& objects)
    {
        score.clearEditListAndUpdate();
        for (const auto& image : objects)
            score.appendToEditList(image);
    }
    SpecialNotationActions& actions() { return fixture.controller.specialNotationActions(); }

    SpecialPanels panels;
    SpecialHost host;
};

TEST(SpecialNotationActions, TheTolvekPaletteMakesTheEntryCommand)
{
    SpecialMain s;
    s.actions().setTolNote(4);
    EXPECT_EQ(s.actions().entryCommand(), "nq");
    s.actions().setGraphicTolButton(true);
    s.actions().addTolDots(1);
    s.actions().setTolNote(4);
    EXPECT_EQ(s.actions().entryCommand(), "&nq");
    EXPECT_EQ(s.actions().tolDotButtons(), 2) << "choosing a note clears the dots";
    s.actions().addTolDots(1);
    EXPECT_EQ(s.actions().entryCommand(), "&nq..");
    ASSERT_FALSE(s.host.commands.empty());
    EXPECT_EQ(s.host.commands.back(), "&nq..") << "the window's entry shows it";

    // Without a main score the dots are not added; a note is still chosen.
    s.fixture.controller.setMainWindowScore(nullptr);
    const std::size_t told = s.host.commands.size();
    s.actions().addTolDots(0);
    EXPECT_EQ(s.actions().entryCommand(), "&nq..");
    s.actions().setGraphicTolButton(false);
    s.actions().setTolNote(5);
    EXPECT_EQ(s.actions().entryCommand(), "ne");
    EXPECT_EQ(s.host.commands.size(), told);
}

TEST(SpecialNotationActions, ConversionsAndThePitchMapWorkOnTheMainSelection)
{
    SpecialMain s;
    s.select({s.run[0]});
    const int32_t records = s.undoer().recordCount();
    s.actions().convertToTolvek();
    ASSERT_EQ(s.undoer().recordCount(), records + 1);
    EXPECT_EQ(s.undoer().recordAt(0).undoType(), 100);

    s.select({s.chordNotes.begin(), s.chordNotes.end()});
    s.actions().mPFromOutlet() = "4 7";
    s.actions().mPToOutlet() = "5 8";
    ASSERT_TRUE(s.actions().calcTransDirection());
    EXPECT_EQ(s.actions().mPDirOutlet()[0], 0) << "E to F is shorter upward";
    ASSERT_TRUE(s.actions().mapPitches());
    EXPECT_EQ(s.undoer().recordAt(0).undoType(), UndoKind::imageMoved);
    EXPECT_EQ(s.chordNotes[0]->keyNote() % 12, 5) << "E up to F";
    EXPECT_EQ(s.chordNotes[1]->keyNote() % 12, 8) << "G up to G sharp";
    EXPECT_EQ(s.chordNotes[2]->keyNote() % 12, 11) << "B is not in the map";
    // A map has room for 13 classes.
    s.actions().mPFromOutlet() = "0123456789ab01";
    std::string message;
    EXPECT_FALSE(s.actions().mapPitches(&message));
    EXPECT_NE(message, "");

    s.fixture.controller.setMainWindowScore(nullptr);
    const int32_t before = s.undoer().recordCount();
    s.actions().convertFromTolvek();
    s.actions().convertToTablature();
    s.actions().shiftCourse();
    s.actions().mPFromOutlet() = "0";
    s.actions().mPToOutlet() = "1";
    EXPECT_FALSE(s.actions().mapPitches());
    EXPECT_EQ(s.undoer().recordCount(), before);
}

TEST(SpecialNotationActions, MensuralAndTickBarlinesAreNeverBothOn)
{
    SpecialMain s;
    Preferences& preferences = s.fixture.controller.getPreferences();
    for (int32_t type = 0; type < 4; ++type) {
        ASSERT_TRUE(preferences.setDisplayedValueForKey("BarlineType", type));
        EXPECT_EQ(s.actions().shouldUseMensur(), type == 1) << type;
        EXPECT_EQ(s.actions().shouldUseTickBarlines(), type == 2) << type;
        EXPECT_FALSE(s.actions().shouldUseMensur() && s.actions().shouldUseTickBarlines());
    }
    EXPECT_EQ(s.actions().shouldUseFicta(), preferences.shouldUseFicta());
    EXPECT_EQ(s.actions().shouldDrawConductor() != 0, preferences.shouldDrawConductor());
}

TEST(SpecialNotationActions, PanelsShowAndHideAndAFretButtonEntersAtTheCursor)
{
    SpecialMain s;
    EXPECT_TRUE(s.actions().showDulcimer());
    EXPECT_TRUE(s.panels.isPanelVisible(ShellPanel::DulcimerPanel));
    EXPECT_TRUE(s.actions().showDulcimer());
    EXPECT_FALSE(s.panels.isPanelVisible(ShellPanel::DulcimerPanel));
    EXPECT_TRUE(s.actions().showGuitar());
    EXPECT_TRUE(s.actions().showLutePanel());
    EXPECT_TRUE(s.panels.isPanelVisible(ShellPanel::GuitarPanel));
    EXPECT_TRUE(s.panels.isPanelVisible(ShellPanel::LutePanel));

    s.actions().setDulcimerRhythm(3);
    EXPECT_FLOAT_EQ(s.actions().dulcimerIncrement(), 1.5f);
    ASSERT_FALSE(s.host.commands.empty());
    EXPECT_EQ(s.host.commands.back(), "q.");
    EXPECT_FLOAT_EQ(s.actions().guitarIncrement(), 1.0f) << "each panel keeps its own rhythm";

    s.score.entryContext().setCursor(3, 0.0f);
    TablatureControls::Click click;
    click.tag = 305;
    click.rhythmTag = 4;
    std::array<int32_t, 6> tunings {50, 45, 38, 38, 0, 0};
    const auto tab = s.actions().dulcimerEvent(click, tunings);
    ASSERT_NE(tab, nullptr);
    EXPECT_EQ(tab->keyNote(), 55);
    EXPECT_EQ(tab->tabChar(), "3");
    EXPECT_FLOAT_EQ(s.score.entryContext().beatCounter(), 1.0f);

    std::string message;
    click.tag = 330;
    EXPECT_EQ(s.actions().dulcimerEvent(click, tunings, &message), nullptr);
    EXPECT_NE(message, "");

    EXPECT_EQ(s.actions().getPitchOfLuteStringFret(2, 3), s.fixture.controller.getPreferences().getLuteString(2) + 3);
    s.fixture.controller.setMainWindowScore(nullptr);
    click.tag = 305;
    EXPECT_EQ(s.actions().dulcimerEvent(click, tunings), nullptr);
}

}  // namespace special_notation_actions_test
}  // namespace
}  // namespace tessarel
