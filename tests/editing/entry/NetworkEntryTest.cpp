// Notes, rests and dynamics another program enters by time: where they land,
// what they are made as, and the values refused before anything is made.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "editing/entry/Chooser.h"
#include "model/notes/LMGraceNote.h"
#include "model/notes/LMRest.h"
#include "model/signs/LMLyric.h"
#include "model/staves/LMStaff.h"
#include "platform/SystemLog.h"
#include "tests/document/DocumentScore.h"

namespace tessarel {
namespace {
namespace network_entry_test {

// Three staves, two systems of four measures, in a meter.
struct NetworkScore {
    // Tests reach the score as doc.score; the chooser holds no score of its own and is handed this
    // one with every call.
    test::DocumentScore doc;
    Chooser chooser;

    // Two systems of four measures make eight, so in 4/4 the score holds 32 quarters: valid times
    // run from 0 up to, but not including, 32.
    explicit NetworkScore(int32_t numerator = 4, int32_t denominator = 4)
        : doc(test::DocumentShape {1, 2, 3, 4, numerator, denominator})
    {
    }

    // Tests compare this total before and after a call, so objects a new score already holds
    // cancel out.
    std::size_t objectCount() const
    {
        // The sum runs over every measure of every voice, so an object put into the wrong voice or
        // measure still shows up in the total.
        std::size_t count = 0;
        for (const auto& voice : doc.score.voices())
            for (const auto& measure : voice)
                count += measure->noteList().size();
        return count;
    }
};

// Time and duration are in quarters, time counted from the start of the score; staff and voice
// count from 0, and the voice is the one within its staff. The fixed 77 is what tests look for as
// dastreID() on the object made.
Chooser::NetworkNote networkNoteOf(float pitch, float duration, float time, int32_t staff = 0, int32_t voice = 0)
{
    Chooser::NetworkNote note;
    note.pitch = pitch;
    note.velocity = 80;
    note.duration = duration;
    note.time = time;
    note.staff = staff;
    note.voice = voice;
    note.externalID = 77;
    return note;
}

TEST(NetworkEntryTest, APitchFractionBecomesAnEighthToneOffset)
{
    // The fraction is rounded to the nearest quarter: 0.3 gives 0.25 and 0.1 gives 0. Rounding up
    // does not wrap, so 60.9 gives a full 1.0 above key 60 instead of moving on to key 61.
    const struct {
        float pitch;
        float offset;
    } rows[] = {{60.0f, 0.0f}, {60.5f, 0.5f}, {60.3f, 0.25f}, {60.9f, 1.0f}, {60.1f, 0.0f}, {60.75f, 0.75f}};
    for (const auto& row : rows)
        EXPECT_FLOAT_EQ(Chooser::networkEightToneOffset(row.pitch), row.offset) << row.pitch;

    NetworkScore s;
    // The same key without a fraction is the reference, because the check below only needs the two
    // accidentals to differ.
    auto whole = s.chooser.networkNoteWithDurationBar(networkNoteOf(60.0f, 1.0f, 0.0f), false, s.doc.score);
    auto half = s.chooser.networkNoteWithDurationBar(networkNoteOf(60.5f, 1.0f, 1.0f), false, s.doc.score);
    ASSERT_NE(whole, nullptr);
    ASSERT_NE(half, nullptr);
    // The fraction is cut off the key and survives only in the accidental, so the key stays 60.
    EXPECT_EQ(half->keyNote(), 60);
    EXPECT_EQ(half->dastreID(), 77);
    EXPECT_NE(half->accidental(), whole->accidental()) << "the offset is written as an accidental";
    EXPECT_FLOAT_EQ(half->beatPos(), 1.0f);
}

TEST(NetworkEntryTest, AVeryShortNoteIsASlashedGraceNoteAtSevenTenthsOfTheSize)
{
    NetworkScore s;
    // A length of 0.04 quarters is short enough to switch the builder from an ordinary note to a
    // grace note.
    auto note = s.chooser.networkNoteWithDurationBarAndColor(
        networkNoteOf(64.0f, 0.04f, 2.0f), false, std::nullopt, s.doc.score);
    ASSERT_NE(note, nullptr);
    EXPECT_NE(std::dynamic_pointer_cast<LMGraceNote>(note), nullptr);
    EXPECT_TRUE(note->hasSlash());
    // The size is taken relative to the score's current image size, so the expectation follows
    // that setting instead of fixing a number.
    EXPECT_FLOAT_EQ(note->pointSize(), 0.7f * s.doc.score.currentImageSize());
    EXPECT_EQ(note->dastreID(), 77);
    EXPECT_EQ(note->measureNum(), 0);
    EXPECT_FLOAT_EQ(note->beatPos(), 2.0f);
    // Finding the returned pointer in the list shows that the call inserts the note itself; the
    // caller must not insert it again.
    const auto& list = s.doc.score.measureMaster().measureAt(0, 0)->noteList();
    EXPECT_NE(std::find(list.begin(), list.end(), note), list.end());
}

TEST(NetworkEntryTest, VelocitiesGiveDynamicsAndColours)
{
    // Louder velocities give lower codes. The pairs 30/31 and 115/116 stand on either side of a
    // border, so moving either border by one fails a row; 0 and 127 are the ends of the range.
    const struct {
        int32_t velocity;
        int32_t code;
    } rows[] = {{0, 48}, {30, 48}, {31, 47}, {50, 46}, {60, 45}, {75, 44}, {90, 43}, {115, 42}, {116, 41}, {127, 41}};
    for (const auto& row : rows)
        EXPECT_EQ(Chooser::getDynamicFromVelocity(row.velocity), row.code) << row.velocity;
    // Green falls from 0.5 at velocity 10 through one third at 40 to 0 at 90, so louder notes come
    // out a purer red.
    const Colour soft = Chooser::networkVelocityColour(40);
    EXPECT_FLOAT_EQ(soft.red(), 1.0f);
    EXPECT_NEAR(soft.green(), 1.0f / 3.0f, 1e-6);
    EXPECT_NEAR(soft.blue(), 1.0f / 3.0f, 1e-6);
    EXPECT_FLOAT_EQ(soft.alpha(), 1.0f);
    EXPECT_FLOAT_EQ(Chooser::networkVelocityColour(90).green(), 0.0f);
    EXPECT_FLOAT_EQ(Chooser::networkVelocityColour(10).green(), 0.5f);
}

TEST(NetworkEntryTest, TimesBecomeMeasuresAndBeatsOfTheMeter)
{
    // Times are in quarters, beats in the meter's own unit. In 4/4, 10 quarters are two measures
    // and 2 beats. In 6/8 a measure lasts 3 quarters, so time 4 leaves one quarter, which is 2
    // eighths, and time 3 is already beat 0 of the next measure. In 2/2, time 5 leaves one
    // quarter, half a beat.
    const struct {
        int32_t numerator;
        int32_t denominator;
        float time;
        int32_t measure;
        float beat;
    } rows[] = {{4, 4, 10.0f, 2, 2.0f}, {6, 8, 4.0f, 1, 2.0f}, {6, 8, 3.0f, 1, 0.0f}, {2, 2, 5.0f, 1, 0.5f}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.time);
        NetworkScore s(row.numerator, row.denominator);
        auto rest = s.chooser.networkRest(networkNoteOf(0.0f, 1.0f, row.time, 2, 1), s.doc.score);
        ASSERT_NE(rest, nullptr);
        EXPECT_EQ(rest->measureNum(), row.measure);
        EXPECT_FLOAT_EQ(rest->beatPos(), row.beat);
        // The record's voice counts within its staff, the object's voice through the whole score:
        // staff 2, voice 1 is voice 7 with three voices to a staff.
        EXPECT_EQ(rest->voiceNum(), 2 * ScoreView::voicesPerStaff + 1);
        EXPECT_EQ(rest->dastreID(), 77);
        const auto& list = s.doc.score.measureMaster().measureAt(rest->voiceNum(), row.measure)->noteList();
        EXPECT_NE(std::find(list.begin(), list.end(), rest), list.end());
    }
}

TEST(NetworkEntryTest, ARecordedDynamicGoesIntoItsVoice)
{
    NetworkScore s;
    // Velocity 100 lies between the rows for 90 and 115 in the velocity test and gives code 42;
    // time 5.0 is one 4/4 measure and one beat, hence measure 1.
    auto dynamic = s.chooser.insertDynamicMarkAtTimeOnStaffNumInVoice(100, 5.0f, 1, 2, s.doc.score);
    ASSERT_NE(dynamic, nullptr);
    EXPECT_EQ(dynamic->routineCode(), 42);
    EXPECT_EQ(dynamic->voiceNum(), 1 * ScoreView::voicesPerStaff + 2);
    EXPECT_EQ(dynamic->measureNum(), 1);
    // This call returns a number instead of an object: 2, which agrees with time 9.0 lying one
    // beat into the third measure.
    EXPECT_EQ(s.chooser.insertGraphicNoteAtTimeOnStaffNumInVoice(62, 80, 0.5f, 9.0f, 0, 0, s.doc.score), 2);
}

TEST(NetworkEntryTest, ValuesTheScoreCannotTakeAreRefusedWithAReason)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* name;
        Chooser::NetworkNote note;
    };
    std::vector<Case> cases;
    // Each case starts from a note the score would take and changes one field, so a refusal can
    // only come from that field.
    auto with = [](auto change) {
        Chooser::NetworkNote note = networkNoteOf(60.0f, 1.0f, 3.0f);
        change(note);
        return note;
    };
    // Staves count from 0, so 3 is the first number past the three staves.
    cases.push_back({"staff the score lacks", with([](auto& n) { n.staff = 3; })});
    cases.push_back({"negative staff", with([](auto& n) { n.staff = -1; })});
    cases.push_back({"voice 3", with([](auto& n) { n.voice = 3; })});
    cases.push_back({"time not a number", with([nan](auto& n) { n.time = nan; })});
    cases.push_back({"negative time", with([](auto& n) { n.time = -0.5f; })});
    // Eight measures of four quarters end at 32.0, and the end itself no longer belongs to the
    // score.
    cases.push_back({"time at the end", with([](auto& n) { n.time = 32.0f; })});
    cases.push_back({"time far past the end", with([](auto& n) { n.time = 1.0e9f; })});
    cases.push_back({"pitch infinite", with([inf](auto& n) { n.pitch = inf; })});
    // Keys end at 127, so 128.0 is the first pitch out of range.
    cases.push_back({"pitch above the keys", with([](auto& n) { n.pitch = 128.0f; })});
    cases.push_back({"duration not a number", with([nan](auto& n) { n.duration = nan; })});
    cases.push_back({"negative duration", with([](auto& n) { n.duration = -1.0f; })});
    cases.push_back({"velocity 300", with([](auto& n) { n.velocity = 300; })});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new score and log for each case keep one refusal from hiding behind another's.
        NetworkScore s;
        std::vector<std::string> logged;
        // The sink writes into a local vector by reference, so the previous sink has to be back
        // before this pass of the loop ends.
        const auto previous = setSystemLogSink([&logged](std::string_view line) { logged.emplace_back(line); });
        const std::size_t before = s.objectCount();
        EXPECT_EQ(s.chooser.networkNoteWithDurationBar(c.note, false, s.doc.score), nullptr);
        EXPECT_EQ(s.chooser.networkNote2WithColor(c.note, 1, true, s.doc.score), nullptr);
        // Rests and dynamics have no pitch to refuse.
        if (std::isfinite(c.note.pitch) && c.note.pitch < 128.0f) {
            EXPECT_EQ(s.chooser.networkRest(c.note, s.doc.score), nullptr);
            EXPECT_EQ(s.chooser.addDynamic(c.note, s.doc.score), nullptr);
        }
        // Restoring comes before the ASSERT below, which leaves the test at once when it fails and
        // would otherwise leave a sink pointing at a dead vector.
        setSystemLogSink(previous);
        EXPECT_EQ(s.objectCount(), before);
        // This has to be an ASSERT, because front() on an empty vector is undefined.
        ASSERT_FALSE(logged.empty());
        EXPECT_NE(logged.front().find("network entry"), std::string::npos);
    }
    // A rest of a grace note's length makes nothing and says nothing.
    NetworkScore s;
    EXPECT_EQ(s.chooser.networkRest(networkNoteOf(0.0f, 0.05f, 1.0f), s.doc.score), nullptr);
}

