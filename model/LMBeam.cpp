/*
 * Passes each change of a beam's membership to shared group helpers, which get the note list and
 * both end pointers together; copying reproduces all three.
 */
#include "model/LMBeam.h"

#include "model/NoteGroupMembers.h"
#include "platform/archive/ClassRegistry.h"

namespace tessarel {

void LMBeam::addNote(LMImage* note)
{
    addGroupMember(m_noteList, m_startNote, m_endNote, note);
}

void LMBeam::replaceNote(const LMImage* oldNote, LMImage* newNote)
{
    replaceGroupMember(m_noteList, m_startNote, m_endNote, oldNote, newNote);
}

std::shared_ptr<LMImage> LMBeam::copyWithZone() const
{
    auto copy = std::make_shared<LMBeam>();
    copyDataTo(*copy);
    // Plain pointers: the copy lists the very notes of this beam.
    copy->m_noteList = m_noteList;
    copy->m_startNote = m_startNote;
    copy->m_endNote = m_endNote;
    return copy;
}

void LMBeam::registerClass(ClassRegistry& registry)
{
    registry.registerClass<LMBeam>("LMBeam", 0, "LMImage");
}

}  // namespace tessarel
