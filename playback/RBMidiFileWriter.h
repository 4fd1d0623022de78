#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tessarel {

class RBNote;
class RBPart;

// Writes a performance as a Standard MIDI File (format 1) into memory: 1024
// ticks per quarter note, no running status, each chunk's length patched in
// place when it ends, so one pass over the events is enough.
class RBMidiFileWriter {
public:
    static constexpr int32_t division = 1024;
    static constexpr double timeScale = 1.024;
    static constexpr int32_t quantaSize = 1000;

    // The channel (0-15) of events that carry none of their own: the part's
    // information event's, 0 for a part without one.
    static int32_t defaultChannelOf(const RBPart& part);
    // The file's channel (0-15) of an event's channel: 1-16 and the banks'
    // channels above them (channel + 16 x bank) by their channel; below 1 the
    // default.
    static int32_t channelIndexOf(int32_t channel, int32_t defaultChannel);

    void writeByte(std::vector<std::uint8_t>& data, std::uint8_t byte);
    void writeBytes(std::vector<std::uint8_t>& data, const std::uint8_t* bytes, std::size_t length);
    void writeShort(std::vector<std::uint8_t>& data, int32_t value);
    void writeLong(std::vector<std::uint8_t>& data, int32_t value);
    void writeChunkType(std::vector<std::uint8_t>& data, const char type[4]);
    // Seven bits a byte, most significant group first; negative values (which
    // a well-ordered part never gives) are written as 0.
    void writeVariableQuantity(std::vector<std::uint8_t>& data, int64_t value);

    void writeHeader(std::vector<std::uint8_t>& data);
    // "MTrk" with its length to come, then the name as a track-name event
    // unless there is none or it is empty.
    void writeTrackStart(std::vector<std::uint8_t>& data, const std::string* name);
    // The delta time to a time in quanta (beats × 1000).
    void writeTime(std::vector<std::uint8_t>& data, int64_t quanta);
    // The event's delta time and bytes; types the file has no form for write
    // nothing at all.
    void writeNoteToMidifile(std::vector<std::uint8_t>& data, const RBNote& note, int32_t defaultChannel);
    void writeNoteOn(std::vector<std::uint8_t>& data, int32_t key, int32_t velocity, int32_t channel);
    void writeNoteOff(std::vector<std::uint8_t>& data, int32_t key, int32_t channel);
    void writeProgramChange(std::vector<std::uint8_t>& data, int32_t program, int32_t channel);
    void writeControlChange(std::vector<std::uint8_t>& data, int32_t controller, int32_t value, int32_t channel);
    void writePitchBend(std::vector<std::uint8_t>& data, int32_t value, int32_t channel);
    void writeTempo(std::vector<std::uint8_t>& data, int32_t beatsPerMinute);
    void writeKeySig(std::vector<std::uint8_t>& data, const std::string& text);
    void writeTimeSig(std::vector<std::uint8_t>& data, const std::string& text);
    // The end-of-track event at a time in beats; the track's length is patched.
    void writeTrackEnd(std::vector<std::uint8_t>& data, double beats);
    // Ends a track left open, then patches the header's track count.
    void writeFileEnd(std::vector<std::uint8_t>& data);

    int32_t currentTrack() const { return m_currentTrack; }
    // A time in beats as the file's events count it, before the tick scale.
    static int64_t quantaOf(double beats);

private:
    std::size_t m_headerAt = 0;
    int32_t m_currentTrack = -1;
    int64_t m_currentCount = 0;
    int64_t m_lastTime = 0;
};

}  // namespace tessarel
