#include "network/NetConnector.h"

#include "document/ScoreView.h"
#include "editing/commands/Editor.h"
#include "interchange/OMConverter.h"
#include "layout/Formatter.h"
#include "layout/LayoutContext.h"
#include "network/NetPortPanel.h"
#include "network/NetScoreHost.h"
#include "network/PSYDataScanner.h"
#include "platform/NetListeners.h"
#include "platform/SystemLog.h"
#include "playback/NetCommandSink.h"
#include "settings/Preferences.h"

#include <string_view>

namespace tessarel {

NetConnector::NetConnector() = default;

NetConnector::~NetConnector()
{
    closeInputSide();
}

// ---- Output side ----

// ---- Input side ----

// The sockets' reports, on the main loop, turned into the connector's steps.
class NetConnector::InputEvents : public NetListenerEvents {
public:
    explicit InputEvents(NetConnector& connector) : m_connector(connector) { }

    void connectionAccepted(int32_t connection, int32_t localPort) override
    {
        if (m_connector.m_clients.size() >= maxClients) {
            m_connector.m_refusalLog.refuse(localPort, "more than " + std::to_string(maxClients) + " clients");
            if (m_connector.m_listeners)
                m_connector.m_listeners->closeConnection(connection);
            return;
        }
        systemLog("connectionAccepted on port " + std::to_string(localPort) + "\n");
        m_connector.m_clients[connection].port = localPort;
    }

    void connectionDataAvailable(int32_t connection, int32_t localPort, std::string_view bytes) override
    {
        m_connector.receiveText(connection, localPort, bytes);
    }

    void connectionClosed(int32_t connection) override
    {
        systemLog("netsocketDisconnected\n");
        m_connector.closeClient(connection);
    }

    void datagramReceived(int32_t localPort, std::string_view datagram) override
    {
        m_connector.parseData(datagram, localPort);
    }

