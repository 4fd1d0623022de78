#include "editing/entry/RecorderTransfer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <compare>
#include <cstdlib>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <utility>

#include "document/entry/EntryContext.h"
#include "document/score/MeasureTimeline.h"
#include "document/score/ScoreView.h"
#include "editing/commands/Editor.h"
#include "editing/entry/Chooser.h"
#include "editing/structure/MeterCommands.h"
#include "editing/undo/UndoKind.h"
#include "editing/undo/Undoer.h"
#include "layout/Formatter.h"
#include "layout/LayoutContext.h"
#include "model/core/Utilities.h"
#include "model/measures/Measure.h"
#include "model/measures/MeasureMaster.h"
#include "model/notes/LMNote.h"
#include "playback/MidiRecorderPanel.h"
#include "platform/SystemLog.h"
#include "playback/RBScore.h"

namespace tessarel {

namespace {

// Where a note of the take goes: its time in the score (quarter notes, -1 for
// none), key, staff (from 1) and voice.
struct RecorderTransferPlace {
    float time = 0.0f;
    int32_t key = 0;
    int32_t staff = 0;
    int32_t voice = 0;
    auto operator<=>(const RecorderTransferPlace&) const = default;
};

// No take asks for more pages than this; a score that stops growing ends it sooner.
constexpr int32_t recorderTransferMostPages = 20000;
// Measures a transfer may add past its starting measure: a take's times come
// from outside, and a file can place a note days after its first.
constexpr int32_t recorderTransferMostMeasures = 5000;
// Barlines the take's notes may be tied across, all notes together: a few
// bytes of a file can hold a thousand notes each lasting an hour, which would
// be written out as hundreds of thousands of tied notes.
constexpr int64_t recorderTransferMostTies = 40000;
// Notes of one staff and voice tied across the same barline are written into
// one chord there, each joining those written before it, and each join keeps
// the chord as it was for undo: k notes held together across a barline cost
// k(k+1)/2 joins. A pianist's two hands hold ten keys; a file's stuck keys
// can hold a hundred and more across thousands of barlines. This many joins
// in all is four times the 10,000 a two-staff take of 5,000 measures makes
// with a note on each staff tied across every barline (three notes held
// together across 6,666 barlines, ten across 727).
constexpr double recorderTransferMostJoins = 40000.0;

// What the take's ties would write: barlines crossed, all notes together,
// and the chord joins they make.
struct RecorderTransferTieCount {
    int64_t ties = 0;
    double joins = 0.0;
};

int32_t recorderTransferField(const std::string& text)
{
    const char* begin = text.c_str();
    char* end = nullptr;
    const long value = std::strtol(begin, &end, 10);
    if (end == begin)
        return 0;
    return static_cast<int32_t>(std::clamp<long>(value, -100000, 100000));
}

// Barlines the notes would be tied across in the score's measures as they
// stand (past the end the last measure repeats), the notes outside the score
// left out.
RecorderTransferTieCount recorderTransferTies(
    const std::map<RecorderTransferPlace, float>& notes, const MeasureMaster& store)
{
    MeasureTimeline timeline;
    timeline.refresh(store);
    RecorderTransferTieCount count;
    if (timeline.measureCount() == 0 || !(timeline.lastLength() > 0.0))
        return count;
    // Per staff and voice, the change at each barline of the notes held across it.
    std::map<std::pair<int32_t, int32_t>, std::map<int32_t, int64_t>> held;
    for (const auto& [place, duration] : notes) {
        const double end = static_cast<double>(place.time) + static_cast<double>(duration);
        if (place.time < 0.0f || !(duration > 0.0f) || !std::isfinite(end))
            continue;
        const int32_t first = timeline.measureAtOrBefore(place.time);
        const int32_t last = timeline.measureBefore(end);
        if (last <= first)
            continue;
        count.ties += last - first;
        auto& changes = held[{place.staff, place.voice}];
        ++changes[first + 1];
        --changes[last + 1];
    }
    for (const auto& [voice, changes] : held) {
        int64_t together = 0;
        for (auto at = changes.begin(); at != changes.end(); ++at) {
            together += at->second;
            const auto next = std::next(at);
            if (next != changes.end() && together > 0) {
                const double k = static_cast<double>(together);
                count.joins += k * (k + 1.0) / 2.0 * static_cast<double>(next->first - at->first);
            }
        }
    }
    return count;
}

// Notes, chords and rests of the measures first to last placed outside the
// bounds a saved score keeps.
std::size_t recorderTransferOffThePage(const ScoreView& score, int32_t first, int32_t last)
{
    std::size_t off = 0;
    for (const auto& voice : score.voices())
        for (int32_t m = std::max(first, 0); m <= last && static_cast<std::size_t>(m) < voice.size(); ++m)
            if (const auto& measure = voice[static_cast<std::size_t>(m)])
                for (const auto& image : measure->noteList())
                    if (image != nullptr && isAnyNoteOrRest(image->routineCode()) &&
                        !(std::abs(image->x1()) < LMImage::coordinateLimit))
                        ++off;
    return off;
}

// While the transfer runs, the score view's entry of recorded notes and of
// filled rests goes through object entry, into the transfer's undo record.
class RecorderEntryHooks {
public:
    RecorderEntryHooks(ScoreView& score, Chooser& chooser)
        : m_score(score)
    {
        score.setNoteEntry([this, &score, &chooser](const ScoreView::RecordedNote& recorded) {
            ++m_reached;
            Chooser::NoteData data;
            data.keyNote = recorded.key;
            data.velocity = recorded.velocity;
            data.duration = recorded.duration;
            data.measureNum = recorded.measure;
            data.gStaffNum = recorded.staff;
            data.voice = recorded.voice % ScoreView::voicesPerStaff;
            data.beatPos = recorded.beatPos;
            data.tupletValue = recorded.tuplet;
            data.inTimeOf = recorded.inTimeOf;
            score.entryContext().setAccidental(EntryContext::keyAccidental);
            auto note = chooser.createNoteFromDataInScore(data, score);
            if (!note)
                return;
            score.undoer().addNextImage(note);
            Chooser::insertNewNote(note, score);
            chooser.createTiedNotesInScore(note, score);
        });
        score.setRestEntry([&score, &chooser](const ScoreView::RestRequest& request) {
            chooser.insertRest(request.measure, request.gStaff, request.voice, request.duration, request.beatPos, score);
        });
    }
    ~RecorderEntryHooks()
    {
        m_score.setNoteEntry({});
        m_score.setRestEntry({});
    }
    RecorderEntryHooks(const RecorderEntryHooks&) = delete;
    RecorderEntryHooks& operator=(const RecorderEntryHooks&) = delete;

