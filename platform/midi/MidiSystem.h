#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace tessarel {

// The platform's MIDI services as the MIDI controller uses them: one client
// with one input connection (to the chosen source) and output connections to
// destinations, each named by its index in the last listing. Listing,
// connecting and sending run on the main thread; the input handler runs on
// the system's own MIDI thread. A system that could not open lists nothing,
// connects nothing, drops what it is sent and says why in problem().
class MidiSystem {
public:
    // The bytes of one packet, called on the MIDI thread.
    using InputHandler = std::function<void(std::span<const uint8_t>)>;

    virtual ~MidiSystem() = default;

    virtual bool isOpen() const = 0;
    // Why the client is not open, or what went wrong last; empty when all is well.
    virtual std::string problem() const = 0;
    // The name of the API in use ("ALSA", "JACK", "recording").
    virtual std::string apiName() const = 0;

    // Lists the sources (resp. destinations) afresh and answers their display
    // names in the system's order. The indices below count in the last listing.
    virtual std::vector<std::string> listSources() = 0;
    virtual std::vector<std::string> listDestinations() = 0;
    // Connects the input to source index, dropping the connection before;
    // false when the index is not listed or the connection failed (nothing is
    // connected then).
    virtual bool connectSource(std::size_t index) = 0;
    virtual void disconnectSource() = 0;
    // Opens the connection to destination index ahead of its first message:
    // once this returns, what is sent there arrives (the wait is bounded).
    // False when the index is not listed or the destination cannot be
    // reached. The connections hold until the next listing.
    virtual bool openDestination(std::size_t destination) = 0;
    // Sends one message at once to destination index, opening its connection
    // first as openDestination does; dropped when the index is not listed or
    // the destination cannot be reached.
    virtual void send(std::size_t destination, std::span<const uint8_t> bytes) = 0;
    // Where input goes; set before connecting. An empty handler drops input.
    virtual void setInputHandler(InputHandler handler) = 0;
};

// Which platform API the client opens.
enum class MidiApi : int32_t {
    automatic = 0,  // JACK when a server runs, else the ALSA sequencer
    alsa = 1,
    jack = 2,
};

// The client on the platform (RtMidi): named clientName, its ports named
// after it. Never null: a client that cannot open is answered closed, with
// its reason.
std::unique_ptr<MidiSystem> openMidiSystem(MidiApi api, const std::string& clientName);

}  // namespace tessarel
