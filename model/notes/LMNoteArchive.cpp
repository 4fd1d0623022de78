// Copying, takeover, relinking, release and both archive forms of a note.
#include "model/notes/LMNote.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "model/core/ArchiveContext.h"
#include "settings/Preferences.h"
#include "model/core/Score.h"
#include "model/core/ArchiveContext.h"
#include "model/notes/LMChord.h"
#include "model/signs/LMArticulation.h"
#include "model/beams/LMBeam.h"
#include "model/signs/LMFermata.h"
#include "model/beams/LMTremoloBeam.h"
#include "model/beams/LMTuplet.h"
#include "model/measures/MeasureMaster.h"
#include "model/core/Utilities.h"
#include "model/notes/ExtendedData.h"
#include "model/notes/GFWDData.h"
#include "platform/archive/ArchiveError.h"
#include "platform/archive/ArchivedString.h"
#include "platform/archive/ClassRegistry.h"
#include "platform/SystemLog.h"
#include "platform/archive/Coder.h"

namespace tessarel {

// ---- The table of archived value groups ----------------------------------------------------------

// One archived field of the note's record. Scalars of one group that follow each
// other form one typed value group; an object is a group of its own, written
// only while its condition holds (always when it has none).
struct NoteArchiveField {
    enum class Type { Bool, Byte, Int, Float, Object };

    int32_t group;
    Type type;
    std::string_view key;
    bool LMNote::*flag = nullptr;
    int8_t LMNote::*byte = nullptr;
    int32_t LMNote::*integer = nullptr;
    float LMNote::*real = nullptr;
    // Value when the file's version lacks the group.
    double fallback = 0.0;
    // Objects: read and write the field, and whether it is archived at all.
    ArchivablePtr (*get)(const LMNote&) = nullptr;
    void (*set)(LMNote&, const ArchivablePtr&) = nullptr;
    bool (*written)(const LMNote&) = nullptr;

    char typeCode() const
    {
        switch (type) {
        case Type::Bool:
        case Type::Byte:
            return 'c';
        case Type::Int:
            return 'i';
        case Type::Float:
            return 'f';
        case Type::Object:
            break;
        }
        return '@';
    }
};

struct NoteArchiveTable {
    using Field = NoteArchiveField;
    using Type = NoteArchiveField::Type;

    static constexpr std::array<int32_t, LMNote::archiveGroupCount> gates {0, 0, 0, 0, 0, 0, 60, 66, 68, 77, 80,
        111, 117, 120, 190, 191, 192, 195, 200, 215, 216, 238, 249, 250, 251, 273, 276, 279, 284, 292, 300, 301, 326,
        352};
    static constexpr int32_t measureNum2Group = 27;
    static constexpr int32_t followerGroup = 28;
    static constexpr int32_t tremoloOffsetsGroup = 32;
    static constexpr int32_t lastGroup = 34;
    static constexpr int32_t lastVersionWithoutVelocityRepair = 317;

    static Field flag(int32_t group, std::string_view key, bool LMNote::*member, bool fallback = false)
    {
        return {group, Type::Bool, key, member, nullptr, nullptr, nullptr, fallback ? 1.0 : 0.0};
    }
    static Field byte(int32_t group, std::string_view key, int8_t LMNote::*member, int32_t fallback)
    {
        return {group, Type::Byte, key, nullptr, member, nullptr, nullptr, static_cast<double>(fallback)};
    }
    static Field integer(int32_t group, std::string_view key, int32_t LMNote::*member, int32_t fallback = 0)
    {
        return {group, Type::Int, key, nullptr, nullptr, member, nullptr, static_cast<double>(fallback)};
    }
    static Field real(int32_t group, std::string_view key, float LMNote::*member, float fallback = 0.0f)
    {
        return {group, Type::Float, key, nullptr, nullptr, nullptr, member, static_cast<double>(fallback)};
    }
    template <class T, std::shared_ptr<T> LMNote::*Member>
    static Field object(int32_t group, std::string_view key, bool (*written)(const LMNote&))
    {
        Field field {group, Type::Object, key};
        field.get = [](const LMNote& note) -> ArchivablePtr { return note.*Member; };
        field.set = [](LMNote& note, const ArchivablePtr& value) {
            auto typed = std::dynamic_pointer_cast<T>(value);
            if (value && !typed)
                throw ArchiveError("note record: \"" + std::string(value->archiveClassName()) +
                                   "\" where another class was expected");
            note.*Member = std::move(typed);
        };
        field.written = written;
        return field;
    }

