// Beam groups across archiving: the members' saved ids, relinking after loading,
// paste and undo, copies and both archive forms.
#include "model/beams/LMBeam.h"
#include "model/core/SavedIds.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <typeinfo>

#include "model/beams/BeamMember.h"
#include "model/beams/LMSubBeam.h"
#include "model/core/ArchiveContext.h"
#include "model/core/Score.h"
#include "model/notes/LMChord.h"
#include "model/notes/LMGraceNote.h"
#include "model/staves/LMStaff.h"
#include "platform/SystemLog.h"
#include "platform/archive/ArchiveError.h"
#include "platform/archive/ArchivedArray.h"
#include "platform/archive/ArchivedValue.h"
#include "platform/archive/ClassRegistry.h"
#include "platform/archive/Coder.h"
#include "platform/archive/CompoundFieldsOf.h"

namespace tessarel {

namespace {

// Runs belong to one group: a copy gets runs of its own, pointing at it. They
// go into the copy's own list, whose room a new group already holds (an
// unbeam copies every group it takes apart).
void copyRunsInto(const std::vector<std::shared_ptr<LMSubBeam>>& runs, LMBeam* owner,
    std::vector<std::shared_ptr<LMSubBeam>>& copies)
{
    if (&runs == &copies) {
        std::vector<std::shared_ptr<LMSubBeam>> fresh;
        copyRunsInto(runs, owner, fresh);
        copies = std::move(fresh);
        return;
    }
    copies.clear();
    copies.reserve(runs.size());
    for (const auto& run : runs) {
        auto copy = run->copyWithZone();
        copy->setMasterBeam(owner);
        copies.push_back(std::move(copy));
    }
}

std::vector<std::shared_ptr<LMSubBeam>> copiedRuns(const std::vector<std::shared_ptr<LMSubBeam>>& runs, LMBeam* owner)
{
    std::vector<std::shared_ptr<LMSubBeam>> copies;
    copyRunsInto(runs, owner, copies);
    return copies;
}

}  // namespace

struct BeamArchiveTable {
    static const FieldTable<LMBeam>& table()
    {
        using F = CompoundFieldsOf<LMBeam>;
        using B = LMBeam;
        static const FieldTable<LMBeam> beams {"beam group",
            {
                F::list<&B::m_subBeams>(0, "subBeams").copiedBy([](const B& from, B& to) {
                    to.m_subBeams = copiedRuns(from.m_subBeams, &to);
                }),
                F::objectVia(
                     1, "saveNotes", [](const B& beam) { return saved_ids::arrayOf(beam.m_saveNotes); },
                     [](B& beam, const ArchivablePtr& value) { beam.m_saveNotes = saved_ids::idsOf(value, "beam record"); }),
                F::integer<&B::m_beamExtensionLeft>(2, "beamExtensionLeft"),
                F::integer<&B::m_beamExtensionRight>(2, "beamExtensionRight"),
            },
            // Extensions to the staff's edges came with version 296.
            {0, 0, 296}};
        return beams;
    }
};

const FieldTable<LMBeam>& LMBeam::archiveFields()
{
    return BeamArchiveTable::table();
}

void LMBeam::registerClass(ClassRegistry& registry)
{
    LMSubBeam::registerClass(registry);
    registry.registerClass<LMBeam>("LMBeam", 0, "LMImage");
    registry.setFieldLayout("LMBeam", [] { return archiveFields().layout(); });
}

// ---- Saved ids and relinking ---------------------------------------------------------------------------

void LMBeam::createSaveNotes()
{
    const auto ids = memberArchiveIds();
    m_saveNotes.insert(m_saveNotes.end(), ids.begin(), ids.end());
}

void LMBeam::rebuildNoteList()
{
    for (LMImage* member : savedMembers(m_saveNotes, "BEAM", nullptr))
        members().push_back(member);
    if (noteList().empty())
        return;
    setStartMember(noteList().front());
    setEndMember(noteList().back());
    for (const auto& run : m_subBeams)
        run->findStartEndNotesFrom(noteList());
}

void LMBeam::copyBeamToAll()
{
    const std::shared_ptr<LMBeam> group = self();
    for (LMImage* member : noteList()) {
        const BeamMember view(member);
        view.setBeam(group);
        view.setIsBeamed(true);
        if (view.chord() != nullptr)
            view.copyBeamToNotes();
    }
    // The members' areas are their group's, and take in their tuplets: the
    // reader measures them once every group and tuplet is linked.
}

LMImage* LMBeam::findNoteInListWithID(std::span<LMImage* const> list, int32_t id)
{
    return memberWithID(list, id);
}

LMImage* LMBeam::findNoteInListWithIDAndScore(std::span<LMImage* const> list, int32_t id, const Score* score)
{
    return memberWithID(list, id, score);
}

std::shared_ptr<LMBeam> LMBeam::rebuildNoteListFrom(std::span<LMImage* const> pasted)
{
    const std::shared_ptr<LMBeam> group = self();
    for (const auto& entry : m_saveNotes) {
        if (!entry)
            continue;
        LMImage* found = findNoteInListWithID(pasted, *entry);
        if (found == nullptr)
            continue;
        if (std::find(noteList().begin(), noteList().end(), found) == noteList().end())
            members().push_back(found);
        const BeamMember view(found);
        view.setBeam(group);
        view.setIsBeamed(true);
    }
    if (noteList().size() <= 1)
        return nullptr;
    setStartMember(noteList().front());
    setEndMember(noteList().back());
    for (const auto& run : m_subBeams)
        run->findStartEndNotesFrom(pasted);
    return group;
}

std::shared_ptr<LMBeam> LMBeam::rebuildNoteListFromInScore(std::span<LMImage* const> pasted, const Score* score)
{
    const std::shared_ptr<LMBeam> group = self();
    for (const auto& entry : m_saveNotes) {
        if (!entry)
            continue;
        LMImage* found = findNoteInListWithIDAndScore(pasted, *entry, score);
        if (found == nullptr)
            continue;
        if (std::find(noteList().begin(), noteList().end(), found) == noteList().end())
            members().push_back(found);
        const BeamMember view(found);
        view.setBeam(group);
        view.setIsBeamed(true);
    }
    if (noteList().size() <= 1)
        return nullptr;
    setStartMember(noteList().front());
    setEndMember(noteList().back());
    for (const auto& run : m_subBeams)
        run->findStartEndNotesFromAndScore(pasted, score);
    return group;
}

void LMBeam::reconnectNotes()
{
    reconnectNotesWithArea();
}

Rect LMBeam::reconnectNotesWithArea()
{
    if (!reconnectNotesUnmeasured())
        return getGroupEraseRect();
    return measureReconnected();
}

bool LMBeam::reconnectNotesUnmeasured()
{
    if (noteList().empty())
        return false;
    linkMembers(false);
    BeamMember(noteList().front()).setIsFirstNote(true);
    setStartMember(noteList().front());
    setEndMember(noteList().back());
    setDefaultStems();
    resetStems();
    clipInnerStems();
    return true;
}

bool LMBeam::reconnectNotesKeepingStems()
{
    const std::vector<LMImage*>& members = noteList();
    if (members.empty())
        return false;
    for (const LMImage* member : members) {
        // Plain and grace notes, whose stems turn as below (no other kind
        // of note turns or measures them otherwise), standing on a side.
        if (member == nullptr || (typeid(*member) != typeid(LMNote) && typeid(*member) != typeid(LMGraceNote)))
            return false;
        const auto* note = static_cast<const LMNote*>(member);
        if (note->chord() != nullptr || (note->direction() != 1 && note->direction() != -1))
            return false;
    }
    // Setting the stems turns every member to the group's side and at last
    // lengthens all stems until each reaches its minimum on that side, give
    // or take two steps (one lost to the rounding toward zero of a stem that
    // stood on the other side, one to the arithmetic): with a minimum of
    // three steps the first member ends on the group's side, which is all
    // the runs' sides are set from.
    const auto* first = static_cast<const LMNote*>(members.front());
    const float step = first->staffAssoc() != nullptr ? first->staffAssoc()->staffSpace() : 0.0f;
    if (!(step > 0.0f) || !std::isfinite(step) || !std::isfinite(first->y1()) || first->minimumSteps() < 3)
        return false;
    // The group's side reads no stem and no link (a forced side other than
    // up or down turns the stems otherwise).
    const int32_t direction = getBeamDirection(members);
    if (direction != 1 && direction != -1)
        return false;
    linkMembers(false);
    BeamMember(members.front()).setIsFirstNote(true);
    setStartMember(members.front());
    setEndMember(members.back());
    for (LMImage* member : members) {
        // checkStemFlip's turn without the stem it sets.
        auto* note = static_cast<LMNote*>(member);
        if (note->direction() != direction)
            note->changeDirection();
    }
    if (!m_subBeams.empty() && direction + m_subBeams.front()->direction() != 0)
        for (const auto& run : m_subBeams)
            run->setBeamDirection(-direction);
    return true;
}

Rect LMBeam::measureReconnected()
{
    // The members' bounds left by the stems do not enter the group's rectangle.
    const std::optional<Rect> measured = measureMembers();
    return measured ? *measured : getGroupEraseRect();
}

bool LMBeam::checkBadBeam() const
{
    const Score* owner = score();
    if (owner == nullptr || noteList().empty())
        return false;
    const System* first = owner->findSystemFromMeasure(noteList().front()->measureNum());
    return std::any_of(noteList().begin() + 1, noteList().end(), [owner, first](const LMImage* member) {
        return owner->findSystemFromMeasure(member->measureNum()) != first;
    });
}

void LMBeam::releaseReferences()
{
    m_subBeams.clear();
}

// ---- Copy and archive ---------------------------------------------------------------------------------

std::shared_ptr<LMImage> LMBeam::copyWithZone() const
{
    auto copy = std::make_shared<LMBeam>();
    LMImage::copyDataTo(*copy);
    copyGroupTo(copy.get());
    return copy;
}

void LMBeam::copyDataTo(LMImage& target) const
{
    LMImage::copyDataTo(target);
    if (auto* beam = dynamic_cast<LMBeam*>(&target))
        copyGroupTo(beam);
}

void LMBeam::copyGroupTo(LMBeam* beam) const
{
    // The copy owns its lists: an undo copy sharing them would change, and on
    // release unlink, the live group's members.
    beam->members() = noteList();
    beam->setStartMember(startNote());
    beam->setEndMember(endNote());
    copyRunsInto(m_subBeams, beam, beam->m_subBeams);
    beam->m_saveNotes = m_saveNotes;
    beam->m_beamExtensionLeft = m_beamExtensionLeft;
    beam->m_beamExtensionRight = m_beamExtensionRight;
    beam->m_musicFont = m_musicFont;
}

void LMBeam::encodeWithCoder(Coder& coder)
{
    if (startNote() != nullptr) {
        setMeasureNum(startNote()->measureNum());
        setVoiceNum(startNote()->voiceNum());
    }
    m_saveNotes.clear();
    createSaveNotes();
    LMImage::encodeWithCoder(coder);
    archiveFields().encode(*this, coder);
}

void LMBeam::initWithCoder(Coder& coder)
{
    LMImage::initWithCoder(coder);
    const ArchiveContext& context = ArchiveContext::current();
    const auto carries = [&context](int32_t firstVersion) { return context.carries(firstVersion); };
    archiveFields().decode(*this, coder, FieldReading::through(carries));
    members().clear();
    members().reserve(2);
    setStartMember(nullptr);
    setEndMember(nullptr);
    for (const auto& run : m_subBeams)
        run->setMasterBeam(this);
}

}  // namespace tessarel
