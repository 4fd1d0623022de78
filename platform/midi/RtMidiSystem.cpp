#include "platform/midi/RtMidiSystem.h"

#include "platform/midi/JackGraphWatch.h"
#include "platform/midi/JackServerProbe.h"

#include <RtMidi.h>

#include <array>
#include <chrono>
#include <filesystem>
#include <optional>

namespace tessarel {

namespace {

constexpr std::size_t rtMidiMaxDestinations = 16;
// The device through which the ALSA library reaches the kernel's sequencer.
constexpr const char* rtMidiSequencerDevice = "/dev/snd/seq";
// A new JACK connection holds within a cycle or two of the server's; a server
// that takes longer is late, and the output sends all the same.
constexpr std::chrono::milliseconds rtMidiConnectionWait {1000};
// The longest an output is kept for what it last sent.
constexpr std::chrono::milliseconds rtMidiLongestCarry {500};

void rtMidiSystemError(RtMidiError::Type type, const std::string& text, void* userData)
{
    // Warnings too: the JACK back end reports a missing server as one.
    (void)type;
    static_cast<RtMidiSystem*>(userData)->noteProblem(text);
}

void rtMidiSystemInput(double, std::vector<unsigned char>* message, void* userData)
{
    if (message != nullptr && !message->empty())
        static_cast<RtMidiSystem*>(userData)->deliver(std::span<const uint8_t>(message->data(), message->size()));
}

} // namespace

struct RtMidiSystem::Ports {
    RtMidi::Api api = RtMidi::UNSPECIFIED;
    std::unique_ptr<RtMidiIn> input;
    // Lists the destinations; never opened.
    std::unique_ptr<RtMidiOut> probe;
    // RtMidi's port number of each listed source and destination.
    std::vector<unsigned int> sourcePorts;
    std::vector<unsigned int> destinationPorts;
    // The listed destinations' names: JACK's full port names.
    std::vector<std::string> destinationNames;
    std::array<std::unique_ptr<RtMidiOut>, rtMidiMaxDestinations> outputs;
    // Made for JACK only: the ALSA sequencer's connection holds once made.
    std::unique_ptr<JackGraphWatch> watch;
    // The server's cycle when an output was last sent to, if one was since
    // the outputs were opened.
    std::optional<std::uint32_t> lastSent;
};

RtMidiSystem::RtMidiSystem(MidiApi api, const std::string& clientName)
    : m_clientName(clientName)
{
    if (api == MidiApi::alsa || api == MidiApi::automatic) {
        if (open(RtMidi::LINUX_ALSA))
            return;
    }
    if (api == MidiApi::jack || api == MidiApi::automatic) {
        const std::string before = problem();
        if (open(RtMidi::UNIX_JACK)) {
            std::lock_guard<std::mutex> lock(m_problemLock);
            m_problem.clear();
            return;
        }
        if (!before.empty()) {
            std::lock_guard<std::mutex> lock(m_problemLock);
            m_problem = before + "; " + m_problem;
        }
    }
}

RtMidiSystem::~RtMidiSystem()
{
    letOutputsGo();
    if (m_ports && m_ports->input) {
        m_ports->input->cancelCallback();
        m_ports->input->closePort();
    }
    m_ports.reset();
}

bool RtMidiSystem::open(int api)
{
    const std::string failed = api == RtMidi::LINUX_ALSA ? "the ALSA sequencer could not be opened" : "no JACK server answered";
    auto ports = std::make_unique<Ports>();
    ports->api = static_cast<RtMidi::Api>(api);
    {
        std::lock_guard<std::mutex> lock(m_problemLock);
        m_problem.clear();
    }
    // Without the sequencer's device the ALSA library and RtMidi each write a
    // line of their own on standard error before they fail; the reason is
    // ours to tell, once, where the program says why MIDI is missing.
    if (api == RtMidi::LINUX_ALSA && !std::filesystem::exists(rtMidiSequencerDevice)) {
        std::lock_guard<std::mutex> lock(m_problemLock);
        m_problem = failed + " (there is no " + rtMidiSequencerDevice + ")";
        return false;
    }
    // Without a JACK server libjack and RtMidi write their own lines at every
    // client they are asked for: one quiet probe tells first.
    if (api == RtMidi::UNIX_JACK && !JackServerProbe::serverAnswers(m_clientName)) {
        std::lock_guard<std::mutex> lock(m_problemLock);
        m_problem = failed;
        return false;
    }
    try {
        ports->input = std::make_unique<RtMidiIn>(ports->api, m_clientName);
        ports->input->setErrorCallback(&rtMidiSystemError, this);
        ports->probe = std::make_unique<RtMidiOut>(ports->api, m_clientName);
        ports->probe->setErrorCallback(&rtMidiSystemError, this);
        // A JACK client without a server is made all the same; asking for
        // its ports is what tells.
        ports->input->getPortCount();
        ports->probe->getPortCount();
    } catch (const RtMidiError& error) {
        noteProblem(error.getMessage());
    }
    if (!problem().empty()) {
        std::lock_guard<std::mutex> lock(m_problemLock);
        m_problem = failed + " (" + m_problem + ")";
        return false;
    }
    ports->input->setCallback(&rtMidiSystemInput, this);
    if (ports->api == RtMidi::UNIX_JACK)
        ports->watch = std::make_unique<JackGraphWatch>(m_clientName);
    m_ports = std::move(ports);
    return true;
}

void RtMidiSystem::letOutputsGo()
{
    if (!m_ports)
        return;
    // A JACK output's messages leave in the server's next cycle, and only
    // while its port is there: the notes-off sent at a stop, just before the
    // program quits, would be lost. Two cycles on they have left; counted in
    // the server's cycles, as a busy machine runs them late.
    if (m_ports->watch && m_ports->lastSent)
        m_ports->watch->waitTwoCyclesPast(*m_ports->lastSent, rtMidiLongestCarry);
    m_ports->lastSent.reset();
    for (auto& output : m_ports->outputs)
        output.reset();
}

bool RtMidiSystem::isOpen() const
{
    return m_ports != nullptr;
}

std::string RtMidiSystem::problem() const
{
    std::lock_guard<std::mutex> lock(m_problemLock);
    return m_problem;
}

std::string RtMidiSystem::apiName() const
{
    if (!m_ports)
        return "none";
    return m_ports->api == RtMidi::UNIX_JACK ? "JACK" : "ALSA";
}

void RtMidiSystem::noteProblem(const std::string& text)
{
    std::lock_guard<std::mutex> lock(m_problemLock);
    m_problem = text;
}

namespace {

// Our own ports carry the client's name first; they are not for the user.
bool rtMidiSystemIsOurs(const std::string& portName, const std::string& clientName)
{
    return portName.rfind(clientName, 0) == 0;
}

} // namespace

std::vector<std::string> RtMidiSystem::listSources()
{
    std::vector<std::string> names;
    if (!m_ports)
        return names;
    m_ports->sourcePorts.clear();
    try {
        const unsigned int count = m_ports->input->getPortCount();
        for (unsigned int port = 0; port < count; ++port) {
            std::string name = m_ports->input->getPortName(port);
            if (name.empty() || rtMidiSystemIsOurs(name, m_clientName))
                continue;
            m_ports->sourcePorts.push_back(port);
            names.push_back(std::move(name));
        }
    } catch (const RtMidiError& error) {
        noteProblem(error.getMessage());
    }
    return names;
}

std::vector<std::string> RtMidiSystem::listDestinations()
{
    std::vector<std::string> names;
    if (!m_ports)
        return names;
    // The connections follow the listing's order: they are made afresh.
    letOutputsGo();
    m_ports->destinationPorts.clear();
    try {
        const unsigned int count = m_ports->probe->getPortCount();
        for (unsigned int port = 0; port < count; ++port) {
            std::string name = m_ports->probe->getPortName(port);
            if (name.empty() || rtMidiSystemIsOurs(name, m_clientName))
                continue;
            m_ports->destinationPorts.push_back(port);
            names.push_back(std::move(name));
        }
    } catch (const RtMidiError& error) {
        noteProblem(error.getMessage());
    }
    m_ports->destinationNames = names;
    return names;
}

bool RtMidiSystem::connectSource(std::size_t index)
{
    disconnectSource();
    if (!m_ports || index >= m_ports->sourcePorts.size())
        return false;
    try {
        m_ports->input->openPort(m_ports->sourcePorts[index], m_clientName + " Input Port");
    } catch (const RtMidiError& error) {
        noteProblem(error.getMessage());
        return false;
    }
    return m_ports->input->isPortOpen();
}

void RtMidiSystem::disconnectSource()
{
    if (m_ports && m_ports->input->isPortOpen())
        m_ports->input->closePort();
}

RtMidiOut* RtMidiSystem::output(std::size_t destination)
{
    if (!m_ports || destination >= m_ports->destinationPorts.size() || destination >= rtMidiMaxDestinations)
        return nullptr;
    std::unique_ptr<RtMidiOut>& output = m_ports->outputs[destination];
    if (output)
        return output.get();
    const std::string portName = m_clientName + " Output Port " + std::to_string(destination + 1);
    try {
        auto opened = std::make_unique<RtMidiOut>(m_ports->api, m_clientName);
        opened->setErrorCallback(&rtMidiSystemError, this);
        opened->openPort(m_ports->destinationPorts[destination], portName);
        if (!opened->isPortOpen())
            return nullptr;
        output = std::move(opened);
    } catch (const RtMidiError& error) {
        noteProblem(error.getMessage());
        return nullptr;
    }
    // The first messages would otherwise go out before the connection holds.
    if (m_ports->watch)
        m_ports->watch->waitForConnection(m_ports->destinationNames[destination], portName, rtMidiConnectionWait);
    return output.get();
}

bool RtMidiSystem::openDestination(std::size_t destination)
{
    return output(destination) != nullptr;
}

void RtMidiSystem::send(std::size_t destination, std::span<const uint8_t> bytes)
{
    RtMidiOut* out = output(destination);
    if (out == nullptr)
        return;
    try {
        out->sendMessage(bytes.data(), bytes.size());
        if (m_ports->watch)
            m_ports->lastSent = m_ports->watch->cycleStart();
    } catch (const RtMidiError& error) {
        noteProblem(error.getMessage());
    }
}

void RtMidiSystem::setInputHandler(InputHandler handler)
{
    std::lock_guard<std::mutex> lock(m_handlerLock);
    m_handler = std::move(handler);
}

void RtMidiSystem::deliver(std::span<const uint8_t> bytes)
{
    std::lock_guard<std::mutex> lock(m_handlerLock);
    if (m_handler)
        m_handler(bytes);
}

std::unique_ptr<MidiSystem> openMidiSystem(MidiApi api, const std::string& clientName)
{
    return std::make_unique<RtMidiSystem>(api, clientName);
}

} // namespace tessarel
