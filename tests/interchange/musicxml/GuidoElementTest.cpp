// The GMN element tree of the MusicXML import: the text of notes, the
// printer's syntax, and the voice checker's order of leading tags.
#include "interchange/musicxml/GuidoElement.h"

#include <gtest/gtest.h>

#include <sstream>

#include "interchange/musicxml/GuidoChecker.h"
#include "interchange/musicxml/GuidoNote.h"

namespace tessarel {
namespace {
namespace guido_element_test {

// Goes through the stream operator, so that the Syntax test can hold this text against that of
// text(threads), the other way to the same output.
std::string printed(const GuidoElementPtr& element)
{
    std::ostringstream out;
    out << element;
    return out.str();
}

// num and den are the written fraction: 1 and 4 give "/4", 3 and 8 give "*3/8". Notes that are
// given the same statuses object share its octave memory for their voice, so a test must create
// them in the order it expects them to be written.
GuidoElementPtr note(GuidoNoteStatus& statuses, int voice, const std::string& name, int octave, long num, long den,
    long dots = 0, const std::string& accidental = "")
{
    GuidoNoteDuration duration {num, den, dots};
    return std::make_shared<GuidoNote>(
        statuses, static_cast<unsigned short>(voice), name, static_cast<int8_t>(octave), duration, accidental);
}

// A tag given no parameters prints without angle brackets, as "\alterEnd" does below. Children are
// added by the caller afterwards.
GuidoElementPtr tag(const std::string& name, std::vector<GuidoParamPtr> params = {})
{
    GuidoElementPtr element = GuidoElement::newTag(name);
    for (auto& param : params)
        element->add(param);
    return element;
}

TEST(GuidoNoteText, OctaveWrittenOnlyWhenItChangesInTheVoiceSlot)
{
    // The rows depend on each other and cannot be reordered or run singly: each is written against
    // the octave its slot was left with by the rows above. The f of octave 2 writes its digit
    // because negempty has just set slot 1 to 0.
    struct Row {
        const char* name;
        int voice;
        const char* pitch;
        int octave;
        long num, den, dots;
        const char* accidental;
        const char* expected;
    };
    // One slot's notes in order; voice 200 has no status and writes every octave.
    const Row rows[] = {
        {"first in octave 1 writes no digit", 1, "c", 1, 1, 4, 0, "", "c/4"},
        {"octave change with sharp", 1, "c", 2, 1, 4, 0, "#", "c#2/4"},
        {"same octave again", 1, "d", 2, 1, 8, 0, "&", "d&/8"},
        {"rest writes no octave nor accidental", 1, "_", 5, 1, 8, 1, "#", "_/8."},
        {"rest left the octave state alone", 1, "e", 2, 3, 8, 0, "", "e*3/8"},
        {"empty writes no octave", 1, "empty", 0, 3, 4, 0, "", "empty*3/4"},
        {"negempty writes octave 0 and sets it", 1, "negempty", 0, 1, 4, 0, "", "negempty0/4"},
        {"the next note writes its octave again", 1, "f", 2, 1, 1, 2, "", "f2/1.."},
        {"a slot of its own starts at octave 1", 2, "g", 1, 1, 4, 0, "", "g/4"},
        {"a slot beyond 127 writes every octave", 200, "a", 1, 1, 4, 0, "", "a1/4"},
        {"negative numerator made positive", 1, "b", 2, -3, 16, 0, "", "b*3/16"},
    };
    // One object for the whole table. Creating it inside the loop would start each row at octave 1
    // again and hide the carried octave.
    GuidoNoteStatus statuses;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(printed(note(statuses, row.voice, row.pitch, row.octave, row.num, row.den, row.dots, row.accidental)),
            row.expected);
    }
}

TEST(GuidoNoteText, ResetAllReturnsEverySlotToOctaveOne)
{
    GuidoNoteStatus statuses;
    // The note itself is thrown away. It is here for the octave 2 it may leave in slot 3, which
    // the reset has to clear.
    note(statuses, 3, "c", 2, 1, 4);
    statuses.resetall();
    EXPECT_EQ(printed(note(statuses, 3, "c", 1, 1, 4)), "c/4");
    // After the reset the slot still follows its notes: the c of octave 1 above wrote no digit,
    // and the step up to octave 2 writes one.
    EXPECT_EQ(printed(note(statuses, 3, "c", 2, 1, 4)), "c2/4");
}

TEST(GuidoPrinter, Syntax)
{
    // All notes of this test are in voice 1 and octave 1, so no octave digit appears in the
    // expected texts and the order in which the elements are built does not matter.
    GuidoNoteStatus statuses;
    struct Row {
        const char* name;
        GuidoElementPtr element;
        const char* expected;
    };
    // The second argument of newGuidoParam decides whether the printer puts quotes around the
    // value. The bar row below passes false and brings its own quotes inside the text.
    GuidoElementPtr volta = tag("volta", {newGuidoParam(std::string("1"), true), newGuidoParam(std::string("1."), true)});
    volta->add(note(statuses, 1, "c", 1, 1, 4));
    volta->add(note(statuses, 1, "d", 1, 1, 4));
    GuidoElementPtr chord = GuidoElement::newChord();
    chord->add(note(statuses, 1, "c", 1, 1, 4));
    chord->add(note(statuses, 1, "e", 1, 1, 4));
    chord->add(note(statuses, 1, "g", 1, 1, 4));
    // The begin and end tags are plain members beside the note, not a range with children. The
    // expected text has a comma before \alterBegin, and none between it and the e it belongs to.
    GuidoElementPtr alterChord = GuidoElement::newChord();
    alterChord->add(note(statuses, 1, "c", 1, 1, 4));
    alterChord->add(tag("alterBegin", {newGuidoParam(std::string("0.5"), true)}));
    alterChord->add(note(statuses, 1, "e", 1, 1, 4));
    alterChord->add(tag("alterEnd"));
    GuidoElementPtr sequence = GuidoElement::newSeq();
    sequence->add(tag("staff", {newGuidoParam(1L, false)}));
    sequence->add(note(statuses, 1, "c", 1, 1, 4));
    GuidoElementPtr score = GuidoElement::newChord();
    GuidoElementPtr first = GuidoElement::newSeq();
    first->add(note(statuses, 1, "c", 1, 1, 4));
    GuidoElementPtr second = GuidoElement::newSeq();
    second->add(note(statuses, 1, "d", 1, 1, 4));
    score->add(first);
    score->add(second);
    // Sequences and chords are mixed to pin the separators: a comma stands before a sequence that
    // follows another member, none before a nested chord. The element first is added twice, so one
    // shared element has to print the same in both places.
    GuidoElementPtr wide = GuidoElement::newChord();
    for (const GuidoElementPtr& part : {first, sequence, second, chord, alterChord, first})
        wide->add(part);
    const Row rows[] = {
        {"tag with quoted parameters and children", volta, "\\volta<\"1\", \"1.\">( c/4 d/4)"},
        {"tag without children has no parentheses", tag("bar", {newGuidoParam(std::string("beatPos=\"4\""), false)}),
            "\\bar<beatPos=\"4\">"},
        {"empty quoted parameter", tag("meter", {newGuidoParam(std::string(), true)}), "\\meter<\"\">"},
        {"quotes in a quoted text cannot end it", tag("instr", {newGuidoParam(std::string("a \"b\"\\"), true)}),
            "\\instr<\"a 'b'/\">"},
        {"chord members separated by commas", chord, "{ c/4, e/4, g/4 }"},
        {"a microtone range after a note starts a new member", alterChord,
            "{ c/4,  \\alterBegin<\"0.5\"> e/4 \\alterEnd }"},
        {"sequence ends its line", sequence, "[ \\staff<1> c/4 ]\n"},
        {"sequence without children prints only a line feed", GuidoElement::newSeq(), "\n"},
        {"chord without children prints nothing", GuidoElement::newChord(), ""},
        {"score chord of sequences", score, "{ [ c/4 ]\n, [ d/4 ]\n }"},
        {"chord of sequences and chords", wide,
            "{ [ c/4 ]\n, [ \\staff<1> c/4 ]\n, [ d/4 ]\n { c/4, e/4, g/4 } { c/4,  \\alterBegin<\"0.5\"> e/4 \\alterEnd }, "
            "[ c/4 ]\n }"},
    };
    // The thread counts tried run up to 8, more than the six children of the widest row, and the
    // rows without children are also asked for with several threads.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(printed(row.element), row.expected);
        // The children's texts made side by side join to the same text.
        for (const std::size_t threads : {1, 2, 3, 8})
            EXPECT_EQ(row.element->text(threads), row.expected) << threads << " threads";
    }
}

// The checker's cases, each a voice written as a list of items: "clef",
// "key", "meter", "repeatBegin", "fermata" (a tag), "n" (a note), "[fermata n]"
// (a note inside a range tag), "{n}" (a chord).
GuidoElementPtr checkerItem(GuidoNoteStatus& statuses, const std::string& item, int& counter)
{
    // Each item takes the next number, as the denominator of a note or the parameter of a tag, so
    // the expected text shows which item ended up where. In the duplicates row the second clef is
    // number 3, and its absence from the result proves which of the two was dropped.
    if (item == "n")
        return note(statuses, 1, "c", 1, 1, ++counter);
    if (item == "{n}") {
        GuidoElementPtr chord = GuidoElement::newChord();
        chord->add(note(statuses, 1, "c", 1, 1, ++counter));
        return chord;
    }
    if (item == "[fermata n]") {
        // This fermata has no parameter, unlike the plain tag; the number goes to the note inside
        // it.
        GuidoElementPtr range = tag("fermata");
        range->add(note(statuses, 1, "c", 1, 1, ++counter));
        return range;
    }
    // Any other item is taken as the name of a tag, without a check, so a misspelt item shows up
    // as a tag of that name in the printed text.
    return tag(item, {newGuidoParam(static_cast<long>(++counter), false)});
}

TEST(GuidoChecker, LeadingClefKeyMeterAndRepeatStandTogetherInOrder)
{
    struct Row {
        const char* name;
        std::vector<std::string> items;
        const char* expected;
    };
    const Row rows[] = {
        {"key meter clef becomes clef key meter where the key stood", {"fermata", "key", "meter", "clef", "n"},
            "[ \\fermata<1> \\clef<4> \\key<2> \\meter<3> c/5 ]\n"},
        {"a tag after the first note keeps its place", {"clef", "n", "clef"},
            "[ \\clef<1> c/2 \\clef<3> ]\n"},
        {"duplicates before the first note dropped", {"clef", "key", "clef", "n"},
            "[ \\clef<1> \\key<2> c/4 ]\n"},
        {"repeat begin goes last", {"repeatBegin", "meter", "n"}, "[ \\meter<2> \\repeatBegin<1> c/3 ]\n"},
        // A rest under a fermata in the first measure, a clef change in the next.
        {"a note inside a range tag stops the scan", {"clef", "[fermata n]", "clef", "n"},
            "[ \\clef<1> \\fermata( c/2) \\clef<3> c/4 ]\n"},
        {"a chord stops the scan", {"key", "{n}", "clef"}, "[ \\key<1> { c/2 } \\clef<3> ]\n"},
        {"no tag of the kinds: unchanged", {"fermata", "n", "clef"}, "[ \\fermata<1> c/2 \\clef<3> ]\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Statuses and counter start afresh for each row, so numbers begin at 1 and no octave is
        // carried over from the row before.
        GuidoNoteStatus statuses;
        int counter = 0;
        GuidoElementPtr score = GuidoElement::newChord();
        GuidoElementPtr sequence = GuidoElement::newSeq();
        for (const std::string& item : row.items)
            sequence->add(checkerItem(statuses, item, counter));
        score->add(sequence);
        GuidoChecker checker;
        // The checker gets the score, but the sequence is what is printed next: the test relies on
        // the tags being moved inside that same sequence, not in a copy.
        checker.check(score);
        EXPECT_EQ(printed(sequence), row.expected);
    }
}

} // namespace guido_element_test
} // namespace
} // namespace tessarel
