// The follower score export: which events the score objects give, how they
// merge and are sliced, the score text with its rests, tempi, measure
// comments and cue names, and durations as fractions.
#include "interchange/AntescofoConverter.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "document/score/ScoreView.h"
#include "interchange/AntescofoActionWriter.h"
#include "interchange/gmn/GuidoConverter.h"
#include "model/beams/LMTremoloBeam.h"
#include "model/lines/LMImportBPF.h"
#include "model/measures/Measure.h"
#include "model/measures/MeasureInfo.h"
#include "model/measures/MeasureMaster.h"
#include "model/notes/LMChord.h"
#include "model/notes/LMNote.h"
#include "model/signs/LMFermata.h"
#include "model/text/LMFwdText.h"
#include "model/core/Utilities.h"
#include "playback/TempoMap.h"

namespace tessarel {
namespace {
namespace antescofo_converter_test {

// Failure is recorded with EXPECT because gtest's ASSERT works only in functions that return
// nothing. A text that does not parse therefore still returns, with a null pointer.
std::unique_ptr<ScoreView> gmnScore(std::string_view text)
{
    GuidoConverter converter;
    GmnImportError error;
    auto score = converter.importScore(text, &error);
    EXPECT_TRUE(score) << error.text();
    return score;
}

// Every note object (chords as one) of a voice in score order.
std::vector<std::shared_ptr<LMNote>> notesOf(const ScoreView& score, int32_t voice = 0)
{
    // The order is by measure, then by place in the measure's note list. The check skips a measure
    // the voice does not have, and images that are not notes are passed over.
    std::vector<std::shared_ptr<LMNote>> found;
    const MeasureMaster& store = score.measureMaster();
    for (int32_t m = 0; m < store.measureCount(); ++m)
        if (const Measure* measure = store.measureAt(voice, m))
            for (const auto& image : measure->noteList())
                if (auto note = std::dynamic_pointer_cast<LMNote>(image))
                    found.push_back(note);
    return found;
}

// Packs an event into one line to compare: kind, start, duration, pitches, partners after a slash,
// and F for a held fermata. "4 @0 +1 ( 6000 ) / 6200" is kind 4 at beat 0, one beat long, with
// partner 6200.
std::string describe(const AntescofoType& event)
{
    std::ostringstream out;
    out << event.asType() << " @" << event.startPos() << " +" << event.duration() << " (";
    for (const int32_t pitch : event.pitchList())
        out << ' ' << pitch;
    out << " )";
    if (event.trillCount() > 0) {
        out << " /";
        for (const int32_t partner : event.trillList())
            out << ' ' << partner;
    }
    if (event.hasFermata())
        out << " F";
    return out.str();
}

// collect alone leaves the slices ready in finalArray. Tests that insert events by hand call
// buildFinalArray themselves.
std::vector<std::string> finalOf(const ScoreView& score, AntescofoOptions options = {})
{
    AntescofoConverter converter;
    converter.setOptions(options);
    converter.collect(score);
    std::vector<std::string> found;
    for (const auto& event : converter.finalArray())
        found.push_back(describe(*event));
    return found;
}

// The date line is replaced by a fixed one, so the text does not change from run to run and can be
// compared character by character.
std::string textOf(const ScoreView& score, AntescofoOptions options = {}, AntescofoActionWriter* actions = nullptr)
{
    AntescofoConverter converter;
    converter.setOptions(options);
    converter.setDateLine([] { return std::string("Monday 14 December 2026 10:00:00 UTC"); });
    converter.setActionWriter(actions);
    std::string text;
    converter.parseScore(score, text);
    return text;
}

// The lines after the opening tempo.
std::vector<std::string> bodyOf(const std::string& text)
{
    // The flag is tested before the prefix, so only the first BPM line is dropped; later ones,
    // which mark tempo changes, stay in the result.
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string line;
    bool body = false;
    while (std::getline(in, line)) {
        if (body)
            lines.push_back(line);
        else if (line.starts_with("BPM "))
            body = true;
    }
    return lines;
}

// Leaves rationals on, so durations read as 1/1 unless a test turns them off.
AntescofoOptions quiet()
{
    AntescofoOptions options;
    options.asVerbose = 0;
    options.asIncludeHeader = false;
    return options;
}

// ---- Durations as fractions ---------------------------------------------------------------------

TEST(AntescofoRational, DurationsBecomeReducedFractionsOfABeat)
{
    // Durations are in beats: 0.75 is 3/4, and 0.666667 in a tuplet of 3 in the time of 2 is 2/3.
    // A length of 0.01 gets no fraction and gives 0/0; the score text shows such a length as a
    // decimal.
    struct Case {
        float duration;
        int32_t tuplet;
        int32_t inTimeOf;
        int32_t numerator;
        int32_t denominator;
    };
    const Case cases[] = {
        {1.0f, 1, 1, 1, 1},
        {0.75f, 1, 1, 3, 4},
        {2.0f, 1, 1, 2, 1},
        {4.0f, 1, 1, 4, 1},
        {0.666667f, 3, 2, 2, 3},
        {2.666667f, 3, 2, 8, 3},
        {0.2f, 5, 4, 1, 5},
        {1.6f, 5, 4, 8, 5},
        {0.1f, 1, 1, 1, 10},
        {0.01f, 1, 1, 0, 0},
        {0.5f, 1, 1, 1, 2},
        // A damaged tuplet of 0 counts as none instead of dividing by it.
        {1.0f, 0, 2, 1, 1},
        {1.0f, 3, 0, 1, 1},
    };
    for (const Case& row : cases) {
        AntescofoType event;
        event.setDuration(row.duration);
        event.setTupletValue(row.tuplet);
        event.setInTimeOf(row.inTimeOf);
        int32_t n = 0;
        int32_t d = 0;
        AntescofoConverter::calculateRational(event, n, d);
        EXPECT_EQ(n, row.numerator) << row.duration << " " << row.tuplet << ":" << row.inTimeOf;
        EXPECT_EQ(d, row.denominator) << row.duration << " " << row.tuplet << ":" << row.inTimeOf;
    }
}

TEST(AntescofoRational, AZeroDurationHasNoNumerator)
{
    AntescofoType event;
    int32_t n = 0;
    int32_t d = 0;
    AntescofoConverter::calculateRational(event, n, d);
    EXPECT_EQ(n, 0);
}

// The first time is the end of the gap and the second its start: 4.5 - 3.0 = 1.5 = 3/2.
TEST(AntescofoRational, RestsAreFractionsOfTheirGap)
{
    int32_t n = 0;
    int32_t d = 0;
    AntescofoConverter::calculateRestRational(4.5f, 3.0f, n, d);
    EXPECT_EQ(n, 3);
    EXPECT_EQ(d, 2);
}

// The tolerance works from both sides of a multiple: 2.999 and 3.001 leave nothing, while 0.998 is
// 0.002 short of 1 and stays as it is.
TEST(AntescofoRational, RemaindersWithinAThousandthAreNone)
{
    struct Case {
        double a;
        double b;
        double remainder;
    };
    const Case cases[] = {{2.999, 1.0, 0.0}, {3.001, 1.0, 0.0}, {2.5, 1.0, 0.5}, {3.0, 1.0, 0.0}, {0.998, 1.0, 0.998},
        {1.5, 0.5, 0.0}};
    for (const Case& row : cases)
        EXPECT_DOUBLE_EQ(AntescofoConverter::myfmod(row.a, row.b), row.remainder) << row.a << " " << row.b;
}

// The numerator is multiplied by four before reducing: 2/12 becomes 8/12, which is 2/3. A zero
// numerator comes back with its denominator untouched.
TEST(AntescofoRational, ReducingScalesTheNumeratorByFour)
{
    int32_t n = 2;
    int32_t d = 12;
    AntescofoConverter::rationalize(n, d);
    EXPECT_EQ(n, 2);
    EXPECT_EQ(d, 3);
    n = 0;
    d = 5;
    AntescofoConverter::rationalize(n, d);
    EXPECT_EQ(n, 0);
    EXPECT_EQ(d, 5);
}


// ---- Collecting and slicing ------------------------------------------------------------------

TEST(AntescofoExportEvents, TwoVoicesStartingTogetherMakeOneSlice)
{
    // Pitches count a hundred to the semitone, so c1 is 6000 and e1 is 6400. Notes sounding
    // between the same two times share one event, whatever their voice.
    const auto score = gmnScore("{ [ c1/4 ], [ e1/4 ] }");
    EXPECT_EQ(finalOf(*score), (std::vector<std::string> {"0 @0 +1 ( 6000 6400 )"}));
}

// The e ends at beat 1, which cuts the half note in two. Its pitch is repeated in the second slice
// with the slice's length, not its own.
TEST(AntescofoExportEvents, AHeldNoteSoundsInEverySliceItCovers)
{
    const auto score = gmnScore("{ [ c1/2 ], [ e1/4 f1/4 ] }");
    EXPECT_EQ(finalOf(*score), (std::vector<std::string> {"0 @0 +1 ( 6000 6400 )", "0 @1 +1 ( 6000 6500 )"}));
}

// The tie makes notes 0 and 1 one sound of 2 beats. The d is cut to almost no length and the e is
// muted, so nothing sounds from beat 2 to beat 4 and no empty slice is filed; the f keeps its
// place at 4.
TEST(AntescofoExportEvents, TiedOnMutedAndVanishingNotesMakeNoEvent)
{
    const auto score = gmnScore("[ \\tie(c1/4 c1/4) d1/4 e1/4 f1/4 ]");
    const auto notes = notesOf(*score);
    ASSERT_EQ(notes.size(), 5u);
    notes[2]->setQVDuration(0.00001f);
    notes[3]->setIsMuted(true);
    EXPECT_EQ(finalOf(*score), (std::vector<std::string> {"0 @0 +2 ( 6000 )", "0 @4 +1 ( 6500 )"}));
}

// The grace notes share the time 2 with the note after them but take none of it: kind 12 with
// length 0, filed ahead of the main note and not merged into its slice.
TEST(AntescofoExportEvents, AGraceChordIsOneEventAtTheEndOfTheNoteBefore)
{
    const auto score = gmnScore("[ c1/2 { \\graceBegin d1/16, f1/16, a1/16 } \\graceEnd e1/4 ]");
    EXPECT_EQ(finalOf(*score),
        (std::vector<std::string> {"0 @0 +2 ( 6000 )", "12 @2 +0 ( 6900 6500 6200 )", "0 @2 +1 ( 6400 )"}));
}

// The trill sign is attached the way a fermata is, as an LMFermata with the trill code. It must
// give a partner, the pitch the note itself calculates, and no F for a held fermata.
TEST(AntescofoExportEvents, ATrillSignMakesATrillWithTheUpperNote)
{
    const auto score = gmnScore("[ c1/4 d1/4 ]");
    const auto notes = notesOf(*score);
    notes[0]->passFermata(LMFermata::create(RoutineCode::Trill));
    notes[0]->setHasFermata(true);
    const int32_t upper = notes[0]->calculateTrillInterval();
    EXPECT_EQ(upper, 6200);
    EXPECT_EQ(finalOf(*score), (std::vector<std::string> {"4 @0 +1 ( 6000 ) / 6200", "0 @1 +1 ( 6200 )"}));
}

// The beam names its two end notes, and each of them carries a flag. The first chord gives the
// pitches and the second the partners, so the second makes no event of its own.
TEST(AntescofoExportEvents, ATremoloBeamBetweenTwoNoteChordsIsOneTrill)
{
    const auto score = gmnScore("[ {c1/4, e1/4} {d1/4, f1/4} g1/4 ]");
    const auto notes = notesOf(*score);
    ASSERT_EQ(notes.size(), 3u);
    auto beam = std::make_shared<LMTremoloBeam>();
    beam->setStartNote(notes[0].get());
    beam->setEndNote(notes[1].get());
    notes[0]->setTremoloBeam(beam);
    notes[0]->setStartsTremoloBeam(true);
    notes[1]->setEndsTremoloBeam(true);
    EXPECT_EQ(finalOf(*score), (std::vector<std::string> {"4 @0 +1 ( 6400 6000 ) / 6500 6200", "0 @2 +1 ( 6700 )"}));
}

// A held code marks the event and puts TEMPO OFF and TEMPO ON around its line; the other codes do
// neither. Each row builds a new score, so signs do not pile up on one note.
TEST(AntescofoExportEvents, OnlyTheHeldFermatasStopTheTempo)
{
    struct Case {
        int32_t code;
        bool held;
    };
    const Case cases[] = {{440, false}, {441, true}, {444, true}, {447, true}, {448, false}, {456, false}};
    for (const Case& row : cases) {
        const auto score = gmnScore("[ e1/4 ]");
        const auto note = notesOf(*score).front();
        note->passFermata(LMFermata::create(row.code));
        note->setHasFermata(true);
        AntescofoConverter converter;
        converter.collect(*score);
        ASSERT_EQ(converter.finalArray().size(), 1u) << row.code;
        EXPECT_EQ(converter.finalArray().front()->hasFermata(), row.held) << row.code;
        const std::string text = textOf(*score, quiet());
        EXPECT_EQ(text.find("TEMPO OFF\nNOTE 6400 1/1\nTEMPO ON\n") != std::string::npos, row.held) << text;
    }
}

// A member joins an event already filed at its own start: the trill member adds a pitch, the
// tremolo partner a partner, the glissando member one of each. The one without a partner stays as
// kind 13 with an empty pitch list. The list comes back by start, so the event at 0 stands before
// the one at 1 that was filed earlier.
TEST(AntescofoExportEvents, FurtherMembersMergeIntoTheLatestPartnerAtTheirStart)
{
    AntescofoConverter converter;
    converter.newInsertASData(AntescofoType::TrillKind, 6000, false, std::nullopt, 1.0f, 1.0f, 0.0f, 6200, false, 1, 1);
    converter.newInsertASData(AntescofoType::TrillMemberKind, 6400, false, std::nullopt, 1.0f, 1.0f, 0.0f, 0, false, 1, 1);
    converter.newInsertASData(
        AntescofoType::TremoloPartnerKind, 0, false, std::nullopt, 1.0f, 1.0f, 0.0f, 6500, false, 1, 1);
    converter.newInsertASData(AntescofoType::MultiKind, 6000, false, std::nullopt, 0.0f, 1.0f, 0.0f, 6700, false, 1, 1);
    converter.newInsertASData(AntescofoType::GlissMemberKind, 6400, false, std::nullopt, 0.0f, 1.0f, 0.0f, 7100, false, 1, 1);
    // No partner at its start: filed as it is.
    converter.newInsertASData(AntescofoType::GraceMemberKind, 6000, false, std::nullopt, 3.0f, 0.0f, 0.0f, 0, false, 1, 1);
    std::vector<std::string> found;
    for (const auto& event : converter.asArray())
        found.push_back(describe(*event));
    EXPECT_EQ(found, (std::vector<std::string> {
        "2 @0 +1 ( 6000 6400 ) / 6700 7100", "4 @1 +1 ( 6000 6400 ) / 6200 6500", "13 @3 +0 ( )"}));
}

// At one start the higher y goes first, so c leads. At an equal start and height the action filed
// later goes first, so d stands before a. Actions have their own list, which is why asArray stays
// empty.
TEST(AntescofoExportEvents, ActionsStandByStartThenFromTheHighestDown)
{
    AntescofoConverter converter;
    const auto action = [&](float start, float y, const char* text) {
        converter.newInsertASData(AntescofoType::FwdKind, 0, false, std::string(text), start, 0.0f, y, 0, false, 1, 1);
    };
    action(2.0f, 10.0f, "a");
    action(1.0f, 10.0f, "b");
    action(2.0f, 30.0f, "c");
    action(2.0f, 10.0f, "d");
    std::vector<std::string> order;
    for (const auto& event : converter.exportState().gfwdArray)
        order.push_back(*event->message());
    EXPECT_EQ(order, (std::vector<std::string> {"b", "c", "d", "a"}));
    EXPECT_TRUE(converter.asArray().empty());
}

// A played function of two layers in the second measure of a 4/4 score.
std::shared_ptr<LMImportBPF> placeFunction(ScoreView& score, bool played)
{
    // The measure number counts from 0, so the start is 4 + 2 = 6 beats. The two layers come from
    // the two arrays. The score needs a second measure in voice 0, since it is used without a
    // check.
    auto function = std::make_shared<LMImportBPF>();
    function->setMeasureNum(1);
    function->setBeatPos(2.0f);
    function->setDomain(100.0f);
    function->setRange(1.0f);
    function->setBPFDuration(1.0f);
    function->copyBPFArrayFrom({BreakPoint(0.0f, 0.0f), BreakPoint(100.0f, 1.0f)});
    function->copyBPF2ArrayFrom({BreakPoint(0.0f, 0.5f)});
    function->setShouldPlayBPF(played);
    function->setCoords(40.0f, 300.0f, 80.0f, 332.0f);
    score.measureMaster().measureAt(0, 1)->addImageAt(function, 2.0f);
    return function;
}

std::vector<std::pair<float, std::string>> actionsOf(const ScoreView& score, AntescofoOptions options)
{
    AntescofoConverter converter;
    converter.setOptions(options);
    converter.collect(score);
    std::vector<std::pair<float, std::string>> found;
    for (const auto& event : converter.exportState().gfwdArray)
        found.emplace_back(event->startPos(), event->message().value_or(""));
    return found;
}

TEST(AntescofoExportEvents, APlayedFunctionIsOneActionPerLayerAtItsStart)
{
    auto score = gmnScore("[ c1/1 c1/1 ]");
    ASSERT_TRUE(score);
    const auto function = placeFunction(*score, true);
    AntescofoOptions options;
    options.asShouldIncludeBPF = true;
    options.asBPFBeatResolution = 0.5f;
    const auto found = actionsOf(*score, options);
    // Filed from the top layer down at one start and height, each going
    // before the one filed before it: the actions read from layer 0 up.
    ASSERT_EQ(found.size(), 2u);
    EXPECT_FLOAT_EQ(found[0].first, 6.0f);
    EXPECT_EQ(found[0].second, function->generateGFWDAtResolutionInLayer(0.5f, 0));
    EXPECT_EQ(found[1].second, function->generateGFWDAtResolutionInLayer(0.5f, 1));
    EXPECT_NE(found[1].second.find('\n'), std::string::npos);
}

// The option and the function's own play flag must both be set; either one alone gives no action.
TEST(AntescofoExportEvents, FunctionsStayOutUnlessAskedForAndPlayed)
{
    struct Case {
        bool include;
        bool played;
    };
    for (const Case c : {Case {false, true}, Case {true, false}, Case {false, false}}) {
        auto score = gmnScore("[ c1/1 c1/1 ]");
        ASSERT_TRUE(score);
        placeFunction(*score, c.played);
        AntescofoOptions options;
        options.asShouldIncludeBPF = c.include;
        EXPECT_TRUE(actionsOf(*score, options).empty()) << c.include << ' ' << c.played;
    }
}

// The notes overlap from 10000 to 10001, which makes three slices. After the last end at 10003
// there is no marker, and the search answers with nullopt.
TEST(AntescofoExportEvents, EventsPastTenThousandBeatsAreSliced)
{
    AntescofoConverter converter;
    converter.newInsertASData(AntescofoType::NoteKind, 6000, false, std::nullopt, 9999.0f, 2.0f, 0.0f, 0, false, 1, 1);
    converter.newInsertASData(AntescofoType::NoteKind, 6400, false, std::nullopt, 10000.0f, 3.0f, 0.0f, 0, false, 1, 1);
    converter.buildFinalArray();
    std::vector<std::string> found;
    for (const auto& event : converter.finalArray())
        found.push_back(describe(*event));
    EXPECT_EQ(found, (std::vector<std::string> {
        "0 @9999 +1 ( 6000 )", "0 @10000 +1 ( 6000 6400 )", "0 @10001 +2 ( 6400 )"}));
    EXPECT_EQ(converter.findNextMarkerAfter(10003.0f), std::nullopt);
}

// Both converters get the same events. One slices them in a single call, the other is asked for
// each slice in turn, and the results must agree. The events include shared starts, overlaps, a
// note of no length at beat 2 and a trill sounding over plain notes.
TEST(AntescofoExportEvents, TheSweepSlicesAsTheScanOfEverySliceDoes)
{
    AntescofoConverter swept;
    AntescofoConverter scanned;
    const float starts[] = {0.0f, 0.5f, 0.5f, 1.25f, 2.0f, 2.0f, 3.0f};
    const float lengths[] = {2.0f, 0.75f, 1.5f, 0.75f, 1.0f, 0.0f, 0.5f};
    for (int i = 0; i < 7; ++i)
        for (AntescofoConverter* converter : {&swept, &scanned})
            converter->newInsertASData(i == 3 ? AntescofoType::TrillKind : AntescofoType::NoteKind, 6000 + 100 * i,
                false, std::nullopt, starts[i], lengths[i], 0.0f, 7000, false, 1, 1);
    swept.buildFinalArray();
    std::vector<std::string> fromSweep;
    for (const auto& event : swept.finalArray())
        fromSweep.push_back(describe(*event));
    // The slice scan over the same markers, one slice at a time.
    std::vector<float> markers;
    // The search looks strictly after the given time, so it starts from -1 to find the marker at 0
    // as well.
    for (auto next = swept.findNextMarkerAfter(-1.0f); next; next = swept.findNextMarkerAfter(*next))
        markers.push_back(*next);
    for (std::size_t k = 0; k + 1 < markers.size(); ++k) {
        static_cast<void>(scanned.asArray());
        scanned.collectAllNotesBetween(markers[k], markers[k + 1]);
    }
    std::vector<std::string> fromScan;
    for (const auto& event : scanned.finalArray())
        fromScan.push_back(describe(*event));
    EXPECT_EQ(fromSweep, fromScan);
    // Pins one known slice, as two empty lists would also be equal.
    EXPECT_EQ(fromSweep.front(), "0 @0 +0.5 ( 6000 )");
}

// Mode 1 takes the staff by its number, counted from 1; mode 2 takes the given count of top
// staves, and asking for 9 of 3 gives the 3 there are. Mode 3 takes all of them and mode 4 gives
// no events.
TEST(AntescofoExportEvents, VoiceChoicesPickTheirStaves)
{
    const auto score = gmnScore("{ [ c1/4 ], [ e1/4 ], [ g1/4 ] }");
    struct Case {
        int32_t extractFrom;
        int32_t staff;
        int32_t topStaves;
        std::string slice;
    };
    const Case cases[] = {
        {0, 1, 1, "0 @0 +1 ( 6000 )"},
        {1, 2, 1, "0 @0 +1 ( 6400 )"},
        {1, 3, 1, "0 @0 +1 ( 6700 )"},
        {2, 1, 2, "0 @0 +1 ( 6000 6400 )"},
        {2, 1, 9, "0 @0 +1 ( 6000 6400 6700 )"},
        {3, 1, 1, "0 @0 +1 ( 6000 6400 6700 )"},
    };
    for (const Case& row : cases) {
        AntescofoOptions options;
        options.asExtractFrom = row.extractFrom;
        options.asWhichStaff = row.staff;
        options.asTopStaves = row.topStaves;
        EXPECT_EQ(finalOf(*score, options), std::vector<std::string> {row.slice}) << row.extractFrom;
    }
    AntescofoOptions none;
    none.asExtractFrom = 4;
    EXPECT_TRUE(finalOf(*score, none).empty());
}

// ---- The text --------------------------------------------------------------------------------

struct Ev {
    int32_t kind;
    // Needs at least one pitch, because the first one opens the event.
    std::vector<int32_t> pitches;
    float start;
    float duration;
    // Matched to the pitches by index; where this list is shorter, 0 is passed.
    std::vector<int32_t> partners = {};
    int32_t tuplet = 1;
    int32_t inTimeOf = 1;
};

// Files events straight into a converter, without a score. The first pitch opens the event with
// its tuplet and further ones follow as 1:1. As nothing is collected, the slices have to be built
// by hand before the text is written.
std::string textOfEvents(const std::vector<Ev>& events, AntescofoOptions options)
{
    AntescofoConverter converter;
    converter.setOptions(options);
    converter.setDateLine([] { return std::string("DATE"); });
    for (const Ev& event : events) {
        converter.newInsertASData(event.kind, event.pitches.front(), false, std::nullopt, event.start, event.duration,
            0.0f, event.partners.empty() ? 0 : event.partners.front(), false, event.tuplet, event.inTimeOf);
        // Further pitches: of a slice, more sounding notes; of the others,
        // members that merge into them.
        const int32_t member = event.kind == AntescofoType::TrillKind ? AntescofoType::TrillMemberKind
            : event.kind == AntescofoType::GraceChordKind             ? AntescofoType::GraceMemberKind
            : event.kind == AntescofoType::MultiKind                  ? AntescofoType::GlissMemberKind
                                                                      : event.kind;
        for (std::size_t i = 1; i < event.pitches.size(); ++i)
            converter.newInsertASData(member, event.pitches[i], false, std::nullopt, event.start, event.duration, 0.0f,
                i < event.partners.size() ? event.partners[i] : 0, false, 1, 1);
    }
    converter.buildFinalArray();
    std::string text;
    converter.generateASFile(text);
    return text;
}

AntescofoOptions decimals()
{
    AntescofoOptions options = quiet();
    options.asUseRationals = false;
    return options;
}

TEST(AntescofoScoreText, AQuarterNoteIsOneNoteLine)
{
    const auto score = gmnScore("[ c1/4 ]");
    EXPECT_EQ(bodyOf(textOf(*score, quiet())), std::vector<std::string> {"NOTE 6000 1/1"});
    EXPECT_EQ(bodyOf(textOf(*score, decimals())), std::vector<std::string> {"NOTE 6000 1.0000"});
}

// A gap of 0.0001 is too short for a rest, so the second note takes it on and lasts 1.0001, which
// keeps its end at 2.0001. A gap of a beat becomes a rest, written as a note of pitch 0.
TEST(AntescofoScoreText, TinyGapsJoinTheNextDurationAndBeatsBecomeRests)
{
    const std::vector<Ev> tiny = {{0, {6000}, 0.0f, 1.0f}, {0, {6200}, 1.0001f, 1.0f}};
    EXPECT_EQ(bodyOf(textOfEvents(tiny, decimals())), (std::vector<std::string> {"NOTE 6000 1.0000", "NOTE 6200 1.0001"}));
    const std::vector<Ev> beat = {{0, {6000}, 0.0f, 1.0f}, {0, {6200}, 2.0f, 1.0f}};
    EXPECT_EQ(bodyOf(textOfEvents(beat, quiet())), (std::vector<std::string> {"NOTE 6000 1/1", "NOTE 0 1/1", "NOTE 6200 1/1"}));
    EXPECT_EQ(bodyOf(textOfEvents(beat, decimals())),
        (std::vector<std::string> {"NOTE 6000 1.0000", "NOTE 0 1.0000", "NOTE 6200 1.0000"}));
}

// The lines are compared whole, trailing spaces included. A partner equal to its pitch is not
// written a second time. Kinds 11 and 12 have no length and read 0.0000 even with rationals on,
// and 0.01, which gets no fraction, reads 0.0100.
TEST(AntescofoScoreText, EveryLineFormByKind)
{
    struct Case {
        Ev event;
        std::string line;
    };
    const Case cases[] = {
        {{0, {6000, 6400}, 0.0f, 1.0f}, "CHORD ( 6000 6400 ) 1/1"},
        {{11, {6000}, 0.0f, 0.0f}, "NOTE 6000 0.0000"},
        {{12, {6000, 6400}, 0.0f, 0.0f}, "CHORD ( 6000 6400 ) 0.0000"},
        {{2, {6000}, 0.0f, 2.0f, {6700}}, "MULTI ( 6000->6700 ) 2/1 "},
        {{2, {6000, 6400}, 0.0f, 2.0f, {6700, 7100}}, "MULTI ( ( 6000 6400 )->( 6700 7100 ) ) 2/1"},
        {{4, {6000}, 0.0f, 1.0f, {6000}}, "TRILL ( 6000 ) 1/1 "},
        {{4, {6000}, 0.0f, 1.0f, {6200}}, "TRILL ( 6000 6200 ) 1/1 "},
        {{4, {6000, 6400}, 0.0f, 1.0f, {6000, 6400}}, "TRILL ( ( 6000 6400  ) ) 1/1 "},
        {{4, {6000, 6400}, 0.0f, 1.0f, {6200, 6500}}, "TRILL ( ( 6000 6400 ) ( 6200 6500 ) ) 1/1 "},
        {{3, {0}, 0.0f, 0.0f}, "0 0.001 HOOK"},
        {{0, {6000}, 0.0f, 0.666667f, {}, 3, 2}, "NOTE 6000 2/3"},
        {{0, {6000}, 0.0f, 0.01f}, "NOTE 6000 0.0100"},
    };
    for (const Case& row : cases)
        EXPECT_EQ(bodyOf(textOfEvents({row.event}, quiet())), std::vector<std::string> {row.line}) << row.line;
}

// One counter runs over notes and chords and skips the trill and the rest, so the chord after the
// trill is 2 and the note after the rest is 3. The number behind the underscore is the start in
// beats.
TEST(AntescofoScoreText, VerbosityTwoNumbersNotesButNotTrills)
{
    AntescofoOptions options = quiet();
    options.asVerbose = 2;
    const std::vector<Ev> events = {{0, {6000}, 0.0f, 1.0f}, {4, {6200}, 1.0f, 1.0f, {6400}},
        {0, {6400, 6700}, 2.0f, 1.0f}, {0, {6500}, 4.0f, 1.0f}};
    EXPECT_EQ(bodyOf(textOfEvents(events, options)), (std::vector<std::string> {
        "NOTE 6000 1/1 note1_0.00",
        "TRILL ( 6200 6400 ) 1/1 trill_1.00",
        "CHORD ( 6400 6700 ) 1/1 chord2_2.00",
        "NOTE 0 1/1 space",
        "NOTE 6500 1/1 note3_4.00",
    }));
}

// Six quarters reach into a second measure, which starts at beat 4. The first event of a measure
// gets a label; the numbered labels of verbosity 2 do not appear.
TEST(AntescofoScoreText, VerbosityThreeLabelsEachMeasuresFirstEvent)
{
    const auto score = gmnScore("[ c1/4 d1/4 e1/4 f1/4 g1/4 a1/4 ]");
    AntescofoOptions options = quiet();
    options.asVerbose = 3;
    EXPECT_EQ(bodyOf(textOf(*score, options)), (std::vector<std::string> {
        "",
        "; ---------- measure 1 beat 0.00 ---------",
        "",
        "NOTE 6000 1/1 Measure1",
        "NOTE 6200 1/1",
        "NOTE 6400 1/1",
        "NOTE 6500 1/1",
        "",
        "; ---------- measure 2 beat 4.00 ---------",
        "",
        "NOTE 6700 1/1 Measure2",
        "NOTE 6900 1/1",
    }));
}

// The half note ends exactly on the barline, so the comment for measure 2 has to come after it and
// before the g. Verbosity 1 adds no labels to the event lines.
TEST(AntescofoScoreText, AMeasureAfterARestIsAnnouncedAfterTheNoteBeforeIt)
{
    const auto score = gmnScore("[ c1/4 _/4 e1/2 g1/4 ]");
    AntescofoOptions options = quiet();
    options.asVerbose = 1;
    EXPECT_EQ(bodyOf(textOf(*score, options)), (std::vector<std::string> {
        "",
        "; ---------- measure 1 beat 0.00 ---------",
        "",
        "NOTE 6000 1/1",
        "NOTE 0 1/1",
        "NOTE 6400 2/1",
        "",
        "; ---------- measure 2 beat 4.00 ---------",
        "",
        "NOTE 6700 1/1",
    }));
}

TEST(AntescofoScoreText, TheOpeningNamesTheScoreAndTheDate)
{
    const auto score = gmnScore("[ c1/4 ]");
    score->setScoreName("Étude");
    score->setScoreTempo(72.0f);
    const std::string text = textOf(*score, quiet());
    EXPECT_EQ(text.substr(0, text.find("NOTE")),
        "; Transferred from TessarelPro score: Étude\n; Date: Monday 14 December 2026 10:00:00 UTC\n;\nBPM 72.00\n");
    AntescofoOptions withHeader = quiet();
    withHeader.asIncludeHeader = true;
    const std::string headed = textOf(*score, withHeader);
    EXPECT_TRUE(headed.starts_with("; This is a sample score for AnteScofo - Anticipatory Score Following\n"));
    EXPECT_NE(headed.find("closing parenthesis for TRILL and MULTI classes.\n;\n; Transferred from"), std::string::npos);
}

// Records where the text asks for actions and what it passes.
struct RecordingActions : AntescofoActionWriter {
    void loadMacros(int verbosity, std::string& text) override { text += "MACROS " + std::to_string(verbosity) + "\n"; }
    void parseFWDMessage(const AntescofoType& action, int, float reference, float lastActionStart,
        std::string& text) override
    {
        // snprintf cuts a longer line at the end of the buffer. The message is read without a
        // check, so the action has to carry one.
        char line[128];
        std::snprintf(line, sizeof line, "ACTION %s ref %.2f last %.2f\n", action.message()->c_str(),
            static_cast<double>(reference), static_cast<double>(lastActionStart));
        text += line;
    }
};

// The reference is the start of the event the action falls in, and `last` is the start of the
// action before it. The action at 2.5 lies in the rest that began at 2.0. The one at 6.0 lies past
// the last note, so a rest of 2 beats is written first, in decimals, and the reference is 4.00,
// where that rest begins.
TEST(AntescofoScoreText, ActionsStandBetweenTheEventsByTheirStart)
{
    AntescofoConverter converter;
    converter.setOptions(quiet());
    converter.setDateLine([] { return std::string("DATE"); });
    RecordingActions actions;
    converter.setActionWriter(&actions);
    const auto action = [&](float start, const char* text) {
        converter.newInsertASData(AntescofoType::FwdKind, 0, false, std::string(text), start, 0.0f, 0.0f, 0, false, 1, 1);
    };
    const auto note = [&](float start, int32_t pitch) {
        converter.newInsertASData(AntescofoType::NoteKind, pitch, false, std::nullopt, start, 1.0f, 0.0f, 0, false, 1, 1);
    };
    action(0.0f, "first");
    note(0.0f, 6000);
    action(0.5f, "inside");
    note(1.0f, 6200);
    action(2.5f, "in the rest");
    note(3.0f, 6400);
    action(6.0f, "after");
    converter.buildFinalArray();
    std::string text;
    converter.generateASFile(text);
    EXPECT_EQ(bodyOf(text), (std::vector<std::string> {
        "MACROS 0",
        "ACTION first ref 0.00 last 0.00",
        "NOTE 6000 1/1",
        "ACTION inside ref 0.00 last 0.00",
        "NOTE 6200 1/1",
        "NOTE 0 1/1",
        "ACTION in the rest ref 2.00 last 0.50",
        "NOTE 6400 1/1",
        "NOTE 0 2.0000",
        "ACTION after ref 4.00 last 2.50",
    }));
}

// ---- Tempi ---------------------------------------------------------------------------------

std::unique_ptr<ScoreView> fourFourScore(int32_t measures)
{
    // One whole note fills a measure of four beats, so measure m, counted from 0, starts at beat 4
    // x m.
    std::string text = "[ ";
    for (int32_t m = 0; m < measures; ++m)
        text += "c1/1 ";
    return gmnScore(text + "]");
}

// The tempo lists are read after collect and generateTempoList, in that order. Either output
// pointer may be null.
std::vector<float> tempiOf(const ScoreView& score, std::vector<float>* times = nullptr,
    std::vector<float>* measures = nullptr)
{
    AntescofoConverter converter;
    converter.collect(score);
    converter.generateTempoList();
    if (times != nullptr)
        *times = converter.exportState().timeList;
    if (measures != nullptr)
        *measures = converter.exportState().measureList;
    return converter.exportState().tempoList;
}

// With the map off no tempo is listed, but the measure list is still built. It holds the start of
// each measure and the end of the last, so 3 measures give 4 entries.
TEST(AntescofoTempi, WithoutAMapTheTextOpensWithTheScoresTempo)
{
    const auto score = fourFourScore(3);
    score->tempoMap().setOn(false);
    score->setScoreTempo(84.0f);
    std::vector<float> measures;
    EXPECT_TRUE(tempiOf(*score, nullptr, &measures).empty());
    EXPECT_EQ(measures, (std::vector<float> {0.0f, 4.0f, 8.0f, 12.0f}));
    const std::string text = textOf(*score, quiet());
    EXPECT_NE(text.find("BPM 84.00\n"), std::string::npos);
    EXPECT_EQ(text.find("@modulate"), std::string::npos);
}

// Tempo rows count measures and beats from 1, so measure 3 beat 3 is 2 x 4 + 2 = 10 beats in. That
// falls inside the third whole note, from 8 to 12, and the change is written after that note's
// line.
TEST(AntescofoTempi, AStepChangeLandsAtItsBeat)
{
    const auto score = fourFourScore(4);
    score->tempoMap().setRows({{1, 1.0f, 100.0f, QuarterTempo, 0}, {3, 3.0f, 80.0f, QuarterTempo, 0}});
    score->tempoMap().setOn(true);
    std::vector<float> times;
    EXPECT_EQ(tempiOf(*score, &times), (std::vector<float> {100.0f, 80.0f}));
    EXPECT_EQ(times, (std::vector<float> {0.0f, 10.0f}));
    const auto body = bodyOf(textOf(*score, quiet()));
    EXPECT_EQ(body, (std::vector<std::string> {
        "NOTE 6000 4/1", "NOTE 6000 4/1", "NOTE 6000 4/1", "BPM 80.000000 @modulate", "NOTE 6000 4/1"}));
    AntescofoOptions withoutTempo = quiet();
    withoutTempo.asIncludeTempo = false;
    EXPECT_EQ(textOf(*score, withoutTempo).find("@modulate"), std::string::npos);
}

// The change runs from measure 2 to measure 4, beats 4 to 12. Eight beats with four samples each
// give 32 entries; the opening tempo before them and the 140 at beat 12 after them make 34.
TEST(AntescofoTempi, AGradualChangeIsSampledEveryQuarterBeat)
{
    const auto score = fourFourScore(5);
    score->tempoMap().setRows({{1, 1.0f, 100.0f, QuarterTempo, 0}, {2, 1.0f, 100.0f, QuarterTempo, 0},
        {4, 1.0f, 140.0f, QuarterTempo, LinearTempo}});
    score->tempoMap().setOn(true);
    std::vector<float> times;
    const std::vector<float> tempi = tempiOf(*score, &times);
    ASSERT_EQ(tempi.size(), 34u);
    EXPECT_EQ(times.front(), 0.0f);
    for (int i = 0; i < 32; ++i)
        EXPECT_FLOAT_EQ(times[static_cast<std::size_t>(i) + 1], 4.0f + 0.25f * static_cast<float>(i)) << i;
    EXPECT_FLOAT_EQ(tempi[1], 100.0f);
    EXPECT_GT(tempi[20], tempi[10]);
    EXPECT_EQ(times.back(), 12.0f);
    EXPECT_EQ(tempi.back(), 140.0f);
}

TEST(AntescofoTempi, ShortMeasuresAndTheirMultipliers)
{
    const auto score = gmnScore("[ \\meter<\"3/8\"> c1/8 d1/8 e1/8 \\meter<\"4/4\"> c1/1 ]");
    std::vector<float> measures;
    tempiOf(*score, nullptr, &measures);
    ASSERT_GE(measures.size(), 3u);
    EXPECT_EQ(measures[1], 1.5f);
    EXPECT_EQ(measures[2], 5.5f);
}

// 4100 measures of 4 beats end at 16400, and the closing entry makes the list one longer than the
// score. Whole numbers of that size are exact in a float, so equality can be tested.
TEST(AntescofoTempi, TheWalkingOrderHasNoMeasureLimit)
{
    const auto score = fourFourScore(4100);
    AntescofoConverter converter;
    converter.collect(*score);
    converter.generateTempoList();
    EXPECT_EQ(converter.exportState().measureList.size(), 4101u);
    EXPECT_EQ(converter.exportState().measureList.back(), 16400.0f);
}

// ---- The whole text ----------------------------------------------------------------------------

// A score with every kind of event: notes with follower data, a chord and
// a chord held against another voice, rests, a triplet, grace notes and a
// grace chord, glissandi, a trill, tremolos, a tremolo beam, fermatas, a
// hook mark, an action text and a tempo change.
std::unique_ptr<ScoreView> everyKindScore()
{
    // Upper staff, by measure: a note with follower data, a chord, a rest, a
    // triplet; a grace note, a glissando, a note with a held fermata; a
    // grace chord, a tremolo beam between two chords, a trill; a tremolo, a
    // hook mark, a second plain note and an action text after the last note.
    // The lower staff holds a whole note against the first measure.
    auto score = gmnScore("{ [ \\meter<\"4/4\"> c1/4 {e1/4, g1/4} _/4 c1/12 d1/12 e1/12 "
                          "\\grace(f1/16) g1/4 a1/4 c2/2 "
                          "{ \\graceBegin d1/16, f1/16 } \\graceEnd {c1/4, e1/4} {d1/4, f1/4} b0/2 "
                          "c1/4 d1/4 e1/4 _/4 ], "
                          "[ \\meter<\"4/4\"> c0/1 ] }");
    score->setScoreName("Every kind");
    score->setScoreTempo(90.0f);
    const auto notes = notesOf(*score);
    // Finds a note by measure, counted from 0, and key, where 60 is c1. Grace notes are passed
    // over so that none is taken for a main note. On a miss it records a failure and returns the
    // first note, so the score is still built.
    const auto find = [&](int32_t measure, int32_t key) {
        for (const auto& note : notes)
            if (note->measureNum() == measure && note->keyNote() == key && !isAnyGraceNote(note->routineCode()))
                return note;
        ADD_FAILURE() << "no note " << key << " in measure " << measure;
        return notes.front();
    };
    const auto opening = find(0, 60);
    opening->setAntescofoData("; cue: the opening");
    opening->setHasAntescofoData(true);
    const auto glissFrom = find(1, 67);
    glissFrom->setStartsGliss(true);
    glissFrom->setGlissTo(find(1, 69));
    const auto held = find(1, 72);
    held->passFermata(LMFermata::create(441));
    held->setHasFermata(true);
    std::shared_ptr<LMNote> first;
    std::shared_ptr<LMNote> second;
    // The first match fills `first` and a later one fills `second`. The grace chord has to be
    // excluded, or it would become the start of the beam. Both must be found, as they are used
    // below without a check.
    for (const auto& note : notes)
        if (note->measureNum() == 2 && isAChord(note->routineCode()) && !isAnyGraceNote(note->routineCode()))
            (first ? second : first) = note;
    auto beam = std::make_shared<LMTremoloBeam>();
    beam->setStartNote(first.get());
    beam->setEndNote(second.get());
    first->setTremoloBeam(beam);
    first->setStartsTremoloBeam(true);
    second->setEndsTremoloBeam(true);
    const auto trilled = find(2, 59);
    trilled->passFermata(LMFermata::create(RoutineCode::Trill));
    trilled->setHasFermata(true);
    find(3, 60)->setTremoloValue(3);
    Measure* last = score->measureMaster().measureAt(0, 3);
    // The hook goes into the measure as an image of its own, not onto a note, so its measure and
    // beat are set by hand.
    auto hook = LMFermata::create(RoutineCode::LateOrnamentD);
    hook->setMeasureNum(3);
    hook->setBeatPos(1.0f);
    last->addImageAt(hook, 1.0f);
    // Beat 3.5 of measure 3 is 3 x 4 + 3.5 = 15.5, inside the closing rest and so after the last
    // sounding note.
    auto action = std::make_shared<LMFwdText>();
    action->setString("0 print done");
    action->setMeasureNum(3);
    action->setBeatPos(3.5f);
    last->addImageAt(action, 3.5f);
    // These rows count from 1, unlike the measure numbers above, so the change to 72 falls at beat
    // 8, the start of the measure that `find` calls 2.
    score->tempoMap().setRows({{1, 1.0f, 90.0f, QuarterTempo, 0}, {3, 1.0f, 72.0f, QuarterTempo, 0}});
    score->tempoMap().setOn(true);
    return score;
}

// Compares the whole text with a stored one. With UPDATE_GOLDENS in the environment, whatever its
// value, the test writes the file and returns without comparing. Both directions use binary mode,
// so line endings count too.
TEST(AntescofoScoreText, TheTextOfEveryKindIsTheReviewedOne)
{
    const auto score = everyKindScore();
    AntescofoOptions options;
    options.asVerbose = 3;
    const std::string text = textOf(*score, options);
    const auto path = std::filesystem::path(TESSAREL_TEST_DIR) / "golden" / "follower-every-kind.txt";
    if (std::getenv("UPDATE_GOLDENS") != nullptr) {
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
        return;
    }
    std::ifstream in(path, std::ios::binary);
    ASSERT_TRUE(in) << "no golden text at " << path;
    const std::string golden {std::istreambuf_iterator<char>(in), {}};
    EXPECT_EQ(text, golden);
}

}  // namespace antescofo_converter_test
}  // namespace
}  // namespace tessarel
