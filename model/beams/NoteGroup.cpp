/*
 * Keeps a group's list of member pointers in step with its start and end pointers, and turns
 * members into archive ids and back. addNote, replaceNote and forgetMember change the list and the
 * ends together; memberArchiveIds gives ids in list order, and savedMembers resolves such ids
 * through the score. The list holds plain pointers and frees nothing, so a member has to leave
 * through forgetMember before its object goes away.
 */
#include "model/beams/NoteGroup.h"

#include <algorithm>
#include <string>

#include "model/beams/BeamMember.h"
#include "model/core/ArchiveContext.h"
#include "model/core/Score.h"
#include "model/notes/LMChord.h"
#include "platform/SystemLog.h"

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

void NoteGroup::forgetMember(const LMImage* member)
{
    // An object can be an end without being listed, since setStartMember and setEndMember set the
    // ends alone, so a failed erase is not enough to return early.
    if (std::erase(m_noteList, member) == 0 && m_startNote != member && m_endNote != member)
        return;
    // The list is already shortened here, so front and back are survivors: with A, B, C listed,
    // losing A makes B the start note, and losing the last one left makes both ends null.
    if (m_startNote == member)
        m_startNote = m_noteList.empty() ? nullptr : m_noteList.front();
    if (m_endNote == member)
        m_endNote = m_noteList.empty() ? nullptr : m_noteList.back();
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

std::vector<std::optional<int32_t>> NoteGroup::memberArchiveIds() const
{
    const int32_t activity = ArchiveContext::current().activity;
    const bool byFirstNote = activity == CutCopyDelete || activity == PartExtraction;
    std::vector<std::optional<int32_t>> ids;
    ids.reserve(m_noteList.size());
    for (const LMImage* member : m_noteList)
        ids.emplace_back(beamMemberArchiveID(*member, byFirstNote));
    return ids;
}

LMImage* NoteGroup::memberWithID(std::span<LMImage* const> list, int32_t id, std::optional<const Score*> score)
{
    for (LMImage* element : list) {
        // An unset score accepts objects of any score, while one that is set but null accepts only
        // objects whose score() is null.
        if (element == nullptr || (score && element->score() != *score))
            continue;
        if (element->imageID() == id)
            return element;
        if (const auto* chord = dynamic_cast<const LMChord*>(element); chord != nullptr) {
            for (const auto& note : chord->noteList()) {
                // A match on an inner note returns the chord, because the chord is what the list
                // holds.
                if (note && note->imageID() == id)
                    return element;
            }
        }
    }
    return nullptr;
}

std::vector<LMImage*> NoteGroup::savedMembers(
    const std::vector<std::optional<int32_t>>& ids, std::string_view kind, bool (*usable)(LMImage*)) const
{
    const Score* owner = score();
    std::vector<LMImage*> found;
    for (const auto& entry : ids) {
        if (!entry) {
            systemLog("CORRUPTED " + std::string(kind) + " IN MEASURE " + std::to_string(measureNum() + 1));
            if (owner != nullptr)
                owner->flashError();
            continue;
        }
        // Without a score each id that is present ends as not found: it is logged, but nothing
        // flashes.
        LMImage* object = owner != nullptr ? owner->findImageWithID(*entry, measureNum(), voiceNum()) : nullptr;
        if (object == nullptr || (usable != nullptr && !usable(object))) {
            systemLog("NO " + std::string(kind) + " FOUND");
            if (owner != nullptr)
                owner->flashError();
            continue;
        }
        // Ids 7, 7, 9 with the object of 9 already a member yield just the object of 7.
        if (std::find(m_noteList.begin(), m_noteList.end(), object) == m_noteList.end()
            && std::find(found.begin(), found.end(), object) == found.end())
            found.push_back(object);
    }
    return found;
}

}  // namespace tessarel
