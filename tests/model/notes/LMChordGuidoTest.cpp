#include "model/notes/LMChord.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "interchange/GuidoWriterState.h"
#include "model/beams/LMBeam.h"
#include "model/notes/LMGraceChord.h"
#include "model/signs/LMArticulation.h"
#include "tests/support/LMChordTestSupport.h"

using namespace tessarel::test;

namespace tessarel {
namespace {

// F5, B4 and E4 on the treble staff (bottom line E4), as quarters.
std::shared_ptr<LMChord> quarterChord(NoteOnStaff& place)
{
    auto made = chordOf(place, {8, 4, 0});
    for (const auto& member : made->noteList())
        member->calcKeyNote(0);
    return made;
}

std::string guidoOf(const LMChord& chord, GuidoWriterState& state)
{
    std::string text;
    chord.buildGuido(text, state);
    return text;
}

constexpr const char* braced = "{f2*1/4 ,b1*1/4 ,e1*1/4 }\n";

// The exact text of the chord's frame: braces, commas without blanks, each
// member's own text with its trailing blank, and a line end after the brace.
TEST(LMChordGuido, MembersInBracesAtEveryLevel)
{
    NoteOnStaff on;
    auto chord = quarterChord(on);
    auto staccato = LMArticulation::create(121);
    chord->passArticulation(staccato);
    chord->setHasArticulation(true);
    chord->setTremoloValue(3);
    GuidoWriterState state;
    EXPECT_EQ(guidoOf(*chord, state), braced) << "level 0 writes the braces and nothing else";

    on.controller.getPreferences().gmnOptions().setGuidoLevel(1);
    EXPECT_EQ(guidoOf(*chord, state), std::string("\\stacc(\\trem<32>(") + braced + ") ) ");
}

// Members write their ties inside the braces, numbered by the run; a member's
// own tremolo and beam stay with the chord.
TEST(LMChordGuido, MembersWriteTheirTiesButNotTheChordsTags)
{
    NoteOnStaff on;
    on.controller.getPreferences().gmnOptions().setGuidoLevel(1);
    auto chord = quarterChord(on);
    auto top = chord->noteList().front();
    auto next = on.note(8);
    next->calcKeyNote(0);
    tieNotes(top, next);
    top->setTremoloValue(2);

    GuidoWriterState state;
    EXPECT_EQ(guidoOf(*chord, state), "{\\tieBegin:1 f2*1/4 ,b1*1/4 ,e1*1/4 }\n");
    std::string after;
    next->buildGuido(after, state);
    EXPECT_EQ(after, "\\tieEnd:1 f2*1/4 ");
    EXPECT_EQ(state.ties().openCount(), 0u);
}

// A beamed chord opens the beam when it is the beam's first entry and closes it
// when it is the last; the slopes come from the chord and the beam's end.
TEST(LMChordGuido, BeamOpensAndClosesAroundTheBraces)
{
    NoteOnStaff on;
    on.controller.getPreferences().gmnOptions().setGuidoLevel(1);
    auto beam = std::make_shared<LMBeam>();
    auto chord = quarterChord(on);
    auto end = on.note(-2);
    end->calcKeyNote(0);
    chord->setBeam(beam);
    chord->setIsBeamed(true);
    chord->setIsFirstNote(true);
    beam->addNote(chord.get());
    end->setBeam(beam);
    end->setIsBeamed(true);
    beam->addNote(end.get());
    end->sety2(end->y1() + 24.0f);  // 8 steps

    GuidoWriterState state;
    EXPECT_EQ(guidoOf(*chord, state), std::string("\\beam( ") + braced);
    // The slopes need the beam box and level 2.
    on.controller.getPreferences().gmnOptions().setExportRow(GmnOptions::ExportRow::beamData, true);
    on.controller.getPreferences().gmnOptions().setGuidoLevel(2);
    const float dy1 = (chord->y2() - chord->y1()) / 3.0f;
    char tag[64];
    std::snprintf(tag, sizeof tag, "\\beam<dy1=%.2fhs, dy2=8.00hs>( ", static_cast<double>(dy1));
    EXPECT_EQ(guidoOf(*chord, state), std::string(tag) + braced);

    // At the end of a beam the chord closes it.
    auto closing = std::make_shared<LMBeam>();
    closing->addNote(end.get());
    closing->addNote(chord.get());
    chord->setBeam(closing);
    chord->setIsFirstNote(false);
    EXPECT_EQ(guidoOf(*chord, state), std::string(braced) + ")\n");
}

// Grace chords stay out of GMN, members and braces alike.
TEST(LMChordGuido, GraceChordsWriteNothing)
{
    NoteOnStaff on;
    on.controller.getPreferences().gmnOptions().setGuidoLevel(2);
    std::shared_ptr<LMChord> grace = LMGraceChord::create();
    auto plain = quarterChord(on);
    for (const auto& member : plain->noteList())
        grace->addNoteToChord(member);
    GuidoWriterState state;
    const LMImage& asImage = *grace;
    std::string text;
    asImage.buildGuido(text, state);
    EXPECT_EQ(text, "");
}

}  // namespace
}  // namespace tessarel
