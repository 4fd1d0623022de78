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
    auto* note = dynamic_cast<LMNote*>(&object);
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
    for (LMImage* image : kept->m_beam->noteList()) {
        if (image == nullptr)
            return nullptr;
        const BeamMember view(image);
        kept->m_members.push_back(image->shared_from_this());
        kept->m_directions.push_back(view.direction());
        kept->m_stemEnds.push_back(image->y2());
    }
    return kept;
}

bool KeptBeam::relink(Score& score) const
{
    if (!m_beam || m_members.size() < 2)
        return false;
    std::vector<LMImage*> list;
    list.reserve(m_members.size());
    for (const auto& member : m_members) {
        const BeamMember view(member.get());
        if (!view.isUsable() || view.isBeamed())
            return false;
        list.push_back(member.get());
    }
    Chooser::linkBeamAgain(list, &score, m_beam);
    // The stems as the group had them, then the runs over them.
    for (std::size_t i = 0; i < list.size(); ++i) {
        const BeamMember view(list[i]);
        if (view.direction() != m_directions[i])
            view.flipStem();
        list[i]->sety2(m_stemEnds[i]);
    }
    m_beam->buildBeamsFromNoteList();
    return true;
}

}  // namespace tessarel
