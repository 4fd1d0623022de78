#include "model/beams/NoteGroup.h"

#include <algorithm>

namespace tessarel {

void NoteGroup::addNote(LMImage* note)
{
    m_noteList.push_back(note);
    if (m_startNote == nullptr)
        m_startNote = note;
    m_endNote = note;
}

void NoteGroup::replaceNote(const LMImage* oldNote, LMImage* newNote)
{
    if (m_startNote == oldNote)
        m_startNote = newNote;
    if (m_endNote == oldNote)
        m_endNote = newNote;
    std::replace_if(
        m_noteList.begin(), m_noteList.end(), [oldNote](const LMImage* member) { return member == oldNote; },
        newNote);
}

void NoteGroup::clearMembers()
{
    m_noteList.clear();
    m_startNote = nullptr;
    m_endNote = nullptr;
}

void NoteGroup::copyMembersTo(NoteGroup& target) const
{
    target.m_noteList = m_noteList;
    target.m_startNote = m_startNote;
    target.m_endNote = m_endNote;
}

}  // namespace tessarel
