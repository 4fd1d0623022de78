/*
 * Turns a score into timed events in a Player, for a whole performance from a start measure or for
 * a selection of notes. The full build fixes the tempo, the unrolled order and each measure's
 * beats, then takes every playing voice along that order, where the routine code of each image
 * picks the player call. Each voice's walk records its latest event and measure, which set the
 * closing time and the reach of the tempo walk. Dynamics are worked out before the voices, since a
 * later start takes its opening volume from them, but sent after. Both builds initialize the
 * player before adding events and sort it last.
 */
#include "document/playback/PerformanceBuilder.h"

#include "document/playback/TrackDrawer.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "document/score/ScoreView.h"
#include "document/playback/DisplayScheduling.h"
#include "document/playback/Player.h"
#include "document/playback/PlayerBPFSink.h"
#include "document/playback/StaffRouting.h"
#include "document/playback/TrackDrawer.h"
#include "model/core/ArchiveContext.h"
#include "model/core/LMImage.h"
#include "model/core/Utilities.h"
#include "model/lines/LMGraphics.h"
#include "model/graphics/LMImportSound.h"
#include "model/lines/LMImportBPF.h"
#include "model/measures/Measure.h"
#include "model/measures/MeasureInfo.h"
#include "model/measures/MeasureMaster.h"
#include "model/notes/LMAncient.h"
#include "model/notes/LMChord.h"
#include "model/notes/LMCypher.h"
#include "model/notes/LMLute.h"
#include "model/notes/LMNote.h"
#include "model/notes/LMTab.h"
#include "model/notes/NoteEventSink.h"
#include "model/signs/LMArticulation.h"
#include "model/signs/LMControllerData.h"
#include "model/text/LMText.h"
#include "platform/RoutineCodes.h"
#include "playback/PerformanceMap.h"
#include "playback/PerformanceVoice.h"

namespace tessarel {

namespace {

// The tempo walk's events into the player: tempi into part 0. Note-value
// changes are display events, which the display scheduler takes.
class BuilderTempoSink : public TempoEventSink {
public:
    explicit BuilderTempoSink(Player& player) : m_player(player) {}
    void addTempoChangeAt(float tempo, float time) override { m_player.addTempoChangeAt(tempo, time); }
    void addTempoNoteChangeAt(int32_t, float) override {}

private:
    Player& m_player;
};

// Numbered and early-notation notes make their own events; they reach the
// player with the score being performed, and tell whether any was made.
class BuilderNoteSink : public NoteEventSink {
public:
    BuilderNoteSink(Player& player, const ScoreView& score) : m_player(player), m_score(score) {}
    void addANoteAtInVoice(
        const LMImage& note, int32_t key, int32_t velocity, float duration, float time, int32_t voice) override
    {
        m_player.addANoteAtInVoiceInScore(note, key, velocity, duration, time, voice, m_score);
        m_made = true;
    }
    bool made() const { return m_made; }

private:
    Player& m_player;
    const ScoreView& m_score;
    bool m_made = false;
};

// The events of a numbered or early-notation note; false when it made none.
bool builderSpecialNote(const LMImage& image, Player& player, const ScoreView& score, int32_t transposition,
    float start, float scale, int32_t voice)
{
    // A fresh sink for each note keeps made() about this note alone. The note is given a measure
    // start and a scale rather than its own time, so a caller that knows only the time passes the
    // time less the beat with scale 1: beat 2 sounding at 6 gets a start of 4.
    BuilderNoteSink sink(player, score);
    if (const auto* cypher = dynamic_cast<const LMCypher*>(&image))
        cypher->addNotes(sink, transposition, start, scale, voice);
    else if (const auto* ancient = dynamic_cast<const LMAncient*>(&image))
        ancient->addNotes(sink, transposition, start, scale, voice);
    return sink.made();
}

bool builderIsSpecialNote(int32_t code)
{
    return code == RoutineCode::Cypher || code == RoutineCode::SecondCypher;
}

// Used twice in the voice walk: to send an image through the mark events, and to decide whether
// its time may move the end of the performance. ClosedFreeGraphic is left out here because it
// shares the first but not the second.
bool builderIsMark(int32_t code)
{
    switch (code) {
    case RoutineCode::PedalMark:
    case RoutineCode::ControllerMark:
    case RoutineCode::ProgramChange:
    case RoutineCode::BankChange:
    case RoutineCode::KeySwitch: return true;
    default: return false;
    }
}

// The channel a voice's channel events go out on: the MIDI port's bank and
// channel, else the staff's channel.
int32_t builderEventChannel(const ScoreView& score, int32_t staff)
{
    // The staff has to be within 0 to maxStaves - 1; both callers clamp it before asking.
    return StaffRouting::outputDeviceOnStaff(score, staff) == 0 ? StaffRouting::getChannelOfGStaff(score, staff)
                                                                : StaffRouting::channelOnStaff(score, staff);
}

// One voice's pass over its images. It holds references to the build's options and tempo frame, so
// it must not outlive the call that made it. Both builds fill the members by position in braces,
// up to the transposition, so reordering them would silently change what each value means.
struct BuilderVoiceWalk {
    ScoreView& score;
    Player& player;
    const PerformanceBuilder::Options& options;
    const TempoFrame& frame;
    int32_t voice = 0;
    int32_t transposition = 0;
    float lastTime = 0.0f;
    int32_t lastMeasure = 0;
    // Where the performance starts in the score (beats) and the delay before it.
    float playbackStart = 0.0f;
    float delay = 0.0f;

