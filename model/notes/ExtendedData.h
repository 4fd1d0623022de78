#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/archive/Archivable.h"

namespace tessarel {

class ClassRegistry;

// Synthesis values an extended note carries for a sound process outside the
// program. The note keeps pitch, velocity and duration in step with its own key,
// velocity and full duration; the other values are edited by the extended-note panel.
class ExtendedData : public Archivable {
public:
    // The record, in its archived field order.
    struct Record {
        uint8_t pitch = 60;
        uint8_t velocity = 100;
        uint8_t channel = 1;  // numbered from 1
        int32_t duration = 1000;  // milliseconds at a quarter = 1000
        float pitchFraction = 0.0f;
        float panLR = -1.0f;
        float panFB = -1.0f;
        float panBT = -1.0f;
        float c2M = 1.0f;
        float c2M2 = 1.0f;
        float stretchFactor = 1.0f;
        int32_t grainSize = 200;
        int32_t extra1 = 0;
        int32_t extra2 = 0;
        float extraF1 = 0.0f;
        float extraF2 = 0.0f;
    };

    Record& extendedNoteData() { return m_extendedNoteData; }
    const Record& extendedNoteData() const { return m_extendedNoteData; }

    int32_t getPitch() const { return m_extendedNoteData.pitch; }
    int32_t getVelocity() const { return m_extendedNoteData.velocity; }
    int32_t getChannel() const { return m_extendedNoteData.channel; }
    int32_t getDuration() const { return m_extendedNoteData.duration; }

    // Pitch and velocity hold MIDI values and the channel a MIDI channel: a
    // value outside their range is held at its nearer end (pitch 300 stays
    // 127, never the 44 its low bits would give).
    static uint8_t clampPitch(int64_t pitch);
    static uint8_t clampVelocity(int64_t velocity);
    static uint8_t clampChannel(int64_t channel);
    void setExtendedPitch(int32_t pitch) { m_extendedNoteData.pitch = clampPitch(pitch); }
    void setExtendedVelocity(int32_t velocity) { m_extendedNoteData.velocity = clampVelocity(velocity); }
    void setExtendedChannel(int32_t channel) { m_extendedNoteData.channel = clampChannel(channel); }
    void setExtendedDuration(int32_t milliseconds) { m_extendedNoteData.duration = milliseconds; }

    // The sixteen values as the outside sound process reads them: "qvNoteIn"
    // and the values, integers in decimal and floats with two decimals. The
    // OSC form leads with "/" so that the typed protocol makes it an address
    // followed by 4 ints, 7 floats, 3 ints and 2 floats.
    std::string message() const;
    std::string oscMessage() const;

    // A separate object holding the same record.
    std::shared_ptr<ExtendedData> copy() const { return std::make_shared<ExtendedData>(*this); }

    // Archived as one object: one value group in the typed stream, the record's
    // field names as keys in the keyed archive.
    std::string_view archiveClassName() const override { return "ExtendedData"; }
    void encodeWithCoder(Coder& coder) override;
    void initWithCoder(Coder& coder) override;
    static void registerClass(ClassRegistry& registry);

private:
    Record m_extendedNoteData;
};

}  // namespace tessarel
