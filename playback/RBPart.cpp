#include "playback/RBPart.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <unordered_map>
#include <vector>

#include "playback/RBScore.h"

#include "model/core/Utilities.h"
#include "platform/SystemLog.h"

namespace tessarel {

void RBPart::addNote(std::shared_ptr<RBNote> note)
{
    if (note == nullptr)
        return;
    note->setOrderTag(static_cast<int16_t>(static_cast<uint16_t>(m_highestOrderTag)));
    ++m_highestOrderTag;
    m_notes.push_back(std::move(note));
    m_isSorted = false;
}

bool RBPart::sort()
{
    if (m_isSorted)
        return false;
    // Stable, so events at one time keep the order they were added in even
    // where their tags compare alike.
    std::stable_sort(m_notes.begin(), m_notes.end(),
        [](const std::shared_ptr<RBNote>& a, const std::shared_ptr<RBNote>& b) { return a->compare(b.get()) < 0; });
    m_isSorted = true;
    return true;
}

std::shared_ptr<RBPart> RBPart::copy() const
{
    auto made = std::make_shared<RBPart>();
    if (m_infoNote != nullptr)
        made->m_infoNote = std::make_shared<RBNote>(m_infoNote->copy());
    for (const std::shared_ptr<RBNote>& note : m_notes)
        made->addNote(std::make_shared<RBNote>(note->copy()));
    return made;
}

void RBPart::emptyPart()
{
    m_notes.clear();
    m_infoNote.reset();
}

void RBPart::removeHooks()
{
    systemLog("removeHooks start " + std::to_string(m_notes.size()));
    std::erase_if(m_notes, [](const std::shared_ptr<RBNote>& note) { return note->noteType() == RBNote::pauseHookType; });
    systemLog("removeHooks end " + std::to_string(m_notes.size()));
}

void RBPart::printPart() const
{
    for (const std::shared_ptr<RBNote>& note : m_notes)
        systemLog(std::to_string(note->orderTag()) + "  " + std::to_string(note->noteType()) + "  " +
            std::to_string(note->timeTag()));
}

void RBPart::setNotes(NoteList notes)
{
    m_notes = std::move(notes);
    m_isSorted = false;
}

void RBPart::addToScore(const std::shared_ptr<RBPart>& part, RBScore& score)
{
    score.addPart(part);
}

void RBPart::setScore(RBScore* score)
{
    if (m_score != nullptr)
        m_score->removePart(this);
    m_score = score;
}

// ---- Quantization ----

namespace {

constexpr std::size_t rbPartNoNoteOff = std::numeric_limits<std::size_t>::max();

// A note-off ends the note of its key on its own channel: a file of one track
// (format 0) holds every channel's notes, and one channel's note-off at the
// time another channel strikes the key ends only its own.
int32_t rbPartKeyOnChannel(const RBNote& note)
{
    return static_cast<int32_t>(note.midiChan()) * 256 + note.keyNum();
}

// For each note-on, the index of the first note-off after it in list order
// with its key and channel (findNoteOff's answer for every note-on at once, in
// one pass from the end, so a take of many sounding notes is not searched per
// note).
std::vector<std::size_t> rbPartNextNoteOffs(const RBPart::NoteList& notes)
{
    std::vector<std::size_t> next(notes.size(), rbPartNoNoteOff);
    std::unordered_map<int32_t, std::size_t> nearest;
    for (std::size_t i = notes.size(); i-- > 0;) {
        const RBNote& note = *notes[i];
        if (note.noteType() == RBNote::noteOnType) {
            if (const auto found = nearest.find(rbPartKeyOnChannel(note)); found != nearest.end())
                next[i] = found->second;
        } else if (note.noteType() == RBNote::noteOffType) {
            nearest[rbPartKeyOnChannel(note)] = i;
        }
    }
    return next;
}

// The note-on times of a part by list index, answering findRestAfter's search
// (the first later note-on not starting before a time) in logarithmic time.
class RBPartLaterStarts {
public:
    explicit RBPartLaterStarts(const RBPart::NoteList& notes)
    {
        while (m_leaves < notes.size())
            m_leaves *= 2;
        m_latest.assign(2 * m_leaves, -std::numeric_limits<double>::infinity());
        for (std::size_t i = 0; i < notes.size(); ++i) {
            const RBNote& note = *notes[i];
            if (note.noteType() == RBNote::noteOnType && !std::isnan(note.timeTag()))
                m_latest[m_leaves + i] = note.timeTag();
        }
        for (std::size_t node = m_leaves; node-- > 1;)
            m_latest[node] = std::max(m_latest[2 * node], m_latest[2 * node + 1]);
    }

