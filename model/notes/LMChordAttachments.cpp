// A chord's relinking, signs and clean-up.
#include "model/notes/LMChord.h"

#include "model/lines/LMSmartSlur.h"
#include "model/signs/LMArticulation.h"
#include "model/signs/LMFermata.h"

namespace tessarel {

void LMChord::findTies()
{
    for (const auto& member : m_noteList)
        member->findTies();
}

void LMChord::findGlisses()
{
    for (const auto& member : m_noteList)
        member->findGlisses();
}

void LMChord::addArticulationImage(std::shared_ptr<LMArticulation> articulation)
{
    if (hasArticulation()) {
        freeArticulation();
        setRelDuration(defaultRelDur);
    }
    addArticulationSoft(std::move(articulation));
}

void LMChord::addArticulationSoft(std::shared_ptr<LMArticulation> articulation)
{
    removeArticulation();
    if (!articulation)
        return;
    articulation->setNoteAssoc(this);
    passArticulation(std::move(articulation));
    setHasArticulation(true);
    // The sign stands between the chord and its slur's end.
    if (hasSlur() && slurObject())
        slurObject()->calcCoords();
}

void LMChord::addFermataSoft(std::shared_ptr<LMFermata> sign)
{
    if (hasFermata())
        removeFermata();
    setFermata(std::move(sign));
}

int32_t LMChord::omDuration() const
{
    return m_mainNote ? m_mainNote->omDuration() : LMNote::omDuration();
}

void LMChord::cleansePart(std::vector<std::shared_ptr<LMNote>>& list, int32_t kind) const
{
    const size_t count = m_noteList.size();
    if (count < 2)
        return;
    size_t kept = count;
    if (kind == 0)
        kept = 0;
    else if (kind == 1)
        kept = count == 2 ? 0 : 1;
    else if (kind == 2)
        kept = count - 1;
    if (kept == count)
        return;
    for (size_t i = 0; i < count; ++i) {
        if (i != kept)
            list.push_back(m_noteList[i]);
    }
}

}  // namespace tessarel
