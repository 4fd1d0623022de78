/*
 * Builds the bytes of a MIDI file at the end of a buffer the caller owns and passes to each call.
 * The calls must come in file order: writeHeader, then for each track writeTrackStart, its events
 * and writeTrackEnd, and last writeFileEnd. The bytes pass through writeByte or writeBytes, which
 * keep m_currentCount in step; writeTrackEnd finds the length field from that count, so appending
 * to the buffer by other means inside a track would misplace the patch. m_currentTrack is not
 * reset between files, so one writer object makes one file.
 */
#include "playback/RBMidiFileWriter.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "playback/RBNote.h"
#include "playback/RBPart.h"

namespace tessarel {

namespace {

// A data byte: the field's low 8 bits, held below the status range.
std::uint8_t rbMidiFileDataByte(int32_t value)
{
    // The low 8 bits are taken before the cap, so 200 gives 127, -1 (255) gives 127 and 256 gives
    // 0.
    return static_cast<std::uint8_t>(std::min(value & 0xFF, 127));
}

// The whole numbers of a meta event's text, as many as asked; missing ones 0.
std::vector<int32_t> rbMidiFileNumbers(const std::string& text, std::size_t count)
{
    // Callers index the result by position, so it has its full size even for empty text. Reading
    // stops at the first word that is not a number: "3 x 5" gives 3, 0, 0.
    std::vector<int32_t> numbers(count, 0);
    std::istringstream in(text);
    for (std::size_t index = 0; index < count; ++index) {
        long value = 0;
        if (!(in >> value))
            break;
        numbers[index] = static_cast<int32_t>(value);
    }
    return numbers;
}

}  // namespace

int32_t RBMidiFileWriter::defaultChannelOf(const RBPart& part)
{
    if (part.infoNote() == nullptr)
        return 0;
    return channelIndexOf(part.infoNote()->midiChan(), 0);
}

// For example 18, channel 2 of bank 1, gives 17 % 16 = 1.
int32_t RBMidiFileWriter::channelIndexOf(int32_t channel, int32_t defaultChannel)
{
    // A bank-coded channel (channel + 16 x bank) keeps its channel within the
    // bank, as its notes do.
    return channel >= 1 ? (channel - 1) % 16 : defaultChannel;
}

int64_t RBMidiFileWriter::quantaOf(double beats)
{
    // The fraction of a quantum is cut off. A negative time becomes 0, and so does one that is not
    // a number, because std::max keeps its first argument when the comparison fails.
    return static_cast<int64_t>(std::max(0.0, beats) * quantaSize);
}

void RBMidiFileWriter::writeByte(std::vector<std::uint8_t>& data, std::uint8_t byte)
{
    data.push_back(byte);
    ++m_currentCount;
}

void RBMidiFileWriter::writeBytes(std::vector<std::uint8_t>& data, const std::uint8_t* bytes, std::size_t length)
{
    data.insert(data.end(), bytes, bytes + length);
    m_currentCount += static_cast<int64_t>(length);
}

// MIDI numbers are big-endian: 1024 goes out as 04 00.
void RBMidiFileWriter::writeShort(std::vector<std::uint8_t>& data, int32_t value)
{
    const std::uint8_t bytes[] = {static_cast<std::uint8_t>(value >> 8), static_cast<std::uint8_t>(value)};
    writeBytes(data, bytes, sizeof bytes);
}

void RBMidiFileWriter::writeLong(std::vector<std::uint8_t>& data, int32_t value)
{
    const auto word = static_cast<uint32_t>(value);
    const std::uint8_t bytes[] = {static_cast<std::uint8_t>(word >> 24), static_cast<std::uint8_t>(word >> 16),
        static_cast<std::uint8_t>(word >> 8), static_cast<std::uint8_t>(word)};
    writeBytes(data, bytes, sizeof bytes);
}

void RBMidiFileWriter::writeChunkType(std::vector<std::uint8_t>& data, const char type[4])
{
    writeBytes(data, reinterpret_cast<const std::uint8_t*>(type), 4);
}

void RBMidiFileWriter::writeVariableQuantity(std::vector<std::uint8_t>& data, int64_t value)
{
    // The cap at 32 bits keeps the value within five groups of seven bits. The groups come out
    // lowest first and are then written backwards, with the high bit set on all but the last byte:
    // 1024 becomes 88 00. The do loop makes 0 take one byte, as a delta time needs.
    auto rest = static_cast<uint64_t>(std::clamp<int64_t>(value, 0, 0xFFFFFFFFLL));
    std::uint8_t groups[5];
    std::size_t count = 0;
    do {
        groups[count++] = static_cast<std::uint8_t>(rest & 0x7F);
        rest >>= 7;
    } while (rest != 0 && count < sizeof groups);
    while (count > 0) {
        --count;
        writeByte(data, static_cast<std::uint8_t>(groups[count] | (count > 0 ? 0x80 : 0x00)));
    }
}

void RBMidiFileWriter::writeHeader(std::vector<std::uint8_t>& data)
{
    // Remembered so that writeFileEnd can patch the track count even when the buffer already held
    // bytes before the header.
    m_headerAt = data.size();
    writeChunkType(data, "MThd");
    writeLong(data, 6);
    writeShort(data, 1);
    // The number of tracks is put in when the file ends.
    writeShort(data, 1);
    writeShort(data, division);
}

void RBMidiFileWriter::writeTrackStart(std::vector<std::uint8_t>& data, const std::string* name)
{
    writeChunkType(data, "MTrk");
    writeLong(data, 0);
    ++m_currentTrack;
    // Reset only after the type and length are written, since the chunk's length covers just what
    // follows them. Delta times also start again from 0 in each track.
    m_currentCount = 0;
    m_lastTime = 0;
    if (name == nullptr || name->empty())
        return;
    const std::uint8_t meta[] = {0x00, 0xFF, 0x03};
    writeBytes(data, meta, sizeof meta);
    writeVariableQuantity(data, static_cast<int64_t>(name->size()));
    writeBytes(data, reinterpret_cast<const std::uint8_t*>(name->data()), name->size());
}

void RBMidiFileWriter::writeTime(std::vector<std::uint8_t>& data, int64_t quanta)
{
    // The absolute time is rounded, not the delta, so rounding errors do not add up along a track:
    // 333 and 667 quanta become ticks 341 and 683, written as deltas 341 and 342.
    const auto ticks = static_cast<int64_t>(static_cast<double>(quanta) * timeScale + 0.5);
    const int64_t delta = ticks - m_lastTime;
    m_lastTime = ticks;
    writeVariableQuantity(data, delta);
}

void RBMidiFileWriter::writeNoteToMidifile(std::vector<std::uint8_t>& data, const RBNote& note, int32_t defaultChannel)
{
    const int32_t channel = channelIndexOf(note.midiChan(), defaultChannel);
    // Called only in the cases that write an event. A delta time with no event after it would make
    // a reader take the next delta for a status byte.
    const auto timed = [this, &data, &note] { writeTime(data, quantaOf(note.timeTag())); };
    switch (note.noteType()) {
    case RBNote::noteOnType:
        timed();
        writeNoteOn(data, note.keyNum(), note.velocity(), channel);
        break;
    case RBNote::noteOffType:
        timed();
        writeNoteOff(data, note.keyNum(), channel);
        break;
    case RBNote::programChangeType:
        timed();
        writeProgramChange(data, note.value1(), channel);
        break;
    case RBNote::controllerType:
        timed();
        writeControlChange(data, note.value1(), note.value2(), channel);
        break;
    case RBNote::pitchBendType:
        timed();
        writePitchBend(data, note.value1(), channel);
        break;
    case RBNote::tempoChangeType:
        // The meta event holds microseconds per quarter note in three bytes. The fraction is
        // dropped below, so the slowest tempo passed on is 4, whose 15000000 still fits; 3 would
        // need 20000000, above the limit of 16777215.
        if (note.tempo() > 4.0 && note.tempo() < 1000.0) {
            timed();
            writeTempo(data, static_cast<int32_t>(note.tempo()));
        }
        break;
    case RBNote::keySignatureType:
        timed();
        writeKeySig(data, note.message());
        break;
    case RBNote::timeSignatureType:
        timed();
        writeTimeSig(data, note.message());
        break;
    default: break;
    }
}

void RBMidiFileWriter::writeNoteOn(std::vector<std::uint8_t>& data, int32_t key, int32_t velocity, int32_t channel)
{
    // A note on with velocity 0 would read as a note off.
    const std::uint8_t loud = rbMidiFileDataByte(velocity);
    // The channel must be 0 to 15, here and in the other channel events: 16 would turn 0x90 into
    // 0xA0, another kind of event.
    const std::uint8_t bytes[] = {
        static_cast<std::uint8_t>(0x90 + channel), rbMidiFileDataByte(key), loud == 0 ? std::uint8_t {1} : loud};
    writeBytes(data, bytes, sizeof bytes);
}

void RBMidiFileWriter::writeNoteOff(std::vector<std::uint8_t>& data, int32_t key, int32_t channel)
{
    const std::uint8_t bytes[] = {static_cast<std::uint8_t>(0x80 + channel), rbMidiFileDataByte(key), 0};
    writeBytes(data, bytes, sizeof bytes);
}

void RBMidiFileWriter::writeProgramChange(std::vector<std::uint8_t>& data, int32_t program, int32_t channel)
{
    const std::uint8_t bytes[] = {static_cast<std::uint8_t>(0xC0 + channel), rbMidiFileDataByte(program)};
    writeBytes(data, bytes, sizeof bytes);
}

void RBMidiFileWriter::writeControlChange(
    std::vector<std::uint8_t>& data, int32_t controller, int32_t value, int32_t channel)
{
    const std::uint8_t bytes[] = {
        static_cast<std::uint8_t>(0xB0 + channel), rbMidiFileDataByte(controller), rbMidiFileDataByte(value)};
    writeBytes(data, bytes, sizeof bytes);
}

void RBMidiFileWriter::writePitchBend(std::vector<std::uint8_t>& data, int32_t value, int32_t channel)
{
    // The 14-bit value goes out low seven bits first: the centre, 8192, is 00 40.
    const std::uint8_t bytes[] = {static_cast<std::uint8_t>(0xE0 + channel), static_cast<std::uint8_t>(value & 0x7F),
        static_cast<std::uint8_t>((value >> 7) & 0x7F)};
    writeBytes(data, bytes, sizeof bytes);
}

void RBMidiFileWriter::writeTempo(std::vector<std::uint8_t>& data, int32_t beatsPerMinute)
{
    // 120 beats per minute give 500000, written as 07 A1 20.
    const auto micros = static_cast<int32_t>(std::lround(60000000.0 / std::max(1, beatsPerMinute)));
    const std::uint8_t bytes[] = {0xFF, 0x51, 0x03, static_cast<std::uint8_t>(micros >> 16),
        static_cast<std::uint8_t>(micros >> 8), static_cast<std::uint8_t>(micros)};
    writeBytes(data, bytes, sizeof bytes);
}

void RBMidiFileWriter::writeKeySig(std::vector<std::uint8_t>& data, const std::string& text)
{
    const std::vector<int32_t> numbers = rbMidiFileNumbers(text, 2);
    // A negative count of flats keeps its two's complement byte: "-3 0" gives FD 00.
    const std::uint8_t bytes[] = {
        0xFF, 0x59, 0x02, static_cast<std::uint8_t>(numbers[0]), static_cast<std::uint8_t>(numbers[1])};
    writeBytes(data, bytes, sizeof bytes);
}

void RBMidiFileWriter::writeTimeSig(std::vector<std::uint8_t>& data, const std::string& text)
{
    const std::vector<int32_t> numbers = rbMidiFileNumbers(text, 4);
    // The numbers go out unconverted, and the standard reads the second as a power of two, so "3 2
    // 24 8" means 3/4.
    const std::uint8_t bytes[] = {0xFF, 0x58, 0x04, static_cast<std::uint8_t>(numbers[0]),
        static_cast<std::uint8_t>(numbers[1]), static_cast<std::uint8_t>(numbers[2]),
        static_cast<std::uint8_t>(numbers[3])};
    writeBytes(data, bytes, sizeof bytes);
}

void RBMidiFileWriter::writeTrackEnd(std::vector<std::uint8_t>& data, double beats)
{
    // An end earlier than the last event gives a negative delta, which is written as 0.
    writeTime(data, quantaOf(beats));
    const std::uint8_t bytes[] = {0xFF, 0x2F, 0x00};
    writeBytes(data, bytes, sizeof bytes);
    const auto length = static_cast<uint32_t>(m_currentCount);
    // Steps back over the track's body and the four length bytes before it. With a 14-byte header
    // and a first track of 20 body bytes, the buffer holds 42 bytes and the length starts at 42 -
    // 20 - 4 = 18.
    const std::size_t at = data.size() - static_cast<std::size_t>(m_currentCount) - 4;
    data[at] = static_cast<std::uint8_t>(length >> 24);
    data[at + 1] = static_cast<std::uint8_t>(length >> 16);
    data[at + 2] = static_cast<std::uint8_t>(length >> 8);
    data[at + 3] = static_cast<std::uint8_t>(length);
    m_currentCount = 0;
}

void RBMidiFileWriter::writeFileEnd(std::vector<std::uint8_t>& data)
{
    // Time 0 is never later than the open track's last event, so the end mark follows that event
    // with delta 0.
    if (m_currentCount != 0)
        writeTrackEnd(data, 0.0);
    if (data.size() < m_headerAt + 12)
        return;
    const int32_t tracks = m_currentTrack + 1;
    // The track count follows the type (4 bytes), the length (4) and the format (2), hence offset
    // 10.
    data[m_headerAt + 10] = static_cast<std::uint8_t>(tracks >> 8);
    data[m_headerAt + 11] = static_cast<std::uint8_t>(tracks);
}

}  // namespace tessarel
