/*
 * Commands that work on a score first look up the current one through a hook and, when there is
 * none, do nothing or answer zero, false or an empty result. Entry commands repack the incoming
 * note into the chooser's record and hand it over with the score. Commands on ids build a
 * short-lived RemoteNoteEdits around the score, the editor and an optional page display. Play and
 * pause calls go straight to their hooks without a score. The score is looked up anew on each call
 * and not kept, so a command acts on whichever score is current at that moment.
 */
#include "interaction/remote/RemoteCommandTarget.h"

#include <vector>

#include "document/score/MeasureTimeline.h"
#include "document/score/ScoreView.h"
#include "editing/entry/Chooser.h"
#include "interaction/cursor/Navigation.h"
#include "interaction/display/RemoteDisplay.h"
#include "interaction/remote/RemoteNoteEdits.h"
#include "model/measures/MeasureMaster.h"
#include "model/notes/LMNote.h"
#include "model/notes/LMRest.h"
#include "platform/Colour.h"

namespace tessarel {

namespace {

// The host's note and the chooser's are separate types, and two members change name on the way:
// position becomes time and externalId becomes externalID. A member added to both types has to be
// copied here as well, or it does not reach the entry code.
Chooser::NetworkNote entryRecord(const RemoteCommandHost::NetworkNote& note)
{
    Chooser::NetworkNote record;
    record.pitch = note.pitch;
    record.velocity = note.velocity;
    record.duration = note.duration;
    record.staff = note.staff;
    record.voice = note.voice;
    record.time = note.position;
    record.externalID = note.externalId;
    return record;
}

// Puts each id into the variant's integer alternative, so RemoteNoteEdits::intValue takes its
// shortest path and parses no text. The order and any duplicates are kept; buildSelection deals
// with repeats.
std::vector<RemoteNoteEdits::Value> idValues(std::span<const int32_t> ids)
{
    std::vector<RemoteNoteEdits::Value> values;
    values.reserve(ids.size());
    for (const int32_t id : ids)
        values.emplace_back(static_cast<int64_t>(id));
    return values;
}

} // namespace

// The chooser and the editor are held by reference and must outlive this object; the hooks are
// moved in and owned here.
RemoteCommandTarget::RemoteCommandTarget(Chooser& chooser, Editor& editor, Hooks hooks)
    : m_chooser(chooser)
    , m_editor(editor)
    , m_hooks(std::move(hooks))
{
}

ScoreView* RemoteCommandTarget::score() const
{
    // Calling an empty std::function throws, so the hook is tested first. An unset hook and one
    // that answers null look the same to callers.
    return m_hooks.targetScore ? m_hooks.targetScore() : nullptr;
}

bool RemoteCommandTarget::hasTargetScore() const
{
    return score() != nullptr;
}

int32_t RemoteCommandTarget::staffCount() const
{
    const ScoreView* target = score();
    return target != nullptr ? target->totalNumberOfStaves() : 0;
}

double RemoteCommandTarget::scoreLength() const
{
    const ScoreView* target = score();
    if (target == nullptr)
        return 0.0;
    // The timeline is rebuilt from the measure master on each call, so the answer follows edits
    // made since the last one.
    MeasureTimeline timeline;
    timeline.refresh(target->measureMaster());
    // The length is read as the start position at index measureCount(), so the measures' lengths
    // are not summed here.
    return timeline.startOf(timeline.measureCount());
}

double RemoteCommandTarget::lastMeasureLength() const
{
    const ScoreView* target = score();
    if (target == nullptr)
        return 0.0;
    MeasureTimeline timeline;
    timeline.refresh(target->measureMaster());
    return timeline.lastLength();
}

// ---- Entry ----------------------------------------------------------------------------------

void RemoteCommandTarget::networkNote(const NetworkNote& note, bool durationBar, const NoteColour& colour)
{
    if (ScoreView* target = score())
        m_chooser.networkNoteWithDurationBarAndColor(entryRecord(note), durationBar,
            Colour::calibratedRGB(colour.red, colour.green, colour.blue, colour.alpha), *target);
}

void RemoteCommandTarget::networkRest(const NetworkNote& note)
{
    if (ScoreView* target = score())
        m_chooser.networkRest(entryRecord(note), *target);
}

// Unlike networkNote, no colour comes with the note, just a flag that is passed on together with
// the grace kind.
void RemoteCommandTarget::networkNote2(const NetworkNote& note, int32_t graceKind, bool colourFromVelocity)
{
    if (ScoreView* target = score())
        m_chooser.networkNote2WithColor(entryRecord(note), graceKind, colourFromVelocity, *target);
}

void RemoteCommandTarget::networkGraceRest(const NetworkNote& note)
{
    if (ScoreView* target = score())
        m_chooser.networkGraceRest(entryRecord(note), *target);
}

void RemoteCommandTarget::addDynamic(const NetworkNote& note)
{
    if (ScoreView* target = score())
        m_chooser.addDynamic(entryRecord(note), *target);
}

// Lyrics and external texts carry no note, so their time and text go over as plain arguments and
// entryRecord is not used.
void RemoteCommandTarget::addLyricNote(float start, float length, const std::string& text)
{
    if (ScoreView* target = score())
        m_chooser.addLyricNote(start, length, text, *target);
}

void RemoteCommandTarget::addExternalText(float position, int32_t staff, const std::string& text)
{
    if (ScoreView* target = score())
        m_chooser.addExternalText(position, staff, text, *target);
}

// ---- Notes by id ----------------------------------------------------------------------------

void RemoteCommandTarget::removeDastreID(std::span<const int32_t> ids)
{
    if (ScoreView* target = score()) {
        // The editing object lives for this one command. An unset pageDisplay hook gives it a null
        // display, and the edit still runs on the score.
        RemoteNoteEdits edits(*target, m_editor, m_hooks.pageDisplay ? m_hooks.pageDisplay(*target) : nullptr);
        // The edit takes a span, which does not own its values, so this vector has to stay alive
        // through the call below.
        const auto values = idValues(ids);
        edits.removeDastreID(values);
    }
}

void RemoteCommandTarget::selectDastreID(std::span<const int32_t> ids)
{
    if (ScoreView* target = score()) {
        RemoteNoteEdits edits(*target, m_editor, m_hooks.pageDisplay ? m_hooks.pageDisplay(*target) : nullptr);
        const auto values = idValues(ids);
        // The answer, whether anything was selected, is dropped here, as this command returns
        // nothing to its caller.
        edits.selectDastreID(values);
    }
}

void RemoteCommandTarget::transposeDastreID(int32_t interval, std::span<const int32_t> ids)
{
    if (ScoreView* target = score()) {
        RemoteNoteEdits edits(*target, m_editor, m_hooks.pageDisplay ? m_hooks.pageDisplay(*target) : nullptr);
        const auto values = idValues(ids);
        edits.transposeDastreID(interval, values);
    }
}

void RemoteCommandTarget::slurDastreID(std::span<const int32_t> ids)
{
    if (ScoreView* target = score()) {
        RemoteNoteEdits edits(*target, m_editor, m_hooks.pageDisplay ? m_hooks.pageDisplay(*target) : nullptr);
        const auto values = idValues(ids);
        edits.slurDastreID(values);
    }
}

std::string RemoteCommandTarget::selectionIdMessage(const ScoreView& score)
{
    std::string message = "/qvpid 0";
    for (const auto& image : score.editList()) {
        int32_t id = 0;
        if (const auto* note = dynamic_cast<const LMNote*>(image.get()))
            id = note->dastreID();
        else if (const auto* rest = dynamic_cast<const LMRest*>(image.get()))
            id = rest->dastreID();
        // Objects that are neither notes nor rests keep id 0 and are left out, like notes without
        // an id: a selection with ids 12, 0 and 40 gives "/qvpid 0 12 40". The first 0 belongs to
        // the fixed text and is not an id.
        if (id != 0)
            message += " " + std::to_string(id);
    }
    return message;
}

// True means that there was a selection, not that a message went out: it is also the answer when
// the sendNetMessage hook is unset. A selection without ids still sends the bare "/qvpid 0".
bool RemoteCommandTarget::retrieveSelection()
{
    ScoreView* target = score();
    if (target == nullptr || target->editList().empty())
        return false;
    if (m_hooks.sendNetMessage)
        m_hooks.sendNetMessage(selectionIdMessage(*target), 1, *target);
    return true;
}

// ---- Transport ------------------------------------------------------------------------------

bool RemoteCommandTarget::playerPaused() const
{
    // Without a hook the player counts as not paused.
    return m_hooks.playerPaused && m_hooks.playerPaused();
}

void RemoteCommandTarget::externalPause(bool pause)
{
    if (m_hooks.externalPause)
        m_hooks.externalPause(pause);
}

void RemoteCommandTarget::jumpToMeasure(int32_t measure)
{
    if (m_hooks.jumpToMeasure)
        m_hooks.jumpToMeasure(measure);
}

void RemoteCommandTarget::stopPlay()
{
    if (m_hooks.stopPlay)
        m_hooks.stopPlay();
}

// Unlike jumpToMeasure, which leaves the move to a hook, this acts on the score itself through
// Navigation.
void RemoteCommandTarget::goToMeasure(int32_t measure)
{
    // As the window's measure field does it: held to the score's measures.
    if (ScoreView* target = score())
        Navigation(*target).jumpMeasure(measure);
}

// ---- Display --------------------------------------------------------------------------------

void RemoteCommandTarget::displayCommand(std::string_view command, double value)
{
    ScoreView* target = score();
    // The conditional operator binds more loosely than && and !=, so both tests form its condition
    // and *target is reached only when there is a score and a hook.
    RemoteDisplay* display = target != nullptr && m_hooks.remoteDisplay ? m_hooks.remoteDisplay(*target) : nullptr;
    if (display != nullptr)
        display->perform(command, value);
}

void RemoteCommandTarget::setAlignment(bool on)
{
    ScoreView* target = score();
    if (target != nullptr && m_hooks.setAlignment)
        m_hooks.setAlignment(on, *target);
}

void RemoteCommandTarget::setShowButtons(bool shown)
{
    if (ScoreView* target = score())
        target->setShowButtons(shown);
}

FollowerMonitor* RemoteCommandTarget::followerMonitor()
{
    // Null covers both an unset hook and a hook without a monitor, so callers have to test the
    // pointer.
    return m_hooks.followerMonitor ? m_hooks.followerMonitor() : nullptr;
}

} // namespace tessarel
