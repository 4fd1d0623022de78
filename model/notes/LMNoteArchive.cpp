// Copying, takeover and both archive forms of a note.
#include "model/notes/LMNote.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "model/beams/LMBeam.h"
#include "model/beams/LMTremoloBeam.h"
#include "model/beams/LMTuplet.h"
#include "model/core/ArchiveContext.h"
#include "model/core/Score.h"
#include "model/core/Utilities.h"
#include "model/measures/MeasureMaster.h"
#include "model/notes/ExtendedData.h"
#include "model/notes/GFWDData.h"
#include "model/notes/LMChord.h"
#include "model/signs/LMArticulation.h"
#include "model/signs/LMFermata.h"
#include "platform/SystemLog.h"
#include "platform/archive/ArchiveError.h"
#include "platform/archive/ArchivedString.h"
#include "platform/archive/ClassRegistry.h"
#include "platform/archive/Coder.h"
#include "platform/archive/FieldTable.h"
#include "settings/Preferences.h"

namespace tessarel {

// ---- The table of archived value groups ----------------------------------------------------------

// What reading and copying the note's record need besides its rows.
struct NoteArchiveTable {
    using F = FieldsOf<LMNote>;
    // A new note taking another's place in the score copies a set of its own.
    static constexpr CopyWays takeover = 2u;

    // The group of the dots, tuplet ratio and head.
    static constexpr int32_t timeGroup = 3;
    static constexpr int32_t measureNum2Group = 27;
    static constexpr int32_t followerGroup = 28;
    static constexpr int32_t tremoloOffsetsGroup = 32;
    static constexpr int32_t lastGroup = 34;
    // Copy-only links, after every stored group.
    static constexpr int32_t linkGroup = 35;
    static constexpr int32_t lastVersionWithoutVelocityRepair = 317;


    // The follower's text travels as a string object, and goes with a copy only
    // while the note has it.
    static FieldsOf<LMNote>::Field antescofoText(int32_t group)
    {
        return F::objectVia(
            group, "antescofoData",
            [](const LMNote& note) -> ArchivablePtr { return std::make_shared<ArchivedString>(note.m_antescofoData); },
            [](LMNote& note, const ArchivablePtr& value) {
                const auto text = std::dynamic_pointer_cast<ArchivedString>(value);
                if (value && !text)
                    throw ArchiveError("note record: the follower text is not a string");
                note.m_antescofoData = text ? text->string() : std::string();
            },
            [](const LMNote& note) { return note.m_hasAntescofoData; })
            .copiedBy([](const LMNote& from, LMNote& to) {
                to.m_antescofoData = from.m_hasAntescofoData ? from.m_antescofoData : std::string();
            });
    }

    static void read(LMNote& note, Coder& coder, const ArchiveContext& context)
    {
        const auto carries = [&context](int32_t firstVersion) { return context.carries(firstVersion); };
        // Four of the record's groups are checked once read: the others pass by
        // without a call for each of a large score's notes.
        LMNote::archiveFields().decode(note, coder, FieldReading::through(carries), [&](int32_t group) {
            if (group == timeGroup || group == followerGroup || group == tremoloOffsetsGroup || group == lastGroup)
                afterGroupRead(note, group, context);
        });
    }

