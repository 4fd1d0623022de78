/*
 * Drives a sampler from MIDI and keeps a record of the instrument chosen on each of the 16
 * channels. Packets are cut into messages by processMIDIPacketListSender and passed to
 * handleMIDIMessageOfSize, which forwards them through sendToSampler and updates the record.
 * Fractional notes bypass that path: they go straight to the sampler, and a table of quarter-step
 * rows by channel remembers which are sounding. Nothing is sent while m_graphRunning is false or
 * the sampler is null, though instrument choices are still recorded. The bank methods pick
 * SoundFont files and answer queries from the sampler's instrument list.
 */
#include "devices/DLSAudioSystem.h"

#include <cstdlib>
#include <filesystem>

namespace tessarel {

namespace {

// Bytes a channel message of this status holds; 0 for what is not one.
std::size_t dlsChannelMessageLength(uint8_t status)
{
    // The mask drops the channel, so 0x93 counts as 0x90 and gives 3. System messages (0xF0 and
    // up) give 0, which makes the caller ignore them.
    switch (status & 0xF0) {
    case 0x80:
    case 0x90:
    case 0xA0:
    case 0xB0:
    case 0xE0: return 3;
    case 0xC0:
    case 0xD0: return 2;
    default: return 0;
    }
}

std::vector<std::string> dlsBankFolders()
{
    // Order is precedence: a bank in the user's folder wins over a system one of the same name.
    // Without HOME the list starts at the system folders, so it is never empty and front() is
    // valid.
    std::vector<std::string> folders;
    if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0')
        folders.push_back(std::string(home) + "/.local/share/sounds/sf2");
    folders.push_back("/usr/share/sounds/sf2");
    folders.push_back("/usr/share/sounds/sf3");
    return folders;
}

}  // namespace

// Swaps the outer bytes: an id holds bank MSB, LSB, program from the top down, an instrument holds
// them from the bottom up. Id 0x010203 becomes 0x030201. Each field is cut to 7 bits here, while
// the reverse conversion keeps 8.
uint32_t DLSAudioSystem::instrumentIDToInstrument(uint32_t instrumentId)
{
    const uint32_t msb = (instrumentId >> 16) & 0x7F;
    const uint32_t lsb = (instrumentId >> 8) & 0x7F;
    const uint32_t program = instrumentId & 0x7F;
    return msb | (lsb << 8) | (program << 16);
}

uint32_t DLSAudioSystem::instrumentToInstrumentID(uint32_t instrument)
{
    const uint32_t program = (instrument >> 16) & 0xFF;
    const uint32_t lsb = (instrument >> 8) & 0xFF;
    const uint32_t msb = instrument & 0xFF;
    return ((msb << 16) | (lsb << 8) | program) & 0xFFFFFF;
}

// Joins both bank bytes into one number: id 0x010203 gives bank 0x0102 (258) and program 3.
DLSAudioSystem::BankAndProgram DLSAudioSystem::instrumentIDToInstrumentRB(uint32_t instrumentId)
{
    return {static_cast<int32_t>((instrumentId >> 8) & 0x7FFF), static_cast<int32_t>(instrumentId & 0x7F)};
}

std::string DLSAudioSystem::systemBankPath()
{
    for (const char* path : {"/usr/share/sounds/sf2/default-GM.sf2", "/usr/share/sounds/sf3/default-GM.sf3",
             "/usr/share/sounds/sf2/TimGM6mb.sf2", "/usr/share/sounds/sf2/FluidR3_GM.sf2"}) {
        // The error_code overload keeps an unreadable folder from throwing; it just counts as not
        // found.
        std::error_code error;
        if (std::filesystem::exists(path, error))
            return path;
    }
    // Reached when none of the candidates exists, so callers can get a path with no file behind
    // it.
    return "/usr/share/sounds/sf2/default-GM.sf2";
}

std::string DLSAudioSystem::fixedBankPath(const std::string& name)
{
    for (const std::string& folder : dlsBankFolders()) {
        const std::string path = folder + "/" + name + ".sf2";
        std::error_code error;
        if (std::filesystem::exists(path, error))
            return path;
    }
    return dlsBankFolders().front() + "/" + name + ".sf2";
}

void DLSAudioSystem::sendToSampler(uint8_t status, uint8_t data1, uint8_t data2)
{
    if (m_graphRunning && m_sampler != nullptr)
        m_sampler->sendChannelMessage(status, data1, data2);
}

void DLSAudioSystem::instrumentChanged()
{
    if (m_instrumentChanged)
        m_instrumentChanged(*this);
}

void DLSAudioSystem::handleMIDIMessageOfSize(std::span<const uint8_t> bytes)
{
    if (bytes.empty())
        return;
    const uint8_t status = bytes[0];
    const std::size_t length = (status & 0x80) != 0 ? dlsChannelMessageLength(status) : 0;
    // Short messages are dropped whole, which makes the reads of bytes[1] and bytes[2] below
    // valid. Bytes beyond the length are ignored.
    if (length == 0 || bytes.size() < length)
        return;
    const uint8_t data1 = bytes[1] & 0x7F;
    const uint8_t data2 = length > 2 ? bytes[2] & 0x7F : 0;
    sendToSampler(status, data1, data2);

    const std::size_t channel = status & 0x0F;
    // Checked after the send: with patch changes disallowed the message has still gone to the
    // sampler, but the channel's recorded instrument stays as it was.
    if (!allowsPatchChanges())
        return;
    if ((status & 0xF0) == 0xB0 && (data1 == 0 || data1 == 32)) {
        // Both halves of the bank are recorded; the LSB, which completes a
        // bank select, chooses the instrument again with the recorded MSB.
        uint32_t instrument = instrumentIDToInstrument(m_channelInstrument[channel]);
        // Controller 0 only records. With id 0x000005, MSB 1 makes it 0x010005; a following LSB 3
        // makes it 0x010305 and selects it.
        if (data1 == 0) {
            instrument = (instrument & ~0xFFu) | data2;
            m_channelInstrument[channel] = instrumentToInstrumentID(instrument);
            return;
        }
        instrument = (instrument & ~0xFF00u) | (static_cast<uint32_t>(data2) << 8);
        const uint32_t id = instrumentToInstrumentID(instrument);
        m_channelInstrument[channel] = id;
        setInstrumentForChannel(id, static_cast<int32_t>(channel));
        // With the graph running, setInstrumentForChannel has already notified; calling again
        // there would report one change twice.
        if (!m_graphRunning)
            instrumentChanged();
    } else if ((status & 0xF0) == 0xC0) {
        // The program change itself was forwarded above, so only the record needs updating.
        uint32_t instrument = instrumentIDToInstrument(m_channelInstrument[channel]);
        instrument = (instrument & ~0xFF0000u) | (static_cast<uint32_t>(data1) << 16);
        m_channelInstrument[channel] = instrumentToInstrumentID(instrument);
        instrumentChanged();
    }
}

int32_t DLSAudioSystem::microtoneRow(int32_t key, float fraction)
{
    const float pitch = static_cast<float>(key) + fraction;
    const float scaled = pitch * 4.0f;
    if (!(scaled >= 0.0f) || scaled >= static_cast<float>(microtoneRows))
        return -1;
    return static_cast<int32_t>(scaled);
}

uint32_t DLSAudioSystem::microtoneNote(int32_t row, int32_t channel) const
{
    if (row < 0 || row >= microtoneRows || channel < 0 || channel > 15)
        return 0;
    return m_microtoneArray[static_cast<std::size_t>(row)][static_cast<std::size_t>(channel)];
}

void DLSAudioSystem::startNoteOfSizeWithFraction(std::span<const uint8_t> bytes, float fraction)
{
    if (bytes.size() < 3)
        return;
    const int32_t key = bytes[1] & 0x7F;
    const int32_t row = microtoneRow(key, fraction);
    const int32_t channel = bytes[0] & 0x0F;
    if (row < 0)
        return;
    uint32_t& slot = m_microtoneArray[static_cast<std::size_t>(row)][static_cast<std::size_t>(channel)];
    // A nonzero cell means this row is already sounding on the channel, so a repeated start is
    // ignored until the stop clears it.
    if (slot != 0 || !m_graphRunning || m_sampler == nullptr)
        return;
    // The exact pitch goes along with the key. Stopping identifies the note by channel, key and
    // pitch class, so both methods must derive the class from the row in the same way.
    m_sampler->startNote(channel, key, bytes[2] & 0x7F, static_cast<float>(key) + fraction, row % SamplerDevice::pitchClasses);
    slot = m_nextNoteId++;
    // Zero marks an empty cell, so the counter skips it when it wraps.
    if (m_nextNoteId == 0)
        m_nextNoteId = 1;
}

void DLSAudioSystem::stopNoteOfSizeWithFraction(std::span<const uint8_t> bytes, float fraction)
{
    if (bytes.size() < 2)
        return;
    const int32_t key = bytes[1] & 0x7F;
    const int32_t row = microtoneRow(key, fraction);
    const int32_t channel = bytes[0] & 0x0F;
    if (row < 0)
        return;
    uint32_t& slot = m_microtoneArray[static_cast<std::size_t>(row)][static_cast<std::size_t>(channel)];
    const uint32_t id = slot;
    // Cleared before the graph check, so a stop that arrives while the graph is halted still frees
    // the row for the next start.
    slot = 0;
    // A note that never sounded (started while the graph was stopped) has
    // nothing to stop; stopping its key could cut another note's.
    if (id != 0 && m_graphRunning && m_sampler != nullptr)
        m_sampler->stopNote(channel, key, row % SamplerDevice::pitchClasses);
}

void DLSAudioSystem::setInstrumentForChannel(uint32_t instrumentId, int32_t channel)
{
    if (channel < 0 || channel > 15)
        return;
    // Recorded even when the graph is stopped; in that case nothing is sent and the handler is not
    // told.
    m_channelInstrument[static_cast<std::size_t>(channel)] = instrumentId;
    if (!m_graphRunning)
        return;
    const uint32_t instrument = instrumentIDToInstrument(instrumentId);
    const auto status = static_cast<uint8_t>(channel);
    // Both bank controllers must precede the program change, since MIDI applies a bank select only
    // at the next program change.
    sendToSampler(0xB0 | status, 0, instrument & 0x7F);
    sendToSampler(0xB0 | status, 32, (instrument >> 8) & 0x7F);
    sendToSampler(0xC0 | status, (instrument >> 16) & 0x7F, 0);
    instrumentChanged();
}

uint32_t DLSAudioSystem::currentInstrumentOnChannel(int32_t channel) const
{
    return channel >= 0 && channel <= 15 ? m_channelInstrument[static_cast<std::size_t>(channel)] : 0;
}

// Widens a 7-bit value to the 14-bit range: 64 becomes 8192, the centre. The value comes first and
// the channel is 1-16, unlike AudioSystem::pitchBend, which takes a 0-15 channel first.
void DLSAudioSystem::pitchBend(int32_t value, int32_t channel)
{
    pitchBendRaw(value * 128, channel);
}

void DLSAudioSystem::pitchBendRaw(int32_t value, int32_t channel)
{
    if (channel < 1 || channel > 16)
        return;
    // Clamping comes before the split into 7-bit halves; otherwise 16384 would wrap round to the
    // lowest bend. 8192 is sent as 0 and 64.
    const int32_t bend = value < 0 ? 0 : value > 16383 ? 16383 : value;
    sendToSampler(static_cast<uint8_t>(0xE0 | (channel - 1)), bend & 0x7F, (bend >> 7) & 0x7F);
}

// Message boundaries come from status bytes, not packets: {90 3C} followed by {40} yields one
// note-on. The final handOn ends the last message, so none carries over into the next call.
void DLSAudioSystem::processMIDIPacketListSender(const std::vector<std::vector<uint8_t>>& packets)
{
    const auto handOn = [this] {
        if (!m_collected.empty() && !m_collectedTooLong)
            handleMIDIMessageOfSize(m_collected);
        m_collected.clear();
        m_collectedTooLong = false;
    };
    for (const std::vector<uint8_t>& packet : packets)
        for (const uint8_t byte : packet) {
            // Real-time bytes (0xF8 and up) may fall inside another message; skipping them leaves
            // that message intact.
            if (byte > 0xF7)
                continue;
            if ((byte & 0x80) != 0)
                handOn();
            // The cap bounds the buffer during long system-exclusive data. An overlong message is
            // discarded whole rather than passed on cut short.
            if (m_collected.size() < longestCollectedMessage)
                m_collected.push_back(byte);
            else
                m_collectedTooLong = true;
        }
    handOn();
}

bool DLSAudioSystem::loadQTSynth()
{
    // Every module starts on the system bank, most never play: it is read
    // when the module first needs it.
    if (m_sampler == nullptr)
        return false;
    // True means only that the path was handed over; the file has not been read yet at this point.
    m_sampler->loadBankWhenNeeded(systemBankPath());
    return true;
}

bool DLSAudioSystem::openFile(const std::string& pathOrName)
{
    std::string path = pathOrName;
    // These two names are looked up in the bank folders; anything else is used as a path
    // unchanged.
    if (pathOrName == "QVProGM" || pathOrName == "DAVivuzuzavi")
        path = fixedBankPath(pathOrName);
    if (m_sampler == nullptr || !m_sampler->loadBank(path))
        return false;
    // Set only after a successful load, so a failed open keeps the previous bank's name.
    m_currentSoundFont = path;
    return true;
}

std::vector<SamplerInstrument> DLSAudioSystem::instrumentList() const
{
    return m_sampler != nullptr ? m_sampler->instruments() : std::vector<SamplerInstrument> {};
}

int32_t DLSAudioSystem::instrumentCount() const
{
    return static_cast<int32_t>(instrumentList().size());
}

uint32_t DLSAudioSystem::instrumentIDAtIndex(int32_t index) const
{
    const std::vector<SamplerInstrument> list = instrumentList();
    return index >= 0 && static_cast<std::size_t>(index) < list.size() ? list[static_cast<std::size_t>(index)].id : 0;
}

std::string DLSAudioSystem::nameOfInstrument(uint32_t instrumentId) const
{
    // The first matching id decides. A name longer than 32 bytes comes back empty, just like an
    // unknown id.
    for (const SamplerInstrument& instrument : instrumentList())
        if (instrument.id == instrumentId)
            return instrument.name.size() > 32 ? std::string() : instrument.name;
    return {};
}

std::string DLSAudioSystem::nameOfSoundFont() const
{
    if (m_sampler == nullptr || instrumentList().empty())
        return {};
    return std::filesystem::path(m_currentSoundFont).stem().string();
}

int32_t DLSAudioSystem::highestPatchNumber() const
{
    int32_t highest = 0;
    // Counts patches from 1 and ignores the bank: ids 0x000005 and 0x010003 give 6. Id 0 is
    // skipped, so a list holding nothing else gives 0, as an empty one does.
    for (const SamplerInstrument& instrument : instrumentList())
        if (instrument.id != 0)
            highest = std::max(highest, static_cast<int32_t>(instrument.id & 0xFF) + 1);
    return highest;
}

}  // namespace tessarel
