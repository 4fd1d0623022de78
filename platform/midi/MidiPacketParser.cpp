/*
 * Walks a packet message by message, checking status, length and data bytes before using them, and
 * returns the notes gathered up to the first byte it cannot accept.
 */
#include "platform/midi/MidiPacketParser.h"

namespace tessarel {

std::vector<MidiNoteEvent> MidiPacketParser::handleMIDIStatus(std::span<const uint8_t> packet)
{
    std::vector<MidiNoteEvent> notes;
    std::size_t position = 0;
    while (position < packet.size()) {
        const uint8_t status = packet[position];
        if (status < 0x80 || status >= 0xF0)
            break;
        const uint8_t kind = status & 0xF0;
        // Program change and channel pressure carry one data byte, the others two: 90 3C 40 C0 05
        // is stepped by 3, then by 2.
        const std::size_t length = kind == 0xC0 || kind == 0xD0 ? 2 : 3;
        if (packet.size() - position < length)
            break;
        // A status byte where data belongs: the message was cut short.
        if (packet[position + 1] >= 0x80 || (length == 3 && packet[position + 2] >= 0x80))
            break;
        if (kind == 0x80) {
            notes.push_back({false, packet[position + 1], 0});
        } else if (kind == 0x90) {
            const uint8_t velocity = packet[position + 2];
            notes.push_back({velocity != 0, packet[position + 1], velocity});
        }
        position += length;
    }
    return notes;
}

}  // namespace tessarel
