// A score's performance: the player's note, ornament and glissando events,
// the builder's walk, velocities, mutes and solos, and the MIDI file bytes.
#include "document/playback/PerformanceBuilder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "app/Controller.h"
#include "document/score/ScoreView.h"
#include "document/playback/Player.h"
#include "document/playback/ScoreMidiFile.h"
#include "document/playback/StaffRouting.h"
#include "interchange/gmn/GuidoConverter.h"
#include "model/core/ArchiveContext.h"
#include "model/beams/LMTremoloBeam.h"
#include "model/measures/Measure.h"
#include "model/signs/LMArticulation.h"
#include "model/signs/LMBankChange.h"
#include "model/signs/LMControllerData.h"
#include "model/signs/LMKeySwitch.h"
#include "model/signs/LMPatchChange.h"
#include "model/text/LMMaxText.h"
#include "model/notes/ExtendedData.h"
#include "platform/SystemLog.h"
#include "model/signs/LMFermata.h"
#include "playback/RBPart.h"
#include "playback/RBScore.h"
#include "tests/support/LMNoteTestSupport.h"

namespace tessarel::test {
namespace {
namespace performance_build_test {

// Staff 0 plays on sampler module 1 (channel 2), staff 1 on the MIDI port's
// bank c, channel 3; a performance with parts for voices 0-5.
struct BuildStage {
    // Members are built in this order: the score takes the controller's address, and the player's
    // service returns the score through the captured this. Copying or moving a stage would leave
    // that lambda pointing at the old object, so each test builds its own stage in place.
    Controller controller;
    ScoreView score {&controller};
    Player player {Player::Services {{}, [this]() -> const ScoreView* { return &score; }, {}}};