TEST(NetworkEntryTest, AThirdOfAQuarterIsATriplet)
{
    // The length is 0.333 and not an exact third, so the search has to match within a tolerance.
    // The result reads as three in the time of two.
    Chooser::NoteData data;
    data.duration = 0.333f;
    Chooser::findTupletFromDuration(data);
    EXPECT_EQ(data.tupletValue, 3);
    EXPECT_EQ(data.inTimeOf, 2);
    // Resetting the record clears the 3 and 2 of the first call, so the 1 below must come from the
    // defaults or the second call.
    data = {};
    data.duration = 0.5f;
    Chooser::findTupletFromDuration(data);
    EXPECT_EQ(data.tupletValue, 1);
}

// ---- Syllables and texts -----------------------------------------------------------------------------

TEST(NetworkEntryTest, ASyllableStandsUnderTheGraceNoteThatCarriesIt)
{
    NetworkScore s(6, 8);
    // In 6/8, time 4.0 is one measure of 3 quarters plus one quarter, so the syllable lands in
    // measure 1 on beat 2, counted in eighths.
    auto lyric = s.chooser.addLyricNote(4.0f, 0.5f, "la", s.doc.score);
    ASSERT_NE(lyric, nullptr);
    EXPECT_EQ(lyric->routineCode(), 100);
    EXPECT_EQ(lyric->measureNum(), 1);
    EXPECT_FLOAT_EQ(lyric->beatPos(), 2.0f) << "quarters become the meter's eighths";
    EXPECT_EQ(lyric->voiceNum(), 0);
    EXPECT_EQ(lyric->verse(), 0);
    // Its carrying note: a grace note at the same beat and x in the first staff's first voice.
    const auto& list = s.doc.score.measureMaster().measureAt(0, 1)->noteList();
    std::shared_ptr<LMGraceNote> carrier;
    for (const auto& image : list)
        if (auto grace = std::dynamic_pointer_cast<LMGraceNote>(image))
            carrier = grace;
    ASSERT_NE(carrier, nullptr);
    // The call passes no key, so 72 is the builder's own choice for the carrying note.
    EXPECT_EQ(carrier->keyNote(), 72);
    EXPECT_FLOAT_EQ(carrier->beatPos(), 2.0f);
    EXPECT_FLOAT_EQ(lyric->x1(), carrier->x1());
    // Heights grow upwards, so a smaller y than the staff's bottom is below it.
    EXPECT_LT(lyric->y1(), lyric->staffAssoc()->bottom()) << "under the staff";
    EXPECT_NE(std::find(list.begin(), list.end(), lyric), list.end());
}