    // Notes the score view handed on: it hands on none that finds no staff.
    std::size_t reached() const { return m_reached; }

private:
    ScoreView& m_score;
    std::size_t m_reached = 0;
};

}  // namespace

RecorderTransfer::RecorderTransfer(MidiRecorderPanel& panel, ScoreView& score, Chooser& chooser, Formatter& formatter)
    : m_panel(panel), m_score(score), m_chooser(chooser), m_formatter(formatter)
{
}

int32_t RecorderTransfer::staffCount() const
{
    return m_score.maxVoices() / ScoreView::voicesPerStaff;
}

void RecorderTransfer::problem(const std::string& text)
{
    systemLog(text);
    m_problem += (m_problem.empty() ? "" : "; ") + text;
}

void RecorderTransfer::progress(const std::string& text)
{
    m_panel.controls().progressText = text;
}

bool RecorderTransfer::growThrough(int32_t measure)
{
    // The pages, not the store, must reach the measure: entry appends measures
    // to the store alone (a tie past the last page, a tempo mark placed past
    // it), and a note in a measure no page shows finds no staff.
    for (int32_t added = 0; m_score.lastMeasure() <= measure; ++added) {
        const int32_t before = m_score.lastMeasure();
        if (added >= recorderTransferMostPages || m_score.addANewPage() == nullptr || m_score.lastMeasure() <= before)
            return false;
    }
    return true;
}

void RecorderTransfer::growThroughTime(double quarters)
{
    while (m_score.lastMeasure() <= m_reachMeasures &&
           static_cast<double>(m_score.startTimeOfMeasure(m_score.lastMeasure())) <= quarters)
        if (!growThrough(m_score.lastMeasure()))
            return;
}

bool RecorderTransfer::withinReach(float time)
{
    // Until the score holds the measures a take may fill, entry grows it; past
    // them only what the score already holds is entered.
    const int32_t count = m_score.lastMeasure();
    if (count <= m_reachMeasures)
        return true;
    if (time < m_score.startTimeOfMeasure(count))
        return true;
    if (!m_outOfReach) {
        m_outOfReach = true;
        problem("notes from quarter " + std::to_string(time) + " on lie past the measures a take may fill");
    }
    ++m_leftOut;
    return false;
}

void RecorderTransfer::createMeterMapFromEventListStartingAt(int32_t firstMeasure)
{
    m_previousTempoBeat = -1;
    m_previousTempoMeasure = -1;
    const auto& events = m_panel.eventList();
    if (events.empty())
        return;
    const int32_t s = std::max(0, firstMeasure);
    m_reachMeasures = s + recorderTransferMostMeasures;
    // Changes after the take's last note would only add empty pages.
    const double lastNote = m_panel.lastNoteTimeOfQuantizedTake();
    MeasureMaster& store = m_score.measureMaster();
    MeterCommands meters(m_formatter, m_score);

    int32_t m = s;
    float length = 4.0f;
    double start = 0.0;
    for (const SetupData& event : events) {
        if (event.setupType() != SetupData::timeSignatureType)
            continue;
        const int32_t n = event.setupNumerator();
        const int32_t d = event.setupDemonimator();
        const float newLength = calcDurationUsing(n, d);
        if (!(newLength > 0.0f))
            continue;
        const double t = event.setupScoreTime();
        if (t == 0.0) {
            length = newLength;
            if (m < store.measureCount())
                meters.changeTSig(m, store.measureCount() - 1, n, d);
            continue;
        }
        if (t > lastNote)
            continue;
        // The change lands on the first barline at or after its time.
        while (t > start && m - s <= recorderTransferMostMeasures) {
            start += length;
            ++m;
        }
        if (m - s > recorderTransferMostMeasures) {
            problem("a meter change at quarter " + std::to_string(t) + " lies past the measures a take may fill");
            break;
        }
        length = newLength;
        if (m >= store.measureCount() - 1 && !growThrough(m + 1) && m >= store.measureCount())
            return;
        meters.changeTSig(m, store.measureCount() - 1, n, d);
    }

    Editor editor;
    bool tempoMarked = false;
    for (const SetupData& event : events) {
        if (event.setupType() != SetupData::tempoType)
            continue;
        const double t = event.setupScoreTime();
        const float tempo = event.setupTempo();
        if (!(tempo > 0.0f) || !std::isfinite(tempo))
            continue;
        char text[32];
        std::snprintf(text, sizeof text, "%d", static_cast<int32_t>(std::min(tempo, 100000.0f)));
        if (t == 0.0) {
            Chooser::createTempoTextWith(s, 0.0f, text, m_score);
            tempoMarked = true;
            m_previousTempoMeasure = s;
            m_previousTempoBeat = 0;
            continue;
        }
        if (t > lastNote)
            continue;
        // Pages first: placing the mark would otherwise append the measures
        // to the store alone.
        growThroughTime(static_cast<double>(m_score.startTimeOfMeasure(s)) + t);
        int32_t measure = s;
        const float position = editor.calcNewPosWith(measure, static_cast<float>(t), m_score);
        if (measure < 0)
            continue;
        const auto beat = static_cast<int32_t>(std::floor(position));
        if (measure == m_previousTempoMeasure && beat == m_previousTempoBeat)
            continue;
        Chooser::createTempoTextWith(measure, static_cast<float>(beat), text, m_score);
        tempoMarked = true;
        m_previousTempoMeasure = measure;
        m_previousTempoBeat = beat;
    }
    if (tempoMarked)
        m_score.tempoMap().setOn(true);
    m_score.sortTempoMap();
}

int32_t RecorderTransfer::transferToScore()
{
    m_problem.clear();
    m_refused = false;
    m_leftOut = 0;
    MidiRecorderPanel::Controls& controls = m_panel.controls();
    const bool inferDynamics = controls.inferDynamics;
    m_panel.stopAll();
    m_panel.organizeTracks();

    const int32_t m0 = std::max(1, recorderTransferField(controls.startingMeasure)) - 1;
    const int32_t b0 = std::max(0, recorderTransferField(controls.startingBeat) - 1);
    if (m0 > m_score.lastMeasure() + recorderTransferMostMeasures) {
        progress("Finished Transfer");
        return -1;
    }
    // The time before the starting measure does not depend on the meters the
    // take brings, which change measures from the starting one on.
    const double pickup = std::max(0, recorderTransferField(controls.pickup));
    const double offset = b0 + static_cast<double>(m_score.startTimeOfMeasure(m0)) -
                          pickup * static_cast<double>(m_panel.numberBeats());

    const bool graphical = m_panel.useGraphicalNotes();
    const std::shared_ptr<RBScore> take = m_panel.quantizedScore();
    const auto playing = [&](std::size_t track) {
        return take != nullptr && track < take->partCount() && !take->parts()[track]->isEmpty() &&
               m_panel.playTracks()[track - 1];
    };
    const auto placeOf = [&](const RBNote& note, const MidiRecorderPanel::TrackData& record) {
        RecorderTransferPlace place;
        place.time = static_cast<float>(note.timeTag() + offset);
        if (!std::isfinite(place.time))
            place.time = -1.0f;
        place.key = note.keyNum();
        place.staff = record.secondStaff != 0 && place.key <= record.splitKey ? record.secondStaff : record.staff;
        place.voice = std::clamp(record.voice, 0, ScoreView::voicesPerStaff - 1);
        return place;
    };
    // A note of the key already entered at its time on its staff and voice
    // would be the same head again: the take's doublings (a take may hold
    // thousands of notes at one time) are entered once, as long as the
    // longest of them, so no chord grows past one head a key.
    std::map<RecorderTransferPlace, float> longest;
    for (std::size_t track = 1; track <= 16; ++track) {
        if (!playing(track))
            continue;
        const MidiRecorderPanel::TrackData record = m_panel.trackData()[track - 1];
        for (const auto& event : take->parts()[track]->notes()) {
            if (event->noteType() != RBNote::noteOnType)
                continue;
            auto [found, added] = longest.try_emplace(placeOf(*event, record), static_cast<float>(event->duration()));
            if (!added)
                found->second = std::max(found->second, static_cast<float>(event->duration()));
        }
    }
    // Refused before anything changes: a take whose notes would be written
    // out as ties over more barlines than any score of the take's size needs.
    const RecorderTransferTieCount tied = recorderTransferTies(longest, m_score.measureMaster());
    if (tied.ties > recorderTransferMostTies || tied.joins > recorderTransferMostJoins) {
        problem("the take was not transferred: its notes would be tied across " + std::to_string(tied.ties) +
                " barlines (at most " + std::to_string(recorderTransferMostTies) + "), held together in " +
                std::to_string(static_cast<int64_t>(std::min(tied.joins, 1e15))) + " chord joins (at most " +
                std::to_string(static_cast<int64_t>(recorderTransferMostJoins)) + ")");
        m_refused = true;
        progress("Finished Transfer");
        return -1;
    }

    createMeterMapFromEventListStartingAt(m0);

    const int32_t staves = staffCount();
    m_panel.filledRests().assign(static_cast<std::size_t>(std::max(staves, 0)), false);
    m_score.undoer().setUndoType(UndoKind::paste);
    m_score.undoer().setQVScore(&m_score);
    const int32_t savedStem = m_score.stemDir();
    if (!growThrough(m0)) {
        progress("Finished Transfer");
        return -1;
    }
    m_reachMeasures = m0 + recorderTransferMostMeasures;
    m_outOfReach = false;
    // A note's start grows the score by whole pages, but the notes tied on
    // from it could only be carried into measures no page holds, where they
    // and the notes after them were lost: the pages hold the whole take
    // (within the measures a take may fill) before the first note goes in.
    float takeEnd = 0.0f;
    for (const auto& [place, duration] : longest)
        if (place.time >= 0.0f && std::isfinite(place.time + duration))
            takeEnd = std::max(takeEnd, place.time + std::max(duration, 0.0f));
    growThroughTime(static_cast<double>(takeEnd));
    // The step keeps the spacing of every system it enters notes into; kept
    // here in one walk over the score, rather than one walk at each system the
    // entry reaches, which grew with the square of a long take's measures.
    {
        MeasureTimeline timeline;
        timeline.refresh(m_score.measureMaster());
        const int32_t takeLast = std::min(timeline.measureAtOrBefore(static_cast<double>(takeEnd)), m_score.lastMeasure() - 1);
        m_score.undoer().keepSpineBeatsThrough(m0, takeLast);
    }
    std::size_t doublings = 0;
    std::size_t lost = 0;
    std::set<RecorderTransferPlace> entered;
    int32_t largest = -1;
    {
        RecorderEntryHooks hooks(m_score, m_chooser);
        for (std::size_t track = 1; track <= 16; ++track) {
            if (!playing(track))
                continue;
            const RBPart& part = *take->parts()[track];
            const MidiRecorderPanel::TrackData record = m_panel.trackData()[track - 1];
            const int32_t voice = std::clamp(record.voice, 0, ScoreView::voicesPerStaff - 1);
            m_score.scoreSetStemDir(voice);
            int32_t lastMarkVelocity = 0;
            double previousTime = 0.0;
            int32_t lastMeasure = -1;
            int32_t shownMeasure = -1;
            for (const auto& event : part.notes()) {
                if (event->noteType() == RBNote::noteOnType) {
                    const RecorderTransferPlace place = placeOf(*event, record);
                    const float time = place.time;
                    const int32_t key = place.key;
                    const int32_t staff = place.staff;
                    const bool enterable = time >= 0.0f && staff >= 1 && staff <= staves;
                    const bool doubling = enterable && !entered.insert(place).second;
                    doublings += doubling ? 1 : 0;
                    if (enterable && !doubling && withinReach(time)) {
                        const float duration = longest[place];
                        const int32_t velocity = event->velocity();
                        const std::size_t reached = hooks.reached();
                        lastMeasure = graphical
                            ? m_chooser.insertGraphicNoteAtTimeOnStaffNumInVoice(
                                  key, velocity, roundThree(duration), roundThree(time), staff - 1, voice, m_score)
                            : m_score.insertNoteWithTupletAtTimeOnStaffNumInVoice(
                                  key, velocity, duration, 1, time, staff - 1, voice);
                        lost += !graphical && hooks.reached() == reached ? 1 : 0;
                        if (inferDynamics) {
                            if (std::abs(velocity - lastMarkVelocity) > dynamicVelocityStep ||
                                time - previousTime > dynamicGap) {
                                if (auto mark = m_chooser.insertDynamicMarkAtTimeOnStaffNumInVoice(
                                        velocity, time, staff - 1, voice, m_score))
                                    m_score.undoer().addNextImage(mark);
                                lastMarkVelocity = velocity;
                            }
                            previousTime = time;
                        }
                    }
                }
                if (lastMeasure != shownMeasure) {
                    shownMeasure = lastMeasure;
                    largest = std::max(largest, lastMeasure);
                    char text[96];
                    std::snprintf(text, sizeof text, "Transferring Track:%d Measure:%d", static_cast<int32_t>(track),
                        lastMeasure + 1);
                    progress(text);
                }
            }
        }
        if (!graphical && largest >= m0)
            insertRests(*take, m0, largest);
    }
    m_leftOut += lost;
    if (lost > 0)
        problem(std::to_string(lost) + " notes found no staff in their measure and were not entered");
    if (doublings > 0)
        problem(std::to_string(doublings) + " notes doubling a note of their key, time, staff and voice were entered once");
    m_score.scoreSetStemDir(savedStem);
    progress("Formatting Pages");
    m_formatter.formatAllPages(LayoutContext::of(m_score));
    // The formatter can push the notes of a system too full for its width
    // off any page, where a saved score does not keep them: said, not hidden.
    const std::size_t off = recorderTransferOffThePage(m_score, m0, largest);
    m_leftOut += off;
    if (off > 0)
        problem(std::to_string(off) + " notes and chords lie off the page after formatting: systems too full for their "
                "width (fewer measures a system make room)");
    progress("Finished Transfer");
    return largest;
}

void RecorderTransfer::insertRests(const RBScore& parts, int32_t firstMeasure, int32_t lastMeasure)
{
    (void)parts;
    if (!m_panel.controls().insertRests)
        return;
    std::vector<bool>& filled = m_panel.filledRests();
    const int32_t staves = staffCount();
    filled.assign(static_cast<std::size_t>(std::max(staves, 0)), false);
    progress("Inserting Rests");
    const auto fillable = [&filled, staves](int32_t staff) {
        return staff >= 1 && staff <= staves && !filled[static_cast<std::size_t>(staff - 1)];
    };
    for (std::size_t record = 0; record < m_panel.trackData().size(); ++record) {
        if (!m_panel.playTracks()[record])
            continue;
        const MidiRecorderPanel::TrackData data = m_panel.trackData()[record];
        const bool first = fillable(data.staff);
        const bool second = data.secondStaff != 0 && fillable(data.secondStaff);
        for (int32_t measure = firstMeasure; measure <= lastMeasure; ++measure) {
            if (first)
                m_score.fillRestInMeasureOnStaff(measure, data.staff - 1);
            if (second)
                m_score.fillRestInMeasureOnStaff(measure, data.secondStaff - 1);
        }
        for (const int32_t staff : {data.staff, data.secondStaff})
            if (staff >= 1 && staff <= staves)
                filled[static_cast<std::size_t>(staff - 1)] = true;
    }
}

}  // namespace tessarel
