/*
 * Turns the bytes of a format 0 or 1 MIDI file into parts of notes in m_score. readMidiFile checks
 * the header, walks the chunks and hands each track's body to readTrack, which keeps its place,
 * tick count and running status in a TrackReading and passes events to readMetaevent or
 * addMidiMessage. Both charge the memory budget before they build an event, and a refusal sets
 * m_overBudget, which ends the reading. Damage ends only the track it is found in; the events
 * before it stay, and the problem texts are joined into m_problem at the end.
 */
#include "playback/RBMidiFileReader.h"

#include <cmath>
#include <cstdio>
#include <memory>

#include "platform/PrintableText.h"
#include "playback/RBScore.h"

namespace tessarel {

namespace {

// What one event keeps in memory, roughly: the event, its shared count, its
// slot in the part and its slot in the merged list built to play it.
constexpr std::uint64_t midiReaderEventBytes = sizeof(RBNote) + 64;
// More than this many problems are counted, not listed.
constexpr std::size_t midiReaderListedProblems = 4;

// Reads big-endian: the bytes 0x01 0xE0 give 480. The caller makes sure that at + count lies
// inside the data; up to four bytes fit the result.
uint32_t midiReaderWord(std::span<const std::uint8_t> bytes, std::size_t at, std::size_t count)
{
    uint32_t value = 0;
    for (std::size_t index = 0; index < count; ++index)
        value = (value << 8) | bytes[at + index];
    return value;
}

// Data bytes following a system common or real-time status inside a track
// (none belong in a file, but some writers leave them); -1 for the undefined ones.
int32_t midiReaderSystemDataBytes(uint8_t status)
{
    switch (status) {
    case 0xF1:
    case 0xF3: return 1;
    case 0xF2: return 2;
    case 0xF6:
    case 0xF8:
    case 0xFA:
    case 0xFB:
    case 0xFC:
    case 0xFE: return 0;
    // 0xF4, 0xF5, 0xF9 and 0xFD end up here. readTrack handles 0xF0, 0xF7 and 0xFF before it asks.
    default: return -1;
    }
}

std::string midiReaderHex(uint8_t byte)
{
    char text[8];
    std::snprintf(text, sizeof text, "0x%02X", byte);
    return text;
}

}  // namespace

// A cursor over one track's body. bytes is a view, so the file's data must outlive it; chunkOffset
// is where the body starts in the file, which lets problem texts give positions in the whole file.
struct RBMidiFileReader::TrackReading {
    std::span<const std::uint8_t> bytes;
    std::size_t chunkOffset = 0;
    std::size_t pos = 0;
    // Time since the track's start, the sum of its deltas. Each delta has up to 28 bits, so a long
    // track could overflow 32.
    std::uint64_t ticks = 0;
    uint8_t runningStatus = 0;
    bool ended = false;