    // The first index after `index` whose note-on starts at or after the time
    // (finite); rbPartNoNoteOff when there is none.
    std::size_t firstAfter(std::size_t index, double time) const { return find(1, 0, m_leaves, index + 1, time); }

private:
    std::size_t find(std::size_t node, std::size_t low, std::size_t high, std::size_t from, double time) const
    {
        if (high <= from || !(m_latest[node] >= time))
            return rbPartNoNoteOff;
        if (high - low == 1)
            return low;
        const std::size_t middle = low + (high - low) / 2;
        const std::size_t left = find(2 * node, low, middle, from, time);
        return left != rbPartNoNoteOff ? left : find(2 * node + 1, middle, high, from, time);
    }

    std::size_t m_leaves = 1;
    std::vector<double> m_latest;
};

}  // namespace

std::shared_ptr<RBNote> RBPart::findNoteOff(const RBNote& note, std::size_t index) const
{
    for (std::size_t i = index + 1; i < m_notes.size(); ++i) {
        const auto& other = m_notes[i];
        if (other->noteType() == RBNote::noteOffType && rbPartKeyOnChannel(*other) == rbPartKeyOnChannel(note))
            return other;
    }
    return nullptr;
}

void RBPart::adjustAssociatedNoteOffBy(const RBNote& note, std::size_t index, double delta)
{
    if (const auto off = findNoteOff(note, index))
        off->setTimeTag(off->timeTag() + delta);
}

double RBPart::findRestAfter(const RBNote& noteOff, std::size_t index) const
{
    for (std::size_t i = index + 1; i < m_notes.size(); ++i) {
        const auto& other = m_notes[i];
        if (other->noteType() == RBNote::noteOnType && other->timeTag() >= noteOff.timeTag())
            return other->timeTag() - noteOff.timeTag();
    }
    return -1.0;
}

void RBPart::setDurations()
{
    const std::vector<std::size_t> offs = rbPartNextNoteOffs(m_notes);
    for (std::size_t i = 0; i < m_notes.size(); ++i) {
        if (offs[i] != rbPartNoNoteOff)
            m_notes[i]->setDuration(m_notes[offs[i]]->timeTag() - m_notes[i]->timeTag());
    }
}

void RBPart::quantizeWith(float grid, float swallow)
{
    // A grid that is not a positive number would leave every note where it is
    // and a length of 0 would stay 0; neither is a quantization.
    if (!(grid > 0.0f) || !std::isfinite(grid))
        return;
    // The passes keep the list order, so each note-on's note-off is found once.
    const std::vector<std::size_t> offs = rbPartNextNoteOffs(m_notes);
    // Starts: the note keeps its length for now.
    for (std::size_t i = 0; i < m_notes.size(); ++i) {
        const auto& note = m_notes[i];
        if (note->noteType() != RBNote::noteOnType)
            continue;
        const double t = note->timeTag();
        const double q = rbRoundDuration(t, grid);
        if (q != t) {
            note->setTimeTag(q);
            if (offs[i] != rbPartNoNoteOff)
                m_notes[offs[i]]->setTimeTag(m_notes[offs[i]]->timeTag() + (q - t));
        }
    }
    // Lengths: never shorter than one grid step.
    for (std::size_t i = 0; i < m_notes.size(); ++i) {
        const auto& note = m_notes[i];
        if (note->noteType() != RBNote::noteOnType || offs[i] == rbPartNoNoteOff)
            continue;
        const auto& off = m_notes[offs[i]];
        const double d = off->timeTag() - note->timeTag();
        double r = rbRoundDuration(d, grid);
        if (r == 0.0)
            r = grid;
        if (r != d)
            off->setTimeTag(note->timeTag() + r);
    }
    // Rests: a note-off off the beat swallows the rest after it up to the
    // swallow length; the last note of the part ends on the next whole beat.
    const double bar = std::max(1.0, static_cast<double>(swallow));
    // Only note-offs move here, so the note-on times searched stay as they are.
    const RBPartLaterStarts laterStarts(m_notes);
    for (std::size_t i = 0; i < m_notes.size(); ++i) {
        const auto& off = m_notes[i];
        if (off->noteType() != RBNote::noteOffType)
            continue;
        if (std::fmod(off->timeTag(), bar) == 0.0)
            continue;
        double rest = -1.0;
        if (!std::isfinite(off->timeTag())) {
            rest = findRestAfter(*off, i);
        } else if (const std::size_t next = laterStarts.firstAfter(i, off->timeTag()); next != rbPartNoNoteOff) {
            rest = m_notes[next]->timeTag() - off->timeTag();
        }
        if (rest > 0.0)
            off->setTimeTag(off->timeTag() + std::min(static_cast<double>(swallow), rest));
        else if (rest == -1.0)
            off->setTimeTag(std::ceil(off->timeTag()));
    }
    m_isSorted = false;
    sort();
    setDurations();
}

}  // namespace tessarel