    void made(float time, int32_t measure)
    {
        // Maxima are needed because a repeat leads back to earlier measures: after measures 8 and
        // then 3, the last measure stays 8 while the time goes on growing. The times are event
        // starts, not ends; the closing time adds its own margin.
        lastTime = std::max(lastTime, time);
        lastMeasure = std::max(lastMeasure, measure);
    }

    void note(const LMNote& note, float time, int32_t measure, float beatPos)
    {
        const bool ornament = note.hasPlayableOrnament();
        const float duration = note.midiDuration(ornament);
        // Written as a negated comparison, the test also turns away a duration that is not a
        // number. A note dropped here does not reach made(), so silent notes at the end do not
        // lengthen the performance.
        if (!(duration > 0.0f) || note.isMuted())
            return;
        const int32_t velocity = PerformanceBuilder::getVelocity(note, options);
        if (ornament) {
            // The tempo map is asked with the measure and the beat inside it, not with the
            // performance time, so a repeated measure gives the same tempo each time round.
            const float tempo = score.tempoMap().getTempoAt(measure, beatPos, score.tempoMap().isOn(), frame);
            player.addOrnamentAtInVoiceInScoreTempo(note, transposition, velocity, duration, time, voice, score, tempo);
        } else {
            // The plain call takes the finished key: key 60 with a staff transposition of -2 and a
            // note interval of 12 sounds as 70. The ornament call above takes the transposition
            // apart from the note.
            player.addANoteAtInVoiceInScore(
                note, note.keyNote() + transposition + note.transInterval(), velocity, duration, time, voice, score);
        }
        made(time, measure);
        // The glissando is added on top of the note already sent and gets that note's duration. It
        // needs a linked target note, whose key it reads.
        if (note.startsGliss() && options.performGlissando && note.glissTo() != nullptr)
            player.sendGlissandoInVoiceAtTimeInScore(note.keyNote(), note.glissTo()->keyNote(), duration, voice, time, score);
    }

