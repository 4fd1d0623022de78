#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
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
    // A member that is being freed leaves the list; an end it was passes to the
    // nearest member left. Called by members as they die, so that no group
    // lists a freed object (a member taken out of the score lives on in undo
    // records and may die while the group lives on with the others).
    void forgetMember(const LMImage* member);

protected:
    // The list and both ends as a kind keeps them in order itself.
    std::vector<LMImage*>& members() { return m_noteList; }
    void setStartMember(LMImage* member) { m_startNote = member; }
    void setEndMember(LMImage* member) { m_endNote = member; }
    // Empties the list and forgets both ends.
    void clearMembers();
    void copyMembersTo(NoteGroup& target) const;

    // The archive ids of the members, saved with the group: by first note while
    // cutting, copying or extracting parts, else each member's own.
    std::vector<std::optional<int32_t>> memberArchiveIds() const;
    // The objects saved ids name, through the score's id index, in order and each
    // once; a damaged entry logs "CORRUPTED <kind> IN MEASURE n" and one no usable
    // object answers logs "NO <kind> FOUND". Members already listed are left out.
    // The object of the list that has the id or holds it as a chord member;
    // nullptr when none does. With a score, only objects of that score count.
    static LMImage* memberWithID(
        std::span<LMImage* const> list, int32_t id, std::optional<const Score*> score = std::nullopt);
    std::vector<LMImage*> savedMembers(const std::vector<std::optional<int32_t>>& ids, std::string_view kind,
        bool (*usable)(LMImage*)) const;

private:
    std::vector<LMImage*> m_noteList;
    LMImage* m_startNote = nullptr;
    LMImage* m_endNote = nullptr;
};

}  // namespace tessarel
