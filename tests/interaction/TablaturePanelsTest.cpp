// The dulcimer and guitar panels' fret buttons, rhythms and stems, a fret
// click entered at the cursor, and the Tolvek palette's commands.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../editing/entry/EntryTestScore.h"
#include "editing/commands/Editor.h"
#include "interaction/menus/SpecialNotationCommands.h"
#include "interaction/panels/TablatureControls.h"
#include "interchange/Converter.h"
#include "interaction/panels/TolvekPalette.h"
#include "model/notes/LMTab.h"

namespace tessarel {
namespace {

using Instrument = TablatureControls::Instrument;

// The two instruments pack string and fret into a tag differently. A dulcimer tag has the fret
// offset in its last two digits and counts strings down from 4, so 305 is string 4 - 3 = 1, offset
// 5. A guitar tag has 25 offsets to a string and counts up from 1, so 130 is string 130 / 25 + 1 =
// 6, offset 5.
TEST(TablaturePanels, FretTagsNameStringFretAndLabel)
{
    struct Case {
        Instrument instrument;
        int32_t tag;
        int32_t string;
        int32_t offset;
        const char* label;
    };
    // A guitar label is the offset itself, while a dulcimer label is not: its frets skip some
    // semitones, so offset 5 reads "3", offset 3 reads "1+" and offset 24 reads "14". The pairs 24
    // and 25, and 99 and 100, sit on either side of a change of guitar string.
    const std::vector<Case> cases {
        {Instrument::Dulcimer, 305, 1, 5, "3"},
        {Instrument::Dulcimer, 203, 2, 3, "1+"},
        {Instrument::Dulcimer, 124, 3, 24, "14"},
        {Instrument::Dulcimer, 0, 4, 0, "0"},
        {Instrument::Guitar, 130, 6, 5, "5"},
        {Instrument::Guitar, 24, 1, 24, "24"},
        {Instrument::Guitar, 25, 2, 0, "0"},
        {Instrument::Guitar, 99, 4, 24, "24"},
        {Instrument::Guitar, 100, 5, 0, "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        const auto fret = TablatureControls::decodeTag(c.instrument, c.tag);
        ASSERT_TRUE(fret.has_value());
        EXPECT_EQ(fret->string, c.string);
        EXPECT_EQ(fret->offset, c.offset);
        EXPECT_EQ(TablatureControls::label(c.instrument, fret->offset), c.label);
    }
    // Each of these has a remainder above 24 when divided by 100, past the last fret. Without this
    // check 325 would name offset 25 on string 1. The reason comes back through the optional
    // message pointer, which the valid cases leave out.
    for (const int32_t tag : {325, 225, 199, 99}) {
        std::string message;
        EXPECT_FALSE(TablatureControls::decodeTag(Instrument::Dulcimer, tag, &message).has_value()) << tag;
        EXPECT_NE(message, "");
    }
}

TEST(TablaturePanels, RhythmsAndStemHeights)
{
    EXPECT_EQ(TablatureControls::rhythmCommand(3), "q.");
    EXPECT_FLOAT_EQ(TablatureControls::increment(3), 1.5f);
    // A tuplet scales the length by inTimeOf over tuplet: 1.5 * 2 / 3 = 1. With both at 0 there is
    // no tuplet and the length stays as it is, so the division must not be tried.
    EXPECT_FLOAT_EQ(TablatureControls::duration(1.5f, 3, 2), 1.0f);
    EXPECT_FLOAT_EQ(TablatureControls::duration(1.5f, 0, 0), 1.5f);
    EXPECT_FLOAT_EQ(TablatureControls::increment(10), 0.0f);
    EXPECT_FLOAT_EQ(TablatureControls::increment(12), 0.0f);
    EXPECT_TRUE(TablatureControls::rhythmTurnsDotOn(3));
    EXPECT_FALSE(TablatureControls::rhythmTurnsDotOn(7));

    struct Case {
        Instrument instrument;
        int32_t kind;
        int32_t string;
        bool extend;
        int32_t stringTag;
        int32_t steps;
    };
    // The rows come in pairs that differ in one input, so a wrong result points to that input. For
    // the dulcimer's kind 2 on string 3 without extension, the string tag alone moves the height
    // from 11 to 15.
    const std::vector<Case> cases {
        {Instrument::Guitar, 2, 1, true, 0, 13},
        {Instrument::Guitar, 2, 1, false, 0, 12},
        {Instrument::Guitar, 1, 4, true, 0, 2},
        {Instrument::Guitar, 1, 4, false, 0, -2},
        {Instrument::Dulcimer, 1, 3, true, 0, 6},
        {Instrument::Dulcimer, 1, 3, false, 0, -2},
        {Instrument::Dulcimer, 2, 3, true, 0, 10},
        {Instrument::Dulcimer, 2, 3, false, 1, 15},
        {Instrument::Dulcimer, 2, 3, false, 0, 11},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TablatureControls::stemSteps(c.instrument, c.kind, c.string, c.extend, c.stringTag), c.steps)
            << c.kind << " " << c.string << " " << c.extend;
}

TEST(TablaturePanels, AFretClickEntersTheCharacterAndItsStemAndMovesTheCursor)
{
    test::EntryScore s;
    s.context().setCursor(0, 0.0f);
    // The click describes string 1 at offset 5 with a dotted quarter squeezed into a triplet, so
    // it lasts 1.5 * 2 / 3 = 1 beat.
    TablatureControls::Click click;
    click.tag = 305;
    click.stemTag = 1;
    click.rhythmTag = 3;
    click.tuplet = 3;
    click.inTimeOf = 2;
    // The dulcimer uses the first four entries. String 1 reads the first one, which makes the key
    // 50 + 5 = 55.
    const std::array<int32_t, 6> tunings {50, 57, 62, 45, 0, 0};
    auto tab = TablatureControls::fretEvent(Instrument::Dulcimer, click, tunings, s.chooser, s.score);
    ASSERT_NE(tab, nullptr);
    EXPECT_EQ(tab->keyNote(), 55);
    EXPECT_EQ(tab->tabChar(), "3");
    EXPECT_EQ(tab->string(), 1);
    EXPECT_FLOAT_EQ(tab->noteDuration(), 1.0f);
    EXPECT_FLOAT_EQ(s.context().beatCounter(), 1.0f);
    // The stem note stands in the stem's voice at the same beat.
    bool stem = false;
    // The call returns just the fret character, so its stem has to be looked up in the score. It
    // must stand at beat 0, where the cursor was before the entry moved it on.
    for (const auto& image : s.measure(2, 0).noteList())
        stem = stem || (image->routineCode() == 67 && image->beatPos() == 0.0f);
    EXPECT_TRUE(stem);

    // Offset 30 lies past the last fret. The refusal must leave the cursor at beat 1, so the tag
    // is to be checked before anything moves.
    click.tag = 330;
    std::string message;
    EXPECT_EQ(TablatureControls::fretEvent(Instrument::Dulcimer, click, tunings, s.chooser, s.score, &message), nullptr);
    EXPECT_NE(message, "");
    EXPECT_FLOAT_EQ(s.context().beatCounter(), 1.0f);
}

TEST(TolvekPalette, CellsDotsAndBarlineStyles)
{
    EXPECT_EQ(TolvekPalette::command(4, false), "nq");
    EXPECT_EQ(TolvekPalette::command(4, true), "&nq");
    EXPECT_EQ(TolvekPalette::command(0, false), "nl");
    // Cells run from 0 to 7; the first number past them gives an empty command. Dot tags count
    // from 0 as well, so tag 1 stands for two dots.
    EXPECT_EQ(TolvekPalette::command(8, false), "");
    EXPECT_EQ(TolvekPalette::dots(1), "..");
    EXPECT_EQ(TolvekPalette::dots(TolvekPalette::noDotsTag), "");
    // The entry command turns the palette's texts into Tolvek kinds.
    Chooser chooser;
    // Cell 0 has the highest code of its row, 372, and cells 1 to 7 run from 364 to 370. The grace
    // codes are the plain ones plus 20, as in 372 and 392.
    const int32_t plain[] {372, 364, 365, 366, 367, 368, 369, 370};
    const int32_t grace[] {392, 384, 385, 386, 387, 388, 389, 390};
    for (int32_t cell = 0; cell < 8; ++cell) {
        chooser.setCommand(TolvekPalette::command(cell, false));
        EXPECT_EQ(chooser.check1Click(), plain[cell]) << cell;
        chooser.setCommand(TolvekPalette::command(cell, true));
        EXPECT_EQ(chooser.check1Click(), grace[cell]) << cell;
    }
    // The range goes one past the two styles in use on either side, to show that no value there
    // asks for both kinds of barline.
    for (int32_t style = -1; style < 4; ++style)
        EXPECT_FALSE(TolvekPalette::shouldUseMensur(style) && TolvekPalette::shouldUseTickBarlines(style));
    EXPECT_TRUE(TolvekPalette::shouldUseMensur(1));
    EXPECT_TRUE(TolvekPalette::shouldUseTickBarlines(2));
}

TEST(TolvekPalette, ChoosingANoteClearsTheDotsAndSetsTheCommand)
{
    Editor editor;
    Converter converter {editor};
    Chooser chooser;
    SpecialNotationCommands commands {editor, converter, chooser};
    commands.addTolDots(0, false);
    EXPECT_EQ(commands.tolDotButtons(), 0);
    // A new note resets the dots: the button state goes from 0 to 2, the state without dots, and
    // the command is written afresh, not extended.
    commands.setTolNote(4);
    EXPECT_EQ(commands.tolDotButtons(), 2);
    EXPECT_EQ(chooser.commandField(), "nq");
    commands.addTolDots(1, true);
    EXPECT_EQ(chooser.commandField(), "nq..");
    // The grace setting is picked up by the next note chosen. That choice replaces "nq.." with
    // "&nq", so the dots typed before are gone too.
    commands.setGraphicTolButton(true);
    commands.setTolNote(4);
    EXPECT_EQ(chooser.commandField(), "&nq");
    // Without a score the dots are chosen but typed nowhere.
    commands.addTolDots(0, false);
    EXPECT_EQ(chooser.commandField(), "&nq");

    // The outlets are writable references that stand in for the text fields. Each number of the
    // second set is one above its partner in the first, and the direction reported for that is 0.
    commands.mPFromOutlet() = "0 4 7";
    commands.mPToOutlet() = "1 5 8";
    ASSERT_TRUE(commands.calcTransDirection());
    EXPECT_EQ(commands.mPDirOutlet()[0], 0);
    commands.mPFromOutlet() = "0123456789abte";
    std::string message;
    EXPECT_FALSE(commands.calcTransDirection(&message));
    EXPECT_NE(message, "");
}

}  // namespace
}  // namespace tessarel
