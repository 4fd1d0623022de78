// The score's list of note-bound slurs, their relinking after reading and their
// reshaping after layout.
#include <algorithm>

#include "document/score/ScoreView.h"
#include "model/lines/LMExtendedSlur.h"
#include "model/lines/LMSmartSlur.h"

namespace tessarel {

// Slurs are held by weak entries, in the order they were added, with a set beside the list to
// refuse duplicates. Expired entries are swept out only once the list reaches its threshold, not
// at each add.
void ScoreView::addSlurToScore(LMSmartSlur& slur)
{
    if (m_smartSlurList.size() >= m_smartSlurSweepAt) {
        const auto expired = [](const std::weak_ptr<LMSmartSlur>& entry) { return entry.expired(); };
        std::erase_if(m_smartSlurList, expired);
        std::erase_if(m_smartSlurIndex, expired);
        // If 100 live slurs remain, the next sweep waits until there are 264 entries; the 64 keeps
        // a short list from being swept at nearly every add.
        m_smartSlurSweepAt = 2 * m_smartSlurList.size() + 64;
    }
    std::weak_ptr<LMSmartSlur> entry = std::static_pointer_cast<LMSmartSlur>(slur.shared_from_this());
    if (m_smartSlurIndex.insert(entry).second)
        m_smartSlurList.push_back(std::move(entry));
}

// Both containers must lose the same entries, or a slur left in the index could not be listed
// again.
void ScoreView::removeSlurFromScore(const LMSmartSlur& slur)
{
    const auto goneOrThis = [&slur](const std::weak_ptr<LMSmartSlur>& entry) {
        const auto held = entry.lock();
        return held == nullptr || held.get() == &slur;
    };
    std::erase_if(m_smartSlurList, goneOrThis);
    std::erase_if(m_smartSlurIndex, goneOrThis);
}

// The pointers do not own their slurs: they hold only while something else keeps the slurs alive.
std::vector<LMSmartSlur*> ScoreView::smartSlurs() const
{
    std::vector<LMSmartSlur*> list;
    for (const auto& entry : m_smartSlurList)
        if (const auto held = entry.lock())
            list.push_back(held.get());
    return list;
}

void ScoreView::linkSlurs()
{
    for (LMSmartSlur* slur : smartSlurs()) {
        slur->rebuildNoteList();
        if (slur->nextSlur() != nullptr)
            slur->nextSlur()->findStaffAssoc();
    }
}

// An empty span means every slur is reshaped, not none.
void ScoreView::checkAllSmartSlurs(std::span<const System* const> changedSystems)
{
    for (LMSmartSlur* slur : smartSlurs())
        if (changedSystems.empty() || slur->touchesAnyOf(changedSystems))
            slur->calcCoords();
}

}  // namespace tessarel
