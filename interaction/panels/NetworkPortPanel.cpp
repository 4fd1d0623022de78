/*
 * Holds the values a network panel shows and passes the user's changes to the connector, the
 * follower, the listeners or the preferences. Live values are copied in at construction, while the
 * saved protocols and beat-data switch wait for the first load. Setters called by a control load
 * first and then forward the value; the show operations only copy a value in and report the
 * change, so nothing is sent back to where it came from. The services are optional, and
 * storeNetworkSettings gathers what has to outlast the session.
 */
#include "interaction/panels/NetworkPortPanel.h"

#include "devices/DLSController.h"
#include "network/NetConnector.h"
#include "playback/ScoreFollower.h"
#include "settings/Preferences.h"

namespace tessarel {

NetworkPortPanel::NetworkPortPanel(Services services)
    : m_services(std::move(services))
{
    // The parameter has been moved from, so its values are read through m_services.
    if (m_services.connector != nullptr) {
        m_followMethod = m_services.connector->method();
        m_latencyField = m_latencySlider = m_services.connector->latency();
        m_eventJumps = m_services.connector->eventJumps();
        m_eventErrors = m_services.connector->eventErrors();
        m_monitor = m_services.connector->monitorOn();
        m_listenAddress = m_services.connector->listenAddress();
    }
    if (m_services.follower != nullptr)
        m_minTrackingTime = m_services.follower->minTrackingTime();
}

// Takes effect once. The setters rely on this: each calls it before storing its value, since a
// first load coming later would overwrite a new protocol, beat-data switch or listen address with
// the saved one.
void NetworkPortPanel::load()
{
    if (m_loaded)
        return;
    m_loaded = true;
    if (m_services.preferences != nullptr) {
        m_messageProtocol = m_services.preferences->networkOutputProtocol();
        m_inputProtocol = m_services.preferences->networkInputProtocol();
        m_sendBeatData = m_services.preferences->sendBeatData();
    }
    // The connector's address is the one in use and wins over the saved one. With neither, the
    // member's initial address stays.
    if (m_services.connector != nullptr)
        m_listenAddress = m_services.connector->listenAddress();
    else if (m_services.preferences != nullptr && !m_services.preferences->netListenAddress().empty())
        m_listenAddress = m_services.preferences->netListenAddress();
}

bool NetworkPortPanel::listenWarning() const
{
    return !NetConnector::isLoopbackAddress(m_listenAddress);
}

// Marks the panel floating on each call, even when the values were loaded long ago.
void NetworkPortPanel::loadFloating()
{
    load();
    m_floating = true;
}

// Loads even when the call hides the panel, so a first call shows the saved values.
void NetworkPortPanel::showNetworkPortPanel()
{
    load();
    m_visible = !m_visible;
}

bool NetworkPortPanel::networkPanelPortsOutlet(int32_t port) const
{
    return port >= 0 && port < portCount && m_ports[static_cast<std::size_t>(port)];
}

bool NetworkPortPanel::networkFlashOutlet(int32_t port) const
{
    return port >= 0 && port < portCount && m_flashing[static_cast<std::size_t>(port)];
}

void NetworkPortPanel::setPortFlashing(int32_t port, bool on)
{
    if (port >= 0 && port < portCount)
        m_flashing[static_cast<std::size_t>(port)] = on;
}

// ---- Actions --------------------------------------------------------------------------------

void NetworkPortPanel::networkPortOnOff(int32_t port, bool on)
{
    // Comes before the range check, so a port outside the table still leaves the panel loaded and
    // floating.
    loadFloating();
    if (port < 0 || port >= portCount)
        return;
    m_ports[static_cast<std::size_t>(port)] = on;
    // The protocol selected at this moment picks the listener: 0 takes setupListenerOnOff, any
    // other value setupUDPListenerOnOff. Calling an empty std::function would throw, hence the
    // test that follows.
    const auto& open = m_inputProtocol == 0 ? m_services.setupListenerOnOff : m_services.setupUDPListenerOnOff;
    if (open)
        open(port, on);
}

void NetworkPortPanel::showNetworkActivity(bool on)
{
    load();
    m_monitor = on;
    if (m_services.connector != nullptr)
        m_services.connector->setMonitorOn(on);
}

// Field and slider end up equal whichever one was moved; the connector gets the value once.
void NetworkPortPanel::setLatency(int32_t value, bool fromSlider)
{
    load();
    if (fromSlider)
        m_latencySlider = m_latencyField = value;
    else
        m_latencyField = m_latencySlider = value;
    if (m_services.connector != nullptr)
        m_services.connector->setLatency(value);
}

void NetworkPortPanel::setEventJumps(int32_t jumps)
{
    load();
    m_eventJumps = jumps;
    if (m_services.connector != nullptr)
        m_services.connector->setEventJumps(jumps);
}

void NetworkPortPanel::setEventErrors(int32_t errors)
{
    load();
    m_eventErrors = errors;
    if (m_services.connector != nullptr)
        m_services.connector->setEventErrors(errors);
}

// Goes to the connector only; the preferences receive it in storeNetworkSettings. The output
// protocol, by contrast, is saved as soon as it is set.
void NetworkPortPanel::setInputProtocol(int32_t tag)
{
    load();
    m_inputProtocol = tag;
    if (m_services.connector != nullptr)
        m_services.connector->setInputProtocol(tag);
}

void NetworkPortPanel::setFollowMethod(int32_t tag)
{
    load();
    m_followMethod = tag;
    if (m_services.connector != nullptr)
        m_services.connector->setMethod(tag);
}

// Goes to the follower rather than the connector, and this class does not save it.
void NetworkPortPanel::setMinTrackingTime(float seconds)
{
    load();
    m_minTrackingTime = seconds;
    if (m_services.follower != nullptr)
        m_services.follower->modMinTrackingTime(seconds);
}

void NetworkPortPanel::setSendBeatData(bool on)
{
    load();
    m_sendBeatData = on;
    if (m_services.preferences != nullptr)
        m_services.preferences->setSendBeatData(on);
}

void NetworkPortPanel::setNetworkOutput(int32_t tag)
{
    load();
    m_messageProtocol = tag;
    if (m_services.preferences != nullptr)
        m_services.preferences->setNetworkOutputProtocol(tag);
}

bool NetworkPortPanel::setListenAddress(const std::string& address)
{
    load();
    // The connector is asked first, so a refused address changes neither the panel nor the
    // preferences. Without a connector the address is accepted unchecked.
    if (m_services.connector != nullptr && !m_services.connector->setListenAddress(address))
        return false;
    m_listenAddress = address;
    if (m_services.preferences != nullptr)
        m_services.preferences->setNetListenAddress(address);
    changed();
    return true;
}

void NetworkPortPanel::allNotesOff()
{
    if (m_services.allNotesOff)
        m_services.allNotesOff();
}

// ---- Shown values ---------------------------------------------------------------------------

void NetworkPortPanel::showTrackingMode(int32_t method)
{
    m_followMethod = method;
    changed();
}

// Sets both controls directly instead of calling setLatency, which would pass the value back to
// the connector.
void NetworkPortPanel::showLatency(int32_t latency)
{
    m_latencyField = m_latencySlider = latency;
    changed();
}

void NetworkPortPanel::showEventJumps(int32_t jumps)
{
    m_eventJumps = jumps;
    changed();
}

void NetworkPortPanel::showEventErrors(int32_t errors)
{
    m_eventErrors = errors;
    changed();
}

void NetworkPortPanel::showMinTrackingTime(float seconds)
{
    m_minTrackingTime = seconds;
    changed();
}

// Records the state of a port without opening or closing a listener; networkPortOnOff is the call
// that does.
void NetworkPortPanel::setPortCell(int32_t index, bool on)
{
    if (index < 0 || index >= portCount)
        return;
    m_ports[static_cast<std::size_t>(index)] = on;
    changed();
}

// Only switches the flash on; setPortFlashing with false ends it.
void NetworkPortPanel::flashPortCell(int32_t index)
{
    setPortFlashing(index, true);
    changed();
}

void NetworkPortPanel::showInputProtocol(int32_t protocol)
{
    m_inputProtocol = protocol;
    changed();
}

void NetworkPortPanel::showMonitor(bool on)
{
    m_monitor = on;
    changed();
}

// ---- Quitting -------------------------------------------------------------------------------

void NetworkPortPanel::storeNetworkSettings()
{
    // Without this load, a panel that was not used would write its initial protocols over the
    // saved ones.
    loadFloating();
    Preferences* preferences = m_services.preferences;
    if (preferences == nullptr)
        return;
    // Without the sound nothing changed the reverb the preferences hold.
    const DLSController* sound = m_services.sound ? m_services.sound() : nullptr;
    // The sound reports the simple reverb while the preferences hold the external one, its
    // opposite. In the fallback the value is negated here and again when stored, so the saved
    // setting comes back unchanged.
    const bool simpleReverb = sound != nullptr ? sound->getReverbMode() : !preferences->externalReverb();
    const int32_t reverbType = sound != nullptr ? sound->getSelectedReverbType() : preferences->getReverbType();
    const int32_t reverbMix = sound != nullptr ? sound->getSelectedReverbMix() : preferences->getReverbMix();
    // With no function to ask, 0 is stored, meaning no open ports.
    const int32_t sockets = m_services.getSocketsOpen ? m_services.getSocketsOpen() : 0;
    // The connector's own monitor state and method are preferred; the panel's copies serve only
    // when there is no connector.
    const bool monitor = m_services.connector != nullptr ? m_services.connector->monitorOn() : m_monitor;
    const int32_t method = m_services.connector != nullptr ? m_services.connector->method() : m_followMethod;
    preferences->setReverbType(reverbType);
    preferences->setReverbMix(reverbMix);
    preferences->setExternalReverb(!simpleReverb);
    preferences->setFollowMethod(method);
    preferences->setActivityMonitor(monitor);
    preferences->setNetSocketsOpen(sockets);
    preferences->setNetworkInputProtocol(m_inputProtocol);
    preferences->setNetworkOutputProtocol(m_messageProtocol);
}

} // namespace tessarel