    // The routing is written before any voice is set up, so setupVoice is handed a score whose
    // devices and channels are already final. Six voices cover both staves at three voices each:
    // voices 0-2 belong to staff 0 and voices 3-5 to staff 1, which is why the tests below use
    // voice 0 for the sampler and voice 3 for the MIDI port.
    BuildStage()
    {
        ScoreDocumentFields& tracks = score.fields();
        tracks.soundMessageData[0] = ScoreView::convertToOutcode(3);
        tracks.midiChannels[0] = 2;
        tracks.soundMessageData[1] = ScoreView::convertToOutcode(0);
        tracks.midiChannels[1] = 3;
        tracks.midiBanks[1] = 'c';
        score.setGlobalStaffCounter(1);
        player.initializeScore(120.0f, "stage");
        for (int32_t voice = 0; voice < 6; ++voice)
            player.setupVoice(voice, score);
    }
    // Part 0 belongs to no voice; it holds the tempo changes. Voice v is therefore found at index
    // v + 1, voice 3 at parts()[4]. The index is unchecked, so a voice must have been set up
    // before it is asked for.
    const RBPart& part(int32_t voice) const { return *player.getScore()->parts()[static_cast<std::size_t>(voice) + 1]; }
    // Events come back in the order they were added to the part, not sorted by time, and tests
    // rely on that when they index the result. The raw pointers are owned by the part's shared
    // pointers and must not outlive the stage's performance.
    std::vector<const RBNote*> eventsOf(int32_t voice, int32_t type) const
    {
        std::vector<const RBNote*> found;
        for (const std::shared_ptr<RBNote>& note : part(voice).notes())
            if (note->noteType() == type)
                found.push_back(note.get());
        return found;
    }
};

// A failed import is reported here with the converter's message but does not stop the caller,
// since EXPECT is not fatal. The null pointer is still returned, so callers assert on it before
// they dereference it.
std::unique_ptr<ScoreView> performanceBuildImport(const std::string& text)
{
    GuidoConverter converter;
    GmnImportError error;
    auto score = converter.importScore(text, &error);
    EXPECT_NE(score, nullptr) << error.message;
    return score;
}

// Gathers note-ons across the parts into one timeline. The result points into the performance, so
// the caller keeps that performance in a variable for as long as it reads the notes.
std::vector<const RBNote*> performanceBuildNoteOns(const RBScore& performance)
{
    std::vector<const RBNote*> ons;
    for (const std::shared_ptr<RBPart>& part : performance.parts())
        for (const std::shared_ptr<RBNote>& note : part->notes())
            if (note->noteType() == RBNote::noteOnType)
                ons.push_back(note.get());
    // Parts are gathered one after another, so the list must be sorted by time before an index
    // means "the k-th note heard". The stable sort leaves simultaneous notes in part order, which
    // keeps the indices repeatable.
    std::stable_sort(ons.begin(), ons.end(), [](const RBNote* a, const RBNote* b) { return a->timeTag() < b->timeTag(); });
    return ons;
}

}  // namespace performance_build_test
using namespace performance_build_test;

// Checks how accidental and tuning end up in the event's key. On the sampler staff the key number
// is semitone * 256 plus twice the remaining cents; on the MIDI port staff both refinements are
// dropped and the plain key is kept.
TEST(PlayerEvents, FineKeysOnASamplerPlainKeysOnTheMidiPort)
{
    // Worked rows: key 60 at -30 cents is 70 cents above 59, so 59 * 256 + 140. Accidental code 15
    // adds 150 units, or 75 cents; with 40 cents more that makes 115, so 61 * 256 + 30. In that
    // last case the tag stays at 60 although the key number has moved on to 61, so the tag cannot
    // be derived from the key number's high byte.
    const struct {
        int32_t voice;
        int32_t key;
        int32_t accidental;
        int32_t cents;
        int32_t tag;
        int32_t keyNum;
    } cases[] = {
        {0, 61, 4, 0, 60, 15460},
        {0, 60, 15, 0, 60, 60 * 256 + 150},
        {0, 60, 10, 0, 59, 59 * 256 + 50},
        {0, 60, 0, -30, 59, 59 * 256 + 140},
        {0, 60, 0, 30, 60, 60 * 256 + 60},
        {0, 60, 15, 40, 60, 61 * 256 + 30},
        // Tunings of a semitone or more carry into the key.
        {0, 60, 0, 130, 61, 61 * 256 + 60},
        {0, 60, 0, -130, 58, 58 * 256 + 140},
        {0, 60, 0, 100, 61, 61 * 256},
        {3, 61, 4, 0, 61, 61},
        {3, 60, 0, -30, 60, 60},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.key << " code " << c.accidental << " cents " << c.cents);
        // A fresh stage per row keeps the part empty beforehand, so the count of one note-on below
        // belongs to this row alone.
        BuildStage stage;
        auto note = LMNote::create(LMNote::quarterCode);
        note->setAccidental(c.accidental);
        note->setTuningValue(c.cents);
        stage.player.addANoteAtInVoiceInScore(*note, c.key, 90, 1.0f, 0.0f, c.voice, stage.score);
        const auto ons = stage.eventsOf(c.voice, RBNote::noteOnType);
        ASSERT_EQ(ons.size(), 1u);
        EXPECT_EQ(ons[0]->noteTag(), c.tag);
        EXPECT_EQ(ons[0]->keyNum(), c.keyNum);
    }
}

// The range applies to the key after tuning, not to the written one. Key 0 at -30 cents falls
// below 0, and key 127 at +150 cents rises past 127, so both are dropped although the written keys
// are valid.
TEST(PlayerEvents, KeysOutsideTheMidiRangeMakeNoEvent)
{
    const struct {
        int32_t voice;
        int32_t key;
        int32_t cents;
    } cases[] = {{3, 128, 0}, {3, -1, 0}, {0, 140, 0}, {0, 0, -30}, {0, 127, 150}};
    for (const auto& c : cases) {
        BuildStage stage;
        auto note = LMNote::create(LMNote::quarterCode);
        note->setTuningValue(c.cents);
        stage.player.addANoteAtInVoiceInScore(*note, c.key, 90, 1.0f, 0.0f, c.voice, stage.score);
        // The whole part must be empty, not merely free of note-ons: a stray note-off or
        // controller for a dropped key would fail here too.
        EXPECT_TRUE(stage.part(c.voice).notes().empty()) << c.key << " " << c.cents;
    }
}

// A trill's speed is fixed in real time, so its step in beats grows with the tempo: tempo / 60
// beats a second, divided by 16. At 120 that is 2 / 16 = 0.125 beat, and two beats hold 16 notes;
// at 60 it is 0.0625 beat, and one beat holds 16.
TEST(PlayerEvents, ATrillAlternatesInSixteenthsOfASecond)
{
    // In the last row the note lasts 0.2 beat, less than two regular steps of 0.125, and the step
    // becomes a third of the note instead. A count of 0 means "do not check the count", not
    // "expect no notes".
    const struct {
        float tempo;
        float duration;
        std::size_t notes;
        float step;
    } cases[] = {{120.0f, 2.0f, 16, 0.125f}, {60.0f, 1.0f, 16, 0.0625f}, {120.0f, 0.2f, 0, 0.2f / 3.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tempo);
        BuildStage stage;
        NoteOnStaff place;
        auto note = place.note(0);
        note->setKeyNote(64);
        note->setFermata(LMFermata::create(LMFermata::trillCode));
        stage.player.addOrnamentAtInVoiceInScoreTempo(*note, 0, 80, c.duration, 1.0f, 0, stage.score, c.tempo);
        const auto ons = stage.eventsOf(0, RBNote::noteOnType);
        const auto offs = stage.eventsOf(0, RBNote::noteOffType);
        // A short note's count depends on rounding at its end: only its step is checked.
        if (c.notes != 0) {
            ASSERT_EQ(ons.size(), c.notes);
        }
        // Even the short trill has to sound both of its keys; with fewer than two notes the
        // alternation below would go untested.
        ASSERT_GE(ons.size(), 2u);
        ASSERT_EQ(offs.size(), ons.size());
        for (std::size_t k = 0; k < ons.size(); ++k) {
            // The trill starts at beat 1.0, the time passed in, and each note ends where the next
            // begins. Matching on k to off k relies on both kinds being added in the same order.
            EXPECT_NEAR(ons[k]->timeTag(), 1.0 + static_cast<double>(k) * c.step, 1e-5);
            EXPECT_NEAR(offs[k]->timeTag() - ons[k]->timeTag(), c.step, 1e-5);
            // The written key 64 comes first and on every even step; the odd steps play the key a
            // semitone above it.
            EXPECT_EQ(ons[k]->keyNum(), k % 2 == 0 ? 64 : 65);
        }
    }
}

// A glissando is one bend ramp framed by controllers: three of them set the bend range before it
// and three close the setting after it. The range is the interval itself, so full deflection of
// the bend reaches exactly the target key.
TEST(PlayerEvents, AGlissandoBendsOverItsRangeThenResets)
{
    BuildStage stage;
    stage.player.sendGlissandoInVoiceAtTimeInScore(60, 67, 1.0f, 3, 2.0f, stage.score);
    const auto controllers = stage.eventsOf(3, RBNote::controllerType);
    const auto bends = stage.eventsOf(3, RBNote::pitchBendType);
    ASSERT_EQ(controllers.size(), 6u);
    // Controller 6 is MIDI's data entry and carries the new bend range in semitones, 67 - 60 = 7.
    EXPECT_EQ(controllers[2]->value1(), 6);
    EXPECT_EQ(controllers[2]->value2(), 7);
    // One beat at 0.05 beat per step gives 20 bends, at 2.0 to 2.95, and the 21st is the reset to
    // the centre.
    ASSERT_EQ(bends.size(), 21u);
    EXPECT_EQ(bends[0]->value1(), 8192);
    // The last ramp step stands at 19/20 of the way: 8192 + 0.95 * 8191 = 15973.45, truncated to
    // 15973. The ramp stops one step short of full deflection.
    EXPECT_EQ(bends[19]->value1(), 15973);
    EXPECT_NEAR(bends[19]->timeTag(), 2.95, 1e-9);
    EXPECT_EQ(bends[20]->value1(), 8192);
    // The reset comes 1/32 beat after the glissando's end at 3.0, so the bend is not pulled back
    // to the centre while the last step is still sounding.
    EXPECT_NEAR(bends[20]->timeTag(), 3.03125, 1e-9);
    // Setting controller 101 to 127 belongs to MIDI's null parameter: later data entry messages on
    // the channel then no longer change the bend range.
    EXPECT_EQ(controllers[5]->value1(), 101);
    EXPECT_EQ(controllers[5]->value2(), 127);
    // The MIDI port's bank c, channel 3.
    EXPECT_EQ(bends[0]->midiChan(), 35);

    // A falling glissando bends down from the centre. At 19/20 of the way the value lies near 400
    // of 16383, so the bound of 1000 proves direction and depth without fixing the rounding.
    BuildStage falling;
    falling.player.sendGlissandoInVoiceAtTimeInScore(67, 60, 1.0f, 3, 2.0f, falling.score);
    EXPECT_LT(falling.eventsOf(3, RBNote::pitchBendType)[19]->value1(), 1000);
    // A glissando at beat 0 adds nothing at all, not even the controllers that set the range.
    BuildStage atStart;
    atStart.player.sendGlissandoInVoiceAtTimeInScore(60, 67, 1.0f, 3, 0.0f, atStart.score);
    EXPECT_TRUE(atStart.part(3).notes().empty());
}

// The closing reset lands one beat after the time given, 25 + 1 = 26, in the part of voice 0. It
// goes out on channel 1 although that voice's staff plays on channel 2, so the staff's routing is
// not consulted for it.
TEST(PlayerEvents, TheEndResetsTheBendABeatLaterInPartOne)
{
    BuildStage stage;
    stage.player.addLastMessageAt(25.0f);
    const auto bends = stage.eventsOf(0, RBNote::pitchBendType);
    ASSERT_EQ(bends.size(), 1u);
    EXPECT_DOUBLE_EQ(bends[0]->timeTag(), 26.0);
    EXPECT_EQ(bends[0]->value1(), 8192);
    EXPECT_EQ(bends[0]->midiChan(), 1);
}

// An event stores bank and channel in one number: bank c is the third bank, so channel 3 there is
// 2 * 16 + 3 = 35. A MIDI status byte has room for 16 channels, so the writer must reduce 35 to
// channel 3, giving 0xB2 for a controller.
TEST(MidiFileBytes, ABankCodedChannelIsWrittenOnItsChannel)
{
    BuildStage stage;
    stage.player.addTempoChangeAt(120.0f, 0.0f);
    stage.player.sendGlissandoInVoiceAtTimeInScore(60, 67, 1.0f, 3, 2.0f, stage.score);
    std::vector<std::uint8_t> data;
    stage.player.getScore()->writeMidifileStream(data);
    // Controller 101 = 0 on channel 3, not 16.
    const std::vector<std::uint8_t> range {0xB2, 101, 0};
    EXPECT_NE(std::search(data.begin(), data.end(), range.begin(), range.end()), data.end());
    // 0xBF would be a controller on channel 16, the result of clamping 35 to the highest channel
    // instead of reducing it.
    const std::vector<std::uint8_t> wrong {0xBF, 101, 0};
    EXPECT_EQ(std::search(data.begin(), data.end(), wrong.begin(), wrong.end()), data.end());
}

// Builds the performance by hand, without player or builder, so the bytes depend on the file
// writer alone. The sequences are searched for rather than compared at fixed offsets, which leaves
// room for other events around them.
TEST(MidiFileBytes, ANoteAndATempoAsTheStandardWritesThem)
{
    RBScore score;
    auto part0 = std::make_shared<RBPart>();
    auto tempo = std::make_shared<RBNote>(0.0);
    tempo->setNoteType(RBNote::tempoChangeType);
    tempo->setTempo(120.0);
    part0->addNote(tempo);
    score.addPart(part0);
    auto part1 = std::make_shared<RBPart>();
    const struct {
        int32_t type;
        double time;
        int16_t velocity;
    } events[] = {{RBNote::noteOnType, 0.0, 100}, {RBNote::noteOffType, 1.0, 0}};
    for (const auto& event : events) {
        auto note = std::make_shared<RBNote>(event.time);
        note->setNoteType(event.type);
        note->setKeyNum(60);
        note->setVelocity(event.velocity);
        // Channels are stored from 1 while the status byte counts from 0, so channel 1 is written
        // as 0x90 and 0x80.
        note->setMidiChan(1);
        part1->addNote(note);
    }
    score.addPart(part1);
    std::vector<std::uint8_t> data;
    score.writeMidifileStream(data);
    // Delta 0, note-on, key 60, velocity 100; then the delta 0x88 0x00, note-off, key 60, velocity
    // 0. The two delta bytes are a variable-length number, 8 * 128 + 0 = 1024, so one beat is 1024
    // ticks. The end is written as a true note-off and not as a note-on with velocity 0.
    const std::vector<std::uint8_t> note {0x00, 0x90, 0x3C, 0x64, 0x88, 0x00, 0x80, 0x3C, 0x00};
    // The tempo event holds microseconds per quarter in three bytes: 60,000,000 / 120 = 500,000 =
    // 0x07A120.
    const std::vector<std::uint8_t> tempoBytes {0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20};
    EXPECT_NE(std::search(data.begin(), data.end(), note.begin(), note.end()), data.end());
    EXPECT_NE(std::search(data.begin(), data.end(), tempoBytes.begin(), tempoBytes.end()), data.end());
    // Bytes 10 and 11 of a MIDI file's header hold the number of tracks, high byte first, so the
    // data must reach 12 bytes before the low one is read.
    ASSERT_GE(data.size(), 12u);
    EXPECT_EQ(data[11], 2) << "two tracks";

    // No parts at all: the first track is still ended.
    RBScore empty;
    std::vector<std::uint8_t> bare;
    empty.writeMidifileStream(bare);
    // Delta 0 followed by the end-of-track event. The standard requires it to close each track, so
    // it must be the last four bytes even when there was nothing to play.
    const std::vector<std::uint8_t> end {0x00, 0xFF, 0x2F, 0x00};
    // Without this check, stepping back four bytes from the end would be undefined for shorter
    // data.
    ASSERT_GE(bare.size(), 4u);
    EXPECT_TRUE(std::equal(end.begin(), end.end(), bare.end() - 4));
}

// The velocity is the note's own, plus the articulation's share, plus 5 on a downbeat, capped at
// 120. From 100 that is 100 + 10 + 5 = 115, while 118 + 10 + 5 = 133 comes out as 120. The
// downbeat share needs both the option and beat position 0, so beat 0.5 stays at 100. There is no
// lower limit: -20 passes through unchanged.
TEST(PerformanceBuilder, VelocityTakesTheArticulationAndTheDownbeatUpTo120)
{
    const struct {
        int32_t velocity;
        bool accent;
        float beatPos;
        bool downbeat;
        int32_t expected;
    } cases[] = {
        {118, true, 0.0f, true, 120},
        {100, true, 0.0f, true, 115},
        {100, false, 0.0f, true, 105},
        {100, false, 0.5f, true, 100},
        {100, true, 1.0f, false, 110},
        {-20, false, 0.0f, false, -20},
    };
    PerformanceBuilder::Options options;
    // The callback ignores the articulation's code and gives a constant 10, so the expected sums
    // do not depend on any table of accents.
    options.articulationVelocity = [](int32_t) { return 10; };
    for (const auto& c : cases) {
        auto note = LMNote::create(LMNote::quarterCode);
        if (c.accent)
            note->addArticulationImage(LMArticulation::create(120));
        note->setNoteVelocity(c.velocity);
        note->setBeatPos(c.beatPos);
        // The options object is shared by the rows, so the downbeat flag is set anew each time and
        // cannot leak from one row into the next.
        options.accentDownbeat = c.downbeat;
        EXPECT_EQ(PerformanceBuilder::getVelocity(*note, options), c.expected) << c.velocity;
    }
}

// A muted staff is silent in any case; otherwise, once some staff is soloed, staves without a solo
// are silent as well. With staff 0 muted and staff 1 soloed, staff 2 is therefore silent too,
// although nobody muted it.
TEST(PerformanceBuilder, MutesWinOverSolosAndAnySoloSilencesTheRest)
{
    const struct {
        std::vector<int32_t> muted;
        std::vector<int32_t> soloed;
        std::vector<bool> plays;
    } cases[] = {
        {{}, {}, {true, true, true}},
        {{1}, {}, {true, false, true}},
        {{}, {2}, {false, false, true}},
        // A mute after a solo of the same staff takes the solo off.
        {{2}, {2}, {true, true, false}},
        {{0}, {1}, {false, true, false}},
    };
    for (const auto& c : cases) {
        auto made = performanceBuildImport("{ [ c ], [ d ], [ e ] }");
        ASSERT_NE(made, nullptr);
        ScoreView& score = *made;
        // Solos are set before mutes, and the order matters: muting staff 2 also clears its solo,
        // so no solo is left and staves 0 and 1 play again.
        for (const int32_t staff : c.soloed)
            score.setSoloTrackTo(staff, true);
        for (const int32_t staff : c.muted)
            score.setMuteTrackTo(staff, true);
        // The voice asked about is the second of each staff, which shows that the answer is taken
        // from the staff and holds for more than its first voice.
        for (int32_t staff = 0; staff < 3; ++staff)
            EXPECT_EQ(PerformanceBuilder::checkMutesAndSolos(score, staff * ScoreView::voicesPerStaff + 1),
                c.plays[static_cast<std::size_t>(staff)])
                << "staff " << staff;
    }
}

// Follows the builder's clock across a change of measure length, then from a later start, and
// finally through a performance map. Times are in quarters, so the eighths of the first measure
// lie 0.5 apart.
TEST(PerformanceBuilder, MeasuresFollowTheirMeterAndTheOrder)
{
    auto score = performanceBuildImport("[ \\meter<\"6/8\"> c/8 d e f g a | c/4 d/4 e/4 ]");
    ASSERT_NE(score, nullptr);
    const auto performance = ScoreMidiFile::perform(*score);
    const auto ons = performanceBuildNoteOns(*performance);
    ASSERT_EQ(ons.size(), 9u);
    for (std::size_t k = 0; k < 6; ++k)
        EXPECT_NEAR(ons[k]->timeTag(), 0.5 * static_cast<double>(k), 1e-6);
    EXPECT_NEAR(ons[6]->timeTag(), 3.0, 1e-6) << "a 6/8 measure advances 3 beats";
    // The three quarters of the second measure fall at 3, 4 and 5.
    EXPECT_NEAR(ons[8]->timeTag(), 5.0, 1e-6);

    // From the second measure on: its notes from beat 0.
    const auto fromSecond = ScoreMidiFile::perform(*score, 1);
    // The start is a zero-based measure index, so 1 is the second measure. Its notes are shifted
    // to begin at 0 instead of keeping their place in the score.
    const auto later = performanceBuildNoteOns(*fromSecond);
    ASSERT_EQ(later.size(), 3u);
    EXPECT_NEAR(later[0]->timeTag(), 0.0, 1e-6);

    // A performance map that plays the second measure twice.
    score->fields().perfMapOn = true;
    // The control entries are cleared first, so the four set below are the only ones that differ
    // from their defaults.
    score->fields().perfControl = {};
    score->fields().perfControl[0] = 2;
    score->fields().perfControl[1] = 2;
    score->fields().perfControl[2] = 1;
    score->fields().perfControl[3] = -1;
    const auto withRepeat = ScoreMidiFile::perform(*score);
    const auto repeated = performanceBuildNoteOns(*withRepeat);
    // Two passes through the three-note measure and one through the six-note measure: 3 + 6 + 3 =
    // 12.
    ASSERT_EQ(repeated.size(), 12u);
    // The map puts the second measure at both ends of the performance. Notes 0-2 are its first
    // pass, notes 3-8 the 6/8 measure from beat 3, and notes 9-11 its second pass from beat 6.
    // Hence notes 0 and 9 are the same written note.
    EXPECT_EQ(repeated[0]->keyNum(), repeated[9]->keyNum());
    EXPECT_NEAR(repeated[3]->timeTag(), 3.0, 1e-6);
    EXPECT_NEAR(repeated[9]->timeTag(), 6.0, 1e-6) << "the repeat's second measure after the 6/8 one";
}

// Tempo changes go into part 0 instead of a voice's part. With the map on, its rows supply the
// tempi; with it off, the score's own tempo is the single entry at time 0.
TEST(PerformanceBuilder, TheTempoMapGivesPartZeroItsTempi)
{
    auto score = performanceBuildImport("[ c d e f | g a b c2 | c d e f ]");
    ASSERT_NE(score, nullptr);
    TempoMap& map = score->tempoMap();
    // A row names its measure and beat counting from 1. Measure 3, beat 1 comes after two measures
    // of four quarters, so the second tempo is expected at 8.0.
    map.setRows({{1, 1.0f, 60.0f, 3, 0}, {3, 1.0f, 90.0f, 3, 0}});
    map.setOn(true);
    const auto performance = ScoreMidiFile::perform(*score);
    std::vector<std::pair<double, double>> tempi;
    for (const std::shared_ptr<RBNote>& note : performance->parts().front()->notes())
        if (note->noteType() == RBNote::tempoChangeType)
            tempi.emplace_back(note->timeTag(), note->tempo());
    EXPECT_EQ(tempi, (std::vector<std::pair<double, double>> {{0.0, 60.0}, {8.0, 90.0}}));

    // The rows stay in the map and it is merely switched off, so this also proves that stored rows
    // have no effect while the map is off.
    map.setOn(false);
    score->setScoreTempo(72.0f);
    tempi.clear();
    const auto unmapped = ScoreMidiFile::perform(*score);
    for (const std::shared_ptr<RBNote>& note : unmapped->parts().front()->notes())
        if (note->noteType() == RBNote::tempoChangeType)
            tempi.emplace_back(note->timeTag(), note->tempo());
    EXPECT_EQ(tempi, (std::vector<std::pair<double, double>> {{0.0, 72.0}}));
}

// Playing an empty selection must report false and leave the previous build in the player. The
// full build comes first so that there is something that could be lost or added to.
TEST(PerformanceBuilder, AnEmptySelectionPlaysNothing)
{
    auto score = performanceBuildImport("[ c d e f ]");
    ASSERT_NE(score, nullptr);
    Player player;
    PerformanceBuilder::createAllVoicesFromWithDelay(*score, player, 0, 0.0f, {});
    const std::size_t before = performanceBuildNoteOns(*player.getScore()).size();
    ASSERT_EQ(before, 4u);
    const auto kept = player.getScore();
    EXPECT_FALSE(PerformanceBuilder::playSelectedNotes({}, *score, player, {}));
    // The same performance object has to be in the player still; the count below then shows that
    // its contents were not touched either.
    EXPECT_EQ(player.getScore(), kept);
    EXPECT_EQ(performanceBuildNoteOns(*kept).size(), before) << "nothing added to the last build";
}

// A tremolo between two notes is played by its first note alone, which knows the beam and its
// partner. The second note is marked as the end and adds nothing, as otherwise the figure would
// sound twice.
TEST(PlayerEvents, ATwoNoteTremoloAlternatesItsSidesFromTheStart)
{
    BuildStage stage;
    auto from = LMNote::create(LMNote::halfCode);
    auto to = LMNote::create(LMNote::halfCode);
    from->setKeyNote(60);
    to->setKeyNote(64);
    auto beam = std::make_shared<LMTremoloBeam>();
    beam->setNumBeams(3);
    // The first note carries the beam and the link to its partner; the second one gets just the
    // end flag.
    from->setTremoloBeam(beam);
    from->setStartsTremoloBeam(true);
    from->setTremoloBeamTo(to);
    to->setEndsTremoloBeam(true);

    // No velocity callback is given here, which is fine because the end note adds no events that
    // would need one.
    stage.player.addChordOrnamentAtInVoiceInScore(*to, 0, 2.0f, 1.0f, 3, stage.score, {});
    EXPECT_TRUE(stage.part(3).notes().empty()) << "the beam's end plays nothing of its own";

    // The second argument transposes: keys 60 and 64 are played as 62 and 66. The figure starts at
    // beat 1.0 and fills 2.0 beats.
    stage.player.addChordOrnamentAtInVoiceInScore(
        *from, 2, 2.0f, 1.0f, 3, stage.score, [](const LMNote&) { return 90; });
    const auto ons = stage.eventsOf(3, RBNote::noteOnType);
    // Three beams on half notes: steps of an eighth of a beat, pairs until the two beats are used.
    ASSERT_EQ(ons.size(), 16u);
    for (std::size_t k = 0; k < ons.size(); ++k) {
        EXPECT_EQ(ons[k]->keyNum(), k % 2 == 0 ? 62 : 66) << k;
        EXPECT_NEAR(ons[k]->timeTag(), 1.0 + 0.125 * static_cast<double>(k), 1e-6) << k;
        EXPECT_EQ(ons[k]->velocity(), 90);
    }
    const auto offs = stage.eventsOf(3, RBNote::noteOffType);
    ASSERT_EQ(offs.size(), 16u);
    // Sixteen steps of 0.125 beat fill exactly two beats, so the last note-off falls at 1.0 + 2.0
    // = 3.0.
    EXPECT_NEAR(offs.back()->timeTag(), 3.0, 1e-6);
}

// Compares two openings of the same staff. From the first measure it is given its stored settings;
// from a later one, the marks passed on the way take their place, so a late start sounds as if the
// music had been played up to there.
TEST(PerformanceBuilder, EachStaffOpensWithItsSoundAndALaterStartWithTheMarksBeforeIt)
{
    auto score = performanceBuildImport("[ c d e f | g a b c2 | c d e f ]");
    ASSERT_NE(score, nullptr);
    ScoreDocumentFields& tracks = score->fields();
    tracks.soundMessageData[0] = ScoreView::convertToOutcode(0);
    tracks.midiChannels[0] = 4;
    tracks.midiPatches[0] = 12;
    tracks.midiPan[0] = 2;
    tracks.midiVolume[0] = 90;
    Measure& first = *score->voices()[0][0];
    auto program = std::make_shared<LMPatchChange>();
    program->setNumber(5);
    auto bank = std::make_shared<LMBankChange>();
    bank->setNumber(2);
    auto keySwitch = std::make_shared<LMKeySwitch>();
    keySwitch->setNumber(24);
    auto controller = std::make_shared<LMControllerData>();
    // The text is read as controller and value, so the mark sets controller 74 to 30.
    controller->parseDataFrom("74-30");
    // The marks sit on beat 2 of the first measure: after the opening of a performance from the
    // start, but before the second measure, where the later one begins.
    for (const std::shared_ptr<LMImage>& mark : std::vector<std::shared_ptr<LMImage>> {program, bank, keySwitch, controller}) {
        mark->setBeatPos(2.0f);
        first.addImageAt(mark, 2.0f);
    }

    // Collects the events at time 0 in the first voice's part as rows of type, channel, value 1,
    // value 2 and key. Each call uses a new player, so the two openings cannot mix. The exact
    // comparison with 0.0 keeps marks met later in the walk out of the rows.
    const auto openingOf = [&](int32_t start) {
        Player player;
        PerformanceBuilder::createAllVoicesFromWithDelay(*score, player, start, 0.0f, {});
        std::vector<std::vector<int32_t>> opening;
        for (const std::shared_ptr<RBNote>& event : player.getScore()->parts()[1]->notes())
            if (event->timeTag() == 0.0 && event->noteType() != RBNote::noteOnType + 1)
                opening.push_back({event->noteType(), event->midiChan(), event->value1(), event->value2(), event->keyNum()});
        return opening;
    };
    const std::vector<std::vector<int32_t>> fromStart = openingOf(0);
    // The stored bank letter, program, pan position 2 and volume, on the staff's channel.
    EXPECT_NE(std::find(fromStart.begin(), fromStart.end(), std::vector<int32_t> {RBNote::bankChangeType, 4, 0, 0, 0}), fromStart.end());
    EXPECT_NE(std::find(fromStart.begin(), fromStart.end(), std::vector<int32_t> {RBNote::programChangeType, 4, 12, 0, 0}), fromStart.end());
    EXPECT_NE(std::find(fromStart.begin(), fromStart.end(), std::vector<int32_t> {RBNote::controllerType, 4, 10, 63, 0}), fromStart.end());
    EXPECT_NE(std::find(fromStart.begin(), fromStart.end(), std::vector<int32_t> {RBNote::controllerType, 4, 7, 90, 0}), fromStart.end());
    EXPECT_EQ(std::count_if(fromStart.begin(), fromStart.end(), [](const auto& e) { return e[2] == 74; }), 0)
        << "no look-back from the first measure";

    // Starting at the second measure, bank 2 and program 5 from the marks stand where the stored
    // bank and program 12 stood before. The key switch comes back as a note-on of key 24, because
    // it is sent as a note and not as a controller.
    const std::vector<std::vector<int32_t>> later = openingOf(1);
    EXPECT_NE(std::find(later.begin(), later.end(), std::vector<int32_t> {RBNote::bankChangeType, 4, 2, 0, 0}), later.end());
    EXPECT_NE(std::find(later.begin(), later.end(), std::vector<int32_t> {RBNote::programChangeType, 4, 5, 0, 0}), later.end());
    EXPECT_NE(std::find(later.begin(), later.end(), std::vector<int32_t> {RBNote::controllerType, 4, 74, 30, 0}), later.end());
    EXPECT_NE(std::find(later.begin(), later.end(), std::vector<int32_t> {RBNote::noteOnType, 4, 0, 0, 24}), later.end())
        << "the key switch in force";
}

// Where the sampler a staff plays on refuses program changes, neither the
// staff's opening sound nor its program and bank marks enter the
// performance (and so no file written from it); the MIDI port, or a sampler
// that takes them, gets all four.
TEST(PerformanceBuilder, ASamplerThatRefusesProgramChangesGetsNoneInThePerformance)
{
    // The four changes are the staff's opening bank and program plus the two marks in the first
    // measure. Devices 3 and 7 follow the sampler's answer while 0 and 8 ignore it, so the rows
    // pin down both ends of the sampler range.
    const struct {
        const char* name;
        int32_t device;
        bool samplerTakesThem;
        std::size_t changes;
    } rows[] = {
        {"sampler refusing", 3, false, 0},
        {"sampler taking them", 3, true, 4},
        {"MIDI port, samplers refusing", 0, false, 4},
        {"last sampler refusing", 7, false, 0},
        {"first chain, samplers refusing", 8, false, 4},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        auto score = performanceBuildImport("[ c d e f | g a b c2 ]");
        ASSERT_NE(score, nullptr);
        score->fields().soundMessageData[0] = ScoreView::convertToOutcode(row.device);
        Measure& first = *score->voices()[0][0];
        auto program = std::make_shared<LMPatchChange>();
        program->setNumber(5);
        auto bank = std::make_shared<LMBankChange>();
        bank->setNumber(2);
        for (const std::shared_ptr<LMImage>& mark : std::vector<std::shared_ptr<LMImage>> {program, bank}) {
            mark->setBeatPos(2.0f);
            first.addImageAt(mark, 2.0f);
        }
        const bool takes = row.samplerTakesThem;
        // The third service tells the player whether the sampler takes program changes; it returns
        // this row's answer. The score service refers to the local score, which outlives the
        // player within the loop body.
        Player player {Player::Services {
            {}, [&score]() -> const ScoreView* { return score.get(); }, [takes] { return takes; }}};
        PerformanceBuilder::createAllVoicesFromWithDelay(*score, player, 0, 0.0f, {});
        // Each comparison adds 0 or 1, so this counts program and bank changes together wherever
        // they fall in the part, and not just at the opening.
        std::size_t changes = 0;
        for (const std::shared_ptr<RBNote>& event : player.getScore()->parts()[1]->notes())
            changes += event->noteType() == RBNote::programChangeType || event->noteType() == RBNote::bankChangeType;
        EXPECT_EQ(changes, row.changes);
    }
}

// The lookup covers music before the given measure and leaves out the measure itself. At index 1
// the ff that opens the second measure is not yet in force, so the pp counts and gives 50; at
// index 2 the ff gives 110.
TEST(PerformanceBuilder, AStaffStartsAtItsLastDynamicWhenDynamicsPlay)
{
    auto score = performanceBuildImport("[ \\intens<\"pp\"> c d e f | \\intens<\"ff\"> g a b c2 | c d e f ]");
    ASSERT_NE(score, nullptr);
    score->fields().midiVolume[0] = 90;
    const StaffRouting::DynamicScale scale = [](int32_t code) { return CTStaff::defaultDynamicValue(code); };
    EXPECT_EQ(StaffRouting::volumeOnAtOnDevice(*score, 0, 0, 0, true, scale), 90) << "the first measure keeps the track's volume";
    // With dynamics switched off, the stored volume of 90 holds even after the ff.
    EXPECT_EQ(StaffRouting::volumeOnAtOnDevice(*score, 0, 2, 0, false, scale), 90);
    EXPECT_EQ(StaffRouting::volumeOnAtOnDevice(*score, 0, 1, 0, true, scale), 50) << "pp before measure 2";
    EXPECT_EQ(StaffRouting::volumeOnAtOnDevice(*score, 0, 2, 0, true, scale), 110) << "ff before measure 3";
    // The score has one staff; asking for staff 85 gives the fixed level 80 instead of a stored or
    // marked volume.
    EXPECT_EQ(StaffRouting::volumeOnAtOnDevice(*score, 85, 2, 0, true, scale), 80);
}

// Played from a later measure with dynamics playing, the staff's volume
// (controller 7) opens at the level the music before has reached there, a
// hairpin running into the start at its place on the way, and the hairpin
// goes on from it (default levels: p 60, f 95; to no mark 16 on).
TEST(PerformanceBuilder, ALaterStartOpensAtTheLevelAHairpinHasReached)
{
    // Both open hairpins span eight quarters and are entered half way. From p to f that is 60 + 35
    // / 2 = 77.5, and three quarters later, at 7/8, 60 + 35 * 7 / 8 = 90.6. The diminuendo without
    // a goal falls by 16 from 95, so half way it stands at 87. The finished crescendo without a
    // goal has risen to 60 + 16 = 76.
    const struct {
        const char* name;
        const char* gmn;
        int32_t start;
        double opening;
        // The volume a quarter before the start's next barline (below 0: as the opening).
        double beforeBarline;
    } rows[] = {
        {"the dynamic in force", "[ \\intens<\"f\"> c d e f | g a b c2 ]", 1, 95.0, -1.0},
        {"inside a crescendo to an f", "[ \\intens<\"p\"> \\crescBegin c d e f | g a b c2 \\crescEnd | \\intens<\"f\"> d2/1 ]",
            1, 77.5, 90.6},
        {"inside a diminuendo to no mark", "[ \\intens<\"f\"> \\dimBegin c d e f | g a b c2 \\dimEnd | d2/1 ]", 1, 87.0,
            80.5},
        {"after a crescendo to no mark", "[ \\intens<\"p\"> \\crescBegin c d e f \\crescEnd | g a b c2 ]", 1, 76.0, -1.0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        auto score = performanceBuildImport(row.gmn);
        ASSERT_NE(score, nullptr);
        PerformanceBuilder::Options options;
        // Dynamics must be switched on and given a scale; the default scale is the one behind the
        // levels in the rows.
        options.playsDynamics = true;
        options.dynamicValue = [](int32_t code) { return CTStaff::defaultDynamicValue(code); };
        Player player;
        PerformanceBuilder::createAllVoicesFromWithDelay(*score, player, row.start, 0.0f, options);
        std::vector<const RBNote*> volumes;
        for (const std::shared_ptr<RBNote>& event : player.getScore()->parts()[1]->notes())
            if (event->noteType() == RBNote::controllerType && event->value1() == 7)
                volumes.push_back(event.get());
        // Events are added in no guaranteed time order. The stable sort also keeps the order of
        // adding among equal times, so the last one added counts as the level in force.
        std::stable_sort(volumes.begin(), volumes.end(),
            [](const RBNote* a, const RBNote* b) { return a->timeTag() < b->timeTag(); });
        // Reads the level in force at a time: the last volume event at or before it. Without one
        // the result is -1, which fails the comparison, so a missing opening volume is noticed.
        const auto volumeAt = [&volumes](double time) {
            double value = -1.0;
            for (const RBNote* volume : volumes)
                if (volume->timeTag() <= time)
                    value = volume->value2();
            return value;
        };
        // Volumes are sent as whole numbers and a ramp moves in steps, so the level may differ by
        // up to 1 from the exact value.
        EXPECT_NEAR(volumeAt(0.0), row.opening, 1.0);
        EXPECT_NEAR(volumeAt(3.0), row.beforeBarline < 0.0 ? row.opening : row.beforeBarline, 1.0);
    }
}

// The collected markers of each staff become volume events in its first
// voice's part, on the staff's channel, staff by staff in the list's order.
TEST(PerformanceBuilder, EachStaffsMarkersBecomeVolumeEventsInItsFirstVoice)
{
    // The list names staff 1 before staff 0, so a mix-up between list position and staff number
    // would put the events in the wrong part.
    BuildStage stage;
    std::vector<CTStaff> staves;
    staves.emplace_back(1);
    // f at beat 3 on the outside player's scale, then a crescendo from 4 to 8
    // with nothing after it.
    staves.back().addDynamicMarker(43, CTStaff::outsidePlayerBit, 3.0f);
    staves.back().addCrescMarker(4.0f, 4.0f);
    staves.emplace_back(0);
    staves.back().addDynamicMarker(46, CTStaff::outsidePlayerBit, 2.0f);
    PerformanceBuilder::addContimbreDynamics(staves, stage.score, stage.player);

    const auto second = stage.eventsOf(3, RBNote::controllerType);
    ASSERT_FALSE(second.empty());
    // Volume events are placed 0.05 beat early, 3.0 - 0.05 = 2.95, so the new level is set before
    // the note on the beat sounds.
    EXPECT_NEAR(second.front()->timeTag(), 2.95, 1e-5);
    EXPECT_EQ(second.front()->value1(), 7);
    EXPECT_EQ(second.front()->value2(), 96);
    EXPECT_EQ(second.front()->midiChan(), 3) << "volume goes on the staff's own channel";
    // The ramp from 96 towards 112, an event every 0.05 beat placed 0.05 earlier.
    EXPECT_GE(second.size(), 1u + 80u);
    // Four beats at 0.05 beat a step make 80 events. Adding up a float step may let one more
    // through, so 81 is accepted as well.
    EXPECT_LE(second.size(), 1u + 81u);
    EXPECT_NEAR(second[1]->timeTag(), 3.95, 1e-5);
    EXPECT_EQ(second[1]->value2(), 96);
    // The goal is 96 + 16 = 112, but the ramp's last event lies just below it and its value is
    // truncated to 111.
    EXPECT_EQ(second.back()->value2(), 111);
    EXPECT_TRUE(stage.eventsOf(4, RBNote::controllerType).empty()) << "only the staff's first voice";

    const auto first = stage.eventsOf(0, RBNote::controllerType);
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0]->value2(), 48);
    EXPECT_EQ(first[0]->midiChan(), 2);

