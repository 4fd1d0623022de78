#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "platform/audio/SamplerDevice.h"

namespace tessarel {



// One of the six sound-library sampler modules: the sampler it drives, the
// instrument chosen on each of its sixteen channels, and the table of notes
// started at fractional pitches. Messages reach the sampler only while the
// graph runs; program and bank tracking goes on regardless. Main thread.
class DLSAudioSystem {
public:
    static constexpr int32_t microtoneRows = 512;
    static constexpr uint32_t systemBankItem = 1;
    // The longest message processMIDIPacketList collects; longer ones
    // (system-exclusive data) are dropped whole.
    static constexpr std::size_t longestCollectedMessage = 256;

    // The sampler is not owned; null until passSampler.
    void passSampler(SamplerDevice* sampler) { m_sampler = sampler; }
    SamplerDevice* sampler() const { return m_sampler; }
    SamplerDevice* getDLSSynth() const { return m_sampler; }
    void setGraphRunning(bool running) { m_graphRunning = running; }
    bool graphRunning() const { return m_graphRunning; }
    // Told whenever a channel's instrument changes (the "instrumentChanged" notice).
    void setInstrumentChangedHandler(std::function<void(DLSAudioSystem&)> handler) { m_instrumentChanged = std::move(handler); }

    // A channel message of `bytes.size()` bytes: a status byte and the data the
    // status asks for. Shorter messages, data without a status byte and
    // system messages are not sent; bytes past the message are ignored.
    void handleMIDIMessageOfSize(std::span<const uint8_t> bytes);
    // Bytes status, key, velocity; the fraction of a semitone (0 to under 1).
    void startNoteOfSizeWithFraction(std::span<const uint8_t> bytes, float fraction);
    void stopNoteOfSizeWithFraction(std::span<const uint8_t> bytes, float fraction);
    // The slot table's row for a key and fraction: (key + fraction) × 4 in
    // single precision, truncated; -1 outside 0-511.
    static int32_t microtoneRow(int32_t key, float fraction);
    uint32_t microtoneNote(int32_t row, int32_t channel) const;

    // Channel 0-15.
    void setInstrumentForChannel(uint32_t instrumentId, int32_t channel);
    uint32_t currentInstrumentOnChannel(int32_t channel) const;
    // The bend, 0-127 (× 128) or 0-16383, on channel 1-16; only while the graph runs.
    void pitchBend(int32_t value, int32_t channel);
    void pitchBendRaw(int32_t value, int32_t channel);

    // Splits packets' bytes into messages: bytes above 0xF7 are skipped, a
    // status byte starts the next message, and collection runs across packets.
    void processMIDIPacketListSender(const std::vector<std::vector<uint8_t>>& packets);

    // Banks.
    // The system bank, read when the module first needs it (true unless there is no sampler).
    bool loadQTSynth();
    // A bank file, or "QVProGM" / "DAVivuzuzavi" for their files.
    bool openFile(const std::string& pathOrName);
    int32_t instrumentCount() const;
    uint32_t instrumentIDAtIndex(int32_t index) const;
    // "" when unknown or when the name is longer than 32 bytes.
    std::string nameOfInstrument(uint32_t instrumentId) const;
    std::string nameOfSoundFont() const;
    int32_t highestPatchNumber() const;
    std::string getSynthName() const { return "DLSMusicDevice"; }
    bool allowsPatchChanges() const { return true; }
    uint32_t currentSoundFontItem() const { return m_currentSoundFontItem; }
    void setCurrentSoundFontItem(uint32_t item) { m_currentSoundFontItem = item; }
    const std::string& currentSoundFont() const { return m_currentSoundFont; }
    void setCurrentSoundFont(const std::string& path) { m_currentSoundFont = path; }

    // The three forms of an instrument number.
    static uint32_t instrumentIDToInstrument(uint32_t instrumentId);
    static uint32_t instrumentToInstrumentID(uint32_t instrument);
    struct BankAndProgram {
        int32_t bank;
        int32_t program;
    };
    static BankAndProgram instrumentIDToInstrumentRB(uint32_t instrumentId);

    // The system bank (Debian's default General MIDI SoundFont), and the files
    // the two fixed bank names stand for.
    static std::string systemBankPath();
    static std::string fixedBankPath(const std::string& name);

private:
    void sendToSampler(uint8_t status, uint8_t data1, uint8_t data2);
    void instrumentChanged();
    std::vector<SamplerInstrument> instrumentList() const;

    SamplerDevice* m_sampler = nullptr;
    bool m_graphRunning = false;
    std::array<uint32_t, 16> m_channelInstrument {};
    uint32_t m_currentSoundFontItem = systemBankItem;
    std::string m_currentSoundFont = "Quicktime Music Synthesizer";
    std::vector<std::array<uint32_t, 16>> m_microtoneArray = std::vector<std::array<uint32_t, 16>>(microtoneRows);
    uint32_t m_nextNoteId = 1;
    std::function<void(DLSAudioSystem&)> m_instrumentChanged;
    std::vector<uint8_t> m_collected;
    bool m_collectedTooLong = false;
};

}  // namespace tessarel
