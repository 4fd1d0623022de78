/*
 * Maintains a tuplet's member list, copies it, and unhooks the notes on release. The links run
 * both ways, from list to note and from note to tuplet, so preRelease clears both.
 */
#include "model/LMTuplet.h"

#include "model/LMNote.h"
#include "model/NoteGroupMembers.h"
#include "platform/archive/ClassRegistry.h"

namespace tessarel {

void LMTuplet::addNote(LMImage* note)
{
    addGroupMember(m_noteList, m_startNote, m_endNote, note);
}

void LMTuplet::replaceNote(const LMImage* oldNote, LMImage* newNote)
{
    replaceGroupMember(m_noteList, m_startNote, m_endNote, oldNote, newNote);
}

void LMTuplet::preRelease()
{
    for (LMImage* member : m_noteList) {
        auto* note = dynamic_cast<LMNote*>(member);
        if (note == nullptr)
            continue;
        // A note has two tuplet slots, and only a slot holding this tuplet is cleared, so another
        // tuplet on the same note keeps its link and flag.
        if (note->tupletImage().get() == this) {
            note->setTupletImage(nullptr);
            note->setDrawsTuplet(false);
        }
        if (note->tupletImage2().get() == this) {
            note->setTupletImage2(nullptr);
            note->setDrawsTuplet2(false);
        }
    }
    m_noteList.clear();
    m_startNote = nullptr;
    m_endNote = nullptr;
}

std::shared_ptr<LMImage> LMTuplet::copyWithZone() const
{
    auto copy = std::make_shared<LMTuplet>();
    copyDataTo(*copy);
    // The notes' own links are not redirected, so preRelease on a copy that no note links to
    // empties its list without changing the notes.
    copy->m_noteList = m_noteList;
    copy->m_startNote = m_startNote;
    copy->m_endNote = m_endNote;
    return copy;
}

void LMTuplet::registerClass(ClassRegistry& registry)
{
    registry.registerClass<LMTuplet>("LMTuplet", 0, "LMImage");
}

}  // namespace tessarel