    // One staff alone gives the same events as the list holding only it.
    BuildStage alone;
    // A second stage receives staff 1 alone, and its event count must match the one from the list.
    // This shows that handling a list adds nothing across staves.
    PerformanceBuilder::sendDynamicsOnCTStaff(staves.front(), alone.score, alone.player);
    EXPECT_EQ(alone.eventsOf(3, RBNote::controllerType).size(), second.size());
    EXPECT_TRUE(alone.eventsOf(0, RBNote::controllerType).empty());
}

// Each line of the text becomes its own network message, without the closing semicolon, and the
// lines share one time. The text stands at beat 1 of the second measure, so that time is 4 + 1 =
// 5.0.
TEST(PerformanceBuilder, AMaxTextSendsItsLinesOnTheStaffsNetworkChannelAtItsBeat)
{
    auto score = performanceBuildImport("[ c d e f | g a b c2 ]");
    ASSERT_NE(score, nullptr);
    score->fields().soundMessageData[0] = ScoreView::convertToOutcode(15);
    score->fields().networkChannel[0] = 3;
    auto text = std::make_shared<LMMaxText>();
    text->setString("play 1;\nstop;\n");
    text->setBeatPos(1.0f);
    score->voices()[0][1]->addImageAt(text, 1.0f);

    // Plays the score with the option on or off and returns the time and text of each network
    // message, checking on the way that it uses the staff's network channel.
    const auto messagesOf = [&](bool playMax) {
        Player player;
        PerformanceBuilder::Options options;
        options.shouldPlayMax = playMax;
        PerformanceBuilder::createAllVoicesFromWithDelay(*score, player, 0, 0.0f, options);
        std::vector<std::pair<double, std::string>> sent;
        for (const std::shared_ptr<RBNote>& event : player.getScore()->parts()[1]->notes())
            if (event->noteType() == PerformanceVoice::networkMessageType) {
                EXPECT_EQ(event->midiChan(), 3);
                sent.emplace_back(event->timeTag(), event->message());
            }
        return sent;
    };
    EXPECT_EQ(messagesOf(true), (std::vector<std::pair<double, std::string>> {{5.0, "play 1"}, {5.0, "stop"}}));
    EXPECT_TRUE(messagesOf(false).empty());
}

