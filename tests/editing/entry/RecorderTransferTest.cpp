// The recorder's take written into a score: which staff each note goes to,
// what is left out, the meters and tempo marks of the take, inferred dynamics,
// rests, and the single undo step.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "editing/entry/Chooser.h"
#include "editing/entry/RecorderTransfer.h"
#include "editing/undo/Undoer.h"
#include "layout/Formatter.h"
#include "model/measures/MeasureInfo.h"
#include "model/measures/MeasureMaster.h"
#include "model/notes/LMChord.h"
#include "model/notes/LMNote.h"
#include "model/signs/LMDynamics.h"
#include "model/text/LMTempoText.h"
#include "playback/MidiRecorderPanel.h"
#include "tests/document/DocumentScore.h"

namespace tessarel {
namespace {
namespace recorder_transfer_test {

struct Played {
    double on;
    double off;
    int16_t key;
    int16_t velocity = 80;
};

struct Meta {
    int32_t type;
    double time;
    std::string message;
    double tempo = 0.0;
};

// A score of `staves` staves (two systems of four measures) and a recorder
// holding a take: part 0 with the meta events, then one part per track.
struct TransferStage {
    test::DocumentScore doc;
    Chooser chooser;
    MidiRecorderPanel panel {nullptr, nullptr, {}};

    explicit TransferStage(int32_t staves = 2)
        : doc(test::DocumentShape {1, 2, staves, 4, 4, 4})
    {
        panel.controls().pickup = "0";
    }

    void take(const std::vector<std::vector<Played>>& tracks, const std::vector<Meta>& metas = {})
    {
        auto score = std::make_shared<RBScore>();
        auto first = std::make_shared<RBPart>();
        for (const Meta& meta : metas) {
            auto event = std::make_shared<RBNote>(meta.time);
            event->setNoteType(meta.type);
            event->setMessage(meta.message);
            event->setTempo(meta.tempo);
            first->addNote(event);
        }
        score->addPart(first);
        for (const auto& notes : tracks) {
            auto part = std::make_shared<RBPart>();
            for (const Played& note : notes) {
                auto on = std::make_shared<RBNote>(note.on);
                on->setNoteType(RBNote::noteOnType);
                on->setKeyNum(note.key);
                on->setVelocity(note.velocity);
                part->addNote(on);
                auto off = std::make_shared<RBNote>(note.off);
                off->setNoteType(RBNote::noteOffType);
                off->setKeyNum(note.key);
                part->addNote(off);
            }
            part->sort();
            score->addPart(part);
        }
        panel.setMidiScore(score);
        panel.setPlayTracks();
        panel.buildQuantizedScore();
    }

    int32_t transfer()
    {
        RecorderTransfer transfer(panel, doc.score, chooser, doc.controller.formatter());
        return transfer.transferToScore();
    }

    // Keys of the notes on a staff (counted from 0), in measure and beat order.
    std::vector<int32_t> keysOnStaff(int32_t staff) const
    {
        std::vector<int32_t> keys;
        const auto& voices = doc.score.voices();
        for (std::size_t m = 0; m < voices.front().size(); ++m)
            for (int32_t v = staff * 3; v < staff * 3 + 3; ++v)
                for (const auto& image : voices[static_cast<std::size_t>(v)][m]->noteList())
                    if (const auto* note = dynamic_cast<const LMNote*>(image.get()); note != nullptr)
                        keys.push_back(note->keyNote());
        return keys;
    }

