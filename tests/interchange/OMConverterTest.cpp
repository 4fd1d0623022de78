// The OM rhythm tree both ways: the lines the writer gives for notes, meters,
// tuplets and ties; the reader's spelling of midicents, its note values, its
// refusals; and a score's text pasted into an empty score giving the same music.
#include "interchange/OMConverter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iostream>
#include <string>
#include <vector>

#include "document/score/ScoreView.h"
#include "interchange/Converter.h"
#include "interchange/gmn/GuidoConverter.h"
#include "model/beams/LMTuplet.h"
#include "model/core/Utilities.h"
#include "model/measures/Measure.h"
#include "model/measures/MeasureInfo.h"
#include "model/measures/MeasureMaster.h"
#include "model/notes/LMChord.h"
#include "model/notes/LMNote.h"
#include "model/notes/LMRest.h"
#include "tests/editing/clipboard/PastingScore.h"

namespace tessarel {
namespace {
namespace om_converter_test {

// A failed import is recorded here with the text and the importer's message, yet null is still
// returned, because an ASSERT cannot leave a function that returns a value. Callers must therefore
// check the score before using it.
std::unique_ptr<ScoreView> fromGmn(std::string_view text)
{
    GuidoConverter converter;
    GmnImportError error;
    auto score = converter.importScore(text, &error);
    EXPECT_TRUE(score != nullptr) << text << "\n" << error.text();
    return score;
}

std::string omOf(const ScoreView& score)
{
    std::string text;
    Converter::convertToOMWithScore(text, score);
    return text;
}

// An opening tag is never counted inside its closing tag: "<TP>" does not occur in "</TP>", since
// the slash breaks the match. That lets the tests compare the two counts directly.
std::size_t countOf(const std::string& text, std::string_view part)
{
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

// ---- Writer -----------------------------------------------------------------------------------

TEST(OMWriter, ElementsMetersTupletsAndTiesWriteTheirLines)
{
    // The expected lines follow from 1024 ticks to a quarter. A dotted quarter is 1024 + 512 =
    // 1536, a half with two dots 2048 + 1024 + 512 = 3584, and an empty 3/4 measure 3 * 1024 =
    // 3072. The meter's second number is the beat unit in ticks, so 6/8 gives 6 512. In a chain of
    // three tied notes the first carries TS, the last TE and the middle one no mark.
    struct Case {
        const char* gmn;
        // Each in this order in the text.
        std::vector<std::string> lines;
    };
    const std::vector<Case> cases {
        {"[ c1/4. ]", {"<C>\n<BR>\n<D> 1536  </D>\n<N> 6000 </N>\n</C>\n"}},
        {"[ \\meter<\"6/8\"> c1/8 ]", {"<MEASURE>\n<METER> 6 512 </METER>\n"}},
        {"[ \\meter<\"4/4\"> c1/4 ]", {"<METER> 4 1024 </METER>\n"}},
        {"[ \\meter<\"4/4\"> c1/12 d1 e1 f1/4 g1/2 ]", {"<TP> 3 512 2 512\n", "<N> 6200 </N>\n", "</TP>\n", "<N> 6500 </N>\n"}},
        {"[ \\tie( c1/4 c1 c1/2 ) ]", {"<N> 6000 TS </N> \n", "<N> 6000 </N>\n", "<N> 6000 TE </N> \n"}},
        // One duration for a chord; its notes in the chord's order, top down.
        {"[ {c1/4, e1} ]", {"<C>\n<BR>\n<D> 1024  </D>\n<N> 6400 </N>\n<N> 6000 </N>\n</C>\n"}},
        {"[ c1/2.. ]", {"<D> 3584  </D>\n"}},
        {"[ c1/4 _/4 ]", {"<R>\n<BR>\n<D> 1024  </D>\n</R>\n"}},
        // An empty measure before the last with notes is a whole-measure rest
        // of its own length; none is written after it.
        {"[ \\meter<\"3/4\"> empty*3/4 c1/4 ]", {"<R>\n<BR>\n<D> 3072  </D>\n</R>\n</MEASURE>\n<MEASURE>\n", "<N> 6000 </N>\n</C>\n</MEASURE>\n</VOICE>\n"}},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.gmn);
        auto score = fromGmn(row.gmn);
        ASSERT_TRUE(score);
        const std::string text = omOf(*score);
        // Searching backwards from position 0 can match only at the very start, so this checks the
        // prefix without scanning the whole text.
        EXPECT_EQ(text.rfind("<POLY>\n<TEMPERAMENT> 8 </TEMPERAMENT>\n<VOICE>\n", 0), 0u) << text;
        std::size_t at = 0;
        for (const std::string& line : row.lines) {
            // Each search starts behind the previous match, which is what enforces the order. A
            // missing line leaves the position where it was, so the rows after it are still looked
            // for and reported in their own right.
            const std::size_t found = text.find(line, at);
            EXPECT_NE(found, std::string::npos) << "missing or out of order:\n" << line << "\nin\n" << text;
            if (found != std::string::npos)
                at = found + line.size();
        }
        EXPECT_EQ(countOf(text, "<MEASURE>"), countOf(text, "</MEASURE>")) << text;
        EXPECT_EQ(countOf(text, "<TP>"), countOf(text, "</TP>")) << text;
    }
}

// With no note to write, even the VOICE element is left out. Only the temperament line stands
// between the POLY tags.
TEST(OMWriter, AScoreWithoutNotesWritesTheFrameAlone)
{
    test::PastingScore on(1);
    EXPECT_EQ(omOf(on.score), "<POLY>\n<TEMPERAMENT> 8 </TEMPERAMENT>\n</POLY>\n");
}

// The triplet's last note, e1 with key 64, is taken out of the measure before writing, so the
// writer never meets the note at which the tuplet would end. It must still write one closing tag,
// and must do so before the last measure closes.
TEST(OMWriter, ATupletWhoseEndIsGoneStillClosesAtTheVoicesEnd)
{
    auto score = fromGmn("[ c1/12 d1 e1 ]");
    ASSERT_TRUE(score);
    Measure* measure = score->measureMaster().measureAt(0, 0);
    ASSERT_NE(measure, nullptr);
    // Holding the image by shared pointer keeps it alive while it is out of the measure, so that
    // it can be put back at the end of the test.
    std::shared_ptr<LMImage> last;
    for (const auto& image : measure->noteList())
        if (const auto* note = dynamic_cast<const LMNote*>(image.get()); note != nullptr && note->keyNote() == 64)
            last = image;
    ASSERT_TRUE(last);
    ASSERT_TRUE(dynamic_cast<LMNote*>(last.get())->tupletImage());
    measure->softRemoveImage(*last);
    const std::string text = omOf(*score);
    EXPECT_EQ(countOf(text, "<TP>"), 1u) << text;
    EXPECT_EQ(countOf(text, "</TP>"), 1u) << text;
    EXPECT_LT(text.find("</TP>"), text.rfind("</MEASURE>")) << text;
    measure->addAnyImage(last);
}

TEST(OMWriter, SpansAndBeatUnitsInTicks)
{
    // Spans are in quarters, so 1.5 gives 1536. A third of a quarter is 341.33 and comes out as
    // the whole number 341. Zero and negative spans both give 0, so no negative duration is
    // produced.
    const std::vector<std::pair<float, int32_t>> spans {
        {4.0f, 4096}, {1.5f, 1536}, {0.09375f, 96}, {0.0625f, 64}, {2.5f, 2560}, {5.0f, 5120}, {1.0f / 3.0f, 341}, {0.0f, 0}, {-1.0f, 0}};
    for (const auto& [quarters, ticks] : spans)
        EXPECT_EQ(Converter::omFromFloatDur(quarters), ticks) << quarters;
    // The unit is 4096 divided by the denominator, for example 4096 / 8 = 512. The denominators 3
    // and 0 fall back to the quarter's 1024 instead of being divided.
    const std::vector<std::pair<int32_t, int32_t>> units {{1, 4096}, {2, 2048}, {4, 1024}, {8, 512}, {16, 256}, {32, 128}, {3, 1024}, {0, 1024}};
    for (const auto& [denominator, ticks] : units)
        EXPECT_EQ(Converter::omConvert(denominator), ticks) << denominator;
}

// ---- Reader ----------------------------------------------------------------------------------

std::string oneNoteText(int32_t temperament, int32_t midicents)
{
    std::string text = "<POLY>\n";
    // A temperament of 0 leaves the tag out altogether, which is how the cases without a
    // temperament are built.
    if (temperament != 0)
        text += "<TEMPERAMENT> " + std::to_string(temperament) + " </TEMPERAMENT>\n";
    text += "<VOICE>\n<MEASURE>\n<METER> 4 1024 </METER>\n<C>\n<BR>\n<D> 1024  </D>\n<N> " + std::to_string(midicents)
        + " </N>\n</C>\n</MEASURE>\n</VOICE>\n</POLY>\n";
    return text;
}

TEST(OMReader, MidicentsAreSpelledByTheTemperament)
{
    struct Case {
        int32_t temperament;
        int32_t midicents;
        int32_t key;
        int32_t accidental;
    };
    // The key cannot be had by dividing midicents by 100: at temperament 8, 6025 stays on key 60
    // while 6050 is spelled from key 61. A pitch off the temperament's steps, such as 6090, drops
    // to the semitone below with no accidental. Temperament 4 is coarser, so there 6025 gets the
    // key and accidental that 6050 has at temperament 8.
    const std::vector<Case> cases {
        {8, 6000, 60, 0}, {8, 6100, 61, 1}, {8, 6025, 60, 17}, {8, 6050, 61, 6}, {8, 6075, 61, 19},
        {8, 6125, 61, 21}, {8, 6150, 61, 7}, {8, 6175, 61, 23}, {8, 6090, 60, 0},
        {4, 6025, 61, 6}, {4, 6150, 61, 7}, {4, 6020, 60, 0},
        // Without a temperament tag microtones are the semitone below.
        {0, 6050, 60, 0}, {0, 6175, 61, 1},
    };
    test::PastingScore on(1);
    for (const Case& row : cases) {
        SCOPED_TRACE(std::to_string(row.temperament) + " " + std::to_string(row.midicents));
        OMConverter reader;
        std::string error;
        ASSERT_TRUE(reader.readText(oneNoteText(row.temperament, row.midicents), on.score, &error)) << error;
        ASSERT_EQ(reader.state()->pasteList.size(), 1u);
        const auto* note = dynamic_cast<const LMNote*>(reader.state()->pasteList.front().get());
        ASSERT_NE(note, nullptr);
        EXPECT_EQ(note->keyNote(), row.key);
        EXPECT_EQ(note->accidental(), row.accidental);
    }
}

TEST(OMReader, TicksGiveNoteValuesWithUpToThreeDots)
{
    struct Case {
        int32_t ticks;
        int32_t note;
        int32_t rest;
        int32_t dots;
    };
    // Undotted codes go up by one as the length halves: 8192 is 64, 4096 is 65, 1024 is 67 and 32
    // is 72. A rest's code is its note's plus 16. Dots add halves of the base, so 60 = 32 + 16 + 8
    // + 4 is the 32 value with three dots. A length that fits no value gives code 0 and no dots.
    const std::vector<Case> cases {
        {1024, 67, 83, 0}, {1536, 67, 83, 1}, {1792, 67, 83, 2}, {60, 72, 88, 3}, {8192, 64, 80, 0},
        {4096, 65, 81, 0}, {32, 72, 88, 0}, {1000, 0, 0, 0}, {0, 0, 0, 0}, {16384, 0, 0, 0},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.ticks);
        // Starting from -1, which no row expects, shows whether the call sets the dot count even
        // when it finds no note value.
        int32_t dots = -1;
        EXPECT_EQ(OMConverter::calcNoteTypeFrom(row.ticks, dots), row.note);
        EXPECT_EQ(dots, row.dots);
        EXPECT_EQ(OMConverter::calcRestTypeFrom(row.ticks, dots), row.rest);
        EXPECT_EQ(dots, row.dots);
    }
}

// The text mixes layouts the writer does not produce: everything on one line, no BR, a tie mark
// directly against the closing tag, and loose words and numbers both between elements and after
// the end. The reader has to pass over the loose ones without taking them for data.
TEST(OMReader, ChordsVoicesMetersAndLooseTokens)
{
    test::PastingScore on(2);
    OMConverter reader;
    std::string error;
    const std::string text = "<POLY> <VOICE> <MEASURE> <METER> 3 1024 </METER> <C> <D> 1024 </D> <N> 6000 </N> "
                             "<N> 6400 </N> </C> <R> <D> 1000 </D> </R> <C> <D> 512 </D> <N> 6200 TS</N> </C> "
                             "<C> <D> 512 </D> <N> 6200 TE</N> </C> </MEASURE> </VOICE> "
                             "<VOICE> <MEASURE> <METER> 6 512 </METER> stray 17 <C> <D> 2048 </D> <N> 5500 </N> </C> "
                             "</MEASURE> </VOICE> </POLY> 99";
    ASSERT_TRUE(reader.readText(text, on.score, &error)) << error;
    const auto& list = reader.state()->pasteList;
    // Five entries, not four: the two notes of the chord are listed separately at the same offset,
    // and the rest of 1000 ticks has no entry.
    ASSERT_EQ(list.size(), 5u);
    struct Placed {
        int32_t key;
        float offset;
        int32_t voice;
    };
    // Offsets are in quarters from the start of the voice. The chord takes 1, the rest 1000 /
    // 1024, so the first D lies at about 1.977 and the second, an eighth later, at about 2.477.
    // The second VOICE starts again from 0 and goes to voice 3, which is staff 1 by the division
    // by three below.
    const std::vector<Placed> placed {{60, 0.0f, 0}, {64, 0.0f, 0}, {62, 1.0f + 1000.0f / 1024.0f, 0},
        {62, 1.5f + 1000.0f / 1024.0f, 0}, {55, 0.0f, 3}};
    for (std::size_t k = 0; k < placed.size(); ++k) {
        SCOPED_TRACE(k);
        const auto* note = dynamic_cast<const LMNote*>(list[k].get());
        ASSERT_NE(note, nullptr);
        EXPECT_EQ(note->keyNote(), placed[k].key);
        EXPECT_NEAR(note->pasteOffset(), placed[k].offset, 1e-4);
        EXPECT_EQ(note->voiceNum(), placed[k].voice);
        EXPECT_EQ(note->saveStaffNum(), placed[k].voice / 3);
    }
    // The duration of no note value built nothing but moved on; the tie joined the two D's.
    ASSERT_EQ(reader.state()->ties.size(), 1u);
    // Both D's have key 62, so the tie is checked by the identity of the notes and not by their
    // pitch.
    EXPECT_EQ(reader.state()->ties.front().first.get(), list[2].get());
    EXPECT_EQ(reader.state()->ties.front().second.get(), list[3].get());
    // Meters come from the first voice only.
    EXPECT_EQ(reader.state()->numeratorList, std::vector<int32_t> {3});
    // The denominator list keeps the unit in ticks as it was read, 1024, and not the 4 of a 3/4
    // meter.
    EXPECT_EQ(reader.state()->denominatorList, std::vector<int32_t> {1024});
}

// One reader is used twice on purpose. The first text breaks off inside a tuplet and with a tie
// started, and is still accepted, so the state it leaves behind is what the second read has to
// clear.
TEST(OMReader, EveryReadStartsClear)
{
    test::PastingScore on(1);
    OMConverter reader;
    std::string error;
    // A tie left open and a tuplet left open by one text...
    ASSERT_TRUE(reader.readText("<POLY> <VOICE> <TP> 3 512 2 512 <C> <D> 512 </D> <N> 6000 TS </N> </C>", on.score, &error))
        << error;
    // ...reach nothing of the next.
    ASSERT_TRUE(reader.readText(oneNoteText(8, 6200), on.score, &error)) << error;
    const auto* note = dynamic_cast<const LMNote*>(reader.state()->pasteList.front().get());
    ASSERT_NE(note, nullptr);
    // A tuplet number of 1 means an ordinary note. If the open tuplet of three had carried over,
    // this note would have been counted into it.
    EXPECT_EQ(note->tuplet(), 1);
    EXPECT_TRUE(reader.state()->ties.empty());
    EXPECT_TRUE(reader.state()->tieList.empty());
    EXPECT_EQ(reader.state()->tieOpen, 0);
}

TEST(OMReader, NumbersOutOfRangeAndOverlongMusicAreRefusedWithTheReason)
{
    // A single rest of 65536 ticks, or 64 quarters, is within the limit for one duration, so it is
    // the sum that gets refused: 200 of them make 12800 quarters.
    std::string manyRests = "<POLY> <VOICE>";
    for (int k = 0; k < 200; ++k)
        manyRests += " <R> <D> 65536 </D> </R>";
    std::string manyTies = "<POLY> <VOICE> <C> <D> 1024 </D> <N> 6000";
    for (int k = 0; k < 100; ++k)
        manyTies += " TS";
    // Most texts stop right after the offending number, so the refusal does not wait for closing
    // tags. The two "out of range" rows differ in size: 4294967296 is 2 to the 32nd and would wrap
    // to 0 in 32 bits, while the twenty-digit number does not fit 64 bits either.
    const std::vector<std::pair<std::string, std::string>> cases {
        {"<POLY> <VOICE> <MEASURE> <METER> 4 0 </METER>", "meter unit of 0"},
        {"<POLY> <VOICE> <MEASURE> <METER> 4 1000 </METER>", "meter unit of 1000"},
        {"<POLY> <VOICE> <MEASURE> <METER> 0 1024 </METER>", "meter of 0 beats"},
        {"<POLY> <VOICE> <TP> 3 512 0 512", "tuplet number of 0"},
        {"<POLY> <VOICE> <TP> 0 512 2 512", "tuplet number of 0"},
        {"<POLY> <VOICE> <C> <D> 99999999999999999999 </D>", "out of range"},
        {"<POLY> <VOICE> <C> <D> 4294967296 </D>", "out of range"},
        {"<POLY> <VOICE> <C> <D> 70000 </D>", "duration of 70000"},
        {"<POLY> <VOICE> <C> <D> 1024 </D> <N> 13000 </N>", "pitch of 13000"},
        {manyTies, "ties are open"},
        {manyRests, "lasts longer"},
    };
    for (const auto& [text, reason] : cases) {
        SCOPED_TRACE(text.substr(0, 80));
        test::PastingScore on(1);
        // Equal bytes show that the music is untouched, and the zero record count below shows that
        // a refusal does not leave an empty step for the user to undo.
        const auto before = on.bytes();
        OMConverter reader;
        const EditorPaste::Outcome outcome = reader.pasteText(text, on.score, false);
        EXPECT_FALSE(outcome.pasted);
        EXPECT_NE(outcome.error.find(reason), std::string::npos) << outcome.error;
        EXPECT_EQ(on.bytes(), before) << "a refused text changes nothing";
        EXPECT_EQ(on.score.undoer().recordCount(), 0);
    }
}

// ---- Both ways ----------------------------------------------------------------------------------

struct OMEvent {
    int32_t measure = 0;
    float beat = 0.0f;
    int32_t key = -1;  // -1 for a rest
    int32_t midicents = 0;
    float duration = 0.0f;
    int32_t tuplet = 1;
    int32_t tiedKey = -1;
    bool beamed = false;
    // The defaulted comparison takes every member and compares floats exactly, which is why
    // omEventsOf rounds beats and durations before storing them.
    friend bool operator==(const OMEvent&, const OMEvent&) = default;
};

// With this operator a failed comparison of event lists prints readable events in the test's
// output.
std::ostream& operator<<(std::ostream& out, const OMEvent& event)
{
    return out << "{m" << event.measure << " b" << event.beat << " key " << event.key << " (" << event.midicents << ")"
               << " " << event.duration << "q tuplet " << event.tuplet << " tied to " << event.tiedKey << (event.beamed ? " beamed" : "") << "}";
}

std::vector<OMEvent> omEventsOf(const ScoreView& score, int32_t voice)
{
    std::vector<OMEvent> events;
    const MeasureMaster& store = score.measureMaster();
    for (int32_t m = 0; m < store.measureCount(); ++m)
        for (const auto& image : store.measureAt(voice, m)->noteList()) {
            if (!isAnyNoteOrRest(image->routineCode()))
                continue;
            // Rounding to a thousandth, so a triplet's third becomes 0.333, lets positions reached
            // by different float sums compare equal.
            const float beat = std::round(score.measureInfo(m)->realBeat(image->beatPos()) * 1000.0f) / 1000.0f;
            // The beam flag is read from the image in the measure's own list, and each member of a
            // chord gets that same flag.
            bool beamed = false;
            if (const auto* note = dynamic_cast<const LMNote*>(image.get()))
                beamed = note->isBeamed();
            const auto add = [&](const LMImage& one) {
                OMEvent event {m, beat};
                event.beamed = beamed;
                if (const auto* note = dynamic_cast<const LMNote*>(&one)) {
                    event.key = note->keyNote();
                    event.midicents = note->antescofoPitch();
                    event.duration = std::round(note->noteDuration() * 1000.0f) / 1000.0f;
                    event.tuplet = note->tuplet();
                    if (note->tiedTo())
                        event.tiedKey = note->tiedTo()->keyNote();
                } else if (const auto* rest = dynamic_cast<const LMRest*>(&one)) {
                    event.duration = std::round(rest->noteDuration() * 1000.0f) / 1000.0f;
                    event.tuplet = rest->tuplet();
                }
                // A rest keeps key -1 and midicents 0 from the defaults, so it sorts ahead of a
                // note on the same beat.
                events.push_back(event);
            };
            if (const auto* chord = dynamic_cast<const LMChord*>(image.get()))
                for (const auto& member : chord->noteList())
                    add(*member);
            else
                add(*image);
        }
    // Sorting removes differences in list order, such as that of a chord's notes, between source
    // and pasted score. Events alike in measure, beat and key have no fixed order among
    // themselves.
    std::sort(events.begin(), events.end(), [](const OMEvent& a, const OMEvent& b) {
        return std::tie(a.measure, a.beat, a.key) < std::tie(b.measure, b.beat, b.key);
    });
    return events;
}

TEST(OMBothWays, AOneVoiceScorePastedIntoAnEmptyScoreGivesTheSameMusic)
{
    // The music fills four 4/4 measures, and both ties cross a barline: g1 from the first measure
    // into the second, f#1 from the third into the fourth. The triplet stands on the second beat
    // of the second measure, which is why measure index 1 is inspected further down.
    auto source = fromGmn("[ \\meter<\"4/4\"> c1/4 \\beam( {d1/8, f1} e1/8 ) _/4 \\tie( g1/4 g1/4 ) "
                          "a1/12 b1 c2 _/4 \\alter<0.5>( d1/4 ) e&1/2 "
                          "\\tie( f#1/2 f#1/2 ) _/2 ]");
    ASSERT_TRUE(source);
    const std::string text = omOf(*source);
    test::PastingScore on(1);
    OMConverter reader;
    const EditorPaste::Outcome outcome = reader.pasteText(text, on.score, false);
    ASSERT_TRUE(outcome.pasted) << outcome.error << "\n" << text;
    // One record for the whole paste means that the single undoLast at the end must take out all
    // of it.
    EXPECT_EQ(on.score.undoer().recordCount(), 1);
    const std::vector<OMEvent> expected = omEventsOf(*source, 0);
    const std::vector<OMEvent> pasted = omEventsOf(on.score, 0);
    // Two empty lists would compare equal, and so would two lists without beams, so the source is
    // first shown to hold events and at least one beamed note.
    ASSERT_FALSE(expected.empty());
    EXPECT_TRUE(std::any_of(expected.begin(), expected.end(), [](const OMEvent& event) { return event.beamed; }));
    EXPECT_EQ(pasted, expected) << text;
    // The triplet came back as a tuplet of three.
    int32_t inTuplets = 0;
    for (const auto& image : on.score.measureMaster().measureAt(0, 1)->noteList())
        if (const auto* note = dynamic_cast<const LMNote*>(image.get()); note != nullptr && note->tupletImage())
            ++inTuplets;
    EXPECT_EQ(inTuplets, 3);
    on.score.undoer().undoLast();
    EXPECT_TRUE(omEventsOf(on.score, 0).empty());
}

// Eighth tones go out at their pitch and come back there: a natural raised or
// lowered by a quarter or three quarters of a semitone, and a sharp raised.
TEST(OMBothWays, EighthTonesKeepTheirPitch)
{
    // Alterations are in semitones, so 0.25 is 25 midicents: c1 raised gives 6000 + 25 = 6025, d1
    // lowered 6200 - 25 = 6175, and f1 lowered by 0.75 gives 6500 - 75 = 6425.
    auto source = fromGmn("[ \\meter<\"4/4\"> \\alter<0.25>( c1/4 ) \\alter<-0.25>( d1/4 ) \\alter<0.75>( e1/4 ) "
                          "\\alter<-0.75>( f1/4 ) \\alter<0.25>( c#1/4 ) \\alter<0.5>( g1/4 ) a1/2 ]");
    ASSERT_TRUE(source);
    const std::string text = omOf(*source);
    for (const char* line : {"<N> 6025 </N>", "<N> 6175 </N>", "<N> 6475 </N>", "<N> 6425 </N>", "<N> 6125 </N>",
             "<N> 6750 </N>", "<N> 6900 </N>"})
        EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
    test::PastingScore on(1);
    OMConverter reader;
    const EditorPaste::Outcome outcome = reader.pasteText(text, on.score, false);
    ASSERT_TRUE(outcome.pasted) << outcome.error << "\n" << text;
    // Only pitches are compared, because the reader chooses its own spelling: 6175, written here
    // from a lowered d1, is read from key 61.
    std::vector<int32_t> written;
    std::vector<int32_t> read;
    for (const OMEvent& event : omEventsOf(*source, 0))
        written.push_back(event.midicents);
    for (const OMEvent& event : omEventsOf(on.score, 0))
        read.push_back(event.midicents);
    EXPECT_EQ(read, written) << text;
}

TEST(OMBothWays, PastedTextBeginningWithAnAngleBracketIsReadAsOM)
{
    test::PastingScore on(1);
    bool otherAsked = false;
    // The fallback only notes that it was called and returns a default outcome, so the flag alone
    // tells which of the two readers took the text.
    on.paste.setPlainTextReader(OMConverter::readerBefore([&otherAsked](std::string_view, ScoreView&) {
        otherAsked = true;
        return EditorPaste::Outcome {};
    }));
    on.board.declareTypes({std::string(Pasteboard::plainTextType)});
    on.board.setString(Pasteboard::plainTextType, oneNoteText(8, 6700));
    const EditorPaste::Outcome outcome = on.paste.doPaste(on.score);
    ASSERT_TRUE(outcome.pasted) << outcome.error;
    EXPECT_FALSE(otherAsked);
    const std::vector<OMEvent> events = omEventsOf(on.score, 0);
    // The text holds one quarter in a 4/4 measure, and exactly one event comes back, so no rests
    // are added to fill the measure.
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events.front().key, 67);
    on.board.declareTypes({std::string(Pasteboard::plainTextType)});
    // Text starting with a square bracket goes through the same paste call but must reach the
    // fallback reader.
    on.board.setString(Pasteboard::plainTextType, "[ c d ]");
    on.paste.doPaste(on.score);
    EXPECT_TRUE(otherAsked);
}

}  // namespace om_converter_test
}  // namespace
}  // namespace tessarel
