#pragma once

#include <cstdint>

namespace tessarel {

// The network panel as the listeners show their state in it: the port cells,
// the activity indicators, the follow method, the input protocol and the
// activity-monitor box. The panel's owner implements it.
class NetPortPanel {
public:
    virtual ~NetPortPanel() = default;
    // Port cell i (port base + i) ticked or not.
    virtual void setPortCell(int32_t index, bool on) = 0;
    // A message arrived on port base + index.
    virtual void flashPortCell(int32_t index) = 0;
    virtual void showFollowMethod(int32_t method) = 0;
    virtual void showInputProtocol(int32_t protocol) = 0;
    virtual void showMonitor(bool on) = 0;
};

} // namespace tessarel
