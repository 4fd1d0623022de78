/*
 * Checks what a chord writes in three exports: a list of quoted lines, GMN text and MusicXML. Each
 * test builds a three-member chord through soundingChordOf, which gives the members keys and
 * durations before anything is written. The list and MusicXML tests count fragments with count,
 * while the GMN test compares whole texts with what the members write on their own.
 */
#include "model/notes/LMChord.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "interchange/GuidoWriterState.h"
#include "interchange/MusicXMLWriterState.h"
#include "tests/support/LMChordTestSupport.h"

using namespace tessarel::test;

namespace tessarel {
namespace {

// A chord whose members have their keys and quarter durations.
std::shared_ptr<LMChord> soundingChordOf(NoteOnStaff& place, const std::vector<int32_t>& steps)
{
    auto made = chordOf(place, steps);
    for (const auto& member : made->noteList()) {
        member->calcKeyNote(0);
        member->setQVDuration(1.0f);
    }
    return made;
}

size_t count(const std::string& text, const std::string& part)
{
    size_t found = 0;
    // The search resumes one character after a hit, so overlapping hits count as well.
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++found;
    return found;
}

TEST(LMChordExport, QListSeparatesTheMembersThatWrite)
{
    struct Row {
        const char* name;
        std::vector<bool> endsTie;  // a member ending a tie writes nothing
        size_t lines;
        size_t separators;
        bool wrote;
    };
    // A silent member in the middle takes its separator with it, giving 2 lines and 1 separator. A
    // silent last member leaves the separator after the second line in place, giving 2 and 2.
    const Row rows[] {
        {"all write", {false, false, false}, 3, 2, true},
        {"middle silent", {false, true, false}, 2, 1, true},
        {"last silent", {false, false, true}, 2, 2, true},
        {"none", {true, true, true}, 0, 0, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        NoteOnStaff place;
        auto chord = soundingChordOf(place, {8, 4, 0});
        for (size_t i = 0; i < row.endsTie.size(); ++i)
            chord->noteList()[i]->setEndsTie(row.endsTie[i]);
        std::string text;
        EXPECT_EQ(chord->buildQList(text), row.wrote);
        EXPECT_EQ(count(text, "\"#X\""), row.lines);
        EXPECT_EQ(count(text, "\";\", \";\", "), row.separators);
        // A text may end in a separator if the last member is silent; when that member writes,
        // nothing may follow it.
        EXPECT_FALSE(text.ends_with(", ") && row.endsTie.back() == false);
    }
}

TEST(LMChordExport, GMNBracesTheMembersInsideTheChordsTags)
{
    NoteOnStaff place;
    auto chord = soundingChordOf(place, {8, 4, 0});
    std::vector<std::string> members;
    for (const auto& member : chord->noteList()) {
        // A fresh state for each member keeps the expected text free of what earlier members
        // wrote.
        GuidoWriterState alone;
        std::string text;
        member->buildGuido(text, alone);
        members.push_back(text);
    }
    GuidoWriterState state;
    std::string plain;
    // Set before the first export, so the plain text also shows that the tremolo stays out until
    // the level is raised.
    chord->setTremoloValue(5);
    chord->buildGuido(plain, state);
    EXPECT_EQ(plain, "{" + members[0] + "," + members[1] + "," + members[2] + "}\n");

    // From level 1 on the chord's tremolo frames the braces.
    place.controller.getPreferences().gmnOptions().setGuidoLevel(1);
    std::string marked;
    chord->buildGuido(marked, state);
    EXPECT_EQ(marked, "\\trem<8>(" + plain + ") ");
}

TEST(LMChordExport, MusicXMLMarksEveryMemberButTheFirstAsAChordNote)
{
    NoteOnStaff place;
    auto chord = soundingChordOf(place, {8, 4, 0});
    MusicXMLWriterState state;
    chord->writeXML(0.0f, 1, 0, state);
    const std::string& text = state.xml().text();
    // The closing tag has a slash before its name and is not counted.
    EXPECT_EQ(count(text, "<note"), 3u);
    EXPECT_EQ(count(text, "<chord/>"), 2u);
    EXPECT_LT(text.find("<note"), text.find("<chord/>"));

    // Without members the duration falls back to 16. With them, the eighth is shorter than the
    // quarters around it and decides the chord's duration.
    EXPECT_EQ(LMChord::create()->getXMLNoteDuration(), 16.0f);
    chord->noteList()[1]->setRoutineCode(LMNote::eighthCode);
    EXPECT_EQ(chord->getXMLNoteDuration(), chord->noteList()[1]->calcDur());
}

}  // namespace
}  // namespace tessarel