    template <class Kind>
    std::vector<const Kind*> objectsOf() const
    {
        std::vector<const Kind*> found;
        for (const auto& voice : doc.score.voices())
            for (const auto& measure : voice)
                for (const auto& image : measure->noteList())
                    if (const auto* made = dynamic_cast<const Kind*>(image.get()))
                        found.push_back(made);
        return found;
    }
};

TEST(RecorderTransfer, ASplitTrackSendsKeysAtOrBelowTheSplitToTheSecondStaff)
{
    TransferStage s;
    s.panel.controls().tracks[0].staff = "1";
    s.panel.controls().tracks[0].secondStaff = "2";
    s.panel.controls().tracks[0].splitKey = "B3";
    s.take({{{0.0, 1.0, 72}, {1.0, 2.0, 71}, {2.0, 3.0, 60}}});
    EXPECT_EQ(s.transfer(), 0);
    EXPECT_EQ(s.keysOnStaff(0), (std::vector<int32_t> {72}));
    EXPECT_EQ(s.keysOnStaff(1), (std::vector<int32_t> {71, 60}));
    EXPECT_EQ(s.panel.controls().progressText, "Finished Transfer");
}

TEST(RecorderTransfer, TrackNGoesToStaffNInTheVoiceItsSelectorNames)
{
    TransferStage s;
    s.panel.controls().voices[1] = 1;
    s.take({{{0.0, 1.0, 60}}, {{0.0, 2.0, 48}}});
    s.transfer();
    EXPECT_EQ(s.keysOnStaff(0), (std::vector<int32_t> {60}));
    EXPECT_EQ(s.keysOnStaff(1), (std::vector<int32_t> {48}));
    bool inVoiceOne = false;
    for (const auto& image : s.doc.score.voices()[4][0]->noteList())
        inVoiceOne = inVoiceOne || dynamic_cast<const LMNote*>(image.get()) != nullptr;
    EXPECT_TRUE(inVoiceOne) << "staff 2's second voice is global voice 4";
}

TEST(RecorderTransfer, CountInNotesAndStavesTheScoreLacksEnterNothing)
{
    TransferStage s;
    s.panel.controls().pickup = "1";
    s.panel.controls().tracks[1].staff = "3";
    s.panel.controls().tracks[2].staff = "0";
    s.take({{{2.0, 3.0, 60}, {5.0, 6.0, 62}}, {{4.0, 5.0, 64}}, {{4.0, 5.0, 65}}});
    s.transfer();
    EXPECT_EQ(s.keysOnStaff(0), (std::vector<int32_t> {62})) << "the note in the count-in is dropped";
    EXPECT_EQ(s.keysOnStaff(1), std::vector<int32_t> {}) << "staves 3 and 0 do not exist";
}

TEST(RecorderTransfer, AThreeFourMeterAtBeatSixLandsOnMeasureTwo)
{
    TransferStage s;
    s.take({{{0.0, 1.0, 60}, {9.0, 10.0, 62}}}, {{RBNote::timeSignatureType, 6.0, "3 2 24 8"}});
    RecorderTransfer transfer(s.panel, s.doc.score, s.chooser, s.doc.controller.formatter());
    transfer.createMeterMapFromEventListStartingAt(0);
    EXPECT_EQ(s.doc.score.measureInfo(1)->numBeats(), 4);
    EXPECT_EQ(s.doc.score.measureInfo(2)->numBeats(), 3);
    EXPECT_EQ(s.doc.score.measureInfo(7)->numBeats(), 3) << "to the end of the score";
}

TEST(RecorderTransfer, AMeterChangePastTheLastNoteAddsNoPages)
{
    TransferStage s;
    const int32_t before = s.doc.score.measureMaster().measureCount();
    s.take({{{0.0, 1.0, 60}}}, {{RBNote::timeSignatureType, 5000.0, "3 2 24 8"}});
    RecorderTransfer transfer(s.panel, s.doc.score, s.chooser, s.doc.controller.formatter());
    transfer.createMeterMapFromEventListStartingAt(0);
    EXPECT_EQ(s.doc.score.measureMaster().measureCount(), before);
}

TEST(RecorderTransfer, TempoEventsInOneBeatMakeOneMarkAndInTwoBeatsTwo)
{
    TransferStage s;
    s.take({{{0.0, 1.0, 60}, {12.0, 13.0, 60}}},
        {{RBNote::tempoChangeType, 0.0, "", 100.0}, {RBNote::tempoChangeType, 5.2, "", 90.0},
            {RBNote::tempoChangeType, 5.6, "", 80.0}, {RBNote::tempoChangeType, 10.0, "", 80.0}});
    RecorderTransfer transfer(s.panel, s.doc.score, s.chooser, s.doc.controller.formatter());
    transfer.createMeterMapFromEventListStartingAt(0);
    std::vector<std::string> marks;
    for (const auto& text : s.doc.score.textList())
        if (const auto* tempo = dynamic_cast<const LMTempoText*>(text.get()))
            marks.push_back(std::to_string(tempo->measureNum()) + ":" + tempo->string());
    EXPECT_EQ(marks, (std::vector<std::string> {"0:100", "1:90", "2:80"}));
    EXPECT_TRUE(s.doc.score.tempoMap().isOn());
    EXPECT_EQ(transfer.previousTempoMeasure(), 2);
    EXPECT_EQ(transfer.previousTempoBeat(), 2);
}

TEST(RecorderTransfer, InferredDynamicsMarkTheFirstNoteAndTheLoudJump)
{
    TransferStage s;
    s.panel.controls().inferDynamics = true;
    s.take({{{0.0, 1.0, 60, 64}, {1.0, 2.0, 62, 70}, {2.0, 3.0, 64, 90}, {3.0, 4.0, 65, 88}}});
    s.transfer();
    const auto marks = s.objectsOf<LMDynamics>();
    ASSERT_EQ(marks.size(), 2u);
    std::vector<float> beats {marks[0]->beatPos(), marks[1]->beatPos()};
    std::sort(beats.begin(), beats.end());
    EXPECT_FLOAT_EQ(beats[0], 0.0f);
    EXPECT_FLOAT_EQ(beats[1], 2.0f);
}

TEST(RecorderTransfer, RestsFillTheTracksStavesAndUndoTakesTheWholeTransferBack)
{
    TransferStage s;
    const auto contents = [&s] {
        std::vector<std::size_t> counts;
        for (const auto& voice : s.doc.score.voices())
            for (const auto& measure : voice)
                counts.push_back(measure->noteList().size());
        return counts;
    };
    const std::vector<std::size_t> before = contents();
    s.take({{{1.0, 2.0, 60}, {5.0, 6.0, 62}}});
    EXPECT_EQ(s.transfer(), 1);
    EXPECT_EQ(s.keysOnStaff(0), (std::vector<int32_t> {60, 62}));
    std::size_t rests = 0;
    for (const auto& image : s.doc.score.voices()[0][0]->noteList())
        rests += dynamic_cast<const LMRest*>(image.get()) != nullptr ? 1u : 0u;
    EXPECT_GT(rests, 0u) << "the beat before the note is a rest";
    EXPECT_TRUE(s.keysOnStaff(1).empty()) << "no track plays on staff 2";
    s.doc.score.undoer().undoLast();
    EXPECT_EQ(s.keysOnStaff(0), std::vector<int32_t> {});
    EXPECT_EQ(contents(), before) << "notes and rests go in one step";
}

TEST(RecorderTransfer, StartingMeasureAndBeatShiftTheTake)
{
    TransferStage s;
    s.panel.controls().startingMeasure = "3";
    s.panel.controls().startingBeat = "2";
    s.take({{{0.0, 1.0, 60}}});
    EXPECT_EQ(s.transfer(), 2);
    const auto notes = s.objectsOf<LMNote>();
    ASSERT_FALSE(notes.empty());
    bool found = false;
    for (const auto* note : notes)
        found = found || (note->measureNum() == 2 && note->beatPos() == 1.0f);
    EXPECT_TRUE(found);
}

// A take of 50,000 notes all starting together on 48 keys: each key is one
// head of one chord, and what was merged is said. (The figure for the time it takes is in the benchmarks.)
TEST(RecorderTransfer, ADenseTakeEntersEachKeyOnceAtItsTime)
{
    TransferStage s(1);
    std::vector<Played> notes;
    constexpr int32_t count = 50000;
    notes.reserve(count);
    for (int32_t k = 0; k < count; ++k)
        notes.push_back({0.0, k < 48 ? 1.0 : 2.0, static_cast<int16_t>(48 + k % 48)});
    s.take({notes});
    s.panel.controls().insertRests = false;
    RecorderTransfer transfer(s.panel, s.doc.score, s.chooser, s.doc.controller.formatter());
    EXPECT_EQ(transfer.transferToScore(), 0);
    std::vector<int32_t> heads;
    std::size_t chords = 0;
    for (const auto& image : s.doc.score.voices()[0][0]->noteList()) {
        const auto* chord = dynamic_cast<const LMChord*>(image.get());
        if (chord == nullptr) {
            EXPECT_EQ(dynamic_cast<const LMNote*>(image.get()), nullptr) << "a note outside the chord";
            continue;
        }
        ++chords;
        for (const auto& member : chord->noteList()) {
            heads.push_back(member->keyNote());
            EXPECT_FLOAT_EQ(member->beatPos(), 0.0f);
        }
    }
    EXPECT_EQ(chords, 1u);
    std::sort(heads.begin(), heads.end());
    std::vector<int32_t> keys(48);
    for (int32_t k = 0; k < 48; ++k)
        keys[static_cast<std::size_t>(k)] = 48 + k;
    EXPECT_EQ(heads, keys);
    EXPECT_NE(transfer.problem().find("49952 notes doubling"), std::string::npos) << transfer.problem();
}

// A note tied over the last barline of the score's last page, and a note
// struck under the tie in the next measure: the score grows to hold both,
// the tie reaching its full length (the score has 8 measures of 4 beats).
TEST(RecorderTransfer, ATieOverTheLastPagesEndAndTheNotesUnderItAreKept)
{
    TransferStage s(1);
    s.panel.controls().insertRests = false;
    s.take({{{30.5, 36.0, 60}, {32.5, 34.0, 67}}});
    EXPECT_EQ(s.transfer(), 8);
    std::vector<std::pair<std::size_t, int32_t>> found;
    float tiedOn = 0.0f;
    const auto& voice = s.doc.score.voices()[0];
    for (std::size_t m = 0; m < voice.size(); ++m)
        for (const auto& image : voice[m]->noteList()) {
            std::vector<const LMNote*> heads;
            if (const auto* chord = dynamic_cast<const LMChord*>(image.get()))
                for (const auto& member : chord->noteList())
                    heads.push_back(member.get());
            else if (const auto* note = dynamic_cast<const LMNote*>(image.get()))
                heads.push_back(note);
            for (const LMNote* head : heads) {
                found.emplace_back(m, head->keyNote());
                if (head->keyNote() == 60)
                    tiedOn += head->noteDuration();
            }
        }
    const auto has = [&found](std::size_t measure, int32_t key) {
        return std::find(found.begin(), found.end(), std::make_pair(measure, key)) != found.end();
    };
    EXPECT_TRUE(has(7, 60));
    EXPECT_TRUE(has(8, 60)) << "the tie goes on over the barline";
    EXPECT_TRUE(has(8, 67)) << "the note under the tie is entered";
    EXPECT_FLOAT_EQ(tiedOn, 5.5f) << "the tied notes make up its 5.5 beats";
}

// Doublings are those of one staff and voice: the same key at the same time
// in two voices, or on two staves, is two notes.
TEST(RecorderTransfer, TheSameKeyInTwoVoicesOrOnTwoStavesIsTwoNotes)
{
    TransferStage s;
    s.panel.controls().tracks[1].staff = "1";
    s.panel.controls().voices[1] = 1;
    s.panel.controls().tracks[2].staff = "2";
    s.take({{{0.0, 1.0, 60}}, {{0.0, 1.0, 60}}, {{0.0, 1.0, 60}}});
    RecorderTransfer transfer(s.panel, s.doc.score, s.chooser, s.doc.controller.formatter());
    transfer.transferToScore();
    EXPECT_EQ(s.keysOnStaff(0), (std::vector<int32_t> {60, 60}));
    EXPECT_EQ(s.keysOnStaff(1), (std::vector<int32_t> {60}));
    EXPECT_EQ(transfer.problem(), "");
}

// The shape of takes that lost whole runs of measures: two tracks of a
// quarter note on every beat of 100 measures, the tempo changing four times.
// Placing a tempo mark past the last page grew the store without pages, and
// the notes of those measures found no staff; every note is entered, each
// measure holding its four on each staff.
TEST(RecorderTransfer, TempoChangesPastTheLastPageLeaveNoMeasureWithoutItsNotes)
{
    TransferStage s;
    s.panel.controls().insertRests = false;
    constexpr int32_t measures = 100;
    std::vector<std::vector<Played>> tracks(2);
    for (int32_t track = 0; track < 2; ++track)
        for (int32_t beat = 0; beat < 4 * measures; ++beat)
            tracks[static_cast<std::size_t>(track)].push_back(
                {static_cast<double>(beat), beat + 1.0, static_cast<int16_t>(60 + 12 * track - beat % 4)});
    std::vector<Meta> tempi;
    for (int32_t change = 0; change < 4; ++change)
        tempi.push_back({RBNote::tempoChangeType, static_cast<double>(change * measures), "", 60.0 + 20.0 * change});
    s.take(tracks, tempi);
    RecorderTransfer transfer(s.panel, s.doc.score, s.chooser, s.doc.controller.formatter());
    EXPECT_EQ(transfer.transferToScore(), measures - 1);
    EXPECT_EQ(transfer.problem(), "");
    EXPECT_EQ(transfer.leftOut(), 0u);
    for (int32_t staff = 0; staff < 2; ++staff) {
        SCOPED_TRACE(staff);
        std::vector<int32_t> perMeasure(measures, 0);
        const auto& voice = s.doc.score.voices()[static_cast<std::size_t>(staff * 3)];
        for (std::size_t m = 0; m < voice.size() && m < perMeasure.size(); ++m)
            for (const auto& image : voice[m]->noteList())
                perMeasure[m] += dynamic_cast<const LMNote*>(image.get()) != nullptr ? 1 : 0;
        const auto short4 = std::find_if(perMeasure.begin(), perMeasure.end(), [](int32_t n) { return n != 4; });
        EXPECT_EQ(short4, perMeasure.end()) << "measure " << (short4 - perMeasure.begin()) << " holds "
                                            << (short4 != perMeasure.end() ? *short4 : 4) << " notes";
    }
}

// A few bytes of a file can hold notes lasting hours: tied across tens of
// thousands of barlines they would make a score of millions of objects. Such
// a take is refused with the count, and the score stays as it was.
TEST(RecorderTransfer, ATakeTiedAcrossTooManyBarlinesIsRefusedWhole)
{
    TransferStage s;
    std::vector<Played> held;
    for (int16_t key = 40; key < 60; ++key)
        held.push_back({0.0, 4.0 * 2500.0, key});
    s.take({held}, {{RBNote::tempoChangeType, 0.0, "", 90.0}});
    const int32_t measuresBefore = s.doc.score.measureMaster().measureCount();
    RecorderTransfer transfer(s.panel, s.doc.score, s.chooser, s.doc.controller.formatter());
    EXPECT_EQ(transfer.transferToScore(), -1);
    EXPECT_TRUE(transfer.refused());
    EXPECT_NE(transfer.problem().find("tied across 49980 barlines"), std::string::npos) << transfer.problem();
    EXPECT_TRUE(s.keysOnStaff(0).empty());
    EXPECT_EQ(s.doc.score.measureMaster().measureCount(), measuresBefore);
    EXPECT_TRUE(s.objectsOf<LMTempoText>().empty()) << "not even the tempo mark goes in";
}

// The shape of a 1 KB file's stuck keys: a few keys whose releases come
// thousands of measures later, within the barlines a take may tie across but
// each tied note written into the chord of those held with it (k held together
// make k(k+1)/2 joins a barline), which took tens of seconds and hundreds of
// MB. Past 40,000 joins the take is refused with the count and nothing
// changes; one barline fewer is written whole.
TEST(RecorderTransfer, KeysHeldTogetherAcrossTooManyBarlinesAreRefusedWhole)
{
    struct Case {
        int16_t keys;
        int32_t barlines;
        bool refused;
        const char* joins;
    };
    for (const Case& c : {Case {7, 3071, true, "85988 chord joins"}, Case {20, 191, true, "40110 chord joins"},
             Case {20, 190, false, ""}}) {
        SCOPED_TRACE(std::to_string(c.keys) + " keys across " + std::to_string(c.barlines) + " barlines");
        TransferStage s(1);
        s.panel.controls().insertRests = false;
        std::vector<Played> held;
        for (int16_t key = 40; key < 40 + c.keys; ++key)
            held.push_back({0.0, 4.0 * c.barlines + 1.0, key});
        s.take({held});
        const int32_t measuresBefore = s.doc.score.measureMaster().measureCount();
        RecorderTransfer transfer(s.panel, s.doc.score, s.chooser, s.doc.controller.formatter());
        const int32_t last = transfer.transferToScore();
        EXPECT_EQ(transfer.refused(), c.refused) << transfer.problem();
        if (c.refused) {
            EXPECT_EQ(last, -1);
            EXPECT_NE(transfer.problem().find(c.joins), std::string::npos) << transfer.problem();
            EXPECT_TRUE(s.keysOnStaff(0).empty());
            EXPECT_EQ(s.doc.score.measureMaster().measureCount(), measuresBefore);
        } else {
            EXPECT_EQ(last, 0) << "the notes start in the first measure";
            // One chord of the held keys in each measure the ties reach.
            EXPECT_EQ(s.keysOnStaff(0).size(), static_cast<std::size_t>(c.barlines) + 1);
            EXPECT_GT(s.doc.score.measureMaster().measureCount(), c.barlines);
        }
    }
}

// A note past the 5,000 measures a take may fill is left out and counted,
// the notes before it kept.
TEST(RecorderTransfer, ANotePastTheMeasuresATakeMayFillIsLeftOutAndCounted)
{
    TransferStage s(1);
    s.panel.controls().insertRests = false;
    s.take({{{0.0, 1.0, 60}, {4.0 * 5100, 4.0 * 5100 + 1.0, 62}}});
    RecorderTransfer transfer(s.panel, s.doc.score, s.chooser, s.doc.controller.formatter());
    transfer.transferToScore();
    EXPECT_EQ(s.keysOnStaff(0), (std::vector<int32_t> {60}));
    EXPECT_EQ(transfer.leftOut(), 1u);
    EXPECT_NE(transfer.problem().find("lie past the measures a take may fill"), std::string::npos) << transfer.problem();
}

// A take reaching every system of a long score: each system the entry
// reaches keeps its spacing for the undo step, and finding the lines that end
// in a system walks the whole score. Walked again at each system, a take of
// 5,000 measures did that 1,250 times and spent most of its time there (the
// fuzz target's 732-byte file, three keys held for hours, took 10 s); now the
// transfer keeps every system the take reaches in one walk, and undo still
// takes the whole take back.
TEST(RecorderTransfer, ALongTakeWalksTheScoreOnceForItsUndoStep)
{
    constexpr int32_t measures = 240;
    struct Case {
        const char* shape;
        std::vector<Played> notes;
        // The largest measure a note starts in.
        int32_t last;
    };
    std::vector<Played> everyMeasure;
    for (int32_t m = 0; m < measures; ++m)
        everyMeasure.push_back({4.0 * m, 4.0 * m + 1.0, static_cast<int16_t>(60 + m % 12)});
    const std::vector<Played> held {{0.0, 4.0 * measures - 2.0, 60}, {0.0, 4.0 * measures - 2.0, 64},
        {0.0, 4.0 * measures - 2.0, 67}};
    for (const Case& c : {Case {"a note in every measure", everyMeasure, measures - 1},
             Case {"three keys held across every barline", held, 0}}) {
        SCOPED_TRACE(c.shape);
        TransferStage s(2);
        const std::size_t notesBefore = s.objectsOf<LMNote>().size();
        const std::size_t walksBefore = s.doc.score.undoer().spineKeepingWalks();
        s.take({c.notes});
        EXPECT_EQ(s.transfer(), c.last);
        EXPECT_GE(s.doc.score.pageList().size(), static_cast<std::size_t>(measures / 8)) << "the take fills its pages";
        EXPECT_EQ(s.doc.score.undoer().spineKeepingWalks() - walksBefore, 1u)
            << "one walk for the systems of the take, not one a system";
        EXPECT_GT(s.objectsOf<LMNote>().size(), notesBefore + static_cast<std::size_t>(measures) - 1);
        s.doc.score.undoer().undoLast();
        EXPECT_EQ(s.objectsOf<LMNote>().size(), notesBefore) << "undo takes the whole take back";
    }
}

}  // namespace recorder_transfer_test
}  // namespace
}  // namespace tessarel
