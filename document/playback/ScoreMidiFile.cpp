#include "document/playback/ScoreMidiFile.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <iterator>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <tuple>
#include <utility>
#include <vector>

#include "devices/DLSController.h"
#include "document/score/ScoreView.h"
#include "document/playback/StaffRouting.h"
#include "document/playback/PerformanceBuilder.h"
#include "document/playback/Player.h"
#include "model/core/ArchiveContext.h"
#include "model/measures/MeasureInfo.h"
#include "settings/Preferences.h"
#include "playback/CTStaff.h"
#include "playback/RBMidiFileWriter.h"
#include "playback/RBNote.h"
#include "playback/RBOpenFileStreamForWriting.h"
#include "playback/RBPart.h"
#include "playback/RBScore.h"

namespace tessarel {

namespace {

constexpr int32_t percussionChannel = 10;
constexpr int32_t percussionClef = 17;
constexpr int32_t otherPercussionClef = 328;

bool isPercussionStaff(const ScoreView& score, int32_t staff)
{
    const MeasureInfo* info = score.measureInfo(0);
    const int32_t clef = info != nullptr ? info->clefOnAt(staff, 0.0f) : 0;
    return clef == percussionClef || clef == otherPercussionClef;
}

// Channel 10 is General MIDI's drum kit. A pitched staff lands there only by
// the new score's count of one channel a staff (its tenth, twenty-sixth, ...
// staff); such a staff moves to a channel no staff of the performance uses.
// A staff routed to channel 10 any other way keeps it.
void movePitchedStavesOffDrums(const ScoreView& score, RBScore& performance)
{
    std::array<bool, 17> used {};
    std::vector<RBPart*> moving;
    for (const std::shared_ptr<RBPart>& part : performance.parts()) {
        const std::shared_ptr<RBNote>& info = part->infoNote();
        if (info == nullptr || part->isEmpty())
            continue;
        const int32_t staff = info->staffID();
        if (staff < 0 || staff >= ScoreView::maxStaves)
            continue;
        const int32_t channel = StaffRouting::channelOnStaff(score, staff);
        used[static_cast<std::size_t>(std::clamp(channel, 0, 16))] = true;
        if (channel == percussionChannel && staff % 16 == percussionChannel - 1 && !isPercussionStaff(score, staff))
            moving.push_back(part.get());
    }
    int32_t free = 0;
    for (int32_t channel = 1; channel <= 16 && free == 0; ++channel)
        if (channel != percussionChannel && !used[static_cast<std::size_t>(channel)])
            free = channel;
    if (free == 0 || moving.empty())
        return;
    // Only the channel within the bank changes; a bank-coded channel keeps its bank.
    const auto moved = [free](int32_t channel) {
        return channel >= 1 && (channel - 1) % 16 == percussionChannel - 1 ? channel - percussionChannel + free : channel;
    };
    for (RBPart* part : moving) {
        part->infoNote()->setMidiChan(static_cast<int16_t>(moved(part->infoNote()->midiChan())));
        for (const std::shared_ptr<RBNote>& event : part->notes())
            event->setMidiChan(static_cast<int16_t>(moved(event->midiChan())));
    }
}

// Events added to a part, in time order, join its events: each before the
// part's events of its time and after those before it.
void mergeInTime(RBPart& part, const RBPart::NoteList& added)
{
    if (added.empty())
        return;
    const auto& events = part.notes();
    RBPart::NoteList merged;
    merged.reserve(events.size() + added.size());
    std::size_t next = 0;
    for (const std::shared_ptr<RBNote>& event : events) {
        while (next < added.size() && added[next]->timeTag() <= event->timeTag())
            merged.push_back(added[next++]);
        merged.push_back(event);
    }
    while (next < added.size())
        merged.push_back(added[next++]);
    part.setNotes(std::move(merged));
}

// A key of one channel sounds once at a time: a receiver keeps no count of
// strikes, so where two voices hold one key together the first note-off
// would end the other note too. A note striking a key its channel already
// sounds (a unison of two voices, or a second voice striking a held key)
// plays on a spare channel, one no part uses, which repeats every program,
// bank, controller and bend of its own channel: each note keeps its onset
// and its length, and no note-off cuts another short. The drum channel keeps
// its notes (another channel would play them on another instrument), and
// where no channel is spare the notes stay for separateUnisons below.
void unisonsOnSpareChannels(RBScore& performance)
{
    constexpr int32_t drums = percussionChannel - 1;
    struct Struck {
        std::size_t part;
        std::size_t on;
        std::size_t off;
        int64_t start;
        int64_t end;
    };
    const auto& parts = performance.parts();
    std::array<bool, 16> used {};
    // Per channel, its notes: each note-on with the next note-off of its key
    // in its part.
    std::array<std::vector<Struck>, 16> notes;
    for (std::size_t p = 0; p < parts.size(); ++p) {
        const int32_t fallback = RBMidiFileWriter::defaultChannelOf(*parts[p]);
        const auto& events = parts[p]->notes();
        std::map<std::pair<int32_t, int32_t>, std::vector<std::size_t>> open;
        for (std::size_t k = 0; k < events.size(); ++k) {
            const RBNote& event = *events[k];
            const int32_t channel = RBMidiFileWriter::channelIndexOf(event.midiChan(), fallback);
            const int32_t type = event.noteType();
            if (type == RBNote::noteOnType || type == RBNote::noteOffType || type == RBNote::programChangeType ||
                type == RBNote::controllerType || type == RBNote::pitchBendType || type == RBNote::bankChangeType)
                used[static_cast<std::size_t>(channel)] = true;
            auto& waiting = open[{channel, event.keyNum()}];
            if (type == RBNote::noteOnType) {
                waiting.push_back(k);
            } else if (type == RBNote::noteOffType && !waiting.empty()) {
                const std::size_t on = waiting.front();
                waiting.erase(waiting.begin());
                notes[static_cast<std::size_t>(channel)].push_back({p, on, k,
                    RBMidiFileWriter::quantaOf(events[on]->timeTag()), RBMidiFileWriter::quantaOf(event.timeTag())});
            }
        }
    }
    std::vector<int32_t> spares;
    for (int32_t channel = 0; channel < 16; ++channel)
        if (!used[static_cast<std::size_t>(channel)] && channel != drums)
            spares.push_back(channel);
    std::reverse(spares.begin(), spares.end());
    // Per channel the spare channels it took, and events to add per part.
    std::array<std::vector<int32_t>, 16> lanesOf;
    std::vector<RBPart::NoteList> added(parts.size());
    for (int32_t channel = 0; channel < 16; ++channel) {
        auto& struck = notes[static_cast<std::size_t>(channel)];
        if (channel == drums || struck.size() < 2)
            continue;
        std::stable_sort(struck.begin(), struck.end(), [](const Struck& a, const Struck& b) { return a.start < b.start; });
        std::vector<int32_t>& lanes = lanesOf[static_cast<std::size_t>(channel)];
        // Per lane (0 the channel itself) and key, the quanta its note ends at.
        std::map<std::pair<std::size_t, int32_t>, int64_t> busy;
        for (const Struck& note : struck) {
            const int32_t key = parts[note.part]->notes()[note.on]->keyNum();
            std::size_t lane = 0;
            while (lane <= lanes.size()) {
                const auto at = busy.find({lane, key});
                if (at == busy.end() || at->second <= note.start)
                    break;
                ++lane;
            }
            if (lane > lanes.size()) {
                if (spares.empty())
                    continue;
                lanes.push_back(spares.back());
                spares.pop_back();
            }
            busy[{lane, key}] = note.end;
            if (lane == 0)
                continue;
            const auto moved = static_cast<int16_t>(lanes[lane - 1] + 1);
            parts[note.part]->notes()[note.on]->setMidiChan(moved);
            parts[note.part]->notes()[note.off]->setMidiChan(moved);
        }
    }
    // A spare channel sounds as its channel does: the channel's set-up and
    // controller events again, on the spare channel, in the same parts.
    bool changed = false;
    for (std::size_t p = 0; p < parts.size(); ++p) {
        const int32_t fallback = RBMidiFileWriter::defaultChannelOf(*parts[p]);
        for (const std::shared_ptr<RBNote>& event : parts[p]->notes()) {
            const int32_t type = event->noteType();
            if (type != RBNote::programChangeType && type != RBNote::controllerType && type != RBNote::pitchBendType &&
                type != RBNote::bankChangeType)
                continue;
            const int32_t channel = RBMidiFileWriter::channelIndexOf(event->midiChan(), fallback);
            for (const int32_t lane : lanesOf[static_cast<std::size_t>(channel)]) {
                auto copy = std::make_shared<RBNote>(event->copy());
                copy->setMidiChan(static_cast<int16_t>(lane + 1));
                added[p].push_back(std::move(copy));
                changed = true;
            }
        }
    }
    if (!changed)
        return;
    for (std::size_t p = 0; p < parts.size(); ++p)
        mergeInTime(*parts[p], added[p]);
}

// Where no channel was spare: the sounding note ends just before the later
// note strikes the key again, and the key is released where the last of them
// ends; strikes at one time are one strike. Each release stays in the track of the strike it ends, a quantum
// before a strike of another track at its time, so that readers that take the
// tracks apart, or merge them in any order, hear the same.
void separateUnisons(RBScore& performance)
{
    struct Event {
        int64_t quanta;
        bool on;
        std::size_t part;
        std::size_t index;
    };
    std::map<std::pair<int32_t, int32_t>, std::vector<Event>> byKey;
    const auto& parts = performance.parts();
    for (std::size_t p = 0; p < parts.size(); ++p) {
        const int32_t fallback = RBMidiFileWriter::defaultChannelOf(*parts[p]);
        const auto& events = parts[p]->notes();
        for (std::size_t k = 0; k < events.size(); ++k) {
            const RBNote& event = *events[k];
            const bool on = event.noteType() == RBNote::noteOnType;
            if (!on && event.noteType() != RBNote::noteOffType)
                continue;
            const int32_t channel = RBMidiFileWriter::channelIndexOf(event.midiChan(), fallback);
            byKey[{channel, event.keyNum()}].push_back(
                {RBMidiFileWriter::quantaOf(event.timeTag()), on, p, k});
        }
    }
    std::vector<std::vector<bool>> dropped(parts.size());
    for (std::size_t p = 0; p < parts.size(); ++p)
        dropped[p].assign(parts[p]->notes().size(), false);
    std::vector<std::vector<std::shared_ptr<RBNote>>> added(parts.size());
    bool changed = false;
    // A release of the strike's key in the strike's track, at a time in quanta
    // (half a quantum in, so that the file's quanta count it there).
    const auto release = [&](const Event& strike, int64_t quanta) {
        auto off = std::make_shared<RBNote>(parts[strike.part]->notes()[strike.index]->copy());
        off->setNoteType(RBNote::noteOffType);
        off->setVelocity(0);
        off->setTimeTag((static_cast<double>(quanta) + 0.5) / RBMidiFileWriter::quantaSize);
        added[strike.part].push_back(off);
        changed = true;
        return off;
    };
    for (auto& [key, events] : byKey) {
        // At one time, releases come first.
        std::stable_sort(events.begin(), events.end(),
            [](const Event& a, const Event& b) { return std::tie(a.quanta, a.on) < std::tie(b.quanta, b.on); });
        int32_t sounding = 0;
        std::optional<Event> strike;
        // The last release written: its track and time, and the event itself
        // when it is one added here.
        std::optional<Event> released;
        std::shared_ptr<RBNote> releasedAdded;
        for (const Event& event : events) {
            if (!event.on) {
                if (sounding == 0 || !strike)
                    continue;
                if (--sounding > 0) {
                    dropped[event.part][event.index] = changed = true;
                    continue;
                }
                if (event.part != strike->part) {
                    dropped[event.part][event.index] = true;
                    releasedAdded = release(*strike, event.quanta);
                    released = Event {event.quanta, false, strike->part, 0};
                } else {
                    releasedAdded.reset();
                    released = event;
                }
                continue;
            }
            if (sounding > 0 && strike && strike->quanta == event.quanta) {
                dropped[event.part][event.index] = changed = true;
                ++sounding;
                continue;
            }
            if (sounding > 0 && strike) {
                release(*strike, event.quanta - 1);
            } else if (released && released->quanta == event.quanta && released->part != event.part) {
                if (releasedAdded) {
                    releasedAdded->setTimeTag((static_cast<double>(event.quanta - 1) + 0.5) / RBMidiFileWriter::quantaSize);
                } else {
                    dropped[released->part][released->index] = true;
                    release(Event {released->quanta, false, released->part, released->index}, event.quanta - 1);
                }
            }
            released.reset();
            releasedAdded.reset();
            strike = event;
            ++sounding;
        }
    }
    if (!changed)
        return;
    for (std::size_t p = 0; p < parts.size(); ++p) {
        const auto& events = parts[p]->notes();
        auto& extra = added[p];
        std::stable_sort(extra.begin(), extra.end(),
            [](const auto& a, const auto& b) { return a->timeTag() < b->timeTag(); });
        RBPart::NoteList kept;
        kept.reserve(events.size() + extra.size());
        std::size_t next = 0;
        for (std::size_t k = 0; k < events.size(); ++k) {
            const int64_t at = RBMidiFileWriter::quantaOf(events[k]->timeTag());
            while (next < extra.size() && RBMidiFileWriter::quantaOf(extra[next]->timeTag()) <= at)
                kept.push_back(extra[next++]);
            if (!dropped[p][k])
                kept.push_back(events[k]);
        }
        while (next < extra.size())
            kept.push_back(extra[next++]);
        parts[p]->setNotes(std::move(kept));
    }
}

// One expression controller serves a channel: where staves share one (the
// two staves of a piano part, as a MusicXML file routes them) and any of
// them has dynamics, the expression one staff's hairpin needs would move the
// other staff's notes too. Each staff after the first on such a channel
// moves to a channel no part uses, its set-up, controllers and notes with
// it. Answers the channels still shared by a staff with dynamics: the drum
// channel, whose staves keep it, and any channel where none was spare.
std::set<int32_t> stavesOnChannelsOfTheirOwn(RBScore& performance, const std::set<int32_t>& withDynamics)
{
    constexpr int32_t drums = percussionChannel - 1;
    const auto& parts = performance.parts();
    std::array<bool, 16> used {};
    std::array<std::set<int32_t>, 16> stavesOn;
    const auto staffOf = [](const RBPart& part) { return part.infoNote() != nullptr ? part.infoNote()->staffID() : -1; };
    for (const std::shared_ptr<RBPart>& part : parts) {
        const int32_t fallback = RBMidiFileWriter::defaultChannelOf(*part);
        for (const std::shared_ptr<RBNote>& event : part->notes()) {
            const int32_t type = event->noteType();
            if (type != RBNote::noteOnType && type != RBNote::noteOffType && type != RBNote::programChangeType &&
                type != RBNote::controllerType && type != RBNote::pitchBendType && type != RBNote::bankChangeType)
                continue;
            const auto channel = static_cast<std::size_t>(RBMidiFileWriter::channelIndexOf(event->midiChan(), fallback));
            used[channel] = true;
            if (type == RBNote::noteOnType && staffOf(*part) >= 0)
                stavesOn[channel].insert(staffOf(*part));
        }
    }
    std::vector<int32_t> spares;
    for (int32_t channel = 15; channel >= 0; --channel)
        if (!used[static_cast<std::size_t>(channel)] && channel != drums)
            spares.push_back(channel);
    std::set<int32_t> shared;
    // Per staff and channel, the channel it moves to.
    std::map<std::pair<int32_t, int32_t>, int32_t> moves;
    for (int32_t channel = 0; channel < 16; ++channel) {
        const std::set<int32_t>& staves = stavesOn[static_cast<std::size_t>(channel)];
        if (staves.size() < 2 ||
            std::none_of(staves.begin(), staves.end(), [&](int32_t staff) { return withDynamics.count(staff) != 0; }))
            continue;
        for (auto staff = std::next(staves.begin()); staff != staves.end(); ++staff) {
            if (channel == drums || spares.empty()) {
                shared.insert(channel);
                break;
            }
            moves[{*staff, channel}] = spares.back();
            spares.pop_back();
        }
    }
    for (const std::shared_ptr<RBPart>& part : parts) {
        const int32_t staff = staffOf(*part);
        const int32_t fallback = RBMidiFileWriter::defaultChannelOf(*part);
        for (const std::shared_ptr<RBNote>& event : part->notes())
            if (const auto move = moves.find({staff, RBMidiFileWriter::channelIndexOf(event->midiChan(), fallback)});
                move != moves.end())
                event->setMidiChan(static_cast<int16_t>(move->second + 1));
        if (const auto move = moves.find({staff, fallback}); move != moves.end() && part->infoNote()->midiChan() >= 1)
            part->infoNote()->setMidiChan(static_cast<int16_t>(move->second + 1));
    }
    return shared;
}

// Playback shapes a staff's loudness by its dynamics and hairpins as volume
// changes on its channel; a file's readers go by the notes' velocities, and
// the file would hold every note at the velocity it was entered with. Each
// note-on of a staff with dynamics takes the level the performance plays it
// at (the volume curve's value at its start, as the preferences scale the
// marks), times its own velocity over the 64 a note is entered with, so that
// an accent stays louder than its neighbours. Notes before a staff's first
// dynamic keep their velocities; so does every note when the preferences
// turn playing dynamics off, and on a staff of the outside sample player,
// whose dynamics the performance carries as volume changes already.
//
// A velocity holds for the whole note, so a note held while the level moves
// (under a hairpin, or a mark during the note) would not follow it; the
// expression controller (11) carries the moves instead. A stretch of the
// channel sounds from a strike until the channel falls silent. Where the
// level moves while a stretch sounds, the expression is the level as a share
// of the stretch's highest, stepping as the performance's volume does, and
// each note struck in the stretch takes its level relative to the expression
// in force at its start: what sounds, velocity times expression, is the level
// playback has at every moment, for notes held through the move and notes
// struck in it alike, however many sound together. One controller serves the
// whole channel, so a stretch's notes share that highest level; a stretch
// whose level holds plays at full expression (127) with the levels in its
// velocities. Staves sharing a channel get channels of their own first
// (stavesOnChannelsOfTheirOwn); where none is spare, the notes of a shared
// channel keep the levels at their starts.
void velocitiesFollowDynamics(const ScoreView& score, RBScore& performance, int32_t startMeasure)
{
    const Preferences& preferences = score.preferences();
    if (!preferences.playsDynamics())
        return;
    PerformanceBuilder::Options options;
    options.activity = Activity::SavingScore;
    options.playsDynamics = true;
    options.dynamicValue = [&preferences](int32_t code) {
        return static_cast<float>(preferences.dynamicVelocityOfCode(code));
    };
    const std::vector<CTStaff> staves = PerformanceBuilder::buildDynamicsFromWithDelay(
        score, PerformanceBuilder::performanceOrder(score, startMeasure), 0.0f, options);
    // Each staff's levels in time order, as the performance sends them.
    using Curve = std::vector<std::pair<double, double>>;
    std::map<int32_t, Curve> curves;
    for (const CTStaff& staff : staves) {
        const int32_t id = staff.staffID();
        if (id < 0 || id >= ScoreView::maxStaves ||
            score.fields().soundMessageData[static_cast<std::size_t>(id)] == CTStaff::outsidePlayerBit)
            continue;
        auto& curve = curves[id];
        staff.sendDynamics([&curve](float value, float time) {
            curve.emplace_back(static_cast<double>(time), static_cast<double>(value));
        });
        std::stable_sort(curve.begin(), curve.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    }
    std::set<int32_t> withDynamics;
    for (const auto& [staff, curve] : curves)
        if (!curve.empty())
            withDynamics.insert(staff);
    const std::set<int32_t> shared = stavesOnChannelsOfTheirOwn(performance, withDynamics);
    constexpr double enteredVelocity = 64.0;
    // The level at a time: before the first mark, the entered velocity's.
    const auto levelAt = [](const Curve& curve, double time) {
        const auto after = std::upper_bound(curve.begin(), curve.end(), time,
            [](double t, const auto& point) { return t < point.first; });
        return after == curve.begin() ? enteredVelocity : std::prev(after)->second;
    };
    // Every note of a staff's channel: its part, its note-on and where it ends.
    struct Struck {
        std::size_t part;
        RBNote* on;
        int64_t start;
        int64_t end;
    };
    std::map<std::pair<int32_t, int32_t>, std::vector<Struck>> notesOf;
    const auto& parts = performance.parts();
    for (std::size_t p = 0; p < parts.size(); ++p) {
        const std::shared_ptr<RBNote>& info = parts[p]->infoNote();
        if (info == nullptr || curves.count(info->staffID()) == 0)
            continue;
        const int32_t fallback = RBMidiFileWriter::defaultChannelOf(*parts[p]);
        std::map<std::pair<int32_t, int32_t>, std::vector<std::size_t>> open;
        for (const std::shared_ptr<RBNote>& event : parts[p]->notes()) {
            const int32_t type = event->noteType();
            if (type != RBNote::noteOnType && type != RBNote::noteOffType)
                continue;
            const int32_t channel = RBMidiFileWriter::channelIndexOf(event->midiChan(), fallback);
            auto& notes = notesOf[{info->staffID(), channel}];
            auto& waiting = open[{channel, event->keyNum()}];
            const int64_t at = RBMidiFileWriter::quantaOf(event->timeTag());
            if (type == RBNote::noteOnType) {
                waiting.push_back(notes.size());
                notes.push_back({p, event.get(), at, at});
            } else if (!waiting.empty()) {
                notes[waiting.front()].end = at;
                waiting.erase(waiting.begin());
            }
        }
    }
    std::vector<RBPart::NoteList> added(parts.size());
    // An expression change on the note's channel, in its part.
    const auto expression = [&added](const Struck& note, double time, long value) {
        auto event = std::make_shared<RBNote>(time);
        event->setNoteType(RBNote::controllerType);
        event->setValue1(11);
        event->setValue2(static_cast<int16_t>(value));
        event->setMidiChan(note.on->midiChan());
        event->setStaffID(note.on->staffID());
        added[note.part].push_back(std::move(event));
    };
    for (auto& [key, notes] : notesOf) {
        const Curve& curve = curves[key.first];
        if (curve.empty())
            continue;
        std::stable_sort(notes.begin(), notes.end(), [](const Struck& a, const Struck& b) { return a.start < b.start; });
        // The expression the channel was last sent (a receiver starts at 127).
        long sent = 127;
        for (std::size_t first = 0; first < notes.size();) {
            std::size_t last = first;
            int64_t stretchEnd = notes[first].end;
            while (last + 1 < notes.size() &&
                (notes[last + 1].start < stretchEnd || notes[last + 1].start == notes[last].start))
                stretchEnd = std::max(stretchEnd, notes[++last].end);
            const double start = notes[first].on->timeTag();
            const double level = levelAt(curve, start);
            // The levels the stretch sounds through: the volume steps after
            // its start, up to the last one sent ahead of what is struck after
            // it (the performance sends each step a little early).
            const double until = static_cast<double>(stretchEnd) / RBMidiFileWriter::quantaSize - 0.051;
            const auto from = std::upper_bound(curve.begin(), curve.end(), start,
                [](double t, const auto& point) { return t < point.first; });
            auto to = from;
            double peak = level;
            bool moves = false;
            for (; to != curve.end() && to->first < until; ++to) {
                peak = std::max(peak, to->second);
                moves = moves || to->second != level;
            }
            // On a channel other staves share, the notes keep the levels at their starts.
            moves = moves && peak > 0.0 && shared.count(key.second) == 0;
            // The expression through the stretch, each value from its time on.
            std::vector<std::pair<double, long>> shares;
            const auto shareOf = [peak](double value) {
                return std::clamp(std::lround(127.0 * value / peak), 1L, 127L);
            };
            if (moves) {
                shares.emplace_back(start, shareOf(level));
                for (auto point = from; point != to; ++point)
                    shares.emplace_back(std::max(point->first, start), shareOf(point->second));
            } else {
                shares.emplace_back(start, 127L);
            }
            for (const auto& [time, value] : shares) {
                if (value == sent)
                    continue;
                expression(notes[first], time, value);
                sent = value;
            }
            for (std::size_t k = first; k <= last; ++k) {
                const double onset = notes[k].on->timeTag();
                const auto after = std::upper_bound(shares.begin(), shares.end(), onset,
                    [](double t, const auto& share) { return t < share.first; });
                const double inForce = static_cast<double>(after == shares.begin() ? 127L : std::prev(after)->second);
                const double velocity = std::round(static_cast<double>(notes[k].on->velocity()) *
                    levelAt(curve, onset) / enteredVelocity * 127.0 / inForce);
                notes[k].on->setVelocity(static_cast<int16_t>(std::clamp(velocity, 1.0, 127.0)));
            }
            first = last + 1;
        }
    }
    for (std::size_t p = 0; p < parts.size(); ++p) {
        std::stable_sort(added[p].begin(), added[p].end(),
            [](const auto& a, const auto& b) { return a->timeTag() < b->timeTag(); });
        mergeInTime(*parts[p], added[p]);
    }
}

// While a file is written, the score's own tempo marks govern it even where
// the tempo-map switch is off: a file has no tempo panel to follow instead.
class TempoMapForFile {
public:
    explicit TempoMapForFile(ScoreView& score)
        : m_map(score.tempoMap())
        , m_wasOn(m_map.isOn())
    {
        if (!m_wasOn && holdsMarks(m_map))
            m_map.setOn(true);
    }
    ~TempoMapForFile() { m_map.setOn(m_wasOn); }
    TempoMapForFile(const TempoMapForFile&) = delete;
    TempoMapForFile& operator=(const TempoMapForFile&) = delete;

private:
    static bool holdsMarks(const TempoMap& map)
    {
        const TempoMap pristine;
        return map.rows() != pristine.rows();
    }

    TempoMap& m_map;
    bool m_wasOn;
};

}  // namespace

std::shared_ptr<RBScore> ScoreMidiFile::perform(ScoreView& score, int32_t startMeasure)
{
    Player::Services services;
    services.activity = [] { return static_cast<int>(Activity::SavingScore); };
    services.mainScore = [&score]() -> const ScoreView* { return &score; };
    // A file carries what the score's staves play: no program or bank change
    // where the sampler a staff plays on refuses them.
    services.samplerAllowsProgramChanges = [&score] {
        DLSController* sound = score.controller() != nullptr ? score.controller()->dlsController() : nullptr;
        return sound == nullptr || sound->dlsAllowsPatchChanges();
    };
    Player player(std::move(services));
    PerformanceBuilder::Options options;
    options.activity = Activity::SavingScore;
    PerformanceBuilder::createAllVoicesFromWithDelay(score, player, startMeasure, 0.0f, options);
    return player.getScore();
}

std::shared_ptr<RBScore> ScoreMidiFile::performForFile(ScoreView& score, int32_t startMeasure)
{
    std::shared_ptr<RBScore> performance;
    {
        const TempoMapForFile tempi(score);
        performance = perform(score, startMeasure);
    }
    movePitchedStavesOffDrums(score, *performance);
    velocitiesFollowDynamics(score, *performance, startMeasure);
    unisonsOnSpareChannels(*performance);
    separateUnisons(*performance);
    return performance;
}

std::vector<std::uint8_t> ScoreMidiFile::encode(ScoreView& score, int32_t startMeasure)
{
    std::vector<std::uint8_t> data;
    performForFile(score, startMeasure)->writeMidifileStream(data);
    return data;
}

std::filesystem::path ScoreMidiFile::pathWithExtension(const std::filesystem::path& path)
{
    return RBFileStreamPathWithExtension(path, "mid");
}

bool ScoreMidiFile::saveAsMidiFile(ScoreView& score, const std::filesystem::path& path, std::string* error)
{
    if (path.empty()) {
        if (error != nullptr)
            *error = "no path to write the MIDI file to";
        return false;
    }
    // The file takes the name the user gave it: "song.MID" is a MIDI file's
    // name already, which the performance's own writer would lengthen to
    // "song.MID.mid" (it adds "mid" to any other ending).
    const std::string typed = path.extension().string();
    const bool named = typed.size() == 4 && std::equal(typed.begin(), typed.end(), ".mid", [](char a, char b) {
        return std::tolower(static_cast<unsigned char>(a)) == b;
    });
    if (!named)
        return performForFile(score)->writeMidifile(path, error);
    std::vector<std::uint8_t> data;
    performForFile(score)->writeMidifileStream(data);
    return RBOpenFileStreamForWriting(path, "", data, error);
}

}  // namespace tessarel
