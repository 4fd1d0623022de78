/*
 * Keeps an optional status per voice slot, created by get and shared by later calls for that
 * voice.
 */
#include "interchange/musicxml/GuidoNoteStatus.h"

namespace tessarel {

GuidoNoteStatus::Status* GuidoNoteStatus::get(int voice)
{
    if (voice < 0 || voice >= slotCount)
        return nullptr;
    std::optional<Status>& slot = m_fInstances[static_cast<std::size_t>(voice)];
    if (!slot)
        slot.emplace();
    return &*slot;
}

void GuidoNoteStatus::resetall()
{
    for (std::optional<Status>& slot : m_fInstances) {
        // Overwritten in place, so pointers from get stay valid here; freeall ends them.
        if (slot)
            *slot = Status {};
    }
}

void GuidoNoteStatus::freeall()
{
    for (std::optional<Status>& slot : m_fInstances)
        slot.reset();
}

} // namespace tessarel
