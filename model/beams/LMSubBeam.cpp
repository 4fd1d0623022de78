/*
 * Decides which side a run's beams take, measures their stack and ties the run to its first and
 * last member. Members are plain pointers, so archives carry ids instead: encoding refreshes the
 * ids from the members, decoding restores only the ids, and one of the find functions must then
 * turn them back into members. The group and start member come before the end member, since
 * setting the end reads both.
 */
#include "model/beams/LMSubBeam.h"

#include "model/beams/BeamMember.h"
#include "model/beams/LMBeam.h"
#include "model/core/ArchiveContext.h"
#include "model/core/LMImage.h"
#include "model/core/Score.h"
#include "model/notes/LMChord.h"
#include "platform/archive/ClassRegistry.h"
#include "platform/archive/Coder.h"
#include "platform/archive/FieldTable.h"
#include "settings/Preferences.h"

namespace tessarel {

namespace {

// Whether the member is the object with the id, or a chord one of whose notes
// has it (the chord then stands for the note).
bool answersToID(const LMImage& member, int32_t id)
{
    if (member.imageID() == id)
        return true;
    if (const auto* chord = dynamic_cast<const LMChord*>(&member); chord != nullptr) {
        for (const auto& note : chord->noteList())
            if (note && note->imageID() == id)
                return true;
    }
    return false;
}

}  // namespace

// The line is not cut off at its ends, so an x outside x1 to x2 gives a y beyond them. From (0,
// 100) to (20, 80), x = 5 gives 100 - 5 * 20 / 20 = 95.
float calcYPos(float x1, float x, float x2, float y1, float y2)
{
    if (x2 > x1)
        return y1 - (x - x1) * (y1 - y2) / (x2 - x1);
    return y1;
}

// Without a group, or when the end differs from the start, the partial side keeps its old value.
// Side 1 is the rightward one.
void LMSubBeam::setEndNote(LMImage* member)
{
    m_endNote = member;
    if (member != nullptr && member == m_startNote && m_masterBeam != nullptr) {
        if (m_masterBeam->startNote() == member)
            m_shortBeamDirection = 1;
        else
            m_shortBeamDirection = m_masterBeam->decideOnShortBeamDirectionFor(member) ? 1 : 0;
    }
}

void LMSubBeam::setSBCoords(float x1, float y1, float x2, float y2)
{
    m_x1 = x1;
    m_y1 = y1;
    m_x2 = x2;
    m_y2 = y2;
}

void LMSubBeam::calcDirection()
{
    if (m_startNote != nullptr)
        m_direction = -beamMemberDirection(*m_startNote);
}

float LMSubBeam::groupPointSize() const
{
    if (m_masterBeam != nullptr)
        return m_masterBeam->pointSize();
    return m_startNote != nullptr ? m_startNote->pointSize() : 0.0f;
}

float LMSubBeam::beamHeight() const
{
    const LMImage* owner = m_masterBeam != nullptr ? static_cast<const LMImage*>(m_masterBeam) : m_startNote;
    const float spacing = owner != nullptr ? owner->preferences().beamSpacing() : 0.25f;
    return static_cast<float>(m_numBeams - 1) * spacing * groupPointSize();
}

// ---- Relinking ------------------------------------------------------------------------------------

void LMSubBeam::findStartEndNotesFrom(std::span<LMImage* const> members)
{
    LMImage* start = nullptr;
    LMImage* end = nullptr;
    for (LMImage* member : members) {
        if (start != nullptr && end != nullptr)
            break;
        if (member == nullptr)
            continue;
        if (start == nullptr && answersToID(*member, m_saveStartNote))
            start = member;
        if (end == nullptr && answersToID(*member, m_saveEndNote))
            end = member;
    }
    // With ids 5, 7, 9 in the list, saved ids 5 and 8 give members 5 and 9, while 4 and 7 give 9
    // for both: an end already found is dropped when the start is missing. An empty list clears
    // both.
    LMImage* last = members.empty() ? nullptr : members.back();
    if (start == nullptr) {
        start = last;
        end = last;
    } else if (end == nullptr) {
        end = last;
    }
    // Set directly rather than through setEndNote, so the saved side of a partial beam stays as it
    // was.
    m_startNote = start;
    m_endNote = end;
}

void LMSubBeam::findStartEndNotesFromAndScore(std::span<LMImage* const> members, const Score* score)
{
    LMImage* start = nullptr;
    LMImage* end = nullptr;
    for (LMImage* member : members) {
        if (start != nullptr && end != nullptr)
            break;
        if (member == nullptr || member->score() != score)
            continue;
        if (start == nullptr && answersToID(*member, m_saveStartNote))
            start = member;
        if (end == nullptr && answersToID(*member, m_saveEndNote))
            end = member;
    }
    // No fallback on the last element here: with ids 5, 7, 9, saved ids 5 and 8 give 5 for both,
    // which makes the run a partial beam.
    if (start == nullptr)
        end = nullptr;
    else if (end == nullptr)
        end = start;
    m_startNote = start;
    m_endNote = end;
}

// The group's measure and voice go into the lookup, so they must be current first. Without a group
// or score the run keeps the members it has.
void LMSubBeam::findStartEndNotes()
{
    const Score* score = m_masterBeam != nullptr ? m_masterBeam->score() : nullptr;
    if (score == nullptr)
        return;
    const int32_t measure = m_masterBeam->measureNum();
    const int32_t voice = m_masterBeam->voiceNum();
    m_startNote = score->findImageWithID(m_saveStartNote, measure, voice);
    m_endNote = score->findImageWithID(m_saveEndNote, measure, voice);
}

// ---- Copy and archive ---------------------------------------------------------------------------------

void LMSubBeam::copyDataTo(LMSubBeam& target) const
{
    target.m_startNote = m_startNote;
    target.m_endNote = m_endNote;
    // The copy still points at the source's group; a caller copying runs for another group must
    // set the new master, as copyRunsInto does.
    target.m_masterBeam = m_masterBeam;
    target.m_numBeams = m_numBeams;
    target.m_direction = m_direction;
    target.m_saveStartNote = m_saveStartNote;
    target.m_saveEndNote = m_saveEndNote;
    target.m_shortBeamDirection = m_shortBeamDirection;
    target.setSBCoords(m_x1, m_y1, m_x2, m_y2);
    target.m_featherType = m_featherType;
}

std::shared_ptr<LMSubBeam> LMSubBeam::copyWithZone() const
{
    auto copy = std::make_shared<LMSubBeam>();
    copyDataTo(*copy);
    return copy;
}

// The number beside each field is its group, an index into the version list at the end: group 1 is
// read only from archives that carry version 240.
struct SubBeamArchiveTable {
    static const FieldTable<LMSubBeam>& table()
    {
        using F = FieldsOf<LMSubBeam>;
        using S = LMSubBeam;
        static const FieldTable<LMSubBeam> runs {"beam run",
            {
                F::integer<&S::m_numBeams>(0, "numBeams"),
                F::integer<&S::m_direction>(0, "direction"),
                F::integer<&S::m_saveStartNote>(0, "saveStartNote"),
                F::integer<&S::m_saveEndNote>(0, "saveEndNote"),
                F::integer<&S::m_shortBeamDirection>(0, "shortBeamDirection"),
                F::real<&S::m_x1>(0, "x1"),
                F::real<&S::m_y1>(0, "y1"),
                F::real<&S::m_x2>(0, "x2"),
                F::real<&S::m_y2>(0, "y2"),
                F::integer<&S::m_featherType>(1, "featherType"),
            },
            // Feathered runs came with version 240.
            {0, 240}};
        return runs;
    }
};

const FieldTable<LMSubBeam>& LMSubBeam::archiveFields()
{
    return SubBeamArchiveTable::table();
}

void LMSubBeam::registerClass(ClassRegistry& registry)
{
    registry.registerClass<LMSubBeam>("LMSubBeam", 0, "NSObject");
    registry.setFieldLayout("LMSubBeam", [] { return archiveFields().layout(); });
}

void LMSubBeam::encodeWithCoder(Coder& coder)
{
    // A run whose members are not both linked writes the ids it already holds, so saving before
    // relinking keeps them.
    if (m_startNote != nullptr && m_endNote != nullptr) {
        const int32_t activity = ArchiveContext::current().activity;
        const bool byFirstNote = activity == CutCopyDelete || activity == PartExtraction;
        m_saveStartNote = beamMemberArchiveID(*m_startNote, byFirstNote);
        m_saveEndNote = beamMemberArchiveID(*m_endNote, byFirstNote);
    }
    archiveFields().encode(*this, coder);
}

void LMSubBeam::initWithCoder(Coder& coder)
{
    const ArchiveContext& context = ArchiveContext::current();
    const auto carries = [&context](int32_t firstVersion) { return context.carries(firstVersion); };
    // Limits are applied by field group: a count of 40 becomes 12 and -3 becomes 0, while a
    // feather type of 9 becomes 0 rather than the nearest valid shape.
    archiveFields().decode(*this, coder, FieldReading::through(carries), [this](int32_t group) {
        // The count drives the drawing loops: a damaged one must not.
        if (group == 0)
            m_numBeams = std::clamp(m_numBeams, 0, maxBeams);
        else if (m_featherType < 0 || m_featherType > maxFeatherType)
            m_featherType = 0;
    });
}

}  // namespace tessarel