TEST(NetworkEntryTest, AFreeTextGoesToItsStaffWithoutANote)
{
    NetworkScore s;
    const std::size_t before = s.objectCount();
    auto text = s.chooser.addExternalText(10.0f, 2, "espressivo", s.doc.score);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->measureNum(), 2);
    EXPECT_FLOAT_EQ(text->beatPos(), 2.0f);
    // A text has no voice argument; it goes into the first voice of the staff it names.
    EXPECT_EQ(text->voiceNum(), 2 * ScoreView::voicesPerStaff);
    EXPECT_EQ(text->staffAssoc()->gStaffNum(), 2);
    // One object more, where a syllable would also have brought its grace note.
    EXPECT_EQ(s.objectCount(), before + 1) << "the text alone";
}

TEST(NetworkEntryTest, SyllablesAndTextsRefuseWhatTheScoreCannotTake)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* name;
        float time, duration;
        int32_t staff;
        std::string text;
    };
    // The duration matters only to syllables and the staff only to free texts. The long text is
    // one character past the limit, and the byte 0xff never occurs in UTF-8.
    const Case cases[] = {
        {"time not a number", nan, 1.0f, 0, "a"},
        {"negative time", -1.0f, 1.0f, 0, "a"},
        {"time past the end", 32.0f, 1.0f, 0, "a"},
        {"staff the score lacks", 1.0f, 1.0f, 3, "a"},
        {"text too long", 1.0f, 1.0f, 0, std::string(Chooser::networkLongestText + 1, 'a')},
        {"text not UTF-8", 1.0f, 1.0f, 0, "\xff\xfe"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NetworkScore s;
        std::vector<std::string> logged;
        const auto previous = setSystemLogSink([&logged](std::string_view line) { logged.emplace_back(line); });
        const std::size_t before = s.objectCount();
        EXPECT_EQ(s.chooser.addExternalText(c.time, c.staff, c.text, s.doc.score), nullptr);
        // A syllable takes no staff argument, so the case with a bad staff would be an ordinary
        // syllable to it and must be left out.
        if (c.staff == 0) {
            EXPECT_EQ(s.chooser.addLyricNote(c.time, c.duration, c.text, s.doc.score), nullptr);
        }
        setSystemLogSink(previous);
        EXPECT_EQ(s.objectCount(), before);
        EXPECT_FALSE(logged.empty());
    }
    NetworkScore s;
    const std::size_t before = s.objectCount();
    // Bad durations are tried apart from the table because addExternalText takes none and would
    // accept the rest of the values.
    EXPECT_EQ(s.chooser.addLyricNote(1.0f, nan, "a", s.doc.score), nullptr);
    EXPECT_EQ(s.chooser.addLyricNote(1.0f, -0.5f, "a", s.doc.score), nullptr);
    EXPECT_EQ(s.objectCount(), before);
}

}  // namespace network_entry_test
}  // namespace
}  // namespace tessarel