    bool atEnd() const { return pos >= bytes.size(); }
    std::size_t fileOffset() const { return chunkOffset + pos; }
    bool readByte(uint8_t& byte)
    {
        if (atEnd())
            return false;
        byte = bytes[pos++];
        return true;
    }
    // The standard's variable-length quantity: at most four bytes, 28 bits.
    bool readVariableQuantity(uint32_t& value)
    {
        value = 0;
        for (int count = 0; count < 4; ++count) {
            uint8_t byte = 0;
            if (!readByte(byte))
                return false;
            // Seven bits per byte, highest first, the top bit meaning that more follow: 0x81 0x48
            // gives 128 + 72 = 200. A fourth byte with that bit still set fails, just as running
            // out of bytes does.
            value = (value << 7) | (byte & 0x7Fu);
            if ((byte & 0x80u) == 0)
                return true;
        }
        return false;
    }
};

void RBMidiFileReader::note(std::string text)
{
    m_problems.push_back(std::move(text));
}

bool RBMidiFileReader::chargeEvent(std::size_t textBytes)
{
    // Only the first refusal is noted; later calls fail silently, so the problem list is not
    // filled with repeats.
    if (m_overBudget)
        return false;
    if (m_budget.charge(1, midiReaderEventBytes + textBytes))
        return true;
    m_overBudget = true;
    note(m_budget.refusal("its events") + "; the rest is not read");
    return false;
}

// The answer alone does not tell success: fileRead is also returned for a header that is refused,
// and m_problem then holds the reason. Only format 2 has an answer of its own.
int32_t RBMidiFileReader::readMidiFile(std::span<const std::uint8_t> data)
{
    // Clears what an earlier read left, so one reader can take several files. The track index
    // starts at -1 because readTrack raises it before use.
    m_currentReadTrack = -1;
    m_readFormat = 0;
    m_division = 0;
    m_joinedChunks = 0;
    m_formatZeroPart.reset();
    m_budget = DecodeBudget(data.size());
    m_overBudget = false;
    m_problems.clear();
    m_problem.clear();
    // Each return below goes through here, so that m_problem is always built. Six problems give
    // the first four texts and then "; and 2 more problems".
    const auto finish = [this](int32_t answer) {
        for (std::size_t index = 0; index < m_problems.size() && index < midiReaderListedProblems; ++index)
            m_problem += (index == 0 ? "" : "; ") + m_problems[index];
        if (m_problems.size() > midiReaderListedProblems)
            m_problem += "; and " + std::to_string(m_problems.size() - midiReaderListedProblems) + " more problems";
        m_problem = printableLine(m_problem);
        return answer;
    };

    // 14 bytes are the 8 of a chunk head and the 6 of header data read below. The size is tested
    // first, as midiReaderWord checks no bounds.
    if (data.size() < 14 || midiReaderWord(data, 0, 4) != 0x4D546864u) {
        note("not a Standard MIDI File: it does not begin with an MThd header");
        return finish(fileRead);
    }
    const uint32_t headerLength = midiReaderWord(data, 4, 4);
    // A header longer than 6 is accepted and its extra bytes are skipped, as the first chunk is
    // looked for at 8 + headerLength.
    if (headerLength < 6 || headerLength > data.size() - 8) {
        note("the MThd header's length " + std::to_string(headerLength) + " is not one of a MIDI file");
        return finish(fileRead);
    }
    const uint16_t format = static_cast<uint16_t>(midiReaderWord(data, 8, 2));
    const uint16_t trackCount = static_cast<uint16_t>(midiReaderWord(data, 10, 2));
    const uint16_t division = static_cast<uint16_t>(midiReaderWord(data, 12, 2));
    m_readFormat = static_cast<int16_t>(format);
    if (format == 2) {
        note("a format 2 MIDI file (independent sequences) is not read");
        return finish(formatTwoFile);
    }
    if (format > 2) {
        note("MIDI file format " + std::to_string(format) + " is unknown: nothing read");
        return finish(fileRead);
    }
    if ((division & 0x8000u) != 0) {
        note("the division counts time-code frames, which are not read: nothing read");
        return finish(fileRead);
    }
    // readTrack divides by it to get its steps per tick.
    if (division == 0) {
        note("the division is 0 ticks per quarter note: nothing read");
        return finish(fileRead);
    }
    m_division = division;

    // Every track chunk is read, as many as the file holds, and a header whose
    // count is short loses no track. A format-0 file is one part: track chunks
    // past its first (which the format does not allow, but writers leave) add
    // their events to it, each timed from its own start.
    std::size_t pos = 8 + headerLength;
    std::size_t tracksRead = 0;
    while (pos < data.size() && !m_overBudget) {
        if (data.size() - pos < 8) {
            note(std::to_string(data.size() - pos) + " bytes at byte " + std::to_string(pos) +
                " after the last chunk make no chunk");
            break;
        }
        const uint32_t type = midiReaderWord(data, pos, 4);
        const uint32_t length = midiReaderWord(data, pos + 4, 4);
        const std::size_t body = pos + 8;
        // Keeps pos from passing the end of the data: a track that announces 1000 bytes with 300
        // left is read for those 300, and pos then equals data.size(), which ends the loop.
        const std::size_t available = std::min<std::size_t>(length, data.size() - body);
        if (type == 0x4D54726Bu) {
            if (available < length)
                note("track " + std::to_string(tracksRead + 1) + " is cut short: " + std::to_string(available) +
                    " of its " + std::to_string(length) + " bytes are in the file");
            readTrack(data.subspan(body, available), body);
            ++tracksRead;
        }
        // A chunk of any other type is the standard's to skip.
        pos = body + available;
    }
    finishTracks();
    // A read stopped by the budget has left tracks out itself, so the count is not held against
    // the file.
    if (format == 1 && tracksRead < trackCount && !m_overBudget)
        note(std::to_string(tracksRead) + " of the " + std::to_string(trackCount) +
            " tracks the header announces are in the file");
    return finish(fileRead);
}

void RBMidiFileReader::readTrack(std::span<const std::uint8_t> chunk, std::size_t chunkOffset)
{
    // In format 0 the index stays at 0 after the first chunk, so later chunks come here and their
    // meta events still count as the first track's.
    const bool joinsFirst = m_readFormat == 0 && m_currentReadTrack == 0;
    std::shared_ptr<RBPart> part;
    if (joinsFirst) {
        part = m_formatZeroPart;
        ++m_joinedChunks;
    } else {
        ++m_currentReadTrack;
        part = std::make_shared<RBPart>();
        // Added before any event is read, so a track that turns out damaged still leaves its part
        // and the events before the damage.
        if (m_score != nullptr)
            m_score->addPart(part);
        if (m_readFormat == 0)
            m_formatZeroPart = part;
    }
    TrackReading track {chunk, chunkOffset};
    // Counts joined chunks too: the second chunk of a format 0 file has index 0 and one join,
    // hence "track 2".
    const std::string name = "track " + std::to_string(m_currentReadTrack + 1 + m_joinedChunks);
    const auto damaged = [&](const std::string& what) {
        note(name + " " + what + " at byte " + std::to_string(track.fileOffset()) + "; the rest of it is not read");
    };
    const double stepsPerTick = stepsPerQuarter / m_division;
    while (!track.atEnd()) {
        uint32_t delta = 0;
        if (!track.readVariableQuantity(delta))
            return damaged("ends inside a delta time");
        track.ticks += delta;
        // Rounds to the nearest step, with 2.5 steps going up to 3. It works from the total ticks
        // and not from rounded deltas, so rounding errors do not add up along the track.
        const double beat = std::floor(static_cast<double>(track.ticks) * stepsPerTick + 0.5) / stepsPerQuarter;
        uint8_t byte = 0;
        if (!track.readByte(byte))
            return damaged("ends after a delta time");
        if (byte == 0xFF) {
            // False means the end-of-track event, damage or a spent budget. Whatever needed noting
            // has been noted, and bytes after an end-of-track event are not looked at.
            if (!readMetaevent(track, part.get(), beat))
                return;
            continue;
        }
        if (byte == 0xF0 || byte == 0xF7) {
            uint32_t length = 0;
            // Compared with the bytes left, since pos never passes the chunk's end and the
            // subtraction cannot wrap.
            if (!track.readVariableQuantity(length) || length > chunk.size() - track.pos)
                return damaged("ends inside a system-exclusive event");
            track.pos += length;
            continue;
        }
        if (byte > 0xF0) {
            const int32_t dataBytes = midiReaderSystemDataBytes(byte);
            if (dataBytes < 0 || static_cast<std::size_t>(dataBytes) > chunk.size() - track.pos)
                return damaged("has the undefined status byte " + midiReaderHex(byte));
            track.pos += static_cast<std::size_t>(dataBytes);
            // System common messages cancel running status, real-time ones leave it. A data byte
            // right after a cancel is therefore reported as having no status.
            if (byte < 0xF8)
                track.runningStatus = 0;
            continue;
        }
        uint8_t first = 0;
        // A byte below 0x80 in this place is the first data byte of a message that reuses the last
        // status. After 0x90 0x3C 0x40, a delta followed by 0x3E 0x40 is another note-on.
        if ((byte & 0x80u) != 0) {
            track.runningStatus = byte;
            if (!track.readByte(first))
                return damaged("ends inside a channel message");
        } else if (track.runningStatus == 0) {
            return damaged("has a data byte with no status before it");
        } else {
            first = byte;
        }
        const uint8_t status = track.runningStatus;
        uint8_t second = 0;
        // The mask picks out 0xC0 and 0xD0, program change and channel pressure, which carry one
        // data byte; second stays 0 for them.
        if ((status & 0xE0u) != 0xC0u && !track.readByte(second))
            return damaged("ends inside a channel message");
        if (((first | second) & 0x80u) != 0)
            return damaged("has a status byte where a data byte belongs");
        addMidiMessage(part.get(), beat, status, first, second);
        if (m_overBudget)
            return;
    }
    // Reached when the bytes run out between two events. Everything read is kept and only the
    // missing event is noted.
    if (!track.ended)
        note(name + " has no end-of-track event");
}

void RBMidiFileReader::finishTracks()
{
    // A joined chunk's events follow the first chunk's in the part: put back in time order.
    if (m_formatZeroPart != nullptr && m_joinedChunks > 0)
        m_formatZeroPart->sort();
    m_formatZeroPart.reset();
}

bool RBMidiFileReader::readMetaevent(TrackReading& track, RBPart* part, double beat)
{
    const std::string name = "track " + std::to_string(m_currentReadTrack + 1);
    uint8_t type = 0;
    uint32_t length = 0;
    if (!track.readByte(type) || !track.readVariableQuantity(length) || length > track.bytes.size() - track.pos) {
        note(name + " ends inside a meta event at byte " + std::to_string(track.fileOffset()));
        return false;
    }
    const std::span<const std::uint8_t> body = track.bytes.subspan(track.pos, length);
    // Moves past the body before its type is looked at, so unknown types and unexpected lengths
    // are skipped by size alone.
    track.pos += length;
    if (type == 0x2F) {
        track.ended = true;
        return false;
    }
    const bool textLike = (type >= 1 && type <= 9) || type == 0x7F;
    // The lengths are part of the test because the branches below index the body directly; a tempo
    // event of another length is skipped like an unknown type.
    const bool known = textLike || (type == 0x51 && length == 3) || (type == 0x58 && length == 4) ||
        (type == 0x59 && length == 2);
    if (!known)
        return true;
    // Text is charged twice because it is stored twice, in the event and in the information event.
    if (!chargeEvent(textLike ? 2 * length : 0))
        return false;
    auto event = std::make_shared<RBNote>(beat);
    event->setMidiChan(1);
    event->setStaffID(0);
    // The score's information event gathers track 0's name and tempo, a
    // part's its own track's; one is made at the first of them.
    const bool scoreWide = m_currentReadTrack == 0;
    // Looks the event up at each call. For track 0 without a score, the one it makes is kept
    // nowhere, which spares the callers a null test.
    const auto information = [&]() -> std::shared_ptr<RBNote> {
        std::shared_ptr<RBNote> found = scoreWide ? (m_score != nullptr ? m_score->infoNote() : nullptr) : part->infoNote();
        if (found != nullptr)
            return found;
        auto made = std::make_shared<RBNote>(0.0);
        made->setNoteType(RBNote::informationType);
        if (scoreWide && m_score != nullptr)
            m_score->setInfoNote(made);
        else if (!scoreWide)
            part->setInfoNote(made);
        return made;
    };
    if (textLike) {
        std::string text(body.begin(), body.end());
        event->setNoteType(RBNote::trackNameType);
        event->setMessage(text);
        // Must follow the event's own setMessage, since text is moved from here.
        information()->setMessage(std::move(text));
    } else if (type == 0x51) {
        const uint32_t microseconds = midiReaderWord(body, 0, 3);
        // Avoids a division by zero: the event is dropped and the track goes on. The value is
        // microseconds per quarter note, so 500000 gives 120 beats per minute.
        if (microseconds == 0)
            return true;
        const double bpm = 60000000.0 / microseconds;
        event->setNoteType(RBNote::tempoChangeType);
        event->setTempo(std::round(static_cast<float>(bpm)));
        // A new information event takes the rounded tempo, one there already
        // the exact one.
        const bool fresh = (scoreWide ? (m_score != nullptr ? m_score->infoNote() : nullptr) : part->infoNote()) == nullptr;
        // fresh has to be asked before information() creates the event. 700000 microseconds give
        // 86 in a new one and about 85.714 in one already there.
        information()->setTempo(fresh ? event->tempo() : bpm);
    } else if (type == 0x58) {
        event->setNoteType(RBNote::timeSignatureType);
        event->setMessage(std::to_string(body[0]) + " " + std::to_string(body[1]) + " " + std::to_string(body[2]) + " 8");
    } else {
        event->setNoteType(RBNote::keySignatureType);
        event->setMessage(std::to_string(body[0]) + " " + std::to_string(body[1]));
    }
    part->addNote(std::move(event));
    return true;
}

void RBMidiFileReader::addMidiMessage(RBPart* part, double beat, uint8_t status, uint8_t data1, uint8_t data2)
{
    // The low four bits are the channel. Controllers, program changes, bends and other channel
    // messages are read through by readTrack but add no event and cost no budget.
    const uint8_t kind = status & 0xF0u;
    if (kind != 0x80u && kind != 0x90u)
        return;
    if (!chargeEvent(0))
        return;
    const int16_t channel = static_cast<int16_t>(status & 0x0Fu);
    auto event = std::make_shared<RBNote>(beat);
    // A note-on with velocity 0 is MIDI's other way to write a note-off, so 0x90 with key 60 and
    // velocity 0 ends the key.
    event->setNoteType(kind == 0x90u && data2 > 0 ? RBNote::noteOnType : RBNote::noteOffType);
    // The status counts channels from 0 and the event from 1, while the staff keeps the raw
    // number: 0x93 gives channel 4 on staff 3.
    event->setMidiChan(static_cast<int16_t>(channel + 1));
    event->setStaffID(channel);
    event->setKeyNum(data1);
    event->setNoteTag(data1);
    event->setVelocity(data2);
    part->addNote(std::move(event));
}

}  // namespace tessarel
