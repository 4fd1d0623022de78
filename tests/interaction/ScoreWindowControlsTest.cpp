/*
 * Checks the values behind the score window's controls: conversions between slider positions and
 * tempi, the command and note button of a duration, and the tuplet numbers. The conversions are
 * static, while note, dot and tuplet state lives in a ScoreWindowControls object, which writes its
 * choice into the Chooser passed to it. Within the button tests each step starts from the state
 * the previous one left, so their order matters.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string_view>

#include "interaction/window/ScoreWindowControls.h"
#include "editing/entry/Chooser.h"

namespace tessarel {
namespace {

TEST(ScoreWindowControlsTest, TempoSliderPiecesMeetAtTheirEnds)
{
    struct Case {
        int32_t position;
        int32_t tempo;
    };
    // The cases fit 2 per position up to 28 (4 + 2 * 28 = 60), 3 up to 48 (60 + 3 * 20 = 120), 5
    // up to 68 (120 + 5 * 20 = 220) and 10 after that. Both sides of each join are checked in both
    // directions.
    const Case cases[] = { { 0, 4 }, { 28, 60 }, { 29, 63 }, { 48, 120 }, { 49, 125 }, { 68, 220 }, { 69, 230 } };
    for (const Case& c : cases) {
        EXPECT_EQ(ScoreWindowControls::tempoFromSlider(c.position), c.tempo) << c.position;
        EXPECT_EQ(ScoreWindowControls::sliderFromTempo(c.tempo), c.position) << c.tempo;
    }
    // Typed tempi between the slider's steps go down to the step below.
    EXPECT_EQ(ScoreWindowControls::sliderFromTempo(61), 28);
    EXPECT_EQ(ScoreWindowControls::sliderFromTempo(121), 48);
}

TEST(ScoreWindowControlsTest, DurationsPickCommandsAndButtons)
{
    using Controls = ScoreWindowControls;
    // 16 and 16384 lie one halving below 32 and one doubling above 8192, the outermost durations
    // with a command.
    EXPECT_EQ(Controls::commandForDuration(16), std::nullopt);
    EXPECT_EQ(Controls::commandForDuration(16384), std::nullopt);
    EXPECT_EQ(Controls::commandForDuration(32), std::optional<std::string_view>("v"));
    EXPECT_EQ(Controls::commandForDuration(8192), std::optional<std::string_view>("d"));
    EXPECT_EQ(Controls::commandForDuration(1024), std::optional<std::string_view>("q"));
    // The palette has no 128th and no double whole.
    EXPECT_EQ(Controls::noteButtonForDuration(32), std::nullopt);
    EXPECT_EQ(Controls::noteButtonForDuration(8192), std::nullopt);
    EXPECT_EQ(Controls::noteButtonForDuration(1024), 3);
}

TEST(ScoreWindowControlsTest, NoteButtonsAndTheDotWriteTheCommand)
{
    ScoreWindowControls controls;
    Chooser chooser;
    controls.setScoreNoteKind(3, chooser);
    EXPECT_EQ(chooser.commandField(), "e");
    EXPECT_EQ(controls.currentNoteButton(), 3);
    controls.doScoreDotButton(chooser);
    EXPECT_EQ(chooser.commandField(), "e.");
    EXPECT_TRUE(controls.scoreDotButton());
    // A new duration replaces the whole command, so the dot leaves the field and its button goes
    // off.
    controls.setScoreNoteKindFrom(8192, chooser);
    EXPECT_EQ(chooser.commandField(), "d");
    EXPECT_FALSE(controls.scoreDotButton());
    // 16 has no command, so the field keeps the "d" written before.
    controls.setScoreNoteKindFrom(16, chooser);
    EXPECT_EQ(chooser.commandField(), "d");
    controls.setScoreNoteKindFrom(4096, chooser);
    EXPECT_EQ(chooser.commandField(), "w");
}

TEST(ScoreWindowControlsTest, TupletButtonsExcludeEachOther)
{
    ScoreWindowControls controls;
    EXPECT_EQ(controls.getTuplet(), 0);
    EXPECT_EQ(controls.inTimeOf(), 2);
    // With no tuplet on, this call turns the triplet on; the second call turns it off again.
    controls.clearScoreTuplets();
    EXPECT_EQ(controls.getTuplet(), 3);
    EXPECT_EQ(controls.inTimeOf(), 2);
    controls.clearScoreTuplets();
    EXPECT_EQ(controls.getTuplet(), 0);

    controls.toggleTuplet(1);
    EXPECT_EQ(controls.getTuplet(), 5);
    EXPECT_EQ(controls.inTimeOf(), 4);
    controls.changeScoreTupletTo(2, true);
    EXPECT_FALSE(controls.tupletOn(ScoreWindowControls::TupletKind::quintuplet));
    // The free tuplet is on by now, so both numbers come from its fields.
    controls.setTupletForms(7, 4);
    EXPECT_EQ(controls.getTuplet(), 7);
    EXPECT_EQ(controls.inTimeOf(), 4);
    controls.changeScoreTupletTo(9, false);
    EXPECT_EQ(controls.getTuplet(), 7) << "an unknown kind changes no button";
}

TEST(ScoreWindowControlsTest, AnEmptyFreeTupletFieldCountsAsOne)
{
    ScoreWindowControls controls;
    controls.changeScoreTupletTo(2, true);
    // Zero and negative fields both become 1, and the Chooser below receives that 1 rather than
    // the raw field.
    for (int32_t field : { 0, -4 }) {
        controls.setTupletForms(3, field);
        EXPECT_EQ(controls.inTimeOf(), 1) << field;
    }
    Chooser chooser;
    controls.setTupletForms(3, 0);
    controls.applyTupletTo(chooser);
    EXPECT_EQ(chooser.tuplet(), 3);
    EXPECT_EQ(chooser.inTimeOf(), 1);
}

}  // namespace
}  // namespace tessarel
