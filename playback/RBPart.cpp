#include "playback/RBPart.h"

#include <algorithm>

#include "playback/RBScore.h"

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

void RBPart::setScore(RBScore* score)
{
    if (m_score != nullptr)
        m_score->removePart(this);
    m_score = score;
}

}  // namespace tessarel
