// The controller's step-entry state and the Lumora staff tools: the button
// groups that follow what is typed, the voice, leading and play-from fields,
// the error indicator, and the legacy notes' accidentals, ledgers and staves.
#include "app/EntryStateActions.h"

#include <gtest/gtest.h>

#include "app/Controller.h"
#include "app/NotationActions.h"
#include "editing/undo/UndoRecord.h"
#include "interaction/window/ScoreWindowControls.h"
#include "model/beams/LMBeam.h"
#include "model/notes/LMLumoraNote.h"
#include "model/pages/Page.h"
#include "model/staves/LMStaff.h"
#include "tests/editing/undo/UndoTestScore.h"

namespace tessarel {
namespace {
namespace entry_state_test {

struct EntrySample : test::UndoSampleScore {
    EntrySample() { fixture.controller.setMainWindowScore(&score); }
    EntryStateActions& entry() { return fixture.controller.entryState(); }
    ScoreWindowControls window;
};

TEST(EntryStateActions, TypedCommandsSelectTheirButtons)
{
    EntrySample s;
    auto& entry = s.entry();
    entry.openDulcimerPanel();
    entry.setPalette("q", &s.window);
    EXPECT_EQ(s.window.currentNoteButton(), 2);
    EXPECT_FALSE(s.window.scoreDotButton());
    EXPECT_EQ(entry.dulcimerIncrement(), 4);
    EXPECT_FALSE(entry.guitarIncrement()) << "a panel never opened selects nothing";
    entry.setPalette2("q.", &s.window);
    EXPECT_TRUE(s.window.scoreDotButton());
    EXPECT_EQ(entry.dulcimerIncrement(), 3) << "the dotted quarter";
    entry.setPalette2("nh", &s.window);
    EXPECT_EQ(entry.natNoteButton(), 3);
    entry.setPalette("x", &s.window);
    EXPECT_EQ(s.window.currentNoteButton(), EntryStateActions::scoreNoteNone);
    EXPECT_EQ(entry.natNoteButton(), EntryStateActions::natNone);
    entry.passPalette("w", &s.window);
    EXPECT_EQ(entry.noteButton(), 0) << "the controller's own buttons, not the window's";
    EXPECT_EQ(s.window.currentNoteButton(), EntryStateActions::scoreNoteNone);
}

TEST(EntryStateActions, TupletButtonsActAsARadioGroupAndClearToTheTriplet)
{
    EntrySample s;
    auto& entry = s.entry();
    entry.clearTuplets(&s.window);
    EXPECT_TRUE(entry.tupletButton(0));
    EXPECT_TRUE(s.window.tupletOn(ScoreWindowControls::TupletKind::triplet));
    entry.setTuplet(1, true, &s.window);
    EXPECT_FALSE(entry.tupletButton(0));
    EXPECT_TRUE(entry.tupletButton(1));
    // Switched off: the others stay as they are, the window's follows.
    entry.setTuplet(1, false, &s.window);
    EXPECT_FALSE(entry.tupletButton(1));
    EXPECT_FALSE(s.window.tupletOn(ScoreWindowControls::TupletKind::quintuplet));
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