    void object(const LMImage& image, int32_t measure, float start, float beatMultiplier)
    {
        const int32_t code = image.routineCode();
        // Beats inside a measure are scaled by its multiplier before the measure's start is added:
        // beat 2 at a multiplier of 0.5 in a measure starting at 12 falls at 13. The tempo lookups
        // below use the unscaled beat.
        const float time = image.beatPos() * beatMultiplier + start;
        // This test has to come first: a tremolo beam also passes the note tests, so further down
        // it would be sent as ordinary notes.
        if (const auto* tremolo = dynamic_cast<const LMNote*>(&image);
            tremolo != nullptr && isAnyNote(code) && tremolo->isPlayableTremoloBeam()) {
            const float duration = tremolo->midiDuration(false);
            if (duration > 0.0f) {
                // The velocity goes over as a function of the member note, so the chord's notes
                // follow the same articulation and downbeat rules as notes sent singly.
                player.addChordOrnamentAtInVoiceInScore(*tremolo, transposition, duration, time, voice, score,
                    [this](const LMNote& member) { return PerformanceBuilder::getVelocity(member, options); });
                made(time, measure);
            }
        } else if (isAChord(code)) {
            // Members sound at the chord's time and use the chord's beat for the tempo lookup.
            // Duration and mute are checked for each member, so one muted note leaves the others
            // sounding.
            if (const auto* chord = dynamic_cast<const LMChord*>(&image))
                for (const std::shared_ptr<LMNote>& member : chord->noteList())
                    note(*member, time, measure, image.beatPos());
        } else if (isAnyNote(code)) {
            if (const auto* plain = dynamic_cast<const LMNote*>(&image))
                note(*plain, time, measure, image.beatPos());
        } else if (builderIsSpecialNote(code)) {
            if (builderSpecialNote(image, player, score, transposition, start, beatMultiplier, voice))
                made(time, measure);
        } else if (code == RoutineCode::LuteChar || code == RoutineCode::SecondLuteChar) {
            if (const auto* lute = dynamic_cast<const LMLute*>(&image)) {
                // A SecondLuteChar plays whatever its lute type, a LuteChar only with type 2; both
                // need a positive duration. The velocity is a flat 64, outside the rules of
                // getVelocity.
                if ((code == RoutineCode::SecondLuteChar || lute->luteType() == 2) && lute->midiDuration() > 0.0f) {
                    player.addANoteAtInVoiceInScore(
                        *lute, transposition + lute->lutePitch(), 64, lute->midiDuration(), time, voice, score);
                    made(time, measure);
                }
            } else if (const auto* tab = dynamic_cast<const LMTab*>(&image); tab != nullptr && tab->midiDuration() > 0.0f) {
                // An image that is an LMTab and not an LMLute plays on a positive duration alone,
                // with no test of a lute type.
                player.addANoteAtInVoiceInScore(
                    *tab, transposition + tab->lutePitch(), 64, tab->midiDuration(), time, voice, score);
                made(time, measure);
            }
        } else if (code == RoutineCode::LastTextImage) {
            // A Max text's messages go out on the staff's network channel.
            if (const auto* text = dynamic_cast<const LMText*>(&image)) {
                const int32_t staff = std::clamp(voice / ScoreView::voicesPerStaff, 0, ScoreView::maxStaves - 1);
                // The events are collected in a PerformanceVoice of their own first, so a text
                // that yields none adds nothing to the player and does not move the end.
                PerformanceVoice events;
                events.setShouldPlayMax(options.shouldPlayMax);
                events.addMaxInVoiceAt(*text, voice, static_cast<double>(time),
                    StaffRouting::outputDeviceOnStaff(score, staff) == 0, StaffRouting::networkChannelOnStaff(score, staff),
                    options.activity);
                if (!events.events().empty()) {
                    player.addVoiceEvents(events.events(), voice);
                    made(time, measure);
                }
            }
        } else if (const auto* sound = code == LMImportSound::soundCode ? dynamic_cast<const LMImportSound*>(&image)
                                                                            : nullptr) {
            // The file starts at the box's beat at its volume; the player
            // skips a file it cannot read.
            if (!sound->lost())
                player.addSoundFile(sound->path(), sound->soundfileVolume() / 100.0f, time, voice, score);
        } else if (code == LMImportBPF::bpfCode) {
            // A function plays while Max messages play; a MIDI file keeps its
            // controller changes.
            const bool exporting = options.activity == Activity::SavingScore;
            const auto* function = dynamic_cast<const LMImportBPF*>(&image);
            if (function == nullptr || !(options.shouldPlayMax || exporting))
                return;
            // The function gets no start time of its own, only the delay, the tempo at its beat
            // and the score beat where the performance begins. It is not reported to made(), so a
            // function running on past the last note does not hold the performance open.
            const float tempo = score.tempoMap().getTempoAt(measure, image.beatPos(), score.tempoMap().isOn(), frame);
            PlayerBPFSink sink(player, exporting);
            function->scheduleBPFInPlaybackinVoiceWithPlayer(voice, delay, tempo, playbackStart, sink);
        } else if (builderIsMark(code) || code == RoutineCode::ClosedFreeGraphic) {
            PerformanceVoice events;
            const int32_t staff = std::clamp(voice / ScoreView::voicesPerStaff, 0, ScoreView::maxStaves - 1);
            // The mark receives the measure's start and multiplier, not the time computed above,
            // which serves only to move the end.
            events.addMarkInVoice(image, voice, static_cast<double>(start), static_cast<double>(beatMultiplier),
                builderEventChannel(score, staff), options.activity);
            if (events.events().empty())
                return;
            player.addVoiceEvents(events.events(), voice);
            // A pedal line's values do not move the end.
            if (builderIsMark(code))
                made(time, measure);
        }
    }
};

}  // namespace

void PerformanceBuilder::addSetupEvents(const ScoreView& score, Player& player, int32_t voice, int32_t start,
    const Options& options, std::optional<float> openingLevel)
{
    const int32_t staff = voice / ScoreView::voicesPerStaff;
    // The channel lookup gets a clamped staff, and the device code falls back to 0 for a staff
    // outside the table, so an odd voice number cannot read past the array.
    const int32_t channel = builderEventChannel(score, std::clamp(staff, 0, ScoreView::maxStaves - 1));
    const int32_t deviceCode = staff >= 0 && staff < ScoreView::maxStaves
        ? score.fields().soundMessageData[static_cast<std::size_t>(staff)] : 0;
    PerformanceVoice events;
    // All of the set-up is stamped 0.0 and not the delay, so with a delay the sound is in place
    // before the first measure begins.
    events.sendBankChangeInVoiceAt(StaffRouting::bankOnAt(score, staff, start), voice, 0.0, channel, options.activity);
    events.sendPatchChangeInVoiceAt(StaffRouting::patchOnAt(score, staff, start), voice, 0.0, channel, options.activity);
    events.sendPanningLocationInVoiceAtTime(StaffRouting::panningPositionAt(score, staff), voice, 0.0, channel);
    // An opening level, when given, takes the place of the staff's own volume lookup and loses its
    // fraction: 63.7 is sent as 63.
    events.sendVolumeSettingInVoiceAtTime(openingLevel ? static_cast<int32_t>(*openingLevel)
                                                       : StaffRouting::volumeOnAtOnDevice(score, staff, start, deviceCode,
                                                             options.playsDynamics, options.dynamicValue),
        voice, 0.0, channel);
    // A later start carries the sound the music before it had set up.
    if (start > 0) {
        // Only the last key switch and the last controller before the start are sent again. A key
        // of 0 or below, a null mark or a controller number of -1 counts as nothing to carry.
        if (const int32_t key = score.findLastKeySwitchBeforeOn(start, voice); key > 0)
            events.sendKeySwitchInVoiceAt(key, voice, 0.0, channel);
        if (const LMControllerData* mark = score.findLastControllerBeforeOn(start, voice);
            mark != nullptr && mark->controllerNum() != -1)
            events.sendControllerValueInVoiceAtTime(mark->patchNumber(), mark->controllerNum(), voice, 0.0, channel);
    }
    player.addVoiceEvents(events.events(), voice);
}

float PerformanceBuilder::tempoOf(const ScoreView& score, const Options& options)
{
    // The panel's tempo wins over the score's, and 120 stands in when neither is above 0, so the
    // result is always positive. A panel tempo of 0 with a score tempo of 96 gives 96.
    const float tempo = options.panelTempo > 0.0f ? options.panelTempo : score.scoreTempo();
    return tempo > 0.0f ? tempo : 120.0f;
}

std::vector<MeasureBeats> PerformanceBuilder::measureBeats(const ScoreView& score)
{
    std::vector<MeasureBeats> measures;
    measures.reserve(score.mInfoList().size());
    // A missing MeasureInfo still gets a default entry, so that an index into the result stays the
    // measure's number.
    for (const std::shared_ptr<MeasureInfo>& info : score.mInfoList())
        measures.push_back(info != nullptr ? MeasureBeats {info->numBeats(), info->beatMultiplier(), info->tempoMultiplier()}
                                           : MeasureBeats {});
    return measures;
}

std::vector<int32_t> PerformanceBuilder::performanceOrder(const ScoreView& score, int32_t start)
{
    PerformanceMap map;
    map.setControl(score.fields().perfControl);
    map.setOn(score.fields().perfMapOn);
    // The order may hold -1 or indices past the last measure. The walks in this builder stop at
    // the first such entry, so code that indexes measures with it needs the same test.
    return map.readPerformanceDataFromWith(start, static_cast<int32_t>(score.mInfoList().size()));
}

bool PerformanceBuilder::voiceHasNotes(const ScoreView& score, int32_t voice)
{
    const auto& voices = score.voices();
    if (voice < 0 || static_cast<std::size_t>(voice) >= voices.size())
        return false;
    // An image of whatever kind counts, not just a note, so a voice holding only pedal marks or
    // texts is still walked and its events sent.
    for (const std::shared_ptr<Measure>& measure : voices[static_cast<std::size_t>(voice)])
        if (measure != nullptr && !measure->noteList().empty())
            return true;
    return false;
}

bool PerformanceBuilder::checkMutesAndSolos(const ScoreView& score, int32_t voice)
{
    const int32_t staff = voice / ScoreView::voicesPerStaff;
    // Mute is tested before solo, so a staff with both stays silent. With no solo anywhere every
    // unmuted staff plays; once one staff is soloed, the others without a solo drop out. All
    // voices of a staff get the same answer.
    if (score.muteIsOnStaff(staff))
        return false;
    if (score.soloIsOnStaff(staff))
        return true;
    for (int32_t other = 0; other < ScoreView::maxStaves; ++other)
        if (score.soloIsOnStaff(other))
            return false;
    return true;
}

int32_t PerformanceBuilder::getVelocity(const LMNote& note, const Options& options)
{
    int32_t velocity = note.velocity();
    // In a chord the articulation and the beat are read from the chord, while the base velocity
    // remains the member's own.
    const LMNote& carrier = note.chord() != nullptr ? *note.chord() : note;
    if (carrier.hasArticulation() && carrier.articulation() != nullptr && carrier.articulation()->routineCode() != 0
        && options.articulationVelocity)
        velocity += options.articulationVelocity(carrier.articulation()->routineCode());
    const float beatPos = note.chord() != nullptr ? note.chord()->beatPos() : note.beatPos();
    // The exact comparison with 0 limits the accent to images on the very start of the measure.
    if (beatPos == 0.0f && options.accentDownbeat)
        velocity += 5;
    // The cap comes after all additions: 118 with the downbeat accent makes 123 and is sent as
    // 120. A note already above 120 comes down as well.
    return std::min(velocity, 120);
}

namespace {

// The dynamics of the playing staves along the order, from the delay on; a
// staff that `opening` names starts at that level.
std::vector<CTStaff> dynamicsAlong(const ScoreView& score, const std::vector<int32_t>& order, float delay,
    const PerformanceBuilder::Options& options, const std::map<int32_t, float>& opening)
{
    std::vector<CTStaff> staves;
    const auto& voices = score.voices();
    const std::vector<MeasureBeats> measures = PerformanceBuilder::measureBeats(score);
    for (int32_t voice = 0; voice < static_cast<int32_t>(voices.size()); ++voice) {
        if (!PerformanceBuilder::checkMutesAndSolos(score, voice))
            continue;
        const int32_t staff = voice / ScoreView::voicesPerStaff;
        const int32_t bit = staff < ScoreView::maxStaves ? score.fields().soundMessageData[static_cast<std::size_t>(staff)] : 0;
        // A staff whose code equals outsidePlayerBit keeps its dynamics whatever the options say;
        // the others have them only when playsDynamics is set.
        if (bit != CTStaff::outsidePlayerBit && !options.playsDynamics)
            continue;
        // Mutes, solos and the device code are all decided by staff, so a staff's first voice is
        // never skipped while its other voices go on. That is what makes back() the current staff,
        // with all its voices adding markers to one CTStaff.
        if (voice % ScoreView::voicesPerStaff == 0 || staves.empty()) {
            staves.emplace_back(staff, options.dynamicValue);
            if (const auto level = opening.find(staff); level != opening.end())
                staves.back().addMarker({CTStaff::Dynamic, level->second, delay});
        }
        CTStaff& markers = staves.back();
        const auto& measuresOfVoice = voices[static_cast<std::size_t>(voice)];
        // Each voice walks the order again from 0. The sum is kept in double and narrowed only
        // when a marker is placed, so rounding does not build up over many measures.
        double start = 0.0;
        for (const int32_t m : order) {
            if (m < 0 || static_cast<std::size_t>(m) >= measures.size())
                break;
            const float beatMultiplier = measures[static_cast<std::size_t>(m)].beatMultiplier;
            // A voice may have fewer measures than the order names, or a null one. It then adds no
            // markers, but the time below still moves on so that later measures stay in place.
            if (static_cast<std::size_t>(m) < measuresOfVoice.size() && measuresOfVoice[static_cast<std::size_t>(m)] != nullptr) {
                for (const std::shared_ptr<LMImage>& image : measuresOfVoice[static_cast<std::size_t>(m)]->noteList()) {
                    if (image == nullptr)
                        continue;
                    const int32_t code = image->routineCode();
                    const float base = static_cast<float>(start) + delay;
                    if (isADynamic(code)) {
                        // A dynamic snaps back to the quarter beat at or before it: 1.9 becomes
                        // 1.75, and with a multiplier of 0.5 and a base of 8 the marker stands at
                        // 8.875.
                        const float quarterBeat = std::floor(image->beatPos() / 0.25f) * 0.25f;
                        markers.addDynamicMarker(code, bit, quarterBeat * beatMultiplier + base);
                    } else if (code == RoutineCode::Hairpin) {
                        const auto* hairpin = dynamic_cast<const LMGraphics*>(image.get());
                        if (hairpin == nullptr)
                            continue;
                        // The sign tells the kind. A crescendo runs forward from its stored
                        // position, so its length is positive; a diminuendo is stored at its end
                        // and its length runs back to where it began.
                        const float length = score.calcDurFromToInScore(
                            hairpin->measureNum(), hairpin->beatPos(), hairpin->measureNum2(), hairpin->beatPos2());
                        // Adding a negative length finds a diminuendo's beginning: one ending at 2
                        // with length -4 began at -2, ahead of a walk from 0, and is skipped. For
                        // a crescendo the test looks at the start itself.
                        const float at = hairpin->beatPos() * beatMultiplier + base;
                        // A diminuendo is kept where it ends; one begun before
                        // the walk's first measure is the caller's to go on with.
                        if (at + std::min(length, 0.0f) < delay - 1e-3f)
                            continue;
                        // A hairpin from or to nothing starts or ends at the softest.
                        if (hairpin->hasNiente() && length > 0.0f)
                            markers.addDynamicMarker(49, bit, at - 0.1f);
                        markers.addCrescMarker(at, length);
                        // The softest marker lies a tenth of a beat past a diminuendo's end, as it
                        // lies a tenth ahead of a crescendo's start, so it does not share a
                        // position with the hairpin's own marker.
                        if (hairpin->hasNiente() && length < 0.0f)
                            markers.addDynamicMarker(49, bit, at + 0.1f);
                    }
                }
            }
            start += static_cast<double>(measures[static_cast<std::size_t>(m)].beats) * static_cast<double>(beatMultiplier);
        }
    }
    return staves;
}

}  // namespace


std::vector<CTStaff> PerformanceBuilder::buildDynamicsFromWithDelay(
    const ScoreView& score, const std::vector<int32_t>& order, float delay, const Options& options)
{
    // An empty order is treated like a start at measure 0, where there is no earlier music to take
    // a level from.
    const int32_t start = order.empty() ? 0 : order.front();
    if (start <= 0)
        return dynamicsAlong(score, order, delay, options, {});
    // Played from a later measure, each staff goes on at the level the music
    // before has brought it to: the dynamic in force there, or as far as a
    // hairpin running into the start has taken it, that hairpin then going
    // the rest of its way. The measures before the start, walked in the
    // score's order ahead of the order, give the levels on one time line.
    const std::vector<MeasureBeats> measures = measureBeats(score);
    // For a start at measure 8 and an order of 8 9 8 9, this becomes 0 to 7 and then 8 9 8 9.
    // Repeats before the start are not unrolled; startBeat is the length of that lead-in and marks
    // the start on the joined time line.
    std::vector<int32_t> whole;
    double startBeat = 0.0;
    for (int32_t m = 0; m < start && static_cast<std::size_t>(m) < measures.size(); ++m) {
        whole.push_back(m);
        startBeat += static_cast<double>(measures[static_cast<std::size_t>(m)].beats) *
            static_cast<double>(measures[static_cast<std::size_t>(m)].beatMultiplier);
    }
    whole.insert(whole.end(), order.begin(), order.end());
    // Marker positions are single floats: a thousandth of a beat tells them apart.
    constexpr double slack = 1e-3;
    // The early placement of each volume step (CTStaff::sendDynamics).
    constexpr double early = 0.05;
    std::map<int32_t, float> opening;
    std::map<int32_t, std::vector<CTStaff::DynamicMarker>> rampRests;
    // This walk uses a delay of 0 so that its times compare directly with startBeat. The real
    // delay is added only to the steps that are carried over.
    for (const CTStaff& staff : dynamicsAlong(score, whole, 0.0f, options, {})) {
        const auto& markers = staff.dynamicMarkers();
        const auto later = std::find_if(markers.begin(), markers.end(), [startBeat](const CTStaff::DynamicMarker& marker) {
            return static_cast<double>(marker.scorePos) >= startBeat - slack;
        });
        // With no marker ahead of the start there is no level to carry, so the staff gets no entry
        // in either map.
        if (later == markers.begin())
            continue;
        // Steps from here on belong to markers inside the order, which the second walk places
        // itself. Without such a marker a running hairpin may go on to its end.
        const double nextMark = later == markers.end() ? std::numeric_limits<double>::infinity()
                                                       : static_cast<double>(later->scorePos);
        std::vector<std::pair<double, float>> steps;
        staff.sendDynamics([&steps](float value, float time) { steps.emplace_back(static_cast<double>(time), value); });
        // The sort is stable, so of several steps at one time the one sent last stays last and its
        // value is the one kept as the opening level.
        std::stable_sort(steps.begin(), steps.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        // Take a start at 32 and the next mark at 40. A step at 31.95 sets the opening level; one
        // at 33.95 is kept as a marker at 33.95 + 0.05 - 32 = 2 plus the delay, the early shift
        // being put back because sending the marker takes it off again. A step at 39.95 belongs to
        // the next mark and is dropped.
        for (const auto& [time, value] : steps) {
            if (time <= startBeat + slack)
                opening[staff.staffID()] = value;
            else if (time < nextMark - early - slack)
                rampRests[staff.staffID()].push_back(
                    {CTStaff::Dynamic, value, static_cast<float>(time + early - startBeat) + delay});
        }
    }
    // The second walk covers the order alone. Hairpins begun before it are left out there, so the
    // steps added below do not double them.
    std::vector<CTStaff> staves = dynamicsAlong(score, order, delay, options, opening);
    // What is left of a hairpin into the start: its steps as levels of their own.
    for (CTStaff& staff : staves)
        if (const auto rest = rampRests.find(staff.staffID()); rest != rampRests.end())
            for (const CTStaff::DynamicMarker& step : rest->second)
                staff.addMarker(step);
    return staves;
}

void PerformanceBuilder::sendDynamicsOnCTStaff(const CTStaff& staff, const ScoreView& score, Player& player)
{
    staff.sendDynamics([&](float value, float time) {
        // A staff's dynamics go into the part of its first voice, whichever of its voices the
        // marks were written in.
        player.addDynamicAtInVoiceInScore(staff.staffID(), value, time, staff.staffID() * ScoreView::voicesPerStaff, score);
    });
}

void PerformanceBuilder::addContimbreDynamics(const std::vector<CTStaff>& contimbreList, const ScoreView& score, Player& player)
{
    for (const CTStaff& staff : contimbreList)
        sendDynamicsOnCTStaff(staff, score, player);
}

PerformanceBuilder::Result PerformanceBuilder::createAllVoicesFromWithDelay(
    ScoreView& score, Player& player, int32_t start, float delay, const Options& options)
{
    Result result;
    // What the track drawer shows is what plays.
    score.trackDrawer().localLoadMidiSettings();
    const float tempo = tempoOf(score, options);
    // Building with a panel tempo changes the score itself, so the tempo stays with it after the
    // performance.
    if (options.panelTempo > 0.0f)
        score.setScoreTempo(tempo);
    const int32_t measureCount = static_cast<int32_t>(score.mInfoList().size());
    // The beats of score before the start, 0 from the beginning. Functions need it to know how
    // much of themselves has already gone by when the performance opens.
    result.jumpTime = start > 0 ? score.calcDurFromToInScore(0, 0.0f, start, 0.0f) : 0.0f;
    player.initializeScore(tempo, std::filesystem::path(score.scoreName()).filename().string());
    // Saving turns the Max output off even when the options ask for Max.
    player.setMaxOutput(options.shouldPlayMax && options.activity != Activity::SavingScore, options.messageProtocol);
    result.order = performanceOrder(score, start);
    const std::vector<MeasureBeats> measures = measureBeats(score);
    const TempoFrame frame {measures, tempo};
    const bool exporting = options.activity == Activity::SavingScore;
    const std::vector<CTStaff> dynamics = buildDynamicsFromWithDelay(score, result.order, delay, options);
    // From a later start, a staff's volume opens at the level its dynamics
    // have reached there, which a hairpin running into the start may have
    // taken past the last mark: the set-up's volume comes after the level
    // sent a step early, and holds until the next step.
    std::map<int32_t, float> openingLevels;
    // Later values overwrite earlier ones, so each staff keeps the last level due by the start.
    // With steps of 60 at 0.05 before the delay and 64 at 0.95 after it, the volume opens at 60.
    if (start > 0)
        for (const CTStaff& staff : dynamics)
            staff.sendDynamics([&](float value, float time) {
                if (time <= delay + 1e-3f)
                    openingLevels[staff.staffID()] = value;
            });
    // Part 0 opens with the tempo (the map's walk sends it when the map is on
    // or the start is later) and carries each meter and key as it changes.
    if (!score.tempoMap().isOn() && start == 0)
        player.addTempoChangeAt(tempo, delay);
    {
        double measureStart = delay;
        for (const int32_t m : result.order) {
            if (m < 0 || m >= measureCount)
                break;
            if (const MeasureInfo* info = score.measureInfo(m))
                player.addTimeSig(static_cast<float>(measureStart), 1, *info);
            measureStart += static_cast<double>(measures[static_cast<std::size_t>(m)].beats)
                * static_cast<double>(measures[static_cast<std::size_t>(m)].beatMultiplier);
        }
    }

    const int32_t voices = static_cast<int32_t>(score.voices().size());
    for (int32_t voice = 0; voice < voices; ++voice) {
        // Silent voices get their part too, so the parts run without a gap up to the metronome's,
        // whose index is the number of voices.
        player.setupVoice(voice, score);
        // Saving ignores the caller's choice of voices but still follows mutes and solos. An empty
        // shouldPlayVoice lets every voice through.
        const bool plays = voiceHasNotes(score, voice) && checkMutesAndSolos(score, voice)
            && (exporting || !options.shouldPlayVoice || options.shouldPlayVoice(voice));
        if (!plays)
            continue;
        const int32_t staff = voice / ScoreView::voicesPerStaff;
        BuilderVoiceWalk walk {score, player, options, frame, voice, StaffRouting::playbackTransAt(score, staff)};
        walk.playbackStart = result.jumpTime;
        walk.delay = delay;
        // Playback sends the set-up with a staff's first voice only; saving sends it for each
        // playing voice, so that each such part carries its own.
        if (voice % ScoreView::voicesPerStaff == 0 || exporting) {
            const auto opening = openingLevels.find(staff);
            addSetupEvents(score, player, voice, start, options,
                opening != openingLevels.end() ? std::optional<float>(opening->second) : std::nullopt);
        }
        const auto& measuresOfVoice = score.voices()[static_cast<std::size_t>(voice)];
        // Every voice starts again from the delay and adds the same measure lengths, which keeps
        // the voices together.
        double measureStart = delay;
        float lastMaxTempo = 0.0f;
        for (std::size_t index = 0; index < result.order.size(); ++index) {
            const int32_t m = result.order[index];
            if (m < 0 || m >= measureCount)
                break;
            const MeasureBeats& beats = measures[static_cast<std::size_t>(m)];
            // Max hears of every tempo the walk meets, from the first voice.
            if (voice == 0 && options.shouldPlayMax) {
                // The tempo is sampled at measure starts and sent only when it differs from the
                // last one. Measures at 120, 120 and 90 give two messages, the first because the
                // comparison starts from 0.
                const float measureTempo = score.tempoMap().getTempoAt(m, 0.0f, score.tempoMap().isOn(), frame);
                if (measureTempo != lastMaxTempo) {
                    player.sendNewTempoChangeInVoice(static_cast<float>(measureStart), measureTempo, 0);
                    lastMaxTempo = measureTempo;
                }
            }
            if (static_cast<std::size_t>(m) < measuresOfVoice.size() && measuresOfVoice[static_cast<std::size_t>(m)] != nullptr)
                for (const std::shared_ptr<LMImage>& image : measuresOfVoice[static_cast<std::size_t>(m)]->noteList())
                    if (image != nullptr)
                        walk.object(*image, m, static_cast<float>(measureStart), beats.beatMultiplier);
            measureStart += static_cast<double>(beats.beats) * static_cast<double>(beats.beatMultiplier);
        }
        // The end has to cover the longest voice, so the walks' results are merged by maximum;
        // voices that were skipped leave it alone.
        result.lastTime = std::max(result.lastTime, walk.lastTime);
        result.lastMeasure = std::max(result.lastMeasure, walk.lastMeasure);
    }

    const TempoMap& map = score.tempoMap();
    float endTempo = tempo;
    // The tempo is read at the last beat of the last sounding measure, beat 3 of a measure of
    // four, so a change late in the piece is counted in the closing time.
    if (map.isOn() && result.lastMeasure < measureCount)
        endTempo = map.getTempoAt(result.lastMeasure,
            static_cast<float>(measures[static_cast<std::size_t>(result.lastMeasure)].beats - 1), true, frame);
    // Two seconds' worth of beats and two beats after the last event starts.
    result.endTime = 2.0f * endTempo / 60.0f + result.lastTime + 2.0f;
    player.addLastMessageAt(result.endTime);
    BuilderTempoSink sink(player);
    // This has to follow the voice loop, which finds the last measure the tempo walk needs to
    // reach.
    score.tempoMap().addModifiedTempoFromWithDelay(start, result.lastMeasure, delay, result.order, frame, sink);
    addContimbreDynamics(dynamics, score, player);
    // The audible metronome plays in a part of its own, one past the last voice.
    if (score.fields().metronomeOn)
        DisplayScheduling::addMetronomeFromWithInVoice(
            player, score, measureCount - 1, result.order, delay, voices, DisplayScheduling::layoutOf(score));
    // Events were added voice by voice, with tempi, dynamics and the metronome after the notes, so
    // the sort must come after all of them.
    player.sortScore();
    return result;
}

bool PerformanceBuilder::playSelectedNotes(
    const std::vector<LMImage*>& list, ScoreView& score, Player& player, const Options& options)
{
    // Sorting a copy leaves the caller's selection in its own order, and nulls are dropped here so
    // that the comparison can read each image.
    std::vector<LMImage*> sorted;
    for (LMImage* image : list)
        if (image != nullptr)
            sorted.push_back(image);
    std::stable_sort(sorted.begin(), sorted.end(), [](const LMImage* a, const LMImage* b) {
        return a->measureNum() != b->measureNum() ? a->measureNum() < b->measureNum() : a->beatPos() < b->beatPos();
    });
    // Only notes and lute signs count. A selection of marks or texts alone returns false before
    // the player is initialized.
    const auto first = std::find_if(sorted.begin(), sorted.end(), [](const LMImage* image) {
        const int32_t code = image->routineCode();
        return isAnyNote(code) || code == RoutineCode::LuteChar || code == RoutineCode::SecondLuteChar
            || builderIsSpecialNote(code);
    });
    // Nothing to play: the performance of the last build stays as it was.
    if (first == sorted.end())
        return false;
    const int32_t firstMeasure = (*first)->measureNum();
    const float tempo = tempoOf(score, options);
    if (options.panelTempo > 0.0f)
        score.setScoreTempo(tempo);
    player.initializeScore(tempo, std::filesystem::path(score.scoreName()).filename().string());
    const std::vector<int32_t> order = performanceOrder(score, firstMeasure);
    const std::vector<MeasureBeats> measures = measureBeats(score);
    const TempoFrame frame {measures, tempo};
    const int32_t voices = static_cast<int32_t>(score.voices().size());
    // Every voice gets its part before any note is added, since the selection may come from
    // several voices.
    for (int32_t voice = 0; voice < voices; ++voice)
        player.setupVoice(voice, score);
    float lastTime = 0.0f;
    int32_t lastMeasure = 0;
    Options plain = options;
    plain.performGlissando = false;
    for (LMImage* image : sorted) {
        const int32_t code = image->routineCode();
        if (!isAnyNote(code) && code != RoutineCode::LuteChar && code != RoutineCode::SecondLuteChar
            && !builderIsSpecialNote(code))
            continue;
        // Time 0 is the start of the first note's measure, not the note itself, so a first note on
        // beat 2 comes in after the beats ahead of it. Times follow the score and not the unrolled
        // order, so each selected note sounds once even inside a repeat.
        const float time = score.calcDurFromToInScore(firstMeasure, 0.0f, image->measureNum(), image->beatPos());
        const int32_t voice = image->voiceNum();
        const int32_t staff = std::clamp(voice / ScoreView::voicesPerStaff, 0, ScoreView::maxStaves - 1);
        // The walk serves here only for its transposition and its record of the latest event; its
        // own handling of images is not run.
        BuilderVoiceWalk walk {score, player, plain, frame, voice, StaffRouting::playbackTransAt(score, staff)};
        // Selected notes play plainly, with their duration taken without ornament and no
        // glissando, but mutes, transposition and velocity rules still hold. Chord members all use
        // the chord's time.
        const auto playOne = [&](const LMNote& note) {
            const float duration = note.midiDuration(false);
            if (!(duration > 0.0f) || note.isMuted())
                return;
            player.addANoteAtInVoiceInScore(note, note.keyNote() + walk.transposition + note.transInterval(),
                getVelocity(note, options), duration, time, voice, score);
            walk.made(time, image->measureNum());
        };
        if (const auto* chord = dynamic_cast<const LMChord*>(image); chord != nullptr && isAChord(code)) {
            for (const std::shared_ptr<LMNote>& member : chord->noteList())
                playOne(*member);
        } else if (const auto* note = dynamic_cast<const LMNote*>(image); note != nullptr && isAnyNote(code)) {
            playOne(*note);
        } else if (builderIsSpecialNote(code)) {
            // The note places itself at its beat from the start of its measure.
            if (builderSpecialNote(*image, player, score, walk.transposition, time - image->beatPos(), 1.0f, voice))
                walk.made(time, image->measureNum());
        } else if (const auto* lute = dynamic_cast<const LMLute*>(image)) {
            if ((code == RoutineCode::SecondLuteChar || lute->luteType() == 2) && lute->midiDuration() > 0.0f) {
                player.addANoteAtInVoiceInScore(
                    *lute, walk.transposition + lute->lutePitch(), 64, lute->midiDuration(), time, voice, score);
                walk.made(time, image->measureNum());
            }
        }
        lastTime = std::max(lastTime, walk.lastTime);
        lastMeasure = std::max(lastMeasure, walk.lastMeasure);
    }
    // The margin follows the base tempo here, whether or not the tempo map is on.
    player.addLastMessageAt(2.0f * tempo / 60.0f + lastTime + 2.0f);
    if (score.tempoMap().isOn()) {
        // With the map on, its walk supplies the tempi from the first selected measure to the last
        // one that sounded; otherwise a single tempo at 0 serves the whole selection.
        BuilderTempoSink sink(player);
        score.tempoMap().addModifiedTempoFromWithDelay(firstMeasure, lastMeasure, 0.0f, order, frame, sink);
    } else {
        player.addTempoChangeAt(tempo, 0.0f);
    }
    player.sortScore();
    return true;
}

}  // namespace tessarel
