#pragma once

#include <cstdint>
#include <string>

namespace tessarel {

// One timed event of a performance: a note on or off, a channel event, a meta
// event for the MIDI file, or the information event of a part or score. Times
// are in beats from the start of the performance.
class RBNote {
public:
    // The event types (RBNoteType).
    static constexpr int32_t noteOnType = 258;
    static constexpr int32_t noteOffType = 259;
    static constexpr int32_t plainType = 261;
    static constexpr int32_t bankChangeType = 262;
    static constexpr int32_t programChangeType = 263;
    static constexpr int32_t controllerType = 264;
    static constexpr int32_t pitchBendType = 265;
    static constexpr int32_t pauseHookType = 266;
    static constexpr int32_t tempoChangeType = 267;
    static constexpr int32_t keySignatureType = 268;
    static constexpr int32_t timeSignatureType = 269;
    static constexpr int32_t networkMessageType = 270;
    static constexpr int32_t trackNameType = 271;
    static constexpr int32_t informationType = 273;
    // The tag of an event that stands for no source note.
    static constexpr int16_t noTag = 32767;
    // Later than any performance: an event nobody placed sorts last.
    static constexpr double unplacedTime = 6000000000.0;

    RBNote()
        : RBNote(unplacedTime)
    {
    }
    explicit RBNote(double timeTag)
        : m_timeTag(timeTag)
    {
    }

    int16_t noteTag() const { return m_noteTag; }
    void setNoteTag(int16_t tag) { m_noteTag = tag; }
    int16_t velocity() const { return m_velocity; }
    void setVelocity(int16_t velocity) { m_velocity = velocity; }
    int16_t midiChan() const { return m_midiChan; }
    void setMidiChan(int16_t channel) { m_midiChan = channel; }
    int16_t staffID() const { return m_staffID; }
    void setStaffID(int16_t staff) { m_staffID = staff; }
    int16_t value1() const { return m_value1; }
    void setValue1(int16_t value) { m_value1 = value; }
    int16_t value2() const { return m_value2; }
    void setValue2(int16_t value) { m_value2 = value; }
    int16_t orderTag() const { return m_orderTag; }
    void setOrderTag(int16_t tag) { m_orderTag = tag; }
    int16_t keyNum() const { return m_keyNum; }
    void setKeyNum(int16_t key) { m_keyNum = key; }
    int32_t noteType() const { return m_noteType; }
    void setNoteType(int32_t type) { m_noteType = type; }
    double timeTag() const { return m_timeTag; }
    void setTimeTag(double time) { m_timeTag = time; }
    double tempo() const { return m_tempo; }
    void setTempo(double tempo) { m_tempo = tempo; }
    const std::string& message() const { return m_message; }
    void setMessage(std::string message) { m_message = std::move(message); }
    double duration() const { return m_duration; }
    void setDuration(double duration) { m_duration = duration; }

    // Ordering for sorting: -1 when this event comes first, +1 when it comes
    // later, 0 when neither does. Earlier times first (a time that is not a
    // number after every other), then the smaller order-tag magnitude (tag
    // -32768 ranks as 32768); a missing event sorts last. This is a strict weak
    // ordering, so a stable sort keeps events that compare 0 in the order they
    // stood: merged parts keep part order at equal time and tag magnitude.
    int32_t compare(const RBNote* other) const;
    // Whether this is a network message with something to send.
    bool hasNetworkMessage() const { return m_noteType == networkMessageType && !m_message.empty(); }
    // The same event, its duration left at 0 (the recorder fills durations).
    RBNote copy() const;

private:
    int16_t m_noteTag = noTag;
    int16_t m_velocity = 0;
    int16_t m_midiChan = 0;
    int16_t m_staffID = 0;
    int16_t m_value1 = 0;
    int16_t m_value2 = 0;
    int16_t m_orderTag = 0;
    int16_t m_keyNum = 0;
    int32_t m_noteType = plainType;
    double m_timeTag = unplacedTime;
    double m_tempo = 0.0;
    std::string m_message;
    double m_duration = 0.0;
};

}  // namespace tessarel
