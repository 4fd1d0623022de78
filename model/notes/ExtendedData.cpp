#include "model/notes/ExtendedData.h"

#include <string_view>
#include <tuple>

#include "platform/archive/ClassRegistry.h"
#include "platform/archive/Coder.h"

namespace tessarel {
namespace {

constexpr std::string_view recordTypes = "{CCCifffffffiiiff}";

auto recordFields(ExtendedData::Record& record)
{
    return std::tie(record.pitch, record.velocity, record.channel, record.duration, record.pitchFraction,
        record.panLR, record.panFB, record.panBT, record.c2M, record.c2M2, record.stretchFactor, record.grainSize,
        record.extra1, record.extra2, record.extraF1, record.extraF2);
}

// The keyed form: one key per field, named after it.
struct RecordKey {
    std::string_view key;
    uint8_t ExtendedData::Record::*byte = nullptr;
    int32_t ExtendedData::Record::*whole = nullptr;
    float ExtendedData::Record::*real = nullptr;
};

using R = ExtendedData::Record;
const RecordKey recordKeys[] {
    {"pitch", &R::pitch},
    {"velocity", &R::velocity},
    {"channel", &R::channel},
    {"duration", nullptr, &R::duration},
    {"pitchFraction", nullptr, nullptr, &R::pitchFraction},
    {"panLR", nullptr, nullptr, &R::panLR},
    {"panFB", nullptr, nullptr, &R::panFB},
    {"panBT", nullptr, nullptr, &R::panBT},
    {"c2M", nullptr, nullptr, &R::c2M},
    {"c2M2", nullptr, nullptr, &R::c2M2},
    {"stretchFactor", nullptr, nullptr, &R::stretchFactor},
    {"grainSize", nullptr, &R::grainSize},
    {"extra1", nullptr, &R::extra1},
    {"extra2", nullptr, &R::extra2},
    {"extraF1", nullptr, nullptr, &R::extraF1},
    {"extraF2", nullptr, nullptr, &R::extraF2},
};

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
    for (const RecordKey& field : recordKeys) {
        if (field.byte != nullptr)
            coder.encodeIntForKey(record.*field.byte, field.key);
        else if (field.whole != nullptr)
            coder.encodeIntForKey(record.*field.whole, field.key);
        else
            coder.encodeFloatForKey(record.*field.real, field.key);
    }
}

void ExtendedData::initWithCoder(Coder& coder)
{
    Record& record = m_extendedNoteData;
    if (!coder.allowsKeyedCoding()) {
        coder.decodeValueOfObjCType(recordTypes, recordFields(record));
        return;
    }
    for (const RecordKey& field : recordKeys) {
        // The 8-bit fields keep their low bits, as the record holds them.
        if (field.byte != nullptr)
            record.*field.byte = static_cast<uint8_t>(coder.decodeIntForKey(field.key));
        else if (field.whole != nullptr)
            record.*field.whole = coder.decodeIntForKey(field.key);
        else
            record.*field.real = coder.decodeFloatForKey(field.key);
    }
}

}  // namespace tessarel
