// The adders the performance builder calls beyond plain notes: ornaments,
// glissandi, dynamics, the voice's channel events and the end.
#include "document/playback/Player.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <vector>

#include "document/score/ScoreView.h"
#include "document/playback/StaffRouting.h"
#include "model/core/Utilities.h"
#include "model/beams/LMTremoloBeam.h"
#include "model/notes/LMChord.h"
#include "model/notes/LMNote.h"
#include "model/staves/LMStaff.h"
#include "playback/RBPart.h"

namespace tessarel {

namespace {

// Prefers the staff the note is attached to and falls back on the one its voice number implies.
// Results outside 0 to 79 become staff 0, so callers can use the number without checking it.
int32_t playerEventsStaffOf(const LMNote& note, int32_t voice)
{
    int32_t staff = note.staffAssoc() != nullptr ? note.staffAssoc()->gStaffNum() : voice / ScoreView::voicesPerStaff;
    return staff >= 80 || staff < 0 ? 0 : staff;
}

}  // namespace

// Adds a note-on and a note-off with the same key, tag, channel and staff; the note-off has
// velocity 0. Keys may be plain (0 to 127) or packed with the whole key in the high byte. The
// largest packed key, 127 * 256 + 255 = 32767, still fits the 16-bit fields.
void Player::playNoteForIn(
    int32_t keyNum, int32_t channel, int32_t velocity, int32_t staff, float time, float duration, RBPart& part)
{
    const auto add = [&](int32_t type, double at, int32_t loud) {
        auto event = std::make_shared<RBNote>(at);
        event->setNoteType(type);
        event->setNoteTag(static_cast<int16_t>(keyNum));
        event->setKeyNum(static_cast<int16_t>(keyNum));
        event->setVelocity(static_cast<int16_t>(loud));
        event->setMidiChan(static_cast<int16_t>(channel));
        event->setStaffID(static_cast<int16_t>(staff));
        part.addNote(std::move(event));
    };
    add(RBNote::noteOnType, static_cast<double>(time), velocity);
    add(RBNote::noteOffType, static_cast<double>(time) + static_cast<double>(duration), 0);
}

// Plays an ornament as a run of equal steps through a short key list, until the duration is used
// up or the list ends, in which case the last key holds for the rest.
void Player::addOrnamentAtInVoiceInScoreTempo(const LMNote& note, int32_t transposition, int32_t velocity, float duration, float time,
    int32_t voice, const ScoreView& score, float tempo)
{
    RBPart* part = partOfVoice(voice);
    if (part == nullptr || !(duration > 0.0f))
        return;
    const int32_t staff = playerEventsStaffOf(note, voice);
    const int32_t channel = StaffRouting::channelOnStaff(score, staff);
    const int32_t device = StaffRouting::outputDeviceOnStaff(score, staff);
    if (device < 0 || device > 13)
        return;
    // Position 0 the note's own key, then the ornament's; 0 ends the list and
    // -1 starts it again.
    std::array<int32_t, 8> list {};
    // Only five of the eight entries are filled. The others stay 0, so a list that uses all five
    // still meets an end mark at position 5.
    note.calculateOrnament(std::span<int32_t, 5>(list.data(), 5));
    if (list[0] == -1)
        return;
    // Long notes take a step that grows with the tempo, 0.0625 at 60 and 0.125 at 120, which keeps
    // the trill's speed the same by the clock. Notes under a quarter beat are split in three.
    float step = duration >= 0.25f ? tempo / 60.0f * 0.0625f : duration / 3.0f;
    // Tremolo strokes override that step: a base duration of 1 with three strokes gives 0.125.
    if (const int32_t strokes = note.tremolo(); strokes >= 1 && strokes <= 4)
        step = getBaseDuration(note.routineCode()) * std::array {0.5f, 0.25f, 0.125f, 0.0625f}[static_cast<std::size_t>(strokes - 1)];
    // With a step of 0 the remaining time would never shrink, and a list that restarts would loop
    // for ever.
    if (!(step > 0.0f))
        return;
    const int32_t shift = note.transInterval() + transposition;
    const auto shifted = [&](int32_t key) {
        // Packed keys are shifted by 256 per semitone so that the low byte is kept: 15488 (key 60,
        // low byte 128) moved up by 2 becomes 16000 (key 62, low byte 128). Device 0 gets a plain
        // addition.
        if (device == 0 || key < 128)
            return key + shift;
        return key + 256 * shift;
    };
    const auto playable = [&](int32_t key) {
        // Keys that leave the MIDI range make no event.
        const int32_t whole = key < 128 ? key : key >> 8;
        return whole >= 0 && whole <= 127;
    };
    const auto play = [&](int32_t key, float at, float length) {
        // A key that cannot be played is skipped but its time still passes, so the following keys
        // keep their places.
        if (playable(shifted(key)))
            playNoteForIn(shifted(key), channel, velocity, staff, at, length, *part);
    };
    float remaining = duration;
    int32_t current = list[0];
    std::size_t index = 1;
    bool restarted = list[1] == -1;
    int32_t next = restarted ? list[0] : list[1];
    // The loop looks one key ahead so that it knows which key is the last. The list 60, 62, -1
    // with duration 0.5 and step 0.125 gives 60, 62, 60, 62.
    while (next != 0) {
        play(current, time, step);
        // After a restart the current key is list[0], so reading goes on from position 1.
        index = restarted ? 1 : index + 1;
        if (index > 5)
            return;
        remaining -= step;
        if (remaining <= 0.0f)
            return;
        time += step;
        current = next;
        restarted = list[index] == -1;
        next = restarted ? list[0] : list[index];
    }
    // The list 60, 62, 60, 0 with duration 1 and step 0.125 plays two short keys and then holds 60
    // for 0.75. On device 0 the closing key sounds only when more than one step is left.
    if (device != 0 || remaining > step)
        play(current, time, remaining);
}

// Plays a tremolo between two notes or chords by sounding each side in turn. The object that ends
// the tremolo beam adds nothing, because the one that starts it plays both sides.
void Player::addChordOrnamentAtInVoiceInScore(const LMNote& object, int32_t transposition, float duration, float time,
    int32_t voice, const ScoreView& score, const std::function<int32_t(const LMNote&)>& velocityOf)
{
    RBPart* part = partOfVoice(voice);
    if (part == nullptr || object.endsTremoloBeam())
        return;
    // Finds the chord either in the object itself or through its chord link; without one the note
    // is its own only member.
    const auto members = [](const LMNote& side) {
        std::vector<const LMNote*> notes;
        const auto* chord = dynamic_cast<const LMChord*>(&side);
        if (chord == nullptr && side.chord() != nullptr)
            chord = dynamic_cast<const LMChord*>(side.chord());
        if (chord != nullptr && isAChord(chord->routineCode())) {
            for (const std::shared_ptr<LMNote>& member : chord->noteList())
                if (member != nullptr)
                    notes.push_back(member.get());
        } else {
            notes.push_back(&side);
        }
        return notes;
    };
    const auto* firstChord = dynamic_cast<const LMChord*>(&object);
    const std::vector<const LMNote*> first =
        firstChord != nullptr && isAChord(object.routineCode()) ? members(object) : std::vector<const LMNote*> {&object};
    // With no partner this side stays empty, and its steps are silent.
    const std::vector<const LMNote*> second =
        object.tremoloBeamTo() != nullptr ? members(*object.tremoloBeamTo()) : std::vector<const LMNote*> {};
    const LMNote& valued = firstChord != nullptr && firstChord->mainNote() != nullptr ? *firstChord->mainNote() : object;
    const int32_t beams = object.tremoloBeam() != nullptr ? object.tremoloBeam()->numBeams() : 0;
    // Three beams over a base duration of 1 give a step of 0.125, which is also the step when
    // there is no usable beam count.
    const float step = beams >= 1 && beams <= 4
        ? getBaseDuration(valued.routineCode()) * std::array {0.5f, 0.25f, 0.125f, 0.0625f}[static_cast<std::size_t>(beams - 1)]
        : 0.125f;
    const int32_t staff = playerEventsStaffOf(object, voice);
    const int32_t channel = StaffRouting::channelOnStaff(score, staff);
    const int32_t device = StaffRouting::outputDeviceOnStaff(score, staff);
    if (device < 0 || device > 13 || !(step > 0.0f))
        return;
    const auto keyOf = [&](const LMNote& member) {
        const int32_t key = transposition + member.transInterval() + member.keyNote();
        // The adjusted pitch may come back packed, which is why the range check below looks at the
        // high byte of keys from 128 up.
        return device != 0 && member.accidental() > 3 ? member.calcAdjustedPitch(key) : key;
    };
    const auto playSide = [&](const std::vector<const LMNote*>& side, float at) {
        for (const LMNote* member : side) {
            const int32_t key = keyOf(*member);
            const int32_t whole = key < 128 ? key : key >> 8;
            if (member->isMuted() || whole < 0 || whole > 127)
                continue;
            // An empty velocityOf falls back on the member's own velocity.
            playNoteForIn(key, channel, velocityOf ? velocityOf(*member) : member->velocity(), staff, at, step, *part);
        }
    };
    // The steps are counted, so that a long tremolo does not drift by rounding.
    const auto pairs = static_cast<int32_t>(std::ceil(duration / (2.0f * step)));
    // The pair count is rounded up, so the last pair may run past the end: duration 0.9 with step
    // 0.125 gives four pairs, ending at 1.0. The cap bounds the events a tiny step can create.
    for (int32_t pair = 0; pair < pairs && pair < 100000; ++pair) {
        const float at = time + static_cast<float>(pair) * 2.0f * step;
        playSide(first, at);
        playSide(second, at + step);
    }
}

// Renders the glissando as pitch bend on the sounding note: it sets the channel's bend range to
// the interval, ramps the bend from the centre to one extreme, then restores the centre. A time of
// 0 or less adds nothing.
void Player::sendGlissandoInVoiceAtTimeInScore(
    int32_t startKey, int32_t endKey, float duration, int32_t voice, float time, const ScoreView& score)
{
    RBPart* part = partOfVoice(voice);
    if (part == nullptr || !(time > 0.0f))
        return;
    const int32_t staff = std::clamp(voice / ScoreView::voicesPerStaff, 0, 79);
    const int32_t device = StaffRouting::outputDeviceOnStaff(score, staff);
    const int32_t channel = device == 0 ? StaffRouting::getChannelOfGStaff(score, staff)
                                        : StaffRouting::channelOnStaff(score, staff);
    const auto add = [&](int32_t type, double at, int32_t value1, int32_t value2) {
        auto event = std::make_shared<RBNote>(at);
        event->setNoteType(type);
        event->setValue1(static_cast<int16_t>(value1));
        event->setValue2(static_cast<int16_t>(value2));
        event->setMidiChan(static_cast<int16_t>(channel));
        event->setStaffID(static_cast<int16_t>(staff));
        part->addNote(std::move(event));
    };
    const double start = time;
    // Controllers 101 and 100 select the bend range parameter, and 6 and 38 then set it in
    // semitones and cents, so the selection has to come first. From key 60 to 67 the range becomes
    // 7.
    add(RBNote::controllerType, start, 101, 0);
    add(RBNote::controllerType, start, 100, 0);
    add(RBNote::controllerType, start, 6, std::min(std::abs(endKey - startKey), 127));
    add(RBNote::controllerType, start, 38, 0);
    const double target = endKey > startKey ? 16383.0 : 0.0;
    // Steps counted, not summed, so that no rounding adds or drops one.
    for (int32_t step = 0;; ++step) {
        const double w = 0.05 * step;
        if (!(w < static_cast<double>(duration)))
            break;
        // A duration of 1 gives 20 bends; rising, the one at 0.5 is 12287. A duration of 0 ends
        // the loop before this division.
        const double bend = w / static_cast<double>(duration) * (target - 8192.0) + 8192.0;
        add(RBNote::pitchBendType, start + w, std::clamp(static_cast<int32_t>(bend), 0, 16383), 0);
    }
    // The reset comes slightly after the end. Setting 100 and 101 to 127 deselects the parameter,
    // so later data entry cannot change the bend range.
    const double end = start + static_cast<double>(duration) + 0.03125;
    add(RBNote::pitchBendType, end, 8192, 0);
    add(RBNote::controllerType, end, 100, 127);
    add(RBNote::controllerType, end, 101, 127);
}

void Player::addDynamicAtInVoiceInScore(int32_t staff, float value, float time, int32_t voice, const ScoreView& score)
{
    RBPart* part = partOfVoice(voice);
    if (part == nullptr)
        return;
    const int32_t used = staff >= 80 || staff < 0 ? 0 : staff;
    auto event = std::make_shared<RBNote>(static_cast<double>(time));
    event->setNoteType(RBNote::controllerType);
    // Controller 7 is the channel volume, so the dynamic affects everything on the channel, not
    // single notes.
    event->setValue1(7);
    event->setValue2(static_cast<int16_t>(std::clamp(static_cast<int32_t>(value), 0, 127)));
    event->setMidiChan(static_cast<int16_t>(StaffRouting::channelOnStaff(score, used)));
    event->setStaffID(static_cast<int16_t>(used));
    part->addNote(std::move(event));
}

void Player::addVoiceEvents(const std::vector<PerformanceVoice::Event>& events, int32_t voice)
{
    RBPart* part = partOfVoice(voice);
    if (part == nullptr)
        return;
    // A refused voice loses only its program and bank changes; its other events still go through.
    const bool refused = programChangeRefused(voice);
    for (const PerformanceVoice::Event& source : events) {
        if (refused
            && (source.type == PerformanceVoice::programChangeType || source.type == PerformanceVoice::bankChangeType))
            continue;
        auto event = std::make_shared<RBNote>(source.time);
        event->setNoteType(source.type);
        event->setMidiChan(static_cast<int16_t>(source.channel));
        event->setStaffID(static_cast<int16_t>(source.staff));
        event->setValue1(static_cast<int16_t>(source.value1));
        event->setValue2(static_cast<int16_t>(source.value2));
        event->setKeyNum(static_cast<int16_t>(source.key));
        event->setNoteTag(static_cast<int16_t>(source.key));
        event->setVelocity(static_cast<int16_t>(source.velocity));
        if (!source.message.empty())
            event->setMessage(source.message);
        part->addNote(std::move(event));
    }
}

// Adds a centred pitch bend one beat after time, so that the part of voice 0 has an event beyond
// the end of the music without sounding a note.
void Player::addLastMessageAt(float time)
{
    RBPart* part = partOfVoice(0);
    if (part == nullptr)
        return;
    auto event = std::make_shared<RBNote>(static_cast<double>(time) + 1.0);
    event->setNoteType(RBNote::pitchBendType);
    event->setValue1(8192);
    event->setMidiChan(1);
    part->addNote(std::move(event));
}

}  // namespace tessarel
