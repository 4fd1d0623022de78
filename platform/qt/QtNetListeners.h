#pragma once

#include "platform/NetListeners.h"

#include <map>

#include <QHostAddress>
#include <QObject>

class QTcpServer;
class QTimer;
class QTcpSocket;
class QUdpSocket;

namespace tessarel {

// The listening sockets on Qt Network, delivering on the thread's event loop.
// Connections read everything available in bounded pieces; UDP sockets read at
// most maxDatagramsPerTurn datagrams a turn and leave the rest for the next,
// so a flood cannot starve the loop. A watch looks at every UDP socket a few
// times a second and reads what waits on one that was not read since it last
// looked, so that a socket whose read notification the toolkit has switched
// off (a ready signal that came with nothing to read leaves it so until the
// next read) is never left unread.
class QtNetListeners final : public QObject, public NetListeners {
public:
    explicit QtNetListeners(QObject* parent = nullptr);
    ~QtNetListeners() override;

    void setEvents(NetListenerEvents* events) override { m_events = events; }
    bool setListenAddress(std::string_view address) override;
    std::string listenAddress() const override;
    // The address the listener of the port is bound to (its UDP socket if
    // open, else its TCP listener); empty when neither is open.
    std::string boundAddress(int32_t port) const;
    // How often the watch looks at the UDP sockets.
    static constexpr int watchMilliseconds = 200;
    bool openTcpListener(int32_t port, std::string* error) override;
    void closeTcpListener(int32_t port) override;
    bool openUdpListener(int32_t port, std::string* error) override;
    void closeUdpListener(int32_t port) override;
    void closeConnection(int32_t connection) override;

private:
    void accept(QTcpServer& server, int32_t port);
    void readConnection(int32_t connection);
    void connectionGone(int32_t connection);
    void readDatagrams(int32_t port);
    void watchDatagrams();

    struct Connection {
        QTcpSocket* socket = nullptr;
        int32_t port = 0;
    };
    struct UdpSlot {
        QUdpSocket* socket = nullptr;
        // Read since the watch last looked: the socket is not stalled.
        bool readSinceWatch = false;
    };

    NetListenerEvents* m_events = nullptr;
    QHostAddress m_address {QHostAddress::LocalHost};
    QTimer* m_watch = nullptr;
    std::map<int32_t, QTcpServer*> m_servers;
    std::map<int32_t, UdpSlot> m_udpSockets;
    std::map<int32_t, Connection> m_connections;
    int32_t m_nextConnection = 1;
};

} // namespace tessarel