    static const std::vector<Field>& fields()
    {
        using N = LMNote;
        static const std::vector<Field> table {
            flag(1, "accOn", &N::m_accOn),
            flag(1, "isBeamed", &N::m_isBeamed),
            flag(1, "isFirstNote", &N::m_isFirstNote),
            flag(1, "startsTie", &N::m_startsTie),
            flag(1, "endsTie", &N::m_endsTie),
            flag(1, "drawsTuplet", &N::m_drawsTuplet),
            flag(1, "hasArticulation", &N::m_hasArticulation),
            flag(1, "accForce", &N::m_accForce),
            flag(1, "hasSlash", &N::m_hasSlash),
            integer(2, "clef", &N::m_clef),
            integer(2, "direction", &N::m_direction),
            integer(2, "keyNote", &N::m_keyNote),
            integer(2, "accidental", &N::m_accidental),
            integer(2, "accPos", &N::m_accPos),
            integer(2, "tuplet", &N::m_tuplet),
            integer(2, "tiedToID", &N::m_tiedToID),
            integer(2, "tremolo", &N::m_tremolo),
            integer(2, "tremOffset", &N::m_tremOffset),
            integer(3, "inTimeOf", &N::m_inTimeOf),
            integer(3, "shiftFlag", &N::m_shiftFlag),
            integer(3, "dotted", &N::m_dotted),
            integer(3, "tieDirection", &N::m_tieDirection),
            integer(3, "forceDirection", &N::m_forceDirection),
            integer(3, "headType", &N::m_headType),
            integer(3, "dotHor", &N::m_dotHor),
            integer(3, "dotVert", &N::m_dotVert),
            real(3, "noteDuration", &N::m_noteDuration),
            object<LMArticulation, &N::m_articulation>(
                4, "articulation", [](const N& note) { return note.m_hasArticulation; }),
            object<LMBeam, &N::m_beam>(
                5, "beam", [](const N& note) { return note.m_isBeamed && note.m_isFirstNote; }),
            object<LMTuplet, &N::m_tupletImage>(6, "tupletImage", [](const N& note) { return note.m_drawsTuplet; }),
            flag(7, "ledgersOn", &N::m_ledgersOn, true),
            integer(8, "tieHeight", &N::m_tieHeight),
            integer(8, "tieYOffset", &N::m_tieYOffset),
            integer(8, "tieStartXOffset", &N::m_tieStartXOffset),
            integer(8, "tieEndXOffset", &N::m_tieEndXOffset),
            flag(9, "stemOn", &N::m_stemOn, true),
            flag(10, "accBracket", &N::m_accBracket),
            flag(11, "isMuted", &N::m_isMuted),
            byte(11, "velocity", &N::m_velocity, 64),
            real(11, "relDur", &N::m_relDur, LMNote::defaultRelDur),
            flag(12, "noteBracket", &N::m_noteBracket),
            integer(13, "tieYOffset2", &N::m_tieYOffset2),
            flag(14, "isFicta", &N::m_isFicta),
            integer(15, "transInterval", &N::m_transInterval),
            flag(16, "startsGliss", &N::m_startsGliss),
            flag(16, "endsGliss", &N::m_endsGliss),
            integer(16, "glissType", &N::m_glissType, -1),
            integer(16, "glissToID", &N::m_glissToID, -1),
            integer(17, "glissStartOffset", &N::m_glissStartOffset),
            integer(17, "glissEndOffset", &N::m_glissEndOffset),
            flag(18, "hasFermata", &N::m_hasFermata),
            object<LMFermata, &N::m_fermata>(18, "fermata", [](const N& note) { return note.m_hasFermata; }),
            flag(19, "dottedTie", &N::m_dottedTie),
            flag(20, "isExtendedNote", &N::m_isExtendedNote),
            object<ExtendedData, &N::m_extendedData>(
                20, "extendedNote", [](const N& note) { return note.m_isExtendedNote; }),
            flag(21, "manualDot", &N::m_manualDot),
            integer(22, "saveID", &N::m_saveID),
            integer(23, "glissLineType", &N::m_glissLineType),
            flag(24, "hasAntescofoData", &N::m_hasAntescofoData),
            antescofoText(24),
            flag(25, "drawsTuplet2", &N::m_drawsTuplet2),
            integer(25, "tuplet2", &N::m_tuplet2, 1),
            integer(25, "inTimeOf2", &N::m_inTimeOf2, 1),
            object<LMTuplet, &N::m_tupletImage2>(
                25, "tupletImage2", [](const N& note) { return note.m_drawsTuplet2; }),
            integer(26, "dastreID", &N::m_dastreID),
            flag(27, "drawsDuration", &N::m_drawsDuration),
            integer(measureNum2Group, "measureNum2", &N::m_measureNum2),
            real(27, "xBarEnd", &N::m_xBarEnd),
            real(27, "yBarEnd", &N::m_yBarEnd),
            flag(28, "isGFWDNote", &N::m_isGFWDNote),
            flag(28, "isMainGFWDNote", &N::m_isMainGFWDNote),
            object<GFWDData, &N::m_gfwdData>(28, "gfwdData", [](const N& note) { return note.m_isGFWDNote; }),
            object<LMTremoloBeam, &N::m_tremoloBeam>(29, "tremoloBeam", nullptr),
            flag(29, "startsTremoloBeam", &N::m_startsTremoloBeam),
            flag(29, "endsTremoloBeam", &N::m_endsTremoloBeam),
            integer(29, "tremoloBeamToID", &N::m_tremoloBeamToID, -1),
            flag(30, "accAdjusted", &N::m_accAdjusted),
            integer(31, "beamFlag", &N::m_beamFlag),
            integer(32, "tremYOffset", &N::m_tremYOffset),
            integer(32, "tremYOffset2", &N::m_tremYOffset2),
            integer(32, "tremStartXOffset", &N::m_tremStartXOffset),
            integer(32, "tremEndXOffset", &N::m_tremEndXOffset),
            integer(33, "conTimbreID", &N::m_conTimbreID),
            integer(34, "tuning", &N::m_tuningValue),
        };
        return table;
    }