// Break-point values as controllers: the kind picks the controller, values
// are truncated, a bend counts in 128ths; other kinds and non-finite values
// add nothing.
TEST(PlayerMax, BreakPointValuesBecomeTheirControllers)
{
    // For a controller the two values are its number and its setting. A pitch bend keeps its
    // amount in the first value, 10.5 * 128 = 1344, so its second value is not compared.
    struct Row {
        int32_t kind;
        float value;
        int32_t type;
        int32_t value1;
        int32_t value2;
    };
    const Row rows[] = {
        {1, 100.7f, PerformanceVoice::controllerType, 7, 100},
        {2, 63.9f, PerformanceVoice::controllerType, 10, 63},
        {3, 64.9f, PerformanceVoice::controllerType, 1, 64},
        {4, 10.5f, PerformanceVoice::pitchBendType, 1344, 0},
        {5, 127.3f, PerformanceVoice::controllerType, 11, 127},
    };
    for (const Row& row : rows) {
        BuildStage stage;
        // The last argument is a controller number that kind 5 alone takes up: with the same 11
        // passed throughout, the kinds 1 to 3 still pick 7, 10 and 1.
        stage.player.addControlBPFInVoiceAt(row.value, 0, 2.5f, row.kind, 11);
        const auto events = stage.eventsOf(0, row.type);
        ASSERT_EQ(events.size(), 1u) << "kind " << row.kind;
        EXPECT_EQ(events[0]->timeTag(), 2.5);
        EXPECT_EQ(events[0]->midiChan(), 2) << "the staff's channel";
        EXPECT_EQ(events[0]->value1(), row.value1) << "kind " << row.kind;
        if (row.type == PerformanceVoice::controllerType) {
            EXPECT_EQ(events[0]->value2(), row.value2) << "kind " << row.kind;
        }
    }
    // Kind 6 belongs to no controller, and a NaN cannot be turned into a whole number, so both
    // calls must leave the part empty.
    BuildStage stage;
    stage.player.addControlBPFInVoiceAt(50.0f, 0, 1.0f, 6, 11);
    stage.player.addControlBPFInVoiceAt(std::numeric_limits<float>::quiet_NaN(), 0, 1.0f, 1, 11);
    EXPECT_TRUE(stage.part(0).notes().empty());
}

