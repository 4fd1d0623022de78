#include "playback/RBPart.h"

#include <algorithm>
#include <cmath>
#include <string>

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

std::shared_ptr<RBNote> RBPart::findNoteOff(const RBNote& note, std::size_t index) const
{
    for (std::size_t i = index + 1; i < m_notes.size(); ++i) {
        const auto& other = m_notes[i];
        if (other->noteType() == RBNote::noteOffType && other->keyNum() == note.keyNum())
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
    for (std::size_t i = 0; i < m_notes.size(); ++i) {
        const auto& note = m_notes[i];
        if (note->noteType() != RBNote::noteOnType)
            continue;
        if (const auto off = findNoteOff(*note, i))
            note->setDuration(off->timeTag() - note->timeTag());
    }
}

void RBPart::quantizeWith(float grid, float swallow)
{
    // A grid that is not a positive number would leave every note where it is
    // and a length of 0 would stay 0; neither is a quantization.
    if (!(grid > 0.0f) || !std::isfinite(grid))
        return;
    // Starts: the note keeps its length for now.
    for (std::size_t i = 0; i < m_notes.size(); ++i) {
        const auto& note = m_notes[i];
        if (note->noteType() != RBNote::noteOnType)
            continue;
        const double t = note->timeTag();
        const double q = rbRoundDuration(t, grid);
        if (q != t) {
            note->setTimeTag(q);
            adjustAssociatedNoteOffBy(*note, i, q - t);
        }
    }
    // Lengths: never shorter than one grid step.
    for (std::size_t i = 0; i < m_notes.size(); ++i) {
        const auto& note = m_notes[i];
        if (note->noteType() != RBNote::noteOnType)
            continue;
        const auto off = findNoteOff(*note, i);
        if (!off)
            continue;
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
    for (std::size_t i = 0; i < m_notes.size(); ++i) {
        const auto& off = m_notes[i];
        if (off->noteType() != RBNote::noteOffType)
            continue;
        if (std::fmod(off->timeTag(), bar) == 0.0)
            continue;
        const double rest = findRestAfter(*off, i);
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
