#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "network/NetPortPanel.h"

namespace tessarel {

class DLSController;
class NetConnector;
class Preferences;
class ScoreFollower;

// The network port panel without the toolkit: one switch per input port
// (3002 + index), the input protocol (0 TCP, else UDP) and the output message
// protocol (0 text, 1 OSC, 2 OSC with typed arguments), the follower's method,
// latency (field and slider), event jumps and errors and least tracking time,
// the activity monitor and the beat-data switch. The panel is loaded on first
// use with the protocols the preferences hold; its actions pass each value on
// to the network connection, the follower or the preferences, and the
// follower's own changes come back through the show operations. The settings
// are written to the preferences when the program quits.
class NetworkPortPanel final : public NetPortPanel {
public:
    static constexpr int32_t portCount = 8;
    static constexpr int32_t firstPort = 3002;

    struct Services {
        NetConnector* connector = nullptr;
        Preferences* preferences = nullptr;
        ScoreFollower* follower = nullptr;
        // The audio graph's reverb, asked at quit; none (no sound, or none started
        // yet) leaves the preferences' reverb as it is.
        std::function<DLSController*()> sound;
        // The network input's listeners, opened or closed by port index.
        std::function<void(int32_t, bool)> setupListenerOnOff;
        std::function<void(int32_t, bool)> setupUDPListenerOnOff;
        // The bit mask of the open input ports.
        std::function<int32_t()> getSocketsOpen;
        std::function<void()> allNotesOff;
    };

    explicit NetworkPortPanel(Services services);

    // ---- Loading and showing ----
    // On first use: the protocol controls take the preferences' values.
    void load();
    bool isLoaded() const { return m_loaded; }
    bool isVisible() const { return m_visible; }
    bool isFloating() const { return m_floating; }
    // Hides a visible panel, else shows it.
    void showNetworkPortPanel();
    // The accessors that make the panel floating as they load it.
    void loadFloating();

    // ---- The controls ----
    bool networkPanelPortsOutlet(int32_t port) const;
    bool networkFlashOutlet(int32_t port) const;
    void setPortFlashing(int32_t port, bool on);
    int32_t messageProtocol() const { return m_messageProtocol; }
    int32_t networkInputProtocolOutlet() const { return m_inputProtocol; }
    int32_t latencyOutlet() const { return m_latencyField; }
    int32_t latencySlider() const { return m_latencySlider; }
    int32_t eventJumpsOutlet() const { return m_eventJumps; }
    int32_t eventErrorsOutlet() const { return m_eventErrors; }
    float minTrackingTimeOutlet() const { return m_minTrackingTime; }
    int32_t followMethodOutlet() const { return m_followMethod; }
    bool monitorOutlet() const { return m_monitor; }
    bool sendBeatDataOutlet() const { return m_sendBeatData; }
    bool shouldSendBeatData() const { return m_sendBeatData; }
    // The address the input listeners bind to, and whether other computers
    // can reach them there (the panel warns then).
    const std::string& listenAddress() const { return m_listenAddress; }
    bool listenWarning() const;
    static constexpr bool CPUOptimized() { return true; }

    // ---- Actions (each with its sender's value; a control acts on a loaded panel) ----
    void networkPortOnOff(int32_t port, bool on);
    void showNetworkActivity(bool on);
    // From the slider the field follows, from the field the slider.
    void setLatency(int32_t value, bool fromSlider);
    void setEventJumps(int32_t jumps);
    void setEventErrors(int32_t errors);
    void setInputProtocol(int32_t tag);
    void setFollowMethod(int32_t tag);
    void setMinTrackingTime(float seconds);
    void setSendBeatData(bool on);
    void setNetworkOutput(int32_t tag);
    // The listeners move to the address, which is kept in the preferences at
    // once; false (nothing changed) for one that is not IPv4.
    bool setListenAddress(const std::string& address);
    void allNotesOff();

    // ---- What the follower shows here ----
    void showTrackingMode(int32_t method);
    void showLatency(int32_t latency);
    void showEventJumps(int32_t jumps);
    void showEventErrors(int32_t errors);
    void showMinTrackingTime(float seconds);

    // Quitting: the reverb, follow method, monitor, open ports and both
    // protocols into the preferences, under their keys.
    void storeNetworkSettings();

    // ---- What the listeners show here ----
    void setPortCell(int32_t index, bool on) override;
    void flashPortCell(int32_t index) override;
    void showFollowMethod(int32_t method) override { showTrackingMode(method); }
    void showInputProtocol(int32_t protocol) override;
    void showMonitor(bool on) override;

    // Told after every change of a shown value, whoever made it: a window
    // over the panel shows the values again.
    void setChangeHandler(std::function<void()> changed) { m_changed = std::move(changed); }

private:
    void changed() const
    {
        if (m_changed)
            m_changed();
    }

    Services m_services;
    bool m_loaded = false;
    bool m_visible = false;
    bool m_floating = false;
    std::array<bool, portCount> m_ports {};
    std::array<bool, portCount> m_flashing {};
    int32_t m_messageProtocol = 0;
    int32_t m_inputProtocol = 0;
    int32_t m_latencyField = 0;
    int32_t m_latencySlider = 0;
    int32_t m_eventJumps = 2;
    int32_t m_eventErrors = 2;
    float m_minTrackingTime = 0.1f;
    int32_t m_followMethod = 2;
    bool m_monitor = false;
    bool m_sendBeatData = false;
    std::string m_listenAddress {"127.0.0.1"};
    std::function<void()> m_changed;
};

} // namespace tessarel
