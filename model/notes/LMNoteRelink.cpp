// Restoring a read note's links to the notes and objects it names by id, and
// undoing them when the note goes.
#include "model/notes/LMNote.h"

#include <algorithm>
#include <string>

#include "model/beams/LMBeam.h"
#include "model/beams/LMTremoloBeam.h"
#include "model/beams/LMTuplet.h"
#include "model/core/Score.h"
#include "model/core/Utilities.h"
#include "model/measures/MeasureMaster.h"
#include "model/notes/LMChord.h"
#include "model/signs/LMArticulation.h"
#include "model/signs/LMFermata.h"
#include "platform/SystemLog.h"

namespace tessarel {

void LMNote::linkObjects(Score* score)
{
    setQVScore(score);
    if (m_isFirstNote && m_beam)
        m_beam->setQVScore(score);
    if (m_drawsTuplet && m_tupletImage)
        m_tupletImage->setQVScore(score);
    if (m_drawsTuplet2 && m_tupletImage2)
        m_tupletImage2->setQVScore(score);
    if (m_hasArticulation && m_articulation) {
        m_articulation->setQVScore(score);
        m_articulation->setNoteAssocNoEffect(this);
    }
    if (m_hasFermata && m_fermata) {
        m_fermata->setNAScore(score);
        m_fermata->setNoteAssoc(this);
    }
    // A damaged file may end a duration bar beyond the score's last measure.
    if (score != nullptr) {
        const int32_t lastMeasure = score->measureMaster().measureCount() - 1;
        if (m_measureNum2 > lastMeasure)
            m_measureNum2 = std::max(lastMeasure, measureNum());
    }
}

LMNote* LMNote::partnerWithID(int32_t id, const char* link, bool chordAllowed) const
{
    if (id == -1 || score() == nullptr)
        return nullptr;
    const int32_t measures = score()->measureMaster().measureCount();
    const int32_t from = measureNum() >= 0 && measureNum() < measures ? measureNum() : 0;
    LMNote* partner = score()->findNoteImageWithID(id, from);
    const char* fault = nullptr;
    if (partner == nullptr)
        fault = "no note";
    else if (partner == this)
        fault = "the note itself";
    else if (isAChord(partner->routineCode()) && !chordAllowed)
        fault = "a chord";
    if (fault == nullptr)
        return partner;
    systemLog("Damaged score: the " + std::string(link) + " of note " + std::to_string(imageID()) + " names id " +
              std::to_string(id) + ", which is " + fault + "; the link is left out\n");
    return nullptr;
}

void LMNote::findTies()
{
    LMNote* partner = partnerWithID(m_tie.toID, "tie", false);
    if (partner == nullptr)
        return;
    linkTo(tieLink, *partner, false);
    getExtendedEraseRect();
}

void LMNote::findGlisses()
{
    LMNote* partner = partnerWithID(m_gliss.toID, "glissando", false);
    if (partner == nullptr)
        return;
    linkTo(glissLink, *partner, true);
}

void LMNote::findTremoloBeam()
{
    if (m_tremoloPartner.toID == -1 || !m_tremoloBeam)
        return;
    LMNote* partner = partnerWithID(m_tremoloPartner.toID, "tremolo beam", true);
    if (partner == nullptr)
        return;
    if (partner->m_chord != nullptr)
        partner = partner->m_chord;
    if (partner == this)
        return;
    linkTo(tremoloLink, *partner, true);
    m_tremoloBeam->setStartNote(this);
    m_tremoloBeam->setEndNote(partner);
}

void LMNote::preRelease()
{
    if (m_hasArticulation && m_articulation)
        m_articulation->preRelease();
    if (m_hasFermata && m_fermata)
        m_fermata->preRelease();
    // Held here while they let go: a group that only its notes own would
    // otherwise go with the last link it drops, in the middle of dropping them.
    if (const std::shared_ptr<LMBeam> beam = m_beam; m_isFirstNote && beam)
        beam->preRelease();
    if (const std::shared_ptr<LMTuplet> tuplet = m_tupletImage; m_drawsTuplet && tuplet)
        tuplet->preRelease();
    if (const std::shared_ptr<LMTuplet> inner = m_tupletImage2; m_drawsTuplet2 && inner)
        inner->preRelease();

    unlinkLeaving(tieLink);
    unlinkArriving(tieLink);
    unlinkArriving(glissLink);
    unlinkLeaving(glissLink);
    unlinkArriving(tremoloLink);
    unlinkLeaving(tremoloLink);
}

// ---- Links between two notes ------------------------------------------------------------------------

const LMNote::PartnerLink LMNote::tieLink {&LMNote::m_tie, &LMNote::m_startsTie, &LMNote::m_endsTie};
const LMNote::PartnerLink LMNote::glissLink {&LMNote::m_gliss, &LMNote::m_startsGliss, &LMNote::m_endsGliss};
const LMNote::PartnerLink LMNote::tremoloLink {
    &LMNote::m_tremoloPartner, &LMNote::m_startsTremoloBeam, &LMNote::m_endsTremoloBeam};

void LMNote::linkTo(const PartnerLink& link, LMNote& partner, bool setFlags)
{
    // Score objects are always shared; a partner that is not cannot be held.
    auto held = std::static_pointer_cast<LMNote>(partner.weak_from_this().lock());
    if (!held)
        return;
    (this->*link.link).to = std::move(held);
    (partner.*link.link).from = this;
    if (setFlags) {
        this->*link.starts = true;
        partner.*link.ends = true;
    }
}

void LMNote::unlinkLeaving(const PartnerLink& link)
{
    const std::shared_ptr<LMNote>& partner = (this->*link.link).to;
    if (!(this->*link.starts) || !partner)
        return;
    (partner.get()->*link.link).from = nullptr;
    partner.get()->*link.ends = false;
    this->*link.starts = false;
    (this->*link.link).to.reset();
}

void LMNote::unlinkArriving(const PartnerLink& link)
{
    LMNote* partner = (this->*link.link).from;
    if (!(this->*link.ends) || partner == nullptr)
        return;
    (partner->*link.link).to.reset();
    partner->*link.starts = false;
    this->*link.ends = false;
    (this->*link.link).from = nullptr;
}

void LMNote::releaseReferences()
{
    m_tie.to.reset();
    m_gliss.to.reset();
    m_tremoloPartner.to.reset();
    m_beam.reset();
    m_tupletImage.reset();
    m_tupletImage2.reset();
    m_articulation.reset();
    m_fermata.reset();
    m_tremoloBeam.reset();
    m_slurObject.reset();
    m_wasInSlur.reset();
    m_wasInBeam.reset();
}

}  // namespace tessarel
