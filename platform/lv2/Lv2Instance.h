#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct LilvInstanceImpl;

namespace tessarel {

// A control input of a plugin: its port index, symbol, name and range.
struct Lv2ControlPort {
    uint32_t index = 0;
    std::string symbol;
    std::string name;
    float minimum = 0.0f;
    float maximum = 1.0f;
    float defaultValue = 0.0f;
    bool toggled = false;
    bool integer = false;
};

// One running LV2 plugin, made by Lv2World. Its ports are connected to
// buffers of its own: audio in and out (a mono side is spread to or mixed from
// both stereo sides), control inputs whose values the main thread sets, and
// one atom sequence that carries MIDI messages to the plugin.
//
// run() is for the audio thread: it neither allocates nor locks. MIDI and
// control values pass from the main thread through lock-free slots, so a
// message queued before a run sounds in that run at frame 0. A queue that is
// full drops the message (a thousand messages between two runs).
class Lv2Instance {
public:
    static constexpr int maxBlockFrames = 256;
    static constexpr std::size_t midiQueueSize = 1024;

    struct Ports {
        std::vector<uint32_t> audioIn, audioOut, midiIn, atomOut, controlOut, other;
        std::vector<Lv2ControlPort> controlIn;
    };
    struct Urids {
        uint32_t atomSequence = 0, atomChunk = 0, midiEvent = 0, atomFrameTime = 0;
    };

    Lv2Instance(LilvInstanceImpl* instance, std::string uri, Ports ports, Urids urids);
    ~Lv2Instance();
    Lv2Instance(const Lv2Instance&) = delete;
    Lv2Instance& operator=(const Lv2Instance&) = delete;

    const std::string& uri() const { return m_uri; }
    LilvInstanceImpl* lilvInstance() const { return m_instance; }
    int audioInputs() const { return static_cast<int>(m_ports.audioIn.size()); }
    int audioOutputs() const { return static_cast<int>(m_ports.audioOut.size()); }
    bool takesMidi() const { return !m_ports.midiIn.empty(); }
    const std::vector<Lv2ControlPort>& controls() const { return m_ports.controlIn; }

    // ---- Main thread ----
    // A channel message of 1-3 bytes; false when the queue is full or the size wrong.
    bool queueMidi(const uint8_t* bytes, std::size_t size);
    // By port index; a port that is no control input is ignored.
    void setControl(uint32_t port, float value);
    float control(uint32_t port) const;
    // By symbol: false when the plugin has no such control input.
    bool setControlBySymbol(const std::string& symbol, float value);
    bool controlBySymbol(const std::string& symbol, float& value) const;

    // ---- Audio thread ----
    // Stereo in and out, `frames` frames; the inputs may be null (silence).
    void run(const float* inLeft, const float* inRight, float* outLeft, float* outRight, int frames) noexcept;

private:
    struct MidiSlot {
        std::array<uint8_t, 3> bytes {};
        uint8_t size = 0;
    };
    int controlSlot(uint32_t port) const;
    void runBlock(const float* inLeft, const float* inRight, float* outLeft, float* outRight, int frames) noexcept;
    void fillMidiSequence() noexcept;

    LilvInstanceImpl* m_instance;
    std::string m_uri;
    Ports m_ports;
    Urids m_urids;
    // Port index to control slot (-1 for none).
    std::vector<int> m_controlSlotOfPort;
    std::unique_ptr<std::atomic<float>[]> m_controlValues;
    std::vector<float> m_controlBuffers;
    std::vector<float> m_outputControlBuffers;
    std::vector<std::vector<float>> m_audioInBuffers, m_audioOutBuffers;
    std::vector<float> m_scratch;
    // Atom buffers, 8-byte aligned.
    std::vector<uint64_t> m_midiBuffer;
    std::vector<std::vector<uint64_t>> m_atomOutBuffers;
    std::array<MidiSlot, midiQueueSize> m_midiQueue {};
    std::atomic<std::size_t> m_midiHead {0};
    std::atomic<std::size_t> m_midiTail {0};
};

}  // namespace tessarel
