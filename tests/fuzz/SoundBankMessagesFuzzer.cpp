// Fuzz target: what the sound-bank side reads from outside. The first byte
// chooses: even, the rest is an orchestra file (refused with a reason or read
// into at most six titles); odd, the rest is MIDI bytes split into packets at
// every 0xF9 byte, handed to a sampler module as a packet list and, whole, as
// one message.

#include "devices/DLSAudioSystem.h"
#include "devices/OrchestraFile.h"
#include "platform/audio/SamplerDevice.h"
#include "tests/fuzz/FuzzTarget.h"

#include <cstdlib>
#include <span>
#include <string>
#include <vector>

namespace {

// Checks what reaches it: channel messages with data bytes under 0x80.
class SoundFuzzSampler : public tessarel::SamplerDevice {
public:
    void sendChannelMessage(std::uint8_t status, std::uint8_t data1, std::uint8_t data2) override
    {
        if ((status & 0x80) == 0 || status >= 0xF0 || data1 > 0x7F || data2 > 0x7F)
            std::abort();
    }
    void startNote(std::int32_t channel, std::int32_t key, std::int32_t, float, std::int32_t pitchClass) override
    {
        if (channel < 0 || channel > 15 || key < 0 || key > 127 || pitchClass < 0 || pitchClass > 3)
            std::abort();
    }
    void stopNote(std::int32_t, std::int32_t, std::int32_t) override {}
    bool loadBank(const std::string&) override { return false; }
    std::vector<tessarel::SamplerInstrument> instruments() const override { return {}; }
    void setUsesInternalReverb(bool) override {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace tessarel;
    if (size == 0)
        return 0;
    const std::span<const std::uint8_t> input(data + 1, size - 1);
    if ((data[0] & 1) == 0) {
        std::string error;
        const auto titles = OrchestraFile::decode(input, &error);
        if (titles ? titles->size() > static_cast<std::size_t>(OrchestraFile::entryCount) : error.empty())
            std::abort();
        return 0;
    }
    SoundFuzzSampler sampler;
    DLSAudioSystem module;
    module.passSampler(&sampler);
    module.setGraphRunning(true);
    std::vector<std::vector<std::uint8_t>> packets(1);
    for (const std::uint8_t byte : input) {
        if (byte == 0xF9)
            packets.emplace_back();
        else
            packets.back().push_back(byte);
    }
    module.processMIDIPacketListSender(packets);
    module.handleMIDIMessageOfSize(input);
    if (input.size() >= 3)
        module.startNoteOfSizeWithFraction(input.first(3), static_cast<float>(input[2]) / 256.0f);
    if (input.size() >= 2)
        module.stopNoteOfSizeWithFraction(input.first(2), 0.5f);
    return 0;
}
