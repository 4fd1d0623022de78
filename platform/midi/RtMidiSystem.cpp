#include "platform/midi/RtMidiSystem.h"

#include <RtMidi.h>

#include <array>

namespace tessarel {

namespace {

constexpr std::size_t rtMidiMaxDestinations = 16;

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
    std::array<std::unique_ptr<RtMidiOut>, rtMidiMaxDestinations> outputs;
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
    m_ports = std::move(ports);
    return true;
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
    for (auto& output : m_ports->outputs)
        output.reset();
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

void RtMidiSystem::send(std::size_t destination, std::span<const uint8_t> bytes)
{
    if (!m_ports || destination >= m_ports->destinationPorts.size() || destination >= rtMidiMaxDestinations)
        return;
    std::unique_ptr<RtMidiOut>& output = m_ports->outputs[destination];
    try {
        if (!output) {
            auto opened = std::make_unique<RtMidiOut>(m_ports->api, m_clientName);
            opened->setErrorCallback(&rtMidiSystemError, this);
            opened->openPort(m_ports->destinationPorts[destination],
                m_clientName + " Output Port " + std::to_string(destination + 1));
            if (!opened->isPortOpen())
                return;
            output = std::move(opened);
        }
        output->sendMessage(bytes.data(), bytes.size());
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