// A "cc" function names its controller by number; only MIDI's 1-127 reach
// the performance.
TEST(PlayerMax, ABreakPointControllerNumberOutsideMidisRangeAddsNothing)
{
    // The rows stand on both sides of each limit: 0 and 128 are refused while 1 and 127 pass. A
    // refused number is dropped, not clamped to the nearest valid one.
    const struct {
        int32_t controller;
        bool sent;
    } rows[] = {{0, false}, {1, true}, {126, true}, {127, true}, {128, false}, {-1, false}};
    for (const auto& row : rows) {
        BuildStage stage;
        stage.player.addControlBPFInVoiceAt(40.0f, 0, 1.0f, 5, row.controller);
        const auto events = stage.eventsOf(0, PerformanceVoice::controllerType);
        ASSERT_EQ(events.size(), row.sent ? 1u : 0u) << "controller " << row.controller;
        if (row.sent) {
            EXPECT_EQ(events[0]->value1(), row.controller);
            EXPECT_EQ(events[0]->value2(), 40);
        }
    }
}

// A text for Max goes out on a staff that sends (a sampler here), and only
// into the log from a MIDI staff; an extended note on a MIDI staff is its
// message, never a note.
TEST(PlayerMax, TextsGoOutFromStavesThatSendAndIntoTheLogFromMidiStaves)
{
    BuildStage stage;
    std::vector<std::string> logged;
    // The sink writes into a local vector, so the previous sink must be put back before that
    // vector goes away. No fatal assertion stands between here and the restore, as it would return
    // early and leave the log with a dangling reference.
    const auto previous = setSystemLogSink([&logged](std::string_view line) { logged.emplace_back(line); });
    stage.player.addMaxBPFInVoiceAt("cc11 0.500", 0, 1.0f);
    // The start message is sent at time 0 with the 8 in its text; the tempo message below goes in
    // at the time it is given.
    stage.player.setPlaybackStartInVoice(8.0f, 0);
    stage.player.sendNewTempoChangeInVoice(4.0f, 90.0f, 0);
    stage.player.addMaxBPFInVoiceAt("loadBPF 1 0.5", 3, 1.0f);

    auto note = LMNote::create(LMNote::quarterCode);
    auto data = std::make_shared<ExtendedData>();
    note->setExtendedData(data);
    note->setIsExtendedNote(true);
    stage.player.setMaxOutput(true, 0);
    stage.player.addANoteAtInVoiceInScore(*note, 60, 100, 1.0f, 0.0f, 3, stage.score);
    setSystemLogSink(previous);

    std::vector<std::pair<double, std::string>> sent;
    for (const RBNote* event : stage.eventsOf(0, PerformanceVoice::networkMessageType))
        sent.emplace_back(event->timeTag(), event->message());
    // The messages are compared in the order they were added, which is why 1.0 stands before 0.0.
    EXPECT_EQ(sent, (std::vector<std::pair<double, std::string>> {
                        {1.0, "cc11 0.500"}, {0.0, "playStart 8.00"}, {4.0, "newTempo 90.00"}}));
    EXPECT_TRUE(stage.eventsOf(3, PerformanceVoice::networkMessageType).empty());
    EXPECT_TRUE(stage.eventsOf(3, PerformanceVoice::noteOnType).empty()) << "the extended note is its message";
    // The text on the MIDI staff and the extended note give one log line each; the three messages
    // sent from the sampler staff are not logged.
    ASSERT_EQ(logged.size(), 2u);
    EXPECT_NE(logged[0].find("loadBPF 1 0.5"), std::string::npos);
    EXPECT_NE(logged[1].find("qvNoteIn"), std::string::npos);
}

