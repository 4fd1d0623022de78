#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace tessarel {

// The outputs a performance sounds on, by the operations the player calls. The
// devices themselves (the MIDI client, the sampler modules, the instrument
// chains, the network endpoint) implement them; a device that is missing is a
// null pointer and its events do nothing. Channels count 1-16 (a MIDI staff's
// channel may carry its bank above, 17-128: the low four bits of channel - 1
// are the wire's); fractions are of a semitone, 0 to just under 1.

// The MIDI client's output ports.
class MidiOutputPorts {
public:
    virtual ~MidiOutputPorts() = default;
    // A three-byte channel message on the port: status (its low nibble 0)
    // joined with the channel.
    virtual void playMidiOnDevice(uint8_t status, uint8_t data1, uint8_t data2, uint8_t channel, int32_t port) = 0;
    // A two-byte channel message (program change).
    virtual void playMidiProgramOnDevice(uint8_t status, uint8_t data, uint8_t channel, int32_t port) = 0;
    // Makes the port ready when a bank is given it, so that its first message
    // arrives; a port that needs nothing made does nothing.
    virtual void openMidiPort(int32_t port) { (void)port; }

    // The status byte on the wire.
    static uint8_t statusOnChannel(uint8_t status, uint8_t channel)
    {
        return static_cast<uint8_t>((status & 0xF0u) | ((channel - 1u) & 0x0Fu));
    }
};

// The sound library's six sampler modules, addressed by module number 0-5.
class SamplerModules {
public:
    virtual ~SamplerModules() = default;
    virtual void turnChannelNoteOnFracInModule(int32_t key, int32_t velocity, int32_t channel, float fraction, int32_t module) = 0;
    virtual void turnChannelNoteOffFracInModule(int32_t key, int32_t channel, float fraction, int32_t module) = 0;
    virtual void changeBankForChannelInModule(int32_t bank, int32_t channel, int32_t module) = 0;
    virtual void changePatchInModule(int32_t program, int32_t channel, int32_t module) = 0;
    virtual void changeControllerInModule(int32_t controller, int32_t value, int32_t channel, int32_t module) = 0;
    virtual void changeVolumeInModule(int32_t value, int32_t channel, int32_t module) = 0;
    virtual void changePanLocationInModule(int32_t value, int32_t channel, int32_t module) = 0;
    virtual void changePedalInModule(int32_t value, int32_t channel, int32_t module) = 0;
    // The 14-bit bend, centre 8192.
    virtual void changePitchBendRawInModule(int32_t value, int32_t channel, int32_t module) = 0;
};

// One instrument chain of the audio graph.
class InstrumentChain {
public:
    virtual ~InstrumentChain() = default;
    virtual void auTurnChannelNoteOnFrac(int32_t key, int32_t velocity, int32_t channel, float fraction) = 0;
    virtual void auTurnChannelNoteOffFrac(int32_t key, int32_t channel, float fraction) = 0;
    virtual void auChangeBankForChannel(int32_t bank, int32_t channel) = 0;
    virtual void auChangePatch(int32_t program, int32_t channel) = 0;
    virtual void auChangeController(int32_t controller, int32_t value, int32_t channel) = 0;
    virtual void auChangeVolume(int32_t value, int32_t channel) = 0;
    virtual void auChangePanLocation(int32_t value, int32_t channel) = 0;
    virtual void auChangePedal(int32_t value, int32_t channel) = 0;
    // The event's 14-bit bend as it is; how a chain scales it is the chain's.
    virtual void auChangePitchBend(int32_t value, int32_t channel) = 0;
};

// The network endpoint's output channels (1-16).
class NetworkOutput {
public:
    virtual ~NetworkOutput() = default;
    virtual void setNetMessageOnChannel(const std::string& text, int32_t channel) = 0;
};

struct PerformanceDevices {
    static constexpr int32_t chainCount = 6;
    static constexpr int32_t moduleCount = 6;
    MidiOutputPorts* midi = nullptr;
    SamplerModules* modules = nullptr;
    std::array<InstrumentChain*, chainCount> chains {};
    NetworkOutput* network = nullptr;
};

}  // namespace tessarel
