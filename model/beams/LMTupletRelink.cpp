// Tuplets across archiving: the events' saved ids, relinking after loading,
// paste and undo, copies and both archive forms.
#include "model/beams/LMTuplet.h"
#include "model/core/SavedIds.h"

#include <algorithm>
#include <string>

#include "model/beams/BeamMember.h"
#include "model/beams/TupletMember.h"
#include "model/core/ArchiveContext.h"
#include "model/core/Score.h"
#include "model/notes/LMChord.h"
#include "platform/SystemLog.h"
#include "platform/archive/ArchiveError.h"
#include "platform/archive/ArchivedArray.h"
#include "platform/archive/ArchivedValue.h"
#include "platform/archive/ClassRegistry.h"
#include "platform/archive/Coder.h"
#include "platform/archive/CompoundFieldsOf.h"

namespace tessarel {

// The archived form of a tuplet, shared by encoding, decoding and the registered field layout, so
// one change here alters all three. It is a friend of LMTuplet because the entries point at
// private members. The music font has no entry, so a decoded tuplet does not get its font from
// this table.
struct TupletArchiveTable {
    static const FieldTable<LMTuplet>& table()
    {
        using F = CompoundFieldsOf<LMTuplet>;
        using T = LMTuplet;
        // The first argument of an entry is its group, an index into the version list that closes
        // the table: group 4, isNested, takes the fifth number, 252. A new group therefore needs
        // its own version at the matching place. The defaults given here (bracket on, 3 in the
        // time of 2, direction 1) match the member initialisers in the header.
        static const FieldTable<LMTuplet> tuplets {"tuplet",
            {
                F::flag<&T::m_hasBracket>(0, "hasBracket", true),
                F::flag<&T::m_isHidden>(0, "isHidden"),
                F::flag<&T::m_showRatio>(0, "showRatio"),
                F::integer<&T::m_tupletValue>(0, "tupletValue", 3),
                F::integer<&T::m_inTimeOf>(0, "inTimeOf", 2),
                F::integer<&T::m_direction>(0, "direction", 1),
                F::real<&T::m_yOffset1>(1, "yOffset1"),
                F::real<&T::m_yOffset2>(1, "yOffset2"),
                F::real<&T::m_xOffset1>(1, "xOffset1"),
                F::real<&T::m_xOffset2>(1, "xOffset2"),
                F::integer<&T::m_forceDirection>(2, "forceDirection"),
                F::objectVia(
                    3, "saveNotes", [](const T& tuplet) { return saved_ids::arrayOf(tuplet.m_saveNotes); },
                    [](T& tuplet, const ArchivablePtr& value) { tuplet.m_saveNotes = saved_ids::idsOf(value, "tuplet record"); }),
                F::flag<&T::m_isNested>(4, "isNested"),
                F::flag<&T::m_showNoteRatio>(5, "showNoteRatio"),
            },
            // The offsets came with version 61, the forced side with 62, nesting
            // with 252 and the note-value display with 271.
            {0, 61, 62, 0, 252, 271}};
        return tuplets;
    }
};

const FieldTable<LMTuplet>& LMTuplet::archiveFields()
{
    return TupletArchiveTable::table();
}

void LMTuplet::registerClass(ClassRegistry& registry)
{
    // The archive parent is LMImage although the C++ base is NoteGroup, in step with the encode
    // and decode methods, which call LMImage directly.
    registry.registerClass<LMTuplet>("LMTuplet", 0, "LMImage");
    registry.setFieldLayout("LMTuplet", [] { return archiveFields().layout(); });
}

// ---- Saved ids and relinking ---------------------------------------------------------------------------

void LMTuplet::createSaveNotes()
{
    // A tuplet of one event saves no ids; rebuilding from a paste likewise needs at least two
    // events.
    if (noteList().size() <= 1)
        return;
    const auto ids = memberArchiveIds();
    // Ids are appended, not replaced, so a caller that wants a fresh list clears the old one
    // first, as encodeWithCoder does.
    m_saveNotes.insert(m_saveNotes.end(), ids.begin(), ids.end());
}

void LMTuplet::rebuildNoteList()
{
    // Every saved id is used: a long tuplet links all its events.
    const auto usable = [](LMImage* event) { return TupletMember(event).isUsable(); };
    // Found events go behind whatever the list already holds; initWithCoder leaves it empty for
    // this.
    for (LMImage* event : savedMembers(m_saveNotes, "TUPLET", usable)) {
        members().push_back(event);
        // The level depends on isNested, which must be decoded by now, or an inner tuplet would be
        // linked at the outer level.
        TupletMember(event).setTupletImage(level(), self());
    }
    if (noteList().empty())
        return;
    // The ends follow the order of the list, which is not sorted by time here. Both must be set
    // before the rectangle is computed, since placing the ends stops early without them.
    setStartMember(noteList().front());
    setEndMember(noteList().back());
    getExtendedEraseRect();
}

LMImage* LMTuplet::findNoteInListWithID(std::span<LMImage* const> list, int32_t id)
{
    return findNoteInListWithIDAndScore(list, id, nullptr);
}

LMImage* LMTuplet::findNoteInListWithIDAndScore(std::span<LMImage* const> list, int32_t id, const Score* score)
{
    // Without a score any object of the list counts.
    return score != nullptr ? memberWithID(list, id, score) : memberWithID(list, id);
}

std::shared_ptr<LMTuplet> LMTuplet::rebuildNoteListFrom(std::span<LMImage* const> pasted)
{
    return rebuildNoteListFromInScore(pasted, nullptr);
}

// Relinks the tuplet to pasted events by their saved ids and returns it, or null when the list
// ends up with fewer than two events. Missing ids and unusable events are skipped: with three
// saved ids of which two are found, the tuplet is rebuilt over those two.
std::shared_ptr<LMTuplet> LMTuplet::rebuildNoteListFromInScore(std::span<LMImage* const> pasted, const Score* score)
{
    const std::shared_ptr<LMTuplet> tuplet = self();
    for (const auto& entry : m_saveNotes) {
        if (!entry)
            continue;
        LMImage* found = findNoteInListWithIDAndScore(pasted, *entry, score);
        if (found == nullptr || !TupletMember(found).isUsable())
            continue;
        members().push_back(found);
        TupletMember(found).setTupletImage(level(), tuplet);
    }
    if (noteList().size() <= 1)
        return nullptr;
    setStartMember(noteList().front());
    setEndMember(noteList().back());
    getExtendedEraseRect();
    return tuplet;
}

// ---- Copy and archive ---------------------------------------------------------------------------------

std::shared_ptr<LMImage> LMTuplet::copyWithZone() const
{
    auto copy = std::make_shared<LMTuplet>();
    copyDataTo(*copy);
    return copy;
}

void LMTuplet::copyDataTo(LMImage& target) const
{
    LMImage::copyDataTo(target);
    // A target of another class gets the LMImage part alone.
    auto* tuplet = dynamic_cast<LMTuplet*>(&target);
    if (tuplet == nullptr)
        return;
    tuplet->setTupletDirection(m_direction);
    tuplet->setTupletValues(m_tupletValue, m_inTimeOf);
    tuplet->m_isHidden = m_isHidden;
    tuplet->m_showRatio = m_showRatio;
    tuplet->m_showNoteRatio = m_showNoteRatio;
    tuplet->m_hasBracket = m_hasBracket;
    tuplet->setForceDirection(m_forceDirection);
    tuplet->setOffsets(m_xOffset1, m_xOffset2, m_yOffset1, m_yOffset2);
    tuplet->setIsNested(m_isNested);
    tuplet->m_musicFont = m_musicFont;
    // The same events, not copies: the copy's own list, so releasing one does
    // not empty the other.
    tuplet->members() = noteList();
    // The events' own tuplet links are not changed here, so copying does not make them point at
    // the copy.
    tuplet->setStartMember(startNote());
    tuplet->setEndMember(endNote());
    tuplet->m_saveNotes = m_saveNotes;
}

void LMTuplet::encodeWithCoder(Coder& coder)
{
    // Encoding changes the tuplet: its saved ids are rebuilt from the present events, and measure
    // and voice are taken from the first event before the base part is written.
    m_saveNotes.clear();
    createSaveNotes();
    if (!noteList().empty()) {
        setMeasureNum(noteList().front()->measureNum());
        setVoiceNum(noteList().front()->voiceNum());
    }
    LMImage::encodeWithCoder(coder);
    archiveFields().encode(*this, coder);
}

void LMTuplet::initWithCoder(Coder& coder)
{
    LMImage::initWithCoder(coder);
    const ArchiveContext& context = ArchiveContext::current();
    const auto carries = [&context](int32_t firstVersion) { return context.carries(firstVersion); };
    // Base part first, then the table, the same order as in encoding. An archive of version 100
    // carries the offsets and forced side but neither nesting nor the note-value display, so a new
    // tuplet read from it stays at level 1.
    archiveFields().decode(*this, coder, FieldReading::through(carries), [this](int32_t group) {
        // A ratio below 1 has no meaning (and would divide by zero downstream).
        if (group == 0 && (m_tupletValue < 1 || m_inTimeOf < 1)) {
            // One bad number resets both: 5 in the time of 0 becomes 1 in the time of 1, not 5 in
            // the time of 1.
            m_tupletValue = 1;
            m_inTimeOf = 1;
        }
    });
    // The record holds ids, not events; the list stays empty until a rebuild method finds the
    // events.
    clearMembers();
    members().reserve(2);
}

}  // namespace tessarel