    // The follower's text travels as a string object.
    static Field antescofoText(int32_t group)
    {
        Field field {group, Type::Object, "antescofoData"};
        field.get = [](const LMNote& note) -> ArchivablePtr {
            return std::make_shared<ArchivedString>(note.m_antescofoData);
        };
        field.set = [](LMNote& note, const ArchivablePtr& value) {
            const auto text = std::dynamic_pointer_cast<ArchivedString>(value);
            if (value && !text)
                throw ArchiveError("note record: the follower text is not a string");
            note.m_antescofoData = text ? text->string() : std::string();
        };
        field.written = [](const LMNote& note) { return note.m_hasAntescofoData; };
        return field;
    }

    static void setFallback(LMNote& note, const Field& field)
    {
        switch (field.type) {
        case Type::Bool:
            note.*field.flag = field.fallback != 0.0;
            break;
        case Type::Byte:
            note.*field.byte = static_cast<int8_t>(field.fallback);
            break;
        case Type::Int:
            // A note from before duration bars ends its (absent) bar in its own measure.
            note.*field.integer =
                field.integer == &LMNote::m_measureNum2 ? note.measureNum() : static_cast<int32_t>(field.fallback);
            break;
        case Type::Float:
            note.*field.real = static_cast<float>(field.fallback);
            break;
        case Type::Object:
            field.set(note, nullptr);
            break;
        }
    }

