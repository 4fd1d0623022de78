#pragma once

#include <memory>
#include <vector>

#include "model/core/LMImage.h"

namespace tessarel {

// What beam groups and tuplets share: the members in time order with the start
// and end note, and the replacement of one member by another.
//
// Ownership: members are non-owning references; the measures own the notes.
class NoteGroup : public LMImage {
public:
    const std::vector<LMImage*>& noteList() const { return m_noteList; }
    void addNote(LMImage* note);
    LMImage* startNote() const { return m_startNote; }
    LMImage* endNote() const { return m_endNote; }
    // The new member takes the old one's place as start note, end note and in the
    // list; nothing happens where the old one does not occur.
    void replaceNote(const LMImage* oldNote, LMImage* newNote);

protected:
    // The list and both ends as a kind keeps them in order itself.
    std::vector<LMImage*>& members() { return m_noteList; }
    void setStartMember(LMImage* member) { m_startNote = member; }
    void setEndMember(LMImage* member) { m_endNote = member; }
    // Empties the list and forgets both ends.
    void clearMembers();
    void copyMembersTo(NoteGroup& target) const;

private:
    std::vector<LMImage*> m_noteList;
    LMImage* m_startNote = nullptr;
    LMImage* m_endNote = nullptr;
};

}  // namespace tessarel
