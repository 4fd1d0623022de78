// Entry from other programs: notes, grace notes, rests, dynamics, syllables and
// texts placed by their time in quarters from the start of the score, every
// value checked first.
#include "editing/entry/Chooser.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "document/entry/EntryContext.h"
#include "document/score/MeasureTimeline.h"
#include "document/score/ScoreView.h"
#include "model/core/Utilities.h"
#include "model/measures/Measure.h"
#include "model/measures/MeasureInfo.h"
#include "model/measures/MeasureMaster.h"
#include "model/notes/LMGraceNote.h"
#include "model/notes/LMGraceRest.h"
#include "model/notes/LMNote.h"
#include "model/notes/LMRest.h"
#include "model/pages/Page.h"
#include "model/signs/LMDynamics.h"
#include "model/signs/LMLyric.h"
#include "model/staves/LMStaff.h"
#include "platform/RoutineCodes.h"
#include "platform/PrintableText.h"
#include "platform/SystemLog.h"
#include "platform/text/Utf8Text.h"

namespace tessarel {

namespace {

// The grace value of a grace-size note from outside: a sixteenth.
constexpr int32_t networkGraceSizeCode = RoutineCode::GraceEighthNote + 1;
// Applied to the score's current image size, so a size of 40 gives grace-size notes of 28. Graces
// from networkProportionalNote do not use it.
constexpr float networkGraceSizeScale = 0.7f;
// Bounds velocities as well as keys. Pitches may carry a fraction, so the check accepts anything
// below 128, such as 127.5.
constexpr int32_t networkHighestKey = 127;
// What carries a syllable from outside: a C two octaves above middle C's octave, mezzo forte.
constexpr int32_t networkLyricKey = 72;
constexpr int32_t networkLyricVelocity = 80;

// A caller that passes null for the reason learns of the refusal from the return value alone.
void networkRefuse(std::string* reason, std::string text)
{
    if (reason != nullptr)
        *reason = std::move(text);
}

// The closing words hold because callers log before they insert anything; keep that order when
// adding a new refusal.
void networkLogRefusal(const std::string& reason)
{
    systemLog("network entry: " + printableLine(reason) + "; nothing entered\n");
}

void networkRedraw(LMImage& image, ScoreView& score)
{
    image.getExtendedEraseRect();
    score.setNeedsDisplayInRect(image.imageBounds());
}

// The staff and voice stay as the sender gave them, with the voice counted inside its staff,
// unlike the score-wide number that networkRestOfCode sets. The tuplet starts as 1 in 1, a plain
// value.
Chooser::NoteData networkNoteData(int32_t key, int32_t velocity, float duration, int32_t staff, int32_t voice,
    const Chooser::NetworkPlace& place)
{
    Chooser::NoteData data;
    data.keyNote = key;
    data.velocity = velocity;
    data.duration = duration;
    data.measureNum = place.measure;
    data.beatPos = place.beat;
    data.gStaffNum = staff;
    data.voice = voice;
    data.tupletValue = 1;
    data.inTimeOf = 1;
    return data;
}

}  // namespace

// Turns a time in quarters into measure, beat and staff, and writes the reason only when it fails.
// In a score of 4/4 measures, time 5.5 falls in measure index 1 with 1.5 quarters left over, which
// is beat position 1.5; a meter counted in eighths would make that offset 3.
std::optional<Chooser::NetworkPlace> Chooser::networkPlace(
    float time, int32_t staff, int32_t voice, const ScoreView& score, std::string* reason)
{
    // The finite test is needed beside the sign test, because NaN compares false with everything
    // and would pass both this range check and the end-of-score check below.
    if (!std::isfinite(time) || time < 0.0f) {
        networkRefuse(reason, "time " + std::to_string(time) + " is not a time from the start of the score");
        return std::nullopt;
    }
    // A voice outside the staff's own three would land in a neighbour's block once combined with
    // the staff number: staff 0, voice 3 is the same number as staff 1, voice 0.
    if (voice < 0 || voice >= Score::voicesPerStaff) {
        networkRefuse(reason, "voice " + std::to_string(voice) + " is not a voice of a staff (0-2)");
        return std::nullopt;
    }
    if (staff < 0 || staff >= score.totalNumberOfStaves()) {
        networkRefuse(reason, "staff " + std::to_string(staff) + " is not a staff of the score");
        return std::nullopt;
    }
    // Built anew for each call, so the starts match the measures as they are now.
    MeasureTimeline timeline;
    timeline.refresh(score.measureMaster());
    const int32_t count = timeline.measureCount();
    const double position = static_cast<double>(time);
    // The start of the measure after the last serves as the end of the score, and a time exactly
    // there is refused. Testing the count first also protects the clamp below, whose upper bound
    // would be -1 for an empty score.
    if (count <= 0 || position >= timeline.startOf(count)) {
        networkRefuse(reason, "time " + std::to_string(time) + " lies past the end of the score");
        return std::nullopt;
    }
    const int32_t measure = std::clamp(timeline.measureAtOrBefore(position), 0, count - 1);
    const MeasureInfo* info = score.measureInfo(measure);
    if (info == nullptr) {
        // Measures count from 0 in the code and from 1 in the message.
        networkRefuse(reason, "measure " + std::to_string(measure + 1) + " has no meter");
        return std::nullopt;
    }
    NetworkPlace place;
    place.measure = measure;
    // The offset comes in quarters; beat positions count the meter's unit.
    place.beat = info->beatsFromDuration(static_cast<float>(position - timeline.startOf(measure)));
    // The staff number was valid for the score, but the staff may still be absent from this
    // measure. Since a place is returned only with a staff found, later methods use place.staff
    // without testing it.
    place.staff = findGStaffOfMeasure(measure, staff, score);
    if (place.staff == nullptr) {
        networkRefuse(reason, "staff " + std::to_string(staff) + " is not shown in measure "
            + std::to_string(measure + 1));
        return std::nullopt;
    }
    return place;
}

// Checks the event's own values, then its place, and logs the first thing found wrong. Rests and
// dynamics pass false for needsPitch, so their pitch is ignored. A duration of zero passes, and
// callers that cannot use it must refuse it themselves.
std::optional<Chooser::NetworkPlace> Chooser::checkNetworkNote(
    const NetworkNote& note, bool needsPitch, const ScoreView& score)
{
    std::string reason;
    if (!std::isfinite(note.duration) || note.duration < 0.0f)
        reason = "duration " + std::to_string(note.duration) + " is not a length";
    else if (needsPitch && (!std::isfinite(note.pitch) || note.pitch < 1.0f
                 || note.pitch >= static_cast<float>(networkHighestKey + 1)))
        reason = "pitch " + std::to_string(note.pitch) + " is not a MIDI key";
    else if (note.velocity < 0 || note.velocity > networkHighestKey)
        reason = "velocity " + std::to_string(note.velocity) + " is outside 0-127";
    // Stays empty when a value was already refused, so both kinds of failure reach the same log
    // call with their reason filled in.
    std::optional<NetworkPlace> place;
    if (reason.empty())
        place = networkPlace(note.time, note.staff, note.voice, score, &reason);
    if (!place)
        networkLogRefusal(reason);
    return place;
}

// Rounds the part of the pitch above the whole key to quarters of a semitone: 60.5 gives 0.5 and
// 60.1 gives 0. As the key is always rounded down, 60.9 gives a full 1.0 on top of key 60.
float Chooser::networkEightToneOffset(float pitch)
{
    const float fraction = pitch - std::floor(pitch);
    return static_cast<float>(iRound(fraction * 4.0f)) * 0.25f;
}

// Louder velocities get lower codes. The tests ascend, so each needs only its upper bound, which
// is exclusive: 30 gives 48, 31 gives 47, 80 gives 43, and 116 or more gives 41.
int32_t Chooser::getDynamicFromVelocity(int32_t velocity)
{
    if (velocity < 31)
        return 48;
    if (velocity < 41)
        return 47;
    if (velocity < 51)
        return 46;
    if (velocity < 61)
        return 45;
    if (velocity < 76)
        return 44;
    if (velocity < 91)
        return 43;
    if (velocity < 116)
        return 42;
    return 41;
}

// Red stays full while green and blue fade in for soft notes. Velocity 60 or more gives pure red,
// 45 gives 0.25 of each, and 30 or less stops at 0.5 so that the softest notes remain visibly red.
Colour Chooser::networkVelocityColour(int32_t velocity)
{
    const float pale = std::clamp(1.0f - static_cast<float>(velocity) / 60.0f, 0.0f, 0.5f);
    return Colour::calibratedRGB(1.0f, pale, pale, 1.0f);
}

// Recognises only a third of a quarter and leaves any other length's tuplet fields alone. Rounding
// to hundredths absorbs float error: 0.333 becomes 0.999, rounds to 1.0 and is taken as 3 in 2,
// whereas 0.33 becomes 0.99 and is not.
void Chooser::findTupletFromDuration(NoteData& data)
{
    if (std::round(static_cast<double>(data.duration) * 3.0 * 100.0) / 100.0 == 1.0) {
        data.tupletValue = 3;
        data.inTimeOf = 2;
    }
}

// Takes the notes no longer than networkGraceLimit from both public note methods. The written
// value is fixed, while the sender's duration still travels in the data. The place must already
// have been checked.
std::shared_ptr<LMNote> Chooser::networkGraceSizeNote(const NetworkNote& note, const NetworkPlace& place,
    bool durationBar, const std::optional<Colour>& colour, ScoreView& score)
{
    // Only the whole key goes into the data; the fraction is put back further down through
    // adjustEightTone.
    const auto key = static_cast<int32_t>(std::floor(note.pitch));
    NoteData data = networkNoteData(key, note.velocity, note.duration, note.staff, note.voice, place);
    data.hasSlash = true;
    // The data filled above holds a measure and a beat but no x, so the column is set here, before
    // the note is made.
    m_mouseLoc.x = getXPosFromBeatPosInMeasure(place.beat, place.measure, score);
    score.entryContext().setAccidental(3);
    auto grace = createGraceNoteFromDataInScore(networkGraceSizeCode, data, score);
    if (grace == nullptr)
        return nullptr;
    grace->setDastreID(note.externalID);
    grace->setRelDuration(1.0f);
    grace->setBeatPos(place.beat);
    grace->setPointSize(networkGraceSizeScale * score.currentImageSize());
    if (const float offset = networkEightToneOffset(note.pitch); offset != 0.0f)
        grace->adjustEightTone(offset);
    grace->setGraceNoteType(0);
    grace->setDrawsDuration(durationBar);
    grace->recalcDuration();
    grace->setForceDirection(1);
    if (colour)
        grace->setImageColor(*colour);
    insertNewGraceNote(grace, score);
    networkRedraw(*grace, score);
    return grace;
}

// Enters a written note, with tied notes after it where its length needs them, and returns the
// first of them. Lengths up to and including networkGraceLimit become a grace-size note instead.
std::shared_ptr<LMNote> Chooser::networkNoteWithDurationBarAndColor(
    const NetworkNote& note, bool durationBar, const std::optional<Colour>& colour, ScoreView& score)
{
    const std::optional<NetworkPlace> place = checkNetworkNote(note, true, score);
    if (!place)
        return nullptr;
    if (note.duration <= networkGraceLimit)
        return networkGraceSizeNote(note, *place, durationBar, colour, score);
    const auto key = static_cast<int32_t>(std::floor(note.pitch));
    NoteData data = networkNoteData(key, note.velocity, note.duration, note.staff, note.voice, *place);
    score.entryContext().setAccidental(3);
    auto first = createNoteFromDataInScore(data, score);
    if (first == nullptr)
        return nullptr;
    first->setDastreID(note.externalID);
    first->setDrawsDuration(durationBar);
    first->recalcDuration();
    const float offset = networkEightToneOffset(note.pitch);
    if (offset != 0.0f)
        first->adjustEightTone(offset);
    insertNewNote(first, score);
    // A null result means there is no second note to colour.
    auto last = createTiedNotesInScore(first, score);
    if (colour) {
        first->setImageColor(*colour);
        if (last != nullptr)
            last->setImageColor(*colour);
    }
    networkRedraw(*first, score);
    return first;
}

// Enters a grace note whose written value follows from its duration, unlike the fixed value of
// networkGraceSizeNote. Without a graceType the note keeps the type it was created with. The
// caller must have checked the note and its place.
std::shared_ptr<LMNote> Chooser::networkProportionalNote(const NetworkNote& note, const NetworkPlace& place,
    std::optional<int32_t> graceType, const std::optional<Colour>& colour, ScoreView& score)
{
    const auto key = static_cast<int32_t>(std::floor(note.pitch));
    NoteData data = networkNoteData(key, note.velocity, note.duration, note.staff, note.voice, place);
    m_mouseLoc.x = getXPosFromBeatPosInMeasure(place.beat, place.measure, score);
    score.entryContext().setAccidental(3);
    auto grace = createGraceNoteFromDataInScore(graceTypeFromDuration(note.duration), data, score);
    if (grace == nullptr)
        return nullptr;
    if (colour)
        grace->setImageColor(*colour);
    grace->setDastreID(note.externalID);
    grace->setRelDuration(1.0f);
    grace->setBeatPos(place.beat);
    if (const float offset = networkEightToneOffset(note.pitch); offset != 0.0f)
        grace->adjustEightTone(offset);
    if (graceType)
        grace->setGraceNoteType(*graceType);
    insertNewGraceNote(grace, score);
    networkRedraw(*grace, score);
    return grace;
}

// The grace type and the velocity colour apply only above networkGraceLimit; shorter notes take
// the grace-size path, which sets its own type.
std::shared_ptr<LMNote> Chooser::networkNote2WithColor(
    const NetworkNote& note, int32_t graceType, bool colourFromVelocity, ScoreView& score)
{
    const std::optional<NetworkPlace> place = checkNetworkNote(note, true, score);
    if (!place)
        return nullptr;
    if (note.duration <= networkGraceLimit)
        return networkGraceSizeNote(note, *place, false, std::nullopt, score);
    const std::optional<Colour> colour =
        colourFromVelocity ? std::optional<Colour>(networkVelocityColour(note.velocity)) : std::nullopt;
    return networkProportionalNote(note, *place, graceType, colour, score);
}

// Returns the index of the measure the time falls in, counted from 0, or -1 when the values are
// refused.
int32_t Chooser::insertGraphicNoteAtTimeOnStaffNumInVoice(
    int32_t key, int32_t velocity, float duration, float time, int32_t staff, int32_t voice, ScoreView& score)
{
    NetworkNote note;
    note.pitch = static_cast<float>(key);
    note.velocity = velocity;
    note.duration = duration;
    note.staff = staff;
    note.voice = voice;
    note.time = time;
    const std::optional<NetworkPlace> place = checkNetworkNote(note, true, score);
    // The shared check lets a length of zero through, so it is turned down here, without a log
    // entry.
    if (!place || !(duration > 0.0f))
        return -1;
    networkProportionalNote(note, *place, std::nullopt, std::nullopt, score);
    return place->measure;
}

// Shared by both rest methods, which differ only in how they pick the code. The code also decides
// the class of the object, grace rest or plain rest.
std::shared_ptr<LMRest> Chooser::networkRestOfCode(
    const NetworkNote& note, const NetworkPlace& place, int32_t code, ScoreView& score)
{
    std::shared_ptr<LMRest> rest = isAGraceRest(code) ? std::shared_ptr<LMRest>(LMGraceRest::create(code))
                                                      : LMRest::create(code);
    if (rest == nullptr)
        return nullptr;
    rest->setQVDuration(note.duration);
    rest->setPointSize(score.currentImageSize());
    rest->setx1(getXPosFromBeatPosInMeasure(place.beat, place.measure, score));
    rest->sety1(place.staff->midLine());
    rest->setSteps(4);
    rest->setBeatPos(place.beat);
    rest->setQVScore(&score);
    rest->setImageID(score.nextID());
    rest->setStaffAssoc(place.staff);
    rest->setDastreID(note.externalID);
    rest->setDefaultStem();
    rest->setMeasureNum(place.measure);
    // Joins staff and voice into the score-wide number: voice 2 on staff 1 becomes 5.
    rest->setVoiceNum(note.voice + place.staff->gStaffNum() * Score::voicesPerStaff);
    insertNewRest(rest, score);
    networkRedraw(*rest, score);
    return rest;
}

std::shared_ptr<LMRest> Chooser::networkRest(const NetworkNote& note, ScoreView& score)
{
    const std::optional<NetworkPlace> place = checkNetworkNote(note, false, score);
    // Rests have no grace-size form, so those up to the limit are dropped and null is returned.
    if (!place || note.duration <= networkGraceLimit)
        return nullptr;
    return networkRestOfCode(note, *place, restTypeFromDuration(note.duration), score);
}

std::shared_ptr<LMRest> Chooser::networkGraceRest(const NetworkNote& note, ScoreView& score)
{
    const std::optional<NetworkPlace> place = checkNetworkNote(note, false, score);
    if (!place || note.duration <= networkGraceLimit)
        return nullptr;
    return networkRestOfCode(note, *place, graceRestTypeFromDuration(note.duration), score);
}

// Files the mark in its measure but requests no redraw: addDynamic does that itself, while
// insertDynamicMarkAtTimeOnStaffNumInVoice returns the mark without it.
std::shared_ptr<LMImage> Chooser::networkDynamic(
    int32_t velocity, const NetworkPlace& place, int32_t voice, ScoreView& score)
{
    auto dynamic = std::make_shared<LMDynamics>(getDynamicFromVelocity(velocity));
    dynamic->setPointSize(score.currentImageSize());
    dynamic->setx1(getXPosFromBeatPosInMeasure(place.beat, place.measure, score));
    dynamic->setMeasureNum(place.measure);
    // Four spaces below the staff's bottom line, as the sender cannot say where.
    dynamic->sety1(place.staff->y1() - 16.0f);
    dynamic->setQVScore(&score);
    dynamic->setImageID(score.nextID());
    dynamic->countSteps();
    dynamic->setStaffAssoc(place.staff);
    dynamic->setBeatPos(place.beat);
    dynamic->setVoiceNum(voice + place.staff->gStaffNum() * Score::voicesPerStaff);
    // The lookup reads the voice number set just above, so that assignment has to come first.
    Measure* measure = score.measureMaster().measureAt(dynamic->voiceNum(), place.measure);
    if (measure == nullptr)
        return nullptr;
    measure->addImage(dynamic);
    return dynamic;
}

std::shared_ptr<LMImage> Chooser::addDynamic(const NetworkNote& note, ScoreView& score)
{
    const std::optional<NetworkPlace> place = checkNetworkNote(note, false, score);
    if (!place)
        return nullptr;
    auto dynamic = networkDynamic(note.velocity, *place, note.voice, score);
    if (dynamic != nullptr)
        networkRedraw(*dynamic, score);
    return dynamic;
}

std::shared_ptr<LMImage> Chooser::insertDynamicMarkAtTimeOnStaffNumInVoice(
    int32_t velocity, float time, int32_t staff, int32_t voice, ScoreView& score)
{
    NetworkNote note;
    note.velocity = velocity;
    note.time = time;
    note.staff = staff;
    note.voice = voice;
    const std::optional<NetworkPlace> place = checkNetworkNote(note, false, score);
    if (!place)
        return nullptr;
    return networkDynamic(velocity, *place, voice, score);
}

// ---- Syllables and texts ------------------------------------------------------------------

namespace {

// Returns true when the text must not be used, with the reason already logged, so callers simply
// leave. The limit counts bytes, not characters: an accented letter can take two. Length is tested
// first, which spares overlong texts the UTF-8 scan.
bool networkTextRefused(std::string_view text)
{
    std::string reason;
    if (text.size() > Chooser::networkLongestText)
        reason = "a text of " + std::to_string(text.size()) + " bytes is longer than "
            + std::to_string(Chooser::networkLongestText);
    else if (!isValidUtf8(text))
        reason = "the text is not UTF-8";
    if (reason.empty())
        return false;
    networkLogRefusal(reason);
    return true;
}

}  // namespace

// Both lookups come before the syllable is built, so a missing page or measure leaves the score
// unchanged by this method.
std::shared_ptr<LMLyric> Chooser::networkLyric(
    const NetworkPlace& place, float x, std::string_view text, ScoreView& score)
{
    const Page* page = score.findPageOfMeasure(place.measure);
    // Syllables belong to the first voice of their staff, so staff 2 files them under voice 6.
    const int32_t voice = place.staff->gStaffNum() * Score::voicesPerStaff;
    Measure* home = score.measureMaster().measureAt(voice, place.measure);
    if (page == nullptr || home == nullptr)
        return nullptr;
    auto lyric = std::make_shared<LMLyric>();
    // The verse first: it sets the syllable's line under the staff.
    lyric->setLyricVerse(0);
    lyric->setLyricFont(score.lyricFont());
    lyric->setQVScore(&score);
    lyric->setImageID(score.nextID());
    lyric->setPageNum(page->pageNumber());
    lyric->setStaffAssoc(place.staff);
    lyric->setMeasureNum(place.measure);
    lyric->setVoiceNum(voice);
    lyric->setBeatPos(place.beat);
    lyric->setx1(x);
    // Heights grow upwards, so subtracting moves below the staff: a bottom of 200 and a point size
    // of 24 put the syllable at 152 when the page gives no line.
    float y = page->lyricPositionOnStaff(place.staff);
    // A system without a lyric line: two point sizes under the staff.
    if (y == 0.0f)
        y = place.staff->bottom() - 2.0f * place.staff->pointSize();
    lyric->sety1(y);
    lyric->setLyricText(text);
    // The syllable is registered twice, in its measure and with the score's lyrics.
    home->addImage(lyric);
    score.addLyric(*lyric);
    networkRedraw(*lyric, score);
    return lyric;
}

// Enters a grace note on the first staff and voice, then hangs the syllable under it. The duration
// is checked here because this path goes straight to networkPlace and skips checkNetworkNote.
std::shared_ptr<LMLyric> Chooser::addLyricNote(float time, float duration, std::string_view text, ScoreView& score)
{
    if (!std::isfinite(duration) || duration < 0.0f) {
        networkLogRefusal("duration " + std::to_string(duration) + " is not a length");
        return nullptr;
    }
    if (networkTextRefused(text))
        return nullptr;
    std::string reason;
    const std::optional<NetworkPlace> place = networkPlace(time, 0, 0, score, &reason);
    if (!place) {
        networkLogRefusal(reason);
        return nullptr;
    }
    NoteData data = networkNoteData(networkLyricKey, networkLyricVelocity, duration, 0, 0, *place);
    m_mouseLoc.x = getXPosFromBeatPosInMeasure(place->beat, place->measure, score);
    auto grace = createGraceNoteFromDataInScore(graceTypeFromDuration(duration), data, score);
    // Without its carrying note the syllable would have nothing to stand under.
    if (grace == nullptr) {
        networkLogRefusal("no note of " + std::to_string(duration) + " quarters carries the syllable");
        return nullptr;
    }
    grace->setRelDuration(1.0f);
    grace->setBeatPos(place->beat);
    insertNewGraceNote(grace, score);
    networkRedraw(*grace, score);
    // Takes x from the inserted note rather than from the beat, so the syllable lines up with
    // where the note actually stands.
    return networkLyric(*place, grace->x1(), text, score);
}

// Unlike addLyricNote, this enters no note, works on any staff and takes its x from the beat
// position alone.
std::shared_ptr<LMLyric> Chooser::addExternalText(float time, int32_t staff, std::string_view text, ScoreView& score)
{
    if (networkTextRefused(text))
        return nullptr;
    std::string reason;
    const std::optional<NetworkPlace> place = networkPlace(time, staff, 0, score, &reason);
    if (!place) {
        networkLogRefusal(reason);
        return nullptr;
    }
    return networkLyric(*place, getXPosFromBeatPosInMeasure(place->beat, place->measure, score), text, score);
}

}  // namespace tessarel
