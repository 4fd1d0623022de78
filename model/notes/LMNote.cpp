/*
 * Creates a note, detaches it from linked objects when it dies, and holds the setters that touch
 * more than one field. The destructor clears the back pointers of the partners this note leads to,
 * then has its beams, tuplets and slurs drop it. The setters for key, accidental and tremolo also
 * update the fields that depend on them.
 */
#include "model/notes/LMNote.h"

#include <algorithm>

#include "model/beams/LMBeam.h"
#include "model/beams/LMTuplet.h"
#include "model/core/ArchiveContext.h"
#include "model/core/Score.h"
#include "model/lines/LMSmartSlur.h"
#include "model/notes/ExtendedData.h"
#include "settings/Preferences.h"

namespace tessarel {

std::shared_ptr<LMNote> LMNote::create(int32_t routineCode)
{
    auto note = std::make_shared<LMNote>();
    note->setRoutineCode(routineCode);
    return note;
}

LMNote::LMNote()
{
    setNumCP(2);
}

LMNote::~LMNote()
{
    // The partner may by now be linked from another note, so its back pointer is cleared only
    // while it still names this one. The note that leads here owns this one through a shared_ptr,
    // so its link needs no clearing.
    if (m_tie.to && m_tie.to->m_tie.from == this)
        m_tie.to->m_tie.from = nullptr;
    if (m_gliss.to && m_gliss.to->m_gliss.from == this)
        m_gliss.to->m_gliss.from = nullptr;
    if (m_tremoloPartner.to && m_tremoloPartner.to->m_tremoloPartner.from == this)
        m_tremoloPartner.to->m_tremoloPartner.from = nullptr;
    // The groups this note keeps alive must not go on listing it.
    for (const auto& group : {m_beam, m_wasInBeam})
        if (group)
            group->forgetMember(this);
    for (const auto& group : {m_tupletImage, m_tupletImage2})
        if (group)
            group->forgetMember(this);
    // Nor the slurs: a slur outlives a note that edits took out of the score and
    // only an undo record held, once that record is dropped.
    for (const auto& slur : {m_slurObject, m_wasInSlur})
        if (slur)
            slur->forgetNote(this);
}

ExtendedData* LMNote::liveExtendedData() const
{
    // Data can still be held while the flag is off; setKeyNote then leaves its pitch alone.
    return m_isExtendedNote ? m_extendedData.get() : nullptr;
}

void LMNote::setKeyNote(int32_t key)
{
    m_keyNote = key;
    if (ExtendedData* data = liveExtendedData())
        data->setExtendedPitch(key);
}

void LMNote::setAccidental(int32_t accidental)
{
    m_accidental = accidental;
    // The reverse does not hold: a nonzero value leaves a hidden accidental hidden until setAccOn.
    if (accidental == 0)
        m_accOn = false;
}

void LMNote::shiftAcc(int32_t direction)
{
    if (direction == 1)
        m_accPos = std::min(m_accPos + 1, maxAccPos);
    else if (direction == -1)
        m_accPos = std::max(m_accPos - 1, 0);
    m_accAdjusted = true;
}

void LMNote::setTremolo(int32_t strokes)
{
    m_tremolo = strokes;
    switch (routineCode()) {
    case RoutineCode::EighthNote:
    case RoutineCode::GraceEighthNote:
        m_tremOffset = 1;
        break;
    case RoutineCode::SixteenthNote:
    case RoutineCode::GraceSixteenthNote:
        m_tremOffset = 2;
        break;
    case RoutineCode::ThirtySecondNote:
    case RoutineCode::GraceThirtySecondNote:
        m_tremOffset = 3;
        break;
    case RoutineCode::SixtyFourthNote:
    case RoutineCode::HundredTwentyEighthNote:
    case RoutineCode::GraceSixtyFourthNote:
    case RoutineCode::GraceHundredTwentyEighthNote:
        m_tremOffset = 4;
        break;
    // Values without a flag, such as a quarter, keep the offset they had.
    default:
        break;
    }
}

}  // namespace tessarel