    void listenerRefused(int32_t localPort, const std::string& reason) override
    {
        m_connector.m_refusalLog.refuse(localPort, reason);
    }

private:
    NetConnector& m_connector;
};

NetListenerEvents& NetConnector::listenerEvents()
{
    if (!m_inputEvents)
        m_inputEvents = std::make_shared<InputEvents>(*this);
    return *m_inputEvents;
}

void NetConnector::setListeners(NetListeners* listeners)
{
    if (m_listeners == listeners)
        return;
    closeInputSide();
    m_listeners = listeners;
    if (m_listeners)
        m_listeners->setEvents(&listenerEvents());
}

void NetConnector::closeInputSide()
{
    if (m_listeners == nullptr)
        return;
    shutDownListener();
    shutDownUDPListener();
    m_listeners->setEvents(nullptr);
}

void NetConnector::createListener(const Preferences& preferences)
{
    const auto integerKey = [&preferences](std::string_view key, int32_t fallback) {
        const std::optional<PreferenceValue> value = preferences.objectForKey(key);
        return value ? static_cast<int32_t>(preferenceNumber(*value)) : fallback;
    };
    m_monitorOn = preferences.activityMonitor();
    m_storedSocketMask = preferences.netSocketsOpen() & 0xFF;
    setFollowValue(preferences.followMethod());
    m_eventJumps = integerKey("EventJumps", m_eventJumps);
    m_eventErrors = integerKey("EventErrors", m_eventErrors);
    m_inputProtocol = preferences.networkInputProtocol() != 0 ? 1 : 0;
    if (m_portPanel) {
        m_portPanel->showFollowMethod(m_method);
        m_portPanel->showInputProtocol(m_inputProtocol);
        m_portPanel->showMonitor(m_monitorOn);
    }
    if (m_inputProtocol == 0)
        reopenListener();
    else
        reopenUDPListener();
}

void NetConnector::showPortCell(int32_t index, bool on)
{
    m_socketsOpen = m_servers | m_udpServers;
    if (m_portPanel)
        m_portPanel->setPortCell(index, on);
}

bool NetConnector::setupListenerOnOff(int32_t index, bool on)
{
    if (!indexInRange(index))
        return false;
    const int32_t bit = 1 << index;
    const int32_t port = m_portBase + index;
    if (on && (m_servers & bit) == 0 && m_listeners) {
        std::string error;
        if (m_listeners->openTcpListener(port, &error)) {
            m_servers |= bit;
            systemLog("listening for TCP text on port " + std::to_string(port) + "\n");
        } else {
            systemLog("cannot listen for TCP text on port " + std::to_string(port) + ": " + error + "\n");
        }
    } else if (!on && (m_servers & bit) != 0) {
        m_listeners->closeTcpListener(port);
        m_servers &= ~bit;
        m_refusalLog.flush(port);
        systemLog("closed TCP port " + std::to_string(port) + "\n");
    }
    const bool open = (m_servers & bit) != 0;
    showPortCell(index, open);
    return open;
}

bool NetConnector::setupUDPListenerOnOff(int32_t index, bool on)
{
    if (!indexInRange(index))
        return false;
    const int32_t bit = 1 << index;
    const int32_t port = m_portBase + index;
    if (on && (m_udpServers & bit) == 0 && m_listeners) {
        std::string error;
        if (m_listeners->openUdpListener(port, &error)) {
            m_udpServers |= bit;
            systemLog("listening for OSC on UDP port " + std::to_string(port) + "\n");
        } else {
            systemLog("cannot listen for OSC on UDP port " + std::to_string(port) + ": " + error + "\n");
        }
    } else if (!on && (m_udpServers & bit) != 0) {
        m_listeners->closeUdpListener(port);
        m_udpServers &= ~bit;
        m_refusalLog.flush(port);
        systemLog("UDP socket closed on port " + std::to_string(port) + "\n");
    }
    const bool open = (m_udpServers & bit) != 0;
    showPortCell(index, open);
    return open;
}

void NetConnector::shutDownListener()
{
    for (int32_t index = 0; index < portCount; ++index)
        if ((m_servers & (1 << index)) != 0)
            setupListenerOnOff(index, false);
    // Forgetting the clients closes them: nothing more is read from them.
    while (!m_clients.empty()) {
        const int32_t connection = m_clients.begin()->first;
        if (m_listeners)
            m_listeners->closeConnection(connection);
        m_clients.erase(m_clients.begin());
    }
}

void NetConnector::shutDownUDPListener()
{
    for (int32_t index = 0; index < portCount; ++index)
        if ((m_udpServers & (1 << index)) != 0)
            setupUDPListenerOnOff(index, false);
}

void NetConnector::reopenListener()
{
    for (int32_t index = 0; index < portCount; ++index)
        if ((m_storedSocketMask & (1 << index)) != 0)
            setupListenerOnOff(index, true);
}

void NetConnector::reopenUDPListener()
{
    for (int32_t index = 0; index < portCount; ++index)
        if ((m_storedSocketMask & (1 << index)) != 0)
            setupUDPListenerOnOff(index, true);
}

void NetConnector::setInputProtocol(int32_t protocol)
{
    if ((protocol != 0 && protocol != 1) || protocol == m_inputProtocol)
        return;
    if (protocol == 0) {
        shutDownUDPListener();
        m_inputProtocol = 0;
        reopenListener();
    } else {
        shutDownListener();
        m_inputProtocol = 1;
        reopenUDPListener();
    }
}

void NetConnector::setMonitorOnOff(bool on)
{
    m_monitorOn = on;
}

void NetConnector::setFollowValue(int32_t method)
{
    if (method >= 0 && method <= 3)
        m_method = method;
}

void NetConnector::receiveText(int32_t connection, int32_t port, std::string_view bytes)
{
    const auto found = m_clients.find(connection);
    if (found == m_clients.end())
        return;
    // The splitter is the connection's: a command may close this very client.
    NetTextSplitter splitter = std::move(found->second.splitter);
    splitter.decodeMaxFromNetwork(
        bytes,
        [this](const std::string& name, const NetArguments& arguments) {
            if (m_commandSink)
                m_commandSink->processMessage(name, arguments);
        },
        [this, port](const std::string& reason) { m_refusalLog.refuse(port, reason); });
    if (const auto still = m_clients.find(connection); still != m_clients.end())
        still->second.splitter = std::move(splitter);
    const int32_t index = port - m_portBase;
    if (m_monitorOn && m_portPanel && indexInRange(index))
        m_portPanel->flashPortCell(index);
}

void NetConnector::closeClient(int32_t connection)
{
    const auto found = m_clients.find(connection);
    if (found == m_clients.end())
        return;
    const int32_t port = found->second.port;
    NetTextSplitter splitter = std::move(found->second.splitter);
    m_clients.erase(found);
    systemLog("removing client from list - now " + std::to_string(m_clients.size()) + " clients" + "\n");
    splitter.finish(
        [this](const std::string& name, const NetArguments& arguments) {
            if (m_commandSink)
                m_commandSink->processMessage(name, arguments);
        },
        [this, port](const std::string& reason) { m_refusalLog.refuse(port, reason); });
}

bool NetConnector::parseData(std::string_view datagram, int32_t port)
{
    std::string error;
    if (datagram.size() > OSCDecoder::maxDatagram) {
        m_refusalLog.refuse(port, "a datagram larger than " + std::to_string(OSCDecoder::maxDatagram) + " bytes");
        return false;
    }
    if (OSCDecoder::isBundle(datagram)) {
        OSCDecoder::OMBundle bundle;
        if (!OSCDecoder::decodeOMBundle(datagram, bundle, &error)) {
            m_refusalLog.refuse(port, error);
            return false;
        }
        systemLog("name is /qvp/docid\ntitle is " + bundle.title + "\nname is /qvp/contents\nlength of score is "
            + std::to_string(bundle.text.size()) + "\n");
        if (!importOMScore(bundle, &error)) {
            m_refusalLog.refuse(port, error);
            return false;
        }
        return true;
    }
    OSCDecoder::Message message;
    if (!OSCDecoder::decodeMessage(datagram, message, &error)) {
        m_refusalLog.refuse(port, error);
        return false;
    }
    if (m_commandSink)
        m_commandSink->processMessage(message.address, message.arguments);
    return true;
}

int32_t NetConnector::countVoices(std::string_view text)
{
    constexpr std::string_view voiceTag = "<VOICE>";
    std::size_t pieces = 1;
    for (std::size_t at = text.find(voiceTag); at != std::string_view::npos; at = text.find(voiceTag, at + voiceTag.size()))
        ++pieces;
    systemLog("there are " + std::to_string(pieces) + " elements" + "\n");
    return pieces < 2 ? 1 : static_cast<int32_t>(std::min<std::size_t>(pieces - 1, INT32_MAX));
}

bool NetConnector::importOMScore(const OSCDecoder::OMBundle& bundle, std::string* error)
{
    const auto refuse = [error](std::string reason) {
        if (error)
            *error = std::move(reason);
        return false;
    };
    if (bundle.title.empty() || bundle.text.empty())
        return refuse("an OM score needs a title and a text");
    if (m_scoreHost == nullptr)
        return refuse("no scores can be opened for OM");
    std::string why;
    ScoreView* score = m_scoreHost->findScoreWithName(bundle.title, countVoices(bundle.text), &why);
    if (score == nullptr)
        return refuse("OM score \"" + bundle.title + "\": " + why);
    // The text is read whole before the score is emptied: one that does not
    // read leaves the score as it was.
    OMConverter reader;
    if (!reader.readText(bundle.text, *score, &why))
        return refuse("OM score \"" + bundle.title + "\" does not read: " + why);
    m_scoreHost->bringScoreToFront(*score);
    Editor::deleteAllImagesInScore(*score);
    score->clearEditListAndUpdate();
    const EditorPaste::Outcome outcome = reader.initFromString(bundle.text, *score);
    if (!outcome.pasted)
        systemLog("OM score \"" + bundle.title + "\" was not rebuilt: " + outcome.error + "\n");
    Formatter().formatAllOMPages(LayoutContext::of(*score));
    m_scoreHost->setOutputChannelInScore(*score, 1, "localhost", 3004);
    if (!m_scoreHost->saveScore(*score, &why))
        return refuse("OM score \"" + bundle.title + "\" was not saved: " + why);
    return outcome.pasted || refuse("OM score \"" + bundle.title + "\": " + outcome.error);
}

} // namespace tessarel
