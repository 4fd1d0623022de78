// Fuzz target: the MIDI input's packet parser and the controller over it. Any
// packet gives notes with 7-bit keys and velocities, never more notes than a
// note message's three bytes allow, and reads nothing past its end (the
// packet is copied to a buffer of its exact size, so the address sanitizer
// sees any read beyond). Every note reaches the receiver once posted.

#include "devices/MIDIController.h"
#include "platform/QueuedPoster.h"
#include "platform/midi/MidiPacketParser.h"
#include "platform/midi/RecordingMidiSystem.h"
#include "tests/fuzz/FuzzTarget.h"

#include <cstdlib>
#include <memory>
#include <vector>

namespace {

class MidiPacketFuzzCounter : public tessarel::MidiNoteReceiver {
public:
    void newPlayNoteOn(int32_t key, int32_t velocity) override
    {
        if (key < 0 || key > 127 || velocity < 1 || velocity > 127)
            std::abort();
        ++notes;
    }
    void playNoteOff(int32_t key) override
    {
        if (key < 0 || key > 127)
            std::abort();
        ++notes;
    }
    void passNotes(std::vector<int32_t> keys) override
    {
        if (keys.empty())
            std::abort();
    }
    std::size_t notes = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace tessarel;
    const std::unique_ptr<std::uint8_t[]> packet(new std::uint8_t[size > 0 ? size : 1]);
    std::copy(data, data + size, packet.get());
    const std::span<const std::uint8_t> bytes(packet.get(), size);
    const std::vector<MidiNoteEvent> notes = MidiPacketParser::handleMIDIStatus(bytes);
    if (notes.size() > size / 3)
        std::abort();
    for (const MidiNoteEvent& note : notes) {
        if (note.key > 127 || note.velocity > 127 || note.on != (note.velocity != 0))
            std::abort();
    }

    QueuedPoster poster;
    auto owned = std::make_unique<RecordingMidiSystem>();
    RecordingMidiSystem& system = *owned;
    system.setSources({"fuzz"});
    MIDIController controller(std::move(owned), poster);
    MidiPacketFuzzCounter counter;
    controller.setPlayer(&counter);
    controller.setupMidi();
    controller.connectToInputDriverNumber(0);
    system.receive(bytes);
    poster.runPending();
    if (counter.notes != notes.size())
        std::abort();
    return 0;
}
