#include "model/notes/ExtendedData.h"

#include <algorithm>
#include <cstdio>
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

uint8_t clampedTo(int64_t value, int64_t low, int64_t high)
{
    return static_cast<uint8_t>(std::clamp(value, low, high));
}

}  // namespace

uint8_t ExtendedData::clampPitch(int64_t pitch)
{
    return clampedTo(pitch, 0, 127);
}

uint8_t ExtendedData::clampVelocity(int64_t velocity)
{
    return clampedTo(velocity, 0, 127);
}

uint8_t ExtendedData::clampChannel(int64_t channel)
{
    return clampedTo(channel, 1, 16);
}

std::string ExtendedData::message() const
{
    const Record& r = m_extendedNoteData;
    // Sixteen values of at most 48 characters each ("%.2f" of the largest float).
    char line[1024];
    const int length = std::snprintf(line, sizeof line,
        "qvNoteIn %d %d %d %d %.2f %.2f %.2f %.2f %.2f %.2f %.2f %d %d %d %.2f %.2f", r.pitch, r.velocity,
        r.channel, r.duration, static_cast<double>(r.pitchFraction), static_cast<double>(r.panLR),
        static_cast<double>(r.panFB), static_cast<double>(r.panBT), static_cast<double>(r.c2M),
        static_cast<double>(r.c2M2), static_cast<double>(r.stretchFactor), r.grainSize, r.extra1, r.extra2,
        static_cast<double>(r.extraF1), static_cast<double>(r.extraF2));
    return std::string(line, static_cast<std::size_t>(std::clamp(length, 0, static_cast<int>(sizeof line) - 1)));
}

std::string ExtendedData::oscMessage() const
{
    return "/" + message();
}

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
        // An out-of-range value from another program is held to the field's range.
        if (field.byte != nullptr) {
            const int32_t value = coder.decodeIntForKey(field.key);
            record.*field.byte = field.byte == &R::channel ? clampChannel(value) : clampPitch(value);
        }
        else if (field.whole != nullptr)
            record.*field.whole = coder.decodeIntForKey(field.key);
        else
            record.*field.real = coder.decodeFloatForKey(field.key);
    }
}

}  // namespace tessarel
