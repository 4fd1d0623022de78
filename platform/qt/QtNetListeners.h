#pragma once

#include "platform/NetListeners.h"

#include <map>

#include <QObject>

class QTcpServer;
class QTcpSocket;
class QUdpSocket;

namespace tessarel {

// The listening sockets on Qt Network, delivering on the thread's event loop.
// Connections read everything available in bounded pieces; UDP sockets read at
// most maxDatagramsPerTurn datagrams a turn and leave the rest for the next,
// so a flood cannot starve the loop.
class QtNetListeners final : public QObject, public NetListeners {
public:
    explicit QtNetListeners(QObject* parent = nullptr);
    ~QtNetListeners() override;

    void setEvents(NetListenerEvents* events) override { m_events = events; }
    void setLoopbackOnly(bool loopbackOnly) override { m_loopbackOnly = loopbackOnly; }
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

    struct Connection {
        QTcpSocket* socket = nullptr;
        int32_t port = 0;
    };
    struct UdpSlot {
        QUdpSocket* socket = nullptr;
        bool turnScheduled = false;
    };

    NetListenerEvents* m_events = nullptr;
    bool m_loopbackOnly = false;
    std::map<int32_t, QTcpServer*> m_servers;
    std::map<int32_t, UdpSlot> m_udpSockets;
    std::map<int32_t, Connection> m_connections;
    int32_t m_nextConnection = 1;
};

} // namespace tessarel