// Max hears the tempo once at the start and again only when it changes.
TEST(PerformanceBuilder, TheFirstVoiceTellsMaxOfEachNewTempo)
{
    auto score = performanceBuildImport("[ c d e f | g a b c2 | c d e f ]");
    ASSERT_NE(score, nullptr);
    score->fields().soundMessageData[0] = ScoreView::convertToOutcode(15);
    // Keeps just the tempo messages, since the same network channel type carries other texts too.
    // The option to play them is the single difference between the two calls.
    const auto tempiSent = [&](bool playMax) {
        Player player {Player::Services {{}, [&score]() -> const ScoreView* { return score.get(); }, {}}};
        PerformanceBuilder::Options options;
        options.shouldPlayMax = playMax;
        PerformanceBuilder::createAllVoicesFromWithDelay(*score, player, 0, 0.0f, options);
        std::vector<std::pair<double, std::string>> sent;
        for (const std::shared_ptr<RBNote>& event : player.getScore()->parts()[1]->notes())
            if (event->noteType() == PerformanceVoice::networkMessageType && event->message().starts_with("newTempo"))
                sent.emplace_back(event->timeTag(), event->message());
        return sent;
    };
    // The expected text is built from the builder's own tempo in the same two-decimal form, so the
    // test does not depend on the score's default tempo.
    const std::string first = "newTempo " + [&] {
        char text[32];
        std::snprintf(text, sizeof text, "%.2f", static_cast<double>(PerformanceBuilder::tempoOf(*score, {})));
        return std::string(text);
    }();
    // The tempo stays the same through all three measures, so a message repeated at each barline
    // would show up here as extra entries.
    EXPECT_EQ(tempiSent(true), (std::vector<std::pair<double, std::string>> {{0.0, first}}));
    EXPECT_TRUE(tempiSent(false).empty());
}