    static ArchiveValue valueOf(const LMNote& note, const Field& field)
    {
        switch (field.type) {
        case Type::Bool:
            return ArchiveValue::makeInteger(note.*field.flag ? 1 : 0);
        case Type::Byte:
            return ArchiveValue::makeInteger(note.*field.byte);
        case Type::Int:
            return ArchiveValue::makeInteger(note.*field.integer);
        case Type::Float:
            return ArchiveValue::makeReal(note.*field.real);
        case Type::Object:
            break;
        }
        return ArchiveValue::makeObject(field.get(note));
    }

    static void setValue(LMNote& note, const Field& field, const ArchiveValue& value)
    {
        switch (field.type) {
        case Type::Bool:
            note.*field.flag = value.integer != 0;
            break;
        case Type::Byte:
            note.*field.byte = static_cast<int8_t>(value.integer);
            break;
        case Type::Int:
            note.*field.integer = static_cast<int32_t>(value.integer);
            break;
        case Type::Float:
            note.*field.real = static_cast<float>(value.real);
            break;
        case Type::Object:
            field.set(note, value.object);
            break;
        }
    }

    static void writeKeyed(const LMNote& note, const Field& field, Coder& coder)
    {
        switch (field.type) {
        case Type::Bool:
            coder.encodeBoolForKey(note.*field.flag, field.key);
            break;
        case Type::Byte:
            coder.encodeIntForKey(note.*field.byte, field.key);
            break;
        case Type::Int:
            coder.encodeIntForKey(note.*field.integer, field.key);
            break;
        case Type::Float:
            coder.encodeFloatForKey(note.*field.real, field.key);
            break;
        case Type::Object:
            if (field.written == nullptr || field.written(note))
                coder.encodeObjectForKey(field.get(note), field.key);
            break;
        }
    }

    static void readKeyed(LMNote& note, const Field& field, Coder& coder)
    {
        switch (field.type) {
        case Type::Bool:
            note.*field.flag = coder.decodeBoolForKey(field.key);
            break;
        case Type::Byte:
            note.*field.byte = static_cast<int8_t>(coder.decodeIntForKey(field.key));
            break;
        case Type::Int:
            note.*field.integer = coder.decodeIntForKey(field.key);
            break;
        case Type::Float:
            note.*field.real = coder.decodeFloatForKey(field.key);
            break;
        case Type::Object:
            field.set(note, field.written == nullptr || field.written(note) ? coder.decodeObjectForKey(field.key)
                                                                             : nullptr);
            break;
        }
    }

    // The typed groups of one table group: runs of scalars, and each object alone.
    template <class Visit>
    static void forEachTypedGroup(const std::vector<Field>& table, size_t& index, Visit&& visit)
    {
        const int32_t group = table[index].group;
        while (index < table.size() && table[index].group == group) {
            size_t end = index + 1;
            if (table[index].type != Type::Object) {
                while (end < table.size() && table[end].group == group && table[end].type != Type::Object)
                    ++end;
            }
            std::string types;
            for (size_t i = index; i < end; ++i)
                types += table[i].typeCode();
            visit(types, index, end);
            index = end;
        }
    }

    static void write(LMNote& note, Coder& coder)
    {
        const auto& table = fields();
        if (coder.allowsKeyedCoding()) {
            for (const Field& field : table)
                writeKeyed(note, field, coder);
            return;
        }
        size_t index = 0;
        while (index < table.size()) {
            forEachTypedGroup(table, index, [&](const std::string& types, size_t first, size_t end) {
                const Field& head = table[first];
                if (head.type == Type::Object) {
                    if (head.written == nullptr || head.written(note))
                        coder.encodeObject(head.get(note));
                    return;
                }
                ValueGroup values {types, {}};
                for (size_t i = first; i < end; ++i)
                    values.values.push_back(valueOf(note, table[i]));
                coder.encodeGroup(values);
            });
        }
    }

