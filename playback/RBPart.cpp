#include "playback/RBPart.h"

#include <algorithm>
#include <string>

#include "playback/RBScore.h"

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

}  // namespace tessarel
