/*
 * Archives one record of extended note data in either of two forms, as the coder allows. Without
 * keyed coding the whole record travels as a single struct, described by a type string and a tuple
 * of references to its fields. With keyed coding each field travels under its own name. Encoding
 * and decoding choose their form by the same test, so a change to a field has to be made in both.
 */
#include "network/ExtendedData.h"

#include <tuple>

#include "platform/archive/ClassRegistry.h"
#include "platform/archive/Coder.h"

namespace tessarel {
namespace {

// One letter for each field of recordFields, in its order: three unsigned bytes, an int, seven
// floats, three ints and two floats, sixteen in all. The two must change together.
constexpr std::string_view recordTypes = "{CCCifffffffiiiff}";

auto recordFields(ExtendedData::Record& record)
{
    // std::tie holds references, so one tuple serves both directions: decoding through it writes
    // straight into the record.
    return std::tie(record.pitch, record.velocity, record.channel, record.duration, record.pitchFraction,
        record.panLR, record.panFB, record.panBT, record.c2M, record.c2M2, record.stretchFactor, record.grainSize,
        record.extra1, record.extra2, record.extraF1, record.extraF2);
}

}  // namespace

void ExtendedData::registerClass(ClassRegistry& registry)
{
    registry.registerClass<ExtendedData>("ExtendedData", 0, "NSObject");
}

void ExtendedData::encodeWithCoder(Coder& coder)
{
    Record& record = m_extendedNoteData;
    if (!coder.allowsKeyedCoding()) {
        coder.encodeValueOfObjCType(recordTypes, recordFields(record));
        return;
    }
    // These names must match the ones initWithCoder asks for.
    coder.encodeIntForKey(record.pitch, "pitch");
    coder.encodeIntForKey(record.velocity, "velocity");
    coder.encodeIntForKey(record.channel, "channel");
    coder.encodeIntForKey(record.duration, "duration");
    coder.encodeFloatForKey(record.pitchFraction, "pitchFraction");
    coder.encodeFloatForKey(record.panLR, "panLR");
    coder.encodeFloatForKey(record.panFB, "panFB");
    coder.encodeFloatForKey(record.panBT, "panBT");
    coder.encodeFloatForKey(record.c2M, "c2M");
    coder.encodeFloatForKey(record.c2M2, "c2M2");
    coder.encodeFloatForKey(record.stretchFactor, "stretchFactor");
    coder.encodeIntForKey(record.grainSize, "grainSize");
    coder.encodeIntForKey(record.extra1, "extra1");
    coder.encodeIntForKey(record.extra2, "extra2");
    coder.encodeFloatForKey(record.extraF1, "extraF1");
    coder.encodeFloatForKey(record.extraF2, "extraF2");
}

void ExtendedData::initWithCoder(Coder& coder)
{
    Record& record = m_extendedNoteData;
    if (!coder.allowsKeyedCoding()) {
        coder.decodeValueOfObjCType(recordTypes, recordFields(record));
        return;
    }
    // The 8-bit fields keep their low bits, as the record holds them.
    record.pitch = static_cast<uint8_t>(coder.decodeIntForKey("pitch"));
    // A keyed 300 becomes 44 here, since 300 - 256 = 44.
    record.velocity = static_cast<uint8_t>(coder.decodeIntForKey("velocity"));
    record.channel = static_cast<uint8_t>(coder.decodeIntForKey("channel"));
    record.duration = coder.decodeIntForKey("duration");
    record.pitchFraction = coder.decodeFloatForKey("pitchFraction");
    record.panLR = coder.decodeFloatForKey("panLR");
    record.panFB = coder.decodeFloatForKey("panFB");
    record.panBT = coder.decodeFloatForKey("panBT");
    record.c2M = coder.decodeFloatForKey("c2M");
    record.c2M2 = coder.decodeFloatForKey("c2M2");
    record.stretchFactor = coder.decodeFloatForKey("stretchFactor");
    record.grainSize = coder.decodeIntForKey("grainSize");
    record.extra1 = coder.decodeIntForKey("extra1");
    record.extra2 = coder.decodeIntForKey("extra2");
    record.extraF1 = coder.decodeFloatForKey("extraF1");
    record.extraF2 = coder.decodeFloatForKey("extraF2");
}

}  // namespace tessarel