    static void afterGroupRead(LMNote& note, int32_t group, const ArchiveContext& context)
    {
        // The dots drive loops in drawing and extents: no count past what a note
        // can be given is taken from a file.
        if (group == timeGroup && (note.m_dotted < 0 || note.m_dotted > LMNote::maxDots))
            throw ArchiveError("note record: " + std::to_string(note.m_dotted) + " dots, where a note has 0 to " +
                               std::to_string(LMNote::maxDots));
        if (group == followerGroup && context.activity != ReadingScore) {
            // Follower groups are never pasted.
            note.m_isGFWDNote = false;
            note.m_isMainGFWDNote = false;
            note.m_gfwdData.reset();
        } else if (group == tremoloOffsetsGroup && context.activity == ReadingScore &&
                   context.readVersion <= lastVersionWithoutVelocityRepair) {
            note.fixVelocity();
        } else if (group == lastGroup && !context.keepsLinks()) {
            note.dropLinksForPaste();
        }
    }
};

// The note's record, one field per row. Copying a note copies the rows not
// marked otherwise: the rows left out were never copied with a note. A takeover
// (a new note taking another's place) copies the rows marked for it.
const FieldTable<LMNote>& LMNote::archiveFields()
{
    using F = FieldsOf<LMNote>;
    using N = LMNote;
    using T = NoteArchiveTable;
    constexpr CopyWays takeover = T::takeover;
    static const FieldTable<LMNote> notes {"note",
        {
            F::flag<&N::m_accOn>(1, "accOn"),
            F::flag<&N::m_isBeamed>(1, "isBeamed"),
            F::flag<&N::m_isFirstNote>(1, "isFirstNote"),
            F::flag<&N::m_startsTie>(1, "startsTie"),
            F::flag<&N::m_endsTie>(1, "endsTie"),
            F::flag<&N::m_drawsTuplet>(1, "drawsTuplet"),
            F::flag<&N::m_hasArticulation>(1, "hasArticulation"),
            F::flag<&N::m_accForce>(1, "accForce").notCopiedIn(takeover),
            F::flag<&N::m_hasSlash>(1, "hasSlash").notCopiedIn(takeover),
            F::integer<&N::m_clef>(2, "clef").copiedOnlyIn(takeover),
            F::integer<&N::m_direction>(2, "direction"),
            F::integer<&N::m_keyNote>(2, "keyNote"),
            F::integer<&N::m_accidental>(2, "accidental"),
            F::integer<&N::m_accPos>(2, "accPos"),
            F::integer<&N::m_tuplet>(2, "tuplet"),
            F::integer<&N::m_tie, &N::NoteLink::toID>(2, "tiedToID").notCopiedIn(takeover),
            F::integer<&N::m_tremolo>(2, "tremolo").notCopiedIn(takeover),
            F::integer<&N::m_tremOffset>(2, "tremOffset").notCopiedIn(takeover),
            F::integer<&N::m_inTimeOf>(3, "inTimeOf"),
            F::integer<&N::m_shiftFlag>(3, "shiftFlag"),
            F::integer<&N::m_dotted>(3, "dotted"),
            F::integer<&N::m_tieDirection>(3, "tieDirection"),
            F::integer<&N::m_forceDirection>(3, "forceDirection"),
            F::integer<&N::m_headType>(3, "headType"),
            F::integer<&N::m_dotHor>(3, "dotHor").notCopiedIn(takeover),
            F::integer<&N::m_dotVert>(3, "dotVert").notCopiedIn(takeover),
            F::real<&N::m_noteDuration>(3, "noteDuration"),
            F::object<&N::m_articulation>(4, "articulation", [](const N& note) { return note.m_hasArticulation; }),
            F::object<&N::m_beam>(5, "beam", [](const N& note) { return note.m_isBeamed && note.m_isFirstNote; }),
            F::object<&N::m_tupletImage>(6, "tupletImage", [](const N& note) { return note.m_drawsTuplet; }),
            F::flag<&N::m_ledgersOn>(7, "ledgersOn", true).notCopiedIn(takeover),
            F::integer<&N::m_tieHeight>(8, "tieHeight"),
            F::integer<&N::m_tieYOffset>(8, "tieYOffset"),
            F::integer<&N::m_tieStartXOffset>(8, "tieStartXOffset"),
            F::integer<&N::m_tieEndXOffset>(8, "tieEndXOffset"),
            F::flag<&N::m_stemOn>(9, "stemOn", true).copiedOnlyIn(takeover),
            F::flag<&N::m_accBracket>(10, "accBracket"),
            F::flag<&N::m_isMuted>(11, "isMuted"),
            F::byte<&N::m_velocity>(11, "velocity", 64),
            // Copied through the setter, which a chord passes on to its members
            // (a takeover sets the value itself).
            F::real<&N::m_relDur>(11, "relDur", LMNote::defaultRelDur).copiedOnlyIn(takeover),
            F::flag<&N::m_noteBracket>(12, "noteBracket"),
            F::integer<&N::m_tieYOffset2>(13, "tieYOffset2"),
            F::flag<&N::m_isFicta>(14, "isFicta"),
            F::integer<&N::m_transInterval>(15, "transInterval"),
            F::flag<&N::m_startsGliss>(16, "startsGliss").notCopiedIn(takeover),
            F::flag<&N::m_endsGliss>(16, "endsGliss").notCopiedIn(takeover),
            F::integer<&N::m_glissType>(16, "glissType", -1).notCopiedIn(takeover),
            F::integer<&N::m_gliss, &N::NoteLink::toID>(16, "glissToID", -1).notCopiedIn(takeover),
            F::integer<&N::m_glissStartOffset>(17, "glissStartOffset").notCopiedIn(takeover),
            F::integer<&N::m_glissEndOffset>(17, "glissEndOffset").notCopiedIn(takeover),
            F::flag<&N::m_hasFermata>(18, "hasFermata").notCopiedIn(takeover),
            F::object<&N::m_fermata>(18, "fermata", [](const N& note) { return note.m_hasFermata; }).notCopiedIn(takeover),
            F::flag<&N::m_dottedTie>(19, "dottedTie"),
            F::flag<&N::m_isExtendedNote>(20, "isExtendedNote"),
            // The copy gets data of its own: an undo copy that shared the object
            // would change along with the live note it is meant to restore. A
            // takeover shares it (the note taken over goes away).
            F::object<&N::m_extendedData>(20, "extendedNote", [](const N& note) { return note.m_isExtendedNote; })
                .copiedBy([](const N& from, N& to) {
                    to.m_extendedData =
                        from.m_isExtendedNote && from.m_extendedData ? from.m_extendedData->copy() : nullptr;
                })
                .notCopiedIn(takeover),
            F::flag<&N::m_manualDot>(21, "manualDot"),
            F::integer<&N::m_saveID>(22, "saveID").copiedOnlyIn(takeover),
            F::integer<&N::m_glissLineType>(23, "glissLineType"),
            F::flag<&N::m_hasAntescofoData>(24, "hasAntescofoData"),
            T::antescofoText(24).notCopiedIn(takeover),
            F::flag<&N::m_drawsTuplet2>(25, "drawsTuplet2"),
            F::integer<&N::m_tuplet2>(25, "tuplet2", 1),
            F::integer<&N::m_inTimeOf2>(25, "inTimeOf2", 1),
            F::object<&N::m_tupletImage2>(25, "tupletImage2", [](const N& note) { return note.m_drawsTuplet2; }),
            F::integer<&N::m_dastreID>(26, "dastreID").notCopiedIn(takeover),
            F::flag<&N::m_drawsDuration>(27, "drawsDuration").notCopiedIn(takeover),
            // A note from before duration bars ends its (absent) bar in its own measure.
            F::integer<&N::m_measureNum2>(T::measureNum2Group, "measureNum2").orElse([](N& note) {
                note.m_measureNum2 = note.measureNum();
            }).notCopiedIn(takeover),
            F::real<&N::m_xBarEnd>(27, "xBarEnd").notCopiedIn(takeover),
            F::real<&N::m_yBarEnd>(27, "yBarEnd").notCopiedIn(takeover),
            F::flag<&N::m_isGFWDNote>(T::followerGroup, "isGFWDNote").notCopied(),
            F::flag<&N::m_isMainGFWDNote>(T::followerGroup, "isMainGFWDNote").notCopied(),
            F::object<&N::m_gfwdData>(T::followerGroup, "gfwdData", [](const N& note) { return note.m_isGFWDNote; })
                .notCopied(),
            F::object<&N::m_tremoloBeam>(29, "tremoloBeam").notCopiedIn(takeover),
            F::flag<&N::m_startsTremoloBeam>(29, "startsTremoloBeam").notCopiedIn(takeover),
            F::flag<&N::m_endsTremoloBeam>(29, "endsTremoloBeam").notCopiedIn(takeover),
            F::integer<&N::m_tremoloPartner, &N::NoteLink::toID>(29, "tremoloBeamToID", -1).notCopied(),
            F::flag<&N::m_accAdjusted>(30, "accAdjusted"),
            F::integer<&N::m_beamFlag>(31, "beamFlag").copiedOnlyIn(takeover),
            F::integer<&N::m_tremYOffset>(T::tremoloOffsetsGroup, "tremYOffset"),
            F::integer<&N::m_tremYOffset2>(T::tremoloOffsetsGroup, "tremYOffset2"),
            F::integer<&N::m_tremStartXOffset>(T::tremoloOffsetsGroup, "tremStartXOffset"),
            F::integer<&N::m_tremEndXOffset>(T::tremoloOffsetsGroup, "tremEndXOffset"),
            F::integer<&N::m_conTimbreID>(33, "conTimbreID").notCopiedIn(takeover),
            F::integer<&N::m_tuningValue>(T::lastGroup, "tuning").notCopied(),
            // Links to other objects and the last state: no form stores them (reading
            // relinks them), copies take them along. A takeover takes the chord, the tie
            // partners (relinked to the new note) and the slur.
            F::copyOnly<&N::m_chord>(T::linkGroup, "chord"),
            F::copyOnly<&N::m_tie, &N::NoteLink::to>(T::linkGroup, "tiedTo"),
            F::copyOnly<&N::m_tie, &N::NoteLink::from>(T::linkGroup, "tiedFrom"),
            F::copyOnly<&N::m_gliss, &N::NoteLink::to>(T::linkGroup, "glissTo").notCopiedIn(takeover),
            F::copyOnly<&N::m_gliss, &N::NoteLink::from>(T::linkGroup, "glissFrom").notCopiedIn(takeover),
            F::copyOnly<&N::m_tremoloPartner, &N::NoteLink::to>(T::linkGroup, "tremoloBeamTo").notCopiedIn(takeover),
            F::copyOnly<&N::m_tremoloPartner, &N::NoteLink::from>(T::linkGroup, "tremoloBeamFrom").notCopiedIn(takeover),
            F::copyOnly<&N::m_lastSteps>(T::linkGroup, "lastSteps").notCopiedIn(takeover),
            F::copyOnly<&N::m_wasInBeam>(T::linkGroup, "wasInBeam").notCopiedIn(takeover),
            F::copyOnly<&N::m_hasSlur>(T::linkGroup, "hasSlur"),
            F::copyOnly<&N::m_slurObject>(T::linkGroup, "slurObject"),
            F::copyOnly<&N::m_wasInSlur>(T::linkGroup, "wasInSlur").notCopiedIn(takeover),
        },
        // The first file version carrying each group.
        {0, 0, 0, 0, 0, 0, 0, 60, 66, 68, 77, 80, 111, 117, 120, 190, 191, 192, 195, 200, 215, 216, 238, 249,
            250, 251, 273, 276, 279, 284, 292, 300, 301, 326, 352}};
    return notes;
}

int32_t LMNote::firstVersionOfGroup(int32_t group)
{
    if (group < 1 || group > archiveGroupCount)
        return 0;
    return archiveFields().firstVersionOf(group);
}

// ---- Archive ------------------------------------------------------------------------------------

std::string_view LMNote::archiveClassName() const
{
    return "LMNote";
}

void LMNote::registerClass(ClassRegistry& registry)
{
    LMArticulation::registerClass(registry);
    LMBeam::registerClass(registry);
    LMTuplet::registerClass(registry);
    LMFermata::registerClass(registry);
    LMTremoloBeam::registerClass(registry);
    ExtendedData::registerClass(registry);
    GFWDData::registerClass(registry);
    registry.registerClass<LMNote>("LMNote", 0, "LMImage");
    registry.setFieldLayout("LMNote", [] { return archiveFields().layout(); });
}

namespace {

// What a note of a chord borrows from its chord while it stands for the chord in
// a copy, and gets back afterwards.
struct BorrowedAttachments {
    std::shared_ptr<LMArticulation> articulation;
    bool hasArticulation;
    std::shared_ptr<LMFermata> fermata;
    bool hasFermata;
    std::shared_ptr<LMTremoloBeam> tremoloBeam;
    std::shared_ptr<LMNote> tremoloBeamTo;
    LMNote* tremoloBeamFrom;
    bool startsTremoloBeam;
    bool endsTremoloBeam;
};

bool standsForChord(int32_t activity)
{
    return activity == CutCopyDelete || activity == PartExtraction;
}

// The id a link to a partner is archived as: a chord is named by its main note.
int32_t archivedIDOf(const LMNote& partner)
{
    if (const auto* chord = dynamic_cast<const LMChord*>(&partner); chord != nullptr && chord->mainNote())
        return chord->mainNote()->imageID();
    return partner.imageID();
}

}  // namespace

void LMNote::encodeWithCoder(Coder& coder)
{
    const BorrowedAttachments own {m_articulation, m_hasArticulation, m_fermata, m_hasFermata, m_tremoloBeam,
        m_tremoloPartner.to, m_tremoloPartner.from, m_startsTremoloBeam, m_endsTremoloBeam};
    LMImage::encodeWithCoder(coder);
    const ArchiveContext& context = ArchiveContext::current();
    const bool borrows = m_chord != nullptr && standsForChord(context.activity);
    if (borrows)
        borrowChordAttachments();

    // A large exchange file's notes are written on several threads, and a note
    // reached from two of them is written by both: its ids are set only when
    // they change, and nothing borrowed is put back when nothing was.
    const auto setID = [](int32_t& id, int32_t value) {
        if (id != value)
            id = value;
    };
    setID(m_tremoloPartner.toID, m_startsTremoloBeam && m_tremoloPartner.to ? archivedIDOf(*m_tremoloPartner.to) : -1);
    setID(m_tie.toID, m_startsTie && m_tie.to ? m_tie.to->imageID() : -1);
    setID(m_gliss.toID, m_startsGliss && m_gliss.to ? m_gliss.to->imageID() : -1);
    archiveFields().encode(*this, coder);
    if (!borrows)
        return;

    m_articulation = own.articulation;
    m_hasArticulation = own.hasArticulation;
    m_fermata = own.fermata;
    m_hasFermata = own.hasFermata;
    m_tremoloBeam = own.tremoloBeam;
    m_tremoloPartner.to = own.tremoloBeamTo;
    m_tremoloPartner.from = own.tremoloBeamFrom;
    m_startsTremoloBeam = own.startsTremoloBeam;
    m_endsTremoloBeam = own.endsTremoloBeam;
}

void LMNote::borrowChordAttachments()
{
    const LMNote& chord = *m_chord;
    if (chord.m_hasArticulation && chord.m_articulation) {
        m_articulation = chord.m_articulation;
        m_hasArticulation = true;
    }
    if (chord.m_hasFermata && chord.m_fermata) {
        m_fermata = chord.m_fermata;
        m_hasFermata = true;
    }
    if (chord.m_startsTremoloBeam || chord.m_endsTremoloBeam) {
        m_tremoloBeam = chord.m_tremoloBeam;
        m_tremoloPartner.to = chord.m_tremoloPartner.to;
        m_tremoloPartner.from = chord.m_tremoloPartner.from;
        m_startsTremoloBeam = chord.m_startsTremoloBeam;
        m_endsTremoloBeam = chord.m_endsTremoloBeam;
    }
    // The copied first member carries the chord's tuplet, and keeps it.
    const auto* asChord = dynamic_cast<const LMChord*>(&chord);
    if (chord.m_drawsTuplet && chord.m_tupletImage && asChord != nullptr && !asChord->noteList().empty() &&
        asChord->noteList().front().get() == this) {
        m_drawsTuplet = true;
        m_tupletImage = chord.m_tupletImage;
    }
}

void LMNote::initWithCoder(Coder& coder)
{
    LMImage::initWithCoder(coder);
    const ArchiveContext& context = ArchiveContext::current();
    NoteArchiveTable::read(*this, coder, context);
    m_lastSteps = steps();
}

void LMNote::dropLinksForPaste()
{
    m_beam.reset();
    m_tupletImage.reset();
    m_isBeamed = false;
    m_isFirstNote = false;
    m_drawsTuplet = false;
    m_startsTie = false;
    m_endsTie = false;
    m_startsGliss = false;
    m_endsGliss = false;
    m_fermata.reset();
    m_hasFermata = false;
    m_isExtendedNote = false;
    m_extendedData.reset();
    m_drawsTuplet2 = false;
    m_tupletImage2.reset();
    m_startsTremoloBeam = false;
    m_endsTremoloBeam = false;
    m_tremoloBeam.reset();
}

// ---- Copy ------------------------------------------------------------------------------------

std::shared_ptr<LMImage> LMNote::copyWithZone() const
{
    auto copy = std::make_shared<LMNote>();
    copyDataTo(*copy);
    return copy;
}

void LMNote::copyDataTo(LMImage& target) const
{
    LMImage::copyDataTo(target);
    auto* note = dynamic_cast<LMNote*>(&target);
    if (note == nullptr)
        return;
    // Set through the setter first: a copy into a chord (or a chord member) turns
    // its members too; the table then sets the direction fields themselves.
    note->setStemDirection(m_direction);
    archiveFields().copy(*this, *note);
    note->setRelDuration(m_relDur);
}

void LMNote::copyDataFrom(LMNote& other)
{
    // The place in the score, which the base part's copy would take with more.
    setBeatPos(other.beatPos());
    setQVScore(other.score());
    setMeasureNum(other.measureNum());
    setVoiceNum(other.voiceNum());
    setStaffAssocOnly(other.staffAssoc());
    setPointSize(other.pointSize());
    LMImage::sety2(other.y2());
    LMImage::sety1(other.y1());
    LMImage::setx2(other.x2());
    LMImage::setx1(other.x1());
    setSteps(other.steps());
    setXOffset(other.xOffset());
    setPasteOffset(other.pasteOffset());
    archiveFields().copy(other, *this, NoteArchiveTable::takeover);
    m_lastSteps = steps();
    // Shared, and only when the other has them: the new note otherwise keeps its own.
    if (m_isExtendedNote)
        m_extendedData = other.m_extendedData;
    if (m_hasAntescofoData)
        m_antescofoData = other.m_antescofoData;

    // Both tie partners now point at this note: the one the tie comes from ...
    if (m_tie.from != nullptr)
        m_tie.from->m_tie.to = std::static_pointer_cast<LMNote>(weak_from_this().lock());
    // ... and the one it runs to, which would otherwise keep pointing back at the
    // replaced note after it is gone.
    if (m_tie.to != nullptr && m_tie.to->m_tie.from == &other)
        m_tie.to->m_tie.from = this;

    if (m_beam)
        m_beam->replaceNote(&other, this);
    if (m_tupletImage)
        m_tupletImage->replaceNote(&other, this);
    if (m_tupletImage2)
        m_tupletImage2->replaceNote(&other, this);
    other.m_beam.reset();
    other.m_tupletImage.reset();
    other.m_tupletImage2.reset();
    other.removeArticulation();
    if (m_articulation)
        m_articulation->setNoteAssocNoEffect(this);
}

void LMNote::restrainMove(Point& point)
{
    const float start = pasteOffset();
    const float reach = pointSize() * 0.5f;
    if (point.x > start + reach)
        point.x = start + reach;
    else if (point.x < start - reach)
        point.x = start - reach;
}

// ---- Extended-note data -------------------------------------------------------------------------

namespace {

// A form's value held to a 32-bit field (not-a-number gives 0): converting an
// out-of-range double is undefined, and a typed value must never wrap.
int32_t extendedWholeField(double value)
{
    if (std::isnan(value))
        return 0;
    return static_cast<int32_t>(std::clamp(std::trunc(value), static_cast<double>(INT32_MIN), static_cast<double>(INT32_MAX)));
}

void fillExtendedRecord(ExtendedData::Record& record, const LMNote::ExtendedNoteForm& form)
{
    const auto whole = [&form](size_t row) { return extendedWholeField(form[row]); };
    const auto real = [&form](size_t row) { return static_cast<float>(form[row]); };
    record.pitchFraction = real(4);
    record.panLR = real(5);
    record.panFB = real(6);
    record.panBT = real(7);
    record.c2M = real(8);
    record.c2M2 = real(9);
    record.stretchFactor = real(10);
    record.grainSize = whole(11);
    record.extra1 = whole(12);
    record.extra2 = whole(13);
    record.extraF1 = real(14);
    record.extraF2 = real(15);
}

}  // namespace

void LMNote::makeExtendedNote(const ExtendedNoteForm& form)
{
    if (!m_isExtendedNote || !m_extendedData) {
        m_extendedData = std::make_shared<ExtendedData>();
        m_isExtendedNote = true;
    }
    ExtendedData::Record& record = m_extendedData->extendedNoteData();
    record.pitch = static_cast<uint8_t>(m_keyNote);
    record.velocity = static_cast<uint8_t>(m_velocity);
    record.duration = static_cast<int32_t>(m_noteDuration * 1000.0f);
    fillExtendedRecord(record, form);
}

void LMNote::forceExtendedNote(const ExtendedNoteForm& form)
{
    if (!m_isExtendedNote || !m_extendedData) {
        m_extendedData = std::make_shared<ExtendedData>();
        m_isExtendedNote = true;
    }
    ExtendedData::Record& record = m_extendedData->extendedNoteData();
    record.pitch = ExtendedData::clampPitch(extendedWholeField(form[0]));
    record.velocity = ExtendedData::clampVelocity(extendedWholeField(form[1]));
    record.channel = ExtendedData::clampChannel(extendedWholeField(form[2]));
    record.duration = extendedWholeField(form[3]);
    fillExtendedRecord(record, form);
}

void LMNote::removeExtendedNote()
{
    if (m_isExtendedNote && m_extendedData) {
        m_isExtendedNote = false;
        m_extendedData.reset();
    }
}

}  // namespace tessarel
