/*
 * Takes a snapshot of a beam group and later links the same beam object to the same members. The
 * snapshot holds shared ownership of the beam and its members, along with each stem's direction
 * and end. It must be taken while the group is still linked, and relinking works only once every
 * member is free of a beam.
 */
#include "editing/commands/KeptBeam.h"

#include "editing/entry/Chooser.h"
#include "model/beams/BeamMember.h"
#include "model/beams/LMBeam.h"
#include "model/core/LMImage.h"
#include "model/core/Utilities.h"
#include "model/notes/LMChord.h"
#include "model/notes/LMNote.h"

namespace tessarel {

BeamMember KeptBeam::memberOf(LMImage& object)
{
    const BeamMember member(&object);
    if (member.isUsable() && member.isBeamed())
        return member;
    // The view has told a note already (by its code, or by its type where the
    // code does not settle it).
    LMNote* note = member.note();
    // A chord object is its own member, so only a note that is not one is led on to its chord. The
    // chord is returned even if it is unbeamed; callers test that themselves.
    auto* chord = note != nullptr && !isAChord(object.routineCode()) ? dynamic_cast<LMChord*>(note->chord()) : nullptr;
    return chord != nullptr ? BeamMember(chord) : member;
}

std::shared_ptr<KeptBeam> KeptBeam::of(LMImage& object)
{
    const BeamMember member = memberOf(object);
    if (!member.isUsable() || !member.isBeamed() || !member.beam())
        return nullptr;
    auto kept = std::make_shared<KeptBeam>();
    kept->m_beam = member.beam();
    const auto& list = kept->m_beam->noteList();
    kept->m_members.reserve(list.size());
    for (LMImage* image : list) {
        // One null entry gives up the whole snapshot, so a kept group is never partial.
        if (image == nullptr)
            return nullptr;
        kept->m_members.push_back({image->shared_from_this(), BeamMember(image).direction(), image->y2()});
    }
    return kept;
}

int32_t KeptBeam::measureNum() const
{
    if (m_members.empty() || !m_members.front().image)
        return -1;
    const int32_t measure = m_members.front().image->measureNum();
    for (const Member& member : m_members)
        if (!member.image || member.image->measureNum() != measure)
            return -1;
    return measure;
}

// All members are checked before anything is linked, so an answer of false leaves the score
// untouched.
bool KeptBeam::relink(Score& score) const
{
    if (!m_beam || m_members.size() < 2)
        return false;
    std::vector<LMImage*> list;
    list.reserve(m_members.size());
    for (const Member& member : m_members) {
        const BeamMember view(member.image.get());
        if (!view.isUsable() || view.isBeamed())
            return false;
        list.push_back(member.image.get());
    }
    Chooser::linkBeamAgain(list, &score, m_beam);
    // The stems as the group had them, then the runs over them.
    for (std::size_t i = 0; i < list.size(); ++i) {
        const BeamMember view(list[i]);
        if (view.direction() != m_members[i].direction)
            view.flipStem();
        // Set after the flip, so the kept end is what remains whatever the flip did to it.
        list[i]->sety2(m_members[i].stemEnd);
    }
    m_beam->buildBeamsFromNoteList();
    return true;
}

}  // namespace tessarel
