// The controller's step-entry state and the Lumora staff tools: the button
// groups that follow what is typed, the voice, leading and play-from fields,
// the error indicator, and the legacy notes' accidentals, ledgers and staves.
#include "app/EntryStateActions.h"

#include <gtest/gtest.h>

#include <set>

#include "app/Controller.h"
#include "app/NotationActions.h"
#include "app/SpecialNotationActions.h"
#include "editing/undo/UndoRecord.h"
#include "interaction/window/ScoreWindowControls.h"
#include "model/beams/LMBeam.h"
#include "model/notes/LMLumoraNote.h"
#include "model/pages/Page.h"
#include "model/signs/LMLyric.h"
#include "model/staves/LMStaff.h"
#include "tests/editing/undo/UndoTestScore.h"

namespace tessarel {
namespace {
namespace entry_state_test {

// Panels that exist once they were loaded.
struct EntryPanels : PanelHost {
    std::set<ShellPanel> loaded;
    bool panelExists(ShellPanel panel) const override { return loaded.contains(panel); }
    bool isPanelVisible(ShellPanel panel) const override { return loaded.contains(panel); }
    bool showPanel(ShellPanel panel) override
    {
        loaded.insert(panel);
        return true;
    }
    void hidePanel(ShellPanel) override {}
};

struct EntrySample : test::UndoSampleScore {
    EntrySample()
    {
        fixture.controller.setMainWindowScore(&score);
        fixture.controller.setPanelHost(&panels);
    }
    ~EntrySample() { fixture.controller.setPanelHost(nullptr); }
    EntryStateActions& entry() { return fixture.controller.entryState(); }
    ScoreWindowControls window;
    EntryPanels panels;
};

TEST(EntryStateActions, TypedCommandsSelectTheirButtons)
{
    EntrySample s;
    auto& entry = s.entry();
    std::vector<int32_t> shown;
    s.fixture.controller.specialNotationActions().setRhythmView(
        SpecialNotationActions::Instrument::Dulcimer, [&shown](int32_t tag) { shown.push_back(tag); });
    entry.setPalette("e", &s.window);
    EXPECT_FALSE(entry.dulcimerIncrement()) << "a panel never loaded selects nothing";
    EXPECT_TRUE(shown.empty());
    s.panels.loaded.insert(ShellPanel::DulcimerPanel);
    entry.setPalette("q", &s.window);
    EXPECT_EQ(s.window.currentNoteButton(), 2);
    EXPECT_FALSE(s.window.scoreDotButton());
    EXPECT_EQ(entry.dulcimerIncrement(), 4);
    EXPECT_FALSE(entry.guitarIncrement()) << "a panel never opened selects nothing";
    entry.setPalette2("q.", &s.window);
    EXPECT_TRUE(s.window.scoreDotButton());
    EXPECT_EQ(entry.dulcimerIncrement(), 3) << "the dotted quarter";
    EXPECT_EQ(shown, (std::vector<int32_t> {4, 3})) << "the panel shows each step";
    EXPECT_FLOAT_EQ(s.fixture.controller.specialNotationActions().dulcimerIncrement(), 1.5f)
        << "the step the panel's frets enter";
    s.panels.loaded.insert(ShellPanel::GuitarPanel);
    entry.setPalette("t", &s.window);
    EXPECT_EQ(entry.guitarIncrement(), 9);
    EXPECT_EQ(entry.dulcimerIncrement(), 9);
    entry.setPalette2("nh", &s.window);
    EXPECT_EQ(entry.natNoteButtons(), 3);
    entry.setPalette("x", &s.window);
    EXPECT_EQ(s.window.currentNoteButton(), EntryStateActions::scoreNoteNone);
    EXPECT_EQ(entry.natNoteButtons(), EntryStateActions::natNone);
    EXPECT_EQ(entry.natDotButtons(), EntryStateActions::natDotsNone);
    entry.passPalette("w", &s.window);
    EXPECT_EQ(entry.noteButton(), 0) << "the controller's own buttons, not the window's";
    EXPECT_EQ(s.window.currentNoteButton(), EntryStateActions::scoreNoteNone);
}

// The command as typed: its length in characters picks the palette.
TEST(EntryStateActions, TheTypedCommandsLengthPicksThePalette)
{
    EntrySample s;
    auto& entry = s.entry();
    struct Step {
        const char* typed;
        int32_t noteButton;
        bool dot;
        int32_t natural;
    };
    const Step steps[] = {
        {"q", 2, false, EntryStateActions::natNone},
        {"q.", 2, true, EntryStateActions::natNone},
        {"n", EntryStateActions::scoreNoteNone, false, EntryStateActions::natNone},
        {"ns", EntryStateActions::scoreNoteNone, false, 6},
        {"nsx", EntryStateActions::scoreNoteNone, false, EntryStateActions::natNone},
        {"h", 1, false, EntryStateActions::natNone},
        // One accented letter is one character, not a two-character command.
        {"\xC3\xA9", EntryStateActions::scoreNoteNone, false, EntryStateActions::natNone},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.typed);
        entry.followTypedCommand(step.typed, &s.window);
        EXPECT_EQ(s.window.currentNoteButton(), step.noteButton);
        EXPECT_EQ(s.window.scoreDotButton(), step.dot);
        EXPECT_EQ(entry.natNoteButtons(), step.natural);
    }
}

TEST(EntryStateActions, TupletButtonsActAsARadioGroupAndClearToTheTriplet)
{
    EntrySample s;
    auto& entry = s.entry();
    entry.clearTuplets(&s.window);
    EXPECT_TRUE(entry.tupletButton(0));
    EXPECT_TRUE(s.window.tupletOn(ScoreWindowControls::TupletKind::triplet));
    int shown = 0;
    entry.setTupletView([&shown] { ++shown; });
    entry.setTuplet(1, true, &s.window);
    EXPECT_FALSE(entry.tupletButton(0));
    EXPECT_TRUE(entry.tupletButton(1));
    EXPECT_EQ(shown, 1) << "the inspector's buttons follow";
    // Switched off: the others stay as they are, the window's follows.
    entry.setTuplet(1, false, &s.window);
    EXPECT_FALSE(entry.tupletButton(1));
    EXPECT_FALSE(s.window.tupletOn(ScoreWindowControls::TupletKind::quintuplet));
    // The window's own buttons changed: the inspector's take the same state.
    shown = 0;
    s.window.setTupletReport([&entry](int32_t kind, bool state) { entry.changeTupletTo(kind, state); });
    s.window.doScoreTuplet(2, true);
    EXPECT_TRUE(entry.tupletButton(2));
    EXPECT_FALSE(entry.tupletButton(0));
    s.window.doScoreTuplet(7, true);
    EXPECT_TRUE(entry.tupletButton(2)) << "no such button: nothing changes";
    EXPECT_EQ(shown, 1);
}

// The verse field is the one typed lyrics go to; a new leading moves the
// syllables below the first verse.
TEST(EntryStateActions, VerseAndLeadingReachTheScoresLyrics)
{
    EntrySample s;
    auto& entry = s.entry();
    entry.setVerse(3);
    EXPECT_EQ(entry.verseForm(), 3);
    EXPECT_EQ(s.score.fields().cVerse, 2) << "counted from 1 in the field";
    entry.setVerse(0);
    EXPECT_EQ(s.score.fields().cVerse, 0);

    const auto lyricAt = [&s](int32_t verse) {
        auto lyric = std::make_shared<LMLyric>();
        s.prepare(*lyric, 0, 0, 0.0f, -8);
        lyric->setLyricVerse(verse);
        s.measure(0, 0).addImage(lyric);
        if (s.score.lyricList().empty() || s.score.lyricList().back() != lyric.get())
            s.score.addLyric(*lyric);
        lyric->sety1(300.0f);
        return lyric;
    };
    const auto first = lyricAt(0);
    const auto third = lyricAt(2);
    const float leading = s.score.verseLeading();
    ASSERT_FLOAT_EQ(third->y1(), 300.0f - 2.0f * leading);
    s.score.takePendingRedraw();
    EXPECT_FLOAT_EQ(entry.setLeading(15.74f, true), 15.5f);
    EXPECT_FLOAT_EQ(first->y1(), 300.0f);
    EXPECT_FLOAT_EQ(third->y1(), 300.0f - 2.0f * 15.5f);
    EXPECT_FALSE(s.score.takePendingRedraw().isEmpty());
    // The same value again moves and redraws nothing.
    entry.setLeading(15.5f, false);
    EXPECT_FLOAT_EQ(third->y1(), 300.0f - 31.0f);
    EXPECT_TRUE(s.score.takePendingRedraw().isEmpty());
}

// The MIDI mode is the controller's: the entry state reads and sets that one.
TEST(EntryStateActions, TheMidiModeIsTheControllers)
{
    EntrySample s;
    auto& entry = s.entry();
    Controller& controller = s.fixture.controller;
    for (const int32_t mode : {1, 2, 3, 1}) {
        controller.setMidiProc(mode);
        EXPECT_EQ(entry.midiProc(), mode);
        EXPECT_EQ(entry.receiveMidi(), mode == 1) << mode;
    }
    entry.setMidiProc(3);
    EXPECT_EQ(controller.midiProc(), 3);
    EXPECT_TRUE(EntryStateActions::midiOn());
}

TEST(EntryStateActions, VoiceLeadingAndPlayFromField)
{
    EntrySample s;
    auto& entry = s.entry();
    s.score.scoreSetStemDir(2);
    entry.incrementVoice();
    EXPECT_EQ(s.score.stemDir(), 0) << "voice tag 2 of 3 wraps to 0";
    entry.incrementVoice();
    EXPECT_EQ(s.score.stemDir(), 1);

    EXPECT_FLOAT_EQ(entry.setLeading(3.74f, true), 3.5f);
    EXPECT_FLOAT_EQ(entry.leadingForm(), 3.5f);
    EXPECT_FLOAT_EQ(s.score.verseLeading(), 3.5f);
    EXPECT_FLOAT_EQ(entry.setLeading(3.74f, false), 3.74f);
    EXPECT_FLOAT_EQ(s.score.verseLeading(), 3.74f);

    // The verse field counts from 1; the score's verses from 0.
    entry.setVerse(3);
    EXPECT_EQ(entry.verseForm(), 3);
    EXPECT_EQ(s.score.fields().cVerse, 2);
    entry.setVerse(1);
    EXPECT_EQ(s.score.fields().cVerse, 0);

    // The field counts from 1 and stops at the score's last measure.
    const auto measures = static_cast<int32_t>(s.score.mInfoList().size());
    ASSERT_GE(measures, 2);
    entry.setPlayFromOutlet(50);
    EXPECT_EQ(entry.playStart(), measures - 1);
    entry.setPlayFromOutlet(2);
    EXPECT_EQ(entry.playStart(), 1);
    entry.setPlayFromOutlet(0);
    EXPECT_EQ(entry.playStart(), 0) << "never a measure before the score";
    s.fixture.controller.setMainWindowScore(nullptr);
    entry.setPlayFromOutlet(50);
    EXPECT_EQ(entry.playStart(), 0);
}

TEST(EntryStateActions, RestoringTheImageSizeBeforeTheSetUpWasUsedGives24)
{
    EntrySample s;
    s.score.setImageSize(30.0f);
    s.entry().restoreImageSize(std::nullopt);
    EXPECT_FLOAT_EQ(s.score.currentImageSize(), 24.0f);
    EXPECT_EQ(s.entry().imageView(), 24);
    s.entry().restoreImageSize(18.6f);
    EXPECT_EQ(s.entry().imageView(), 18);
}

// A smart slur that does not find its saved note lights the error indicator.
TEST(EntryStateActions, FlashErrorComesFromTheScoreAndTheActivityTextFromUndo)
{
    EntrySample s;
    auto& entry = s.entry();
    EXPECT_FALSE(entry.errorButton());
    static_cast<const Score&>(s.score).flashError();
    EXPECT_TRUE(entry.errorButton());
    entry.clearError();
    // A beam whose saved notes are gone, relinked: the indicator lights.
    auto lost = std::make_shared<LMBeam>();
    lost->setQVScore(&s.score);
    lost->setSaveNotes({987654, std::nullopt});
    lost->rebuildNoteList();
    EXPECT_TRUE(lost->noteList().empty());
    EXPECT_TRUE(entry.errorButton());
    entry.clearError();

    s.score.clearEditListAndUpdate();
    s.score.appendToEditList(s.run[0]);
    s.fixture.controller.notationActions().toggleNotehead();
    EXPECT_EQ(entry.activityText(), "Change Notehead Type");
    entry.showLoading(353);
    EXPECT_EQ(entry.activityText(), "Loading file version 353");
    EXPECT_LE(EntryStateActions::loadingText(2147483647).size(), 31u);
    entry.clearActivityText();
    EXPECT_EQ(entry.activityText(), "No Undo");
}

TEST(EntryStateActions, WalksThroughTheSelection)
{
    EntrySample s;
    auto& entry = s.entry();
    s.score.clearEditListAndUpdate();
    EXPECT_EQ(entry.nextImage(nullptr), nullptr);
    for (const auto& image : {std::static_pointer_cast<LMImage>(s.run[1]), std::static_pointer_cast<LMImage>(s.run[0]),
             s.rest})
        s.score.appendToEditList(image);
    EXPECT_EQ(entry.nextImage(nullptr), s.run[1].get());
    EXPECT_EQ(entry.nextImage(s.run[0].get()), s.rest.get());
    EXPECT_EQ(entry.nextImage(s.rest.get()), s.run[1].get()) << "the last wraps to the first";
    EXPECT_EQ(entry.nextBeam(nullptr), s.beam.get()) << "the first note of its beam";
    EXPECT_EQ(entry.nextBeam(s.beam.get()), nullptr);
}

// ---- Lumora staff tools ----

struct LumoraSample : EntrySample {
    LumoraSample()
    {
        for (float top : {700.0f, 600.0f, 500.0f}) {
            auto staff = std::make_shared<LMStaff>();
            staff->setPointSize(24.0f);
            staff->setCoords(50.0f, top, 550.0f, top);
            page->addLMStaff(staff);
        }
        legacy = LMLumoraNote::create();
        prepare(*legacy, 0, 0, 1.0f, 4);
        legacy->setStaffAssoc(lmStaff(1));
        measure(0, 0).addImage(legacy);
        score.clearEditListAndUpdate();
        score.appendToEditList(legacy);
        score.appendToEditList(run[2]);
    }
    LMStaff* lmStaff(std::size_t index) const { return page->lmStaffList()[index].get(); }
    NotationActions& actions() { return fixture.controller.notationActions(); }
    std::shared_ptr<LMLumoraNote> legacy;
};

TEST(LumoraTools, AccidentalsLedgersAndStavesOfLegacyNotesOnly)
{
    LumoraSample s;
    auto& actions = s.actions();
    const int32_t records = s.undoer().recordCount();
    const int32_t ordinary = s.run[2]->accidental();

    s.legacy->setAccidental(1);
    s.legacy->setAccOn(true);
    EXPECT_EQ(actions.doLMAccidental(8), 1);
    EXPECT_EQ(s.legacy->accidental(), 1);
    EXPECT_FALSE(s.legacy->accOn());
    actions.doLMAccidental(1);
    EXPECT_TRUE(s.legacy->accOn());
    EXPECT_EQ(s.run[2]->accidental(), ordinary) << "an ordinary note is left alone";

    s.legacy->setAccPos(2);
    actions.doLMAccPos(1);
    EXPECT_EQ(s.legacy->accPos(), 3);
    actions.doLMAccPos(-1);
    actions.doLMAccPos(-1);
    EXPECT_EQ(s.legacy->accPos(), 1);

    for (const auto& [tag, ledgers] : std::vector<std::pair<int32_t, bool>> {{500004, false}, {500000, true},
             {500004, false}, {500001, true}, {500004, false}, {500005, true}}) {
        EXPECT_TRUE(actions.doLMMenu(tag));
        EXPECT_EQ(s.legacy->ledgersOn(), ledgers) << tag;
    }
    EXPECT_FALSE(actions.doLMMenu(499999));
    EXPECT_FALSE(actions.doLMMenu(500007));

    EXPECT_EQ(actions.nextLMStaff(), 1);
    EXPECT_EQ(s.legacy->staffAssoc(), s.lmStaff(2));
    actions.nextLMStaff();
    EXPECT_EQ(s.legacy->staffAssoc(), s.lmStaff(2)) << "the lowest staff stays";
    actions.doLMMenu(500003);
    EXPECT_EQ(s.legacy->staffAssoc(), s.lmStaff(1));
    const float y = s.legacy->y1();
    actions.previousLMStaff();
    EXPECT_EQ(s.legacy->staffAssoc(), s.lmStaff(0));
    EXPECT_FLOAT_EQ(s.legacy->y1(), y) << "the position stays";

    s.legacy->sety1(590.0f);
    actions.findClosestLMStaff();
    EXPECT_EQ(s.legacy->staffAssoc(), s.lmStaff(1)) << "middle line 588 is nearest";
    EXPECT_EQ(s.page->currentLMStaff(), s.lmStaff(1));
    EXPECT_EQ(s.undoer().recordCount(), records) << "the tools record no undo";
}

}  // namespace entry_state_test
}  // namespace
}  // namespace tessarel