    static void read(LMNote& note, Coder& coder, const ArchiveContext& context)
    {
        const auto& table = fields();
        const bool keyed = coder.allowsKeyedCoding();
        size_t index = 0;
        while (index < table.size()) {
            const int32_t group = table[index].group;
            if (!context.carries(LMNote::firstVersionOfGroup(group))) {
                for (; index < table.size() && table[index].group == group; ++index)
                    setFallback(note, table[index]);
            } else if (keyed) {
                for (; index < table.size() && table[index].group == group; ++index)
                    readKeyed(note, table[index], coder);
            } else {
                forEachTypedGroup(table, index, [&](const std::string& types, size_t first, size_t end) {
                    const Field& head = table[first];
                    if (head.type == Type::Object) {
                        if (head.written == nullptr || head.written(note))
                            head.set(note, coder.decodeObject());
                        else
                            head.set(note, nullptr);
                        return;
                    }
                    const ValueGroup values = coder.decodeGroup();
                    if (values.types != types)
                        throw ArchiveError("note record: group " + std::to_string(group) + " holds \"" +
                                           values.types + "\" where \"" + types + "\" was expected");
                    for (size_t i = first; i < end; ++i)
                        setValue(note, table[i], values.values[i - first]);
                });
            }
            afterGroupRead(note, group, context);
        }
    }