// Positions are quarters from the start, while the map's rows use measure and beat. In 2/4,
// measure 2 begins at quarter 2, so its beat 2 is quarter 3.
TEST(TempoMapLookups, ATempoByQuartersFromTheStart)
{
    auto score = performanceBuildImport("[ \\meter<\"2/4\"> c d | e f | g a ]");
    ASSERT_NE(score, nullptr);
    TempoMap& map = score->tempoMap();
    map.setRows({{1, 1.0f, 60.0f, 3, 0}, {2, 2.0f, 90.0f, 3, 0}});
    map.setOn(true);
    const std::vector<MeasureBeats> measures = PerformanceBuilder::measureBeats(*score);
    // The frame gives the lookup the measure lengths it needs to turn quarters into measure and
    // beat. Its own tempo of 120 appears in none of the results, because the first row already
    // applies from the very start.
    const TempoFrame frame {measures, 120.0f};
    EXPECT_FLOAT_EQ(map.getTempoAtDurationPos(0.5, frame), 60.0f);
    EXPECT_FLOAT_EQ(map.getTempoAtDurationPos(2.5, frame), 60.0f) << "measure 2 beat 1";
    // A row takes effect exactly on its beat: 2.5 still has the old tempo and 3.0 has the new one.
    // The last row then holds beyond the six quarters of the score.
    EXPECT_FLOAT_EQ(map.getTempoAtDurationPos(3.0, frame), 90.0f) << "measure 2 beat 2";
    EXPECT_FLOAT_EQ(map.getTempoAtDurationPos(50.0, frame), 90.0f) << "past the end";
}

}  // namespace
}  // namespace tessarel::test
