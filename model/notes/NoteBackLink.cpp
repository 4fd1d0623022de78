/*
 * Names a note and takes a weak handle that tells its end.
 */
#include "model/notes/NoteBackLink.h"

#include "model/notes/LMNote.h"

namespace tessarel {

void NoteBackLink::set(LMNote* note)
{
    m_note = note;
    m_owner = note != nullptr ? note->weak_from_this() : std::weak_ptr<LMImage> {};
}

}  // namespace tessarel