    static void afterGroupRead(LMNote& note, int32_t group, const ArchiveContext& context)
    {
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

int32_t LMNote::firstVersionOfGroup(int32_t group)
{
    if (group < 1 || group > archiveGroupCount)
        return 0;
    return NoteArchiveTable::gates[static_cast<size_t>(group - 1)];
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
        m_tremoloBeamTo, m_tremoloBeamFrom, m_startsTremoloBeam, m_endsTremoloBeam};
    LMImage::encodeWithCoder(coder);
    const ArchiveContext& context = ArchiveContext::current();
    if (m_chord != nullptr && standsForChord(context.activity))
        borrowChordAttachments();

    m_tremoloBeamToID = m_startsTremoloBeam && m_tremoloBeamTo ? archivedIDOf(*m_tremoloBeamTo) : -1;
    m_tiedToID = m_startsTie && m_tiedTo ? m_tiedTo->imageID() : -1;
    m_glissToID = m_startsGliss && m_glissTo ? m_glissTo->imageID() : -1;
    NoteArchiveTable::write(*this, coder);

    m_articulation = own.articulation;
    m_hasArticulation = own.hasArticulation;
    m_fermata = own.fermata;
    m_hasFermata = own.hasFermata;
    m_tremoloBeam = own.tremoloBeam;
    m_tremoloBeamTo = own.tremoloBeamTo;
    m_tremoloBeamFrom = own.tremoloBeamFrom;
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
        m_tremoloBeamTo = chord.m_tremoloBeamTo;
        m_tremoloBeamFrom = chord.m_tremoloBeamFrom;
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
    note->m_accOn = m_accOn;
    note->m_isBeamed = m_isBeamed;
    note->m_isFirstNote = m_isFirstNote;
    note->m_startsTie = m_startsTie;
    note->m_endsTie = m_endsTie;
    note->m_drawsTuplet = m_drawsTuplet;
    note->m_hasArticulation = m_hasArticulation;
    note->m_accForce = m_accForce;
    note->m_hasSlash = m_hasSlash;
    note->setStemDirection(m_direction);
    note->m_direction = m_direction;
    note->m_keyNote = m_keyNote;
    note->m_accidental = m_accidental;
    note->m_accPos = m_accPos;
    note->setTupletValue(m_tuplet);
    note->m_inTimeOf = m_inTimeOf;
    note->m_shiftFlag = m_shiftFlag;
    note->m_dotted = m_dotted;
    note->m_tieDirection = m_tieDirection;
    note->m_forceDirection = m_forceDirection;
    note->m_tiedToID = m_tiedToID;
    note->m_headType = m_headType;
    note->m_dotHor = m_dotHor;
    note->m_dotVert = m_dotVert;
    note->m_tremolo = m_tremolo;
    note->m_tremOffset = m_tremOffset;
    note->setQVDuration(m_noteDuration);
    note->m_beam = m_beam;
    note->m_chord = m_chord;
    note->m_tiedTo = m_tiedTo;
    note->m_tiedFrom = m_tiedFrom;
    note->m_tupletImage = m_tupletImage;
    note->passArticulation(m_articulation);
    note->m_ledgersOn = m_ledgersOn;
    note->m_lastSteps = m_lastSteps;
    note->m_tieHeight = m_tieHeight;
    note->m_tieYOffset = m_tieYOffset;
    note->m_tieStartXOffset = m_tieStartXOffset;
    note->m_tieEndXOffset = m_tieEndXOffset;
    note->m_wasInBeam = m_wasInBeam;
    note->m_accBracket = m_accBracket;
    note->m_isMuted = m_isMuted;
    note->m_velocity = m_velocity;
    note->setRelDuration(m_relDur);
    note->m_noteBracket = m_noteBracket;
    note->m_tieYOffset2 = m_tieYOffset2;
    note->setFicta(m_isFicta);
    note->m_transInterval = m_transInterval;
    note->m_glissTo = m_glissTo;
    note->m_glissFrom = m_glissFrom;
    note->m_startsGliss = m_startsGliss;
    note->m_endsGliss = m_endsGliss;
    note->m_glissToID = m_glissToID;
    note->m_glissType = m_glissType;
    note->m_glissStartOffset = m_glissStartOffset;
    note->m_glissEndOffset = m_glissEndOffset;
    note->passFermata(m_fermata);
    note->m_hasFermata = m_hasFermata;
    note->m_dottedTie = m_dottedTie;
    note->m_isExtendedNote = m_isExtendedNote;
    // The copy gets data of its own: an undo copy that shared the object would
    // change along with the live note it is meant to restore.
    note->m_extendedData = m_isExtendedNote && m_extendedData ? m_extendedData->copy() : nullptr;
    note->m_manualDot = m_manualDot;
    note->m_hasSlur = m_hasSlur;
    note->passSlur(m_slurObject);
    note->m_wasInSlur = m_wasInSlur;
    note->m_glissLineType = m_glissLineType;
    note->m_hasAntescofoData = m_hasAntescofoData;
    note->m_antescofoData = m_hasAntescofoData ? m_antescofoData : std::string();
    note->m_drawsTuplet2 = m_drawsTuplet2;
    note->m_tuplet2 = m_tuplet2;
    note->m_inTimeOf2 = m_inTimeOf2;
    note->m_tupletImage2 = m_tupletImage2;
    note->m_dastreID = m_dastreID;
    note->m_drawsDuration = m_drawsDuration;
    note->m_measureNum2 = m_measureNum2;
    note->m_xBarEnd = m_xBarEnd;
    note->m_yBarEnd = m_yBarEnd;
    note->m_tremoloBeam = m_tremoloBeam;
    note->m_tremoloBeamTo = m_tremoloBeamTo;
    note->m_tremoloBeamFrom = m_tremoloBeamFrom;
    note->m_startsTremoloBeam = m_startsTremoloBeam;
    note->m_endsTremoloBeam = m_endsTremoloBeam;
    note->m_accAdjusted = m_accAdjusted;
    note->m_tremYOffset = m_tremYOffset;
    note->m_tremYOffset2 = m_tremYOffset2;
    note->m_tremStartXOffset = m_tremStartXOffset;
    note->m_tremEndXOffset = m_tremEndXOffset;
    note->m_conTimbreID = m_conTimbreID;
}

void LMNote::copyDataFrom(LMNote& other)
{
    setBeatPos(other.beatPos());
    setQVScore(other.score());
    m_keyNote = other.m_keyNote;
    m_noteDuration = other.m_noteDuration;
    m_isBeamed = other.m_isBeamed;
    setMeasureNum(other.measureNum());
    setVoiceNum(other.voiceNum());
    m_beam = other.m_beam;
    m_isFirstNote = other.m_isFirstNote;
    setStaffAssocOnly(other.staffAssoc());
    setPointSize(other.pointSize());
    m_clef = other.m_clef;
    m_direction = other.m_direction;
    m_tieDirection = other.m_tieDirection;
    m_tuplet = other.m_tuplet;
    m_inTimeOf = other.m_inTimeOf;
    m_tupletImage = other.m_tupletImage;
    m_drawsTuplet = other.m_drawsTuplet;
    m_tupletImage2 = other.m_tupletImage2;
    m_drawsTuplet2 = other.m_drawsTuplet2;
    m_tuplet2 = other.m_tuplet2;
    m_inTimeOf2 = other.m_inTimeOf2;
    m_chord = other.m_chord;
    LMImage::sety2(other.y2());
    LMImage::sety1(other.y1());
    LMImage::setx2(other.x2());
    LMImage::setx1(other.x1());
    setSteps(other.steps());
    setXOffset(other.xOffset());
    m_shiftFlag = other.m_shiftFlag;
    m_dotted = other.m_dotted;
    m_forceDirection = other.m_forceDirection;
    setPasteOffset(other.pasteOffset());
    m_headType = other.m_headType;
    m_startsTie = other.m_startsTie;
    m_endsTie = other.m_endsTie;
    m_tiedTo = other.m_tiedTo;
    m_tiedFrom = other.m_tiedFrom;
    // Both tie partners now point at this note: the one the tie comes from ...
    if (m_tiedFrom != nullptr)
        m_tiedFrom->m_tiedTo = std::static_pointer_cast<LMNote>(weak_from_this().lock());
    // ... and the one it runs to, which would otherwise keep pointing back at the
    // replaced note after it is gone.
    if (m_tiedTo != nullptr && m_tiedTo->m_tiedFrom == &other)
        m_tiedTo->m_tiedFrom = this;

    m_accidental = other.m_accidental;
    m_accPos = other.m_accPos;
    m_accOn = other.m_accOn;
    m_accBracket = other.m_accBracket;
    m_noteBracket = other.m_noteBracket;
    m_articulation = other.m_articulation;
    m_hasArticulation = other.m_hasArticulation;
    m_lastSteps = steps();
    m_tieHeight = other.m_tieHeight;
    m_tieYOffset = other.m_tieYOffset;
    m_tieYOffset2 = other.m_tieYOffset2;
    m_tieStartXOffset = other.m_tieStartXOffset;
    m_tieEndXOffset = other.m_tieEndXOffset;
    m_stemOn = other.m_stemOn;
    m_isMuted = other.m_isMuted;
    m_velocity = other.m_velocity;
    m_relDur = other.m_relDur;
    m_isFicta = other.m_isFicta;
    m_transInterval = other.m_transInterval;
    m_dottedTie = other.m_dottedTie;

    if (m_beam)
        m_beam->replaceNote(&other, this);
    if (m_tupletImage)
        m_tupletImage->replaceNote(&other, this);
    if (m_tupletImage2)
        m_tupletImage2->replaceNote(&other, this);
    other.m_beam.reset();
    other.m_tupletImage.reset();
    other.m_tupletImage2.reset();

    m_hasSlur = other.m_hasSlur;
    m_slurObject = other.m_slurObject;
    m_saveID = other.m_saveID;
    other.removeArticulation();
    if (m_articulation)
        m_articulation->setNoteAssocNoEffect(this);
    m_isExtendedNote = other.m_isExtendedNote;
    if (m_isExtendedNote)
        m_extendedData = other.m_extendedData;
    m_manualDot = other.m_manualDot;
    m_glissLineType = other.m_glissLineType;
    m_hasAntescofoData = other.m_hasAntescofoData;
    if (m_hasAntescofoData)
        m_antescofoData = other.m_antescofoData;
    m_accAdjusted = other.m_accAdjusted;
    m_beamFlag = other.m_beamFlag;
    m_tremYOffset = other.m_tremYOffset;
    m_tremYOffset2 = other.m_tremYOffset2;
    m_tremStartXOffset = other.m_tremStartXOffset;
    m_tremEndXOffset = other.m_tremEndXOffset;
}

// ---- Relinking and release ----------------------------------------------------------------------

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
        m_fermata->setQVScore(score);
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
    LMNote* partner = partnerWithID(m_tiedToID, "tie", false);
    if (partner == nullptr)
        return;
    linkTo(tieLink, *partner, false);
    getExtendedEraseRect();
}

void LMNote::preRelease()
{
    if (m_hasArticulation && m_articulation)
        m_articulation->preRelease();
    if (m_hasFermata && m_fermata)
        m_fermata->preRelease();
    if (m_isFirstNote && m_beam)
        m_beam->preRelease();
    if (m_drawsTuplet && m_tupletImage)
        m_tupletImage->preRelease();
    if (m_drawsTuplet2 && m_tupletImage2)
        m_tupletImage2->preRelease();

    unlinkLeaving(tieLink);
    unlinkArriving(tieLink);
    unlinkArriving(glissLink);
    unlinkLeaving(glissLink);
    unlinkArriving(tremoloLink);
    unlinkLeaving(tremoloLink);
}

// ---- Links between two notes ------------------------------------------------------------------------

const LMNote::PartnerLink LMNote::tieLink {
    &LMNote::m_tiedTo, &LMNote::m_tiedFrom, &LMNote::m_startsTie, &LMNote::m_endsTie};
const LMNote::PartnerLink LMNote::glissLink {
    &LMNote::m_glissTo, &LMNote::m_glissFrom, &LMNote::m_startsGliss, &LMNote::m_endsGliss};
const LMNote::PartnerLink LMNote::tremoloLink {&LMNote::m_tremoloBeamTo, &LMNote::m_tremoloBeamFrom,
    &LMNote::m_startsTremoloBeam, &LMNote::m_endsTremoloBeam};

void LMNote::linkTo(const PartnerLink& link, LMNote& partner, bool setFlags)
{
    // Score objects are always shared; a partner that is not cannot be held.
    auto held = std::static_pointer_cast<LMNote>(partner.weak_from_this().lock());
    if (!held)
        return;
    this->*link.to = std::move(held);
    partner.*link.from = this;
    if (setFlags) {
        this->*link.starts = true;
        partner.*link.ends = true;
    }
}

void LMNote::unlinkLeaving(const PartnerLink& link)
{
    const std::shared_ptr<LMNote>& partner = this->*link.to;
    if (!(this->*link.starts) || !partner)
        return;
    partner.get()->*link.from = nullptr;
    partner.get()->*link.ends = false;
    this->*link.starts = false;
    (this->*link.to).reset();
}

void LMNote::unlinkArriving(const PartnerLink& link)
{
    LMNote* partner = this->*link.from;
    if (!(this->*link.ends) || partner == nullptr)
        return;
    (partner->*link.to).reset();
    partner->*link.starts = false;
    this->*link.ends = false;
    this->*link.from = nullptr;
}

void LMNote::releaseReferences()
{
    m_tiedTo.reset();
    m_glissTo.reset();
    m_tremoloBeamTo.reset();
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

void fillExtendedRecord(ExtendedData::Record& record, const LMNote::ExtendedNoteForm& form)
{
    const auto whole = [&form](size_t row) { return static_cast<int32_t>(form[row]); };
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
    record.pitch = static_cast<uint8_t>(static_cast<int32_t>(form[0]));
    record.velocity = static_cast<uint8_t>(static_cast<int32_t>(form[1]));
    record.channel = static_cast<uint8_t>(static_cast<int32_t>(form[2]));
    record.duration = static_cast<int32_t>(form[3]);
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
