/*
 * Opens TCP and UDP listeners on one IPv4 address and turns Qt's socket signals into calls on the
 * events object. An accepted connection gets a number, and its signal handlers carry that number
 * instead of the socket, so the connection can be looked up afresh after a callback that may have
 * removed it. UDP sockets are read on their ready signal and also from a timer, both through the
 * same bounded reader. A new listen address applies only to listeners opened after it is set.
 */
#include "platform/qt/QtNetListeners.h"

#include <QHostAddress>
#include <QNetworkDatagram>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUdpSocket>

#include <utility>
#include <vector>

namespace tessarel {

namespace {

constexpr int udpReceiveBuffer = 1 << 20;

void setError(std::string* error, const QString& text)
{
    if (error)
        *error = text.toStdString();
}

} // namespace

QtNetListeners::QtNetListeners(QObject* parent)
    : QObject(parent)
    , m_watch(new QTimer(this))
{
    // Not started here: the timer runs only while a UDP socket is open.
    m_watch->setInterval(watchMilliseconds);
    connect(m_watch, &QTimer::timeout, this, [this] { watchDatagrams(); });
}

bool QtNetListeners::setListenAddress(std::string_view address)
{
    // Dotted IPv4 exactly as written: no names, nothing around it.
    const QString text = QString::fromUtf8(address.data(), static_cast<qsizetype>(address.size()));
    QHostAddress parsed;
    if (!parsed.setAddress(text) || parsed.protocol() != QAbstractSocket::IPv4Protocol || parsed.toString() != text)
        return false;
    m_address = parsed;
    return true;
}

std::string QtNetListeners::listenAddress() const
{
    return m_address.toString().toStdString();
}

std::string QtNetListeners::boundAddress(int32_t port) const
{
    if (const auto udp = m_udpSockets.find(port); udp != m_udpSockets.end())
        return udp->second.socket->localAddress().toString().toStdString();
    if (const auto tcp = m_servers.find(port); tcp != m_servers.end())
        return tcp->second->serverAddress().toString().toStdString();
    return {};
}

QtNetListeners::~QtNetListeners()
{
    m_events = nullptr;
    for (auto& [id, connection] : m_connections) {
        // Cut off first, because abort can emit disconnected, and connectionGone would then erase
        // from the map this loop is walking.
        connection.socket->disconnect(this);
        connection.socket->abort();
        // An accepted socket is a child of its server, so the sockets go before the servers are
        // deleted below.
        delete connection.socket;
    }
    for (auto& [port, server] : m_servers)
        delete server;
    for (auto& [port, slot] : m_udpSockets)
        delete slot.socket;
}

bool QtNetListeners::openTcpListener(int32_t port, std::string* error)
{
    // Port 0 would let the system pick a port, and 65536 would turn into 0 in the quint16 cast
    // below, so both are refused.
    if (port <= 0 || port > 65535) {
        setError(error, QStringLiteral("no such port"));
        return false;
    }
    // A port already open counts as success and keeps its present binding, even if the listen
    // address has changed since.
    if (m_servers.count(port) != 0)
        return true;
    auto* server = new QTcpServer(this);
    if (!server->listen(m_address, static_cast<quint16>(port))) {
        setError(error, server->errorString());
        delete server;
        return false;
    }
    connect(server, &QTcpServer::newConnection, this, [this, server, port] { accept(*server, port); });
    m_servers[port] = server;
    return true;
}

void QtNetListeners::closeTcpListener(int32_t port)
{
    if (const auto found = m_servers.find(port); found != m_servers.end()) {
        found->second->close();
        // Deletion is deferred because an event handler may close the listener while accept is
        // still looping over this server.
        found->second->deleteLater();
        m_servers.erase(found);
    }
}

void QtNetListeners::accept(QTcpServer& server, int32_t port)
{
    // One signal may stand for several waiting connections, so the queue is emptied here.
    while (QTcpSocket* socket = server.nextPendingConnection()) {
        const int32_t id = m_nextConnection++;
        // Qt keeps no more than this of a peer's bytes unread; the rest waits
        // in the system until this side reads.
        socket->setReadBufferSize(static_cast<qint64>(maxReadBytes));
        // Entered before the handler is told, so that it can already close the connection by its
        // number. If it does, the lookup after the call finds nothing and the socket is left
        // alone.
        m_connections[id] = {socket, port};
        connect(socket, &QTcpSocket::readyRead, this, [this, id] { readConnection(id); });
        connect(socket, &QTcpSocket::disconnected, this, [this, id] { connectionGone(id); });
        if (m_events)
            m_events->connectionAccepted(id, port);
        // Bytes may have come with the connection.
        if (m_connections.count(id) != 0 && socket->bytesAvailable() > 0)
            readConnection(id);
    }
}

void QtNetListeners::readConnection(int32_t connection)
{
    // Everything available is read; a command may close this connection meanwhile.
    for (;;) {
        // Looked up again on each round, since the handler called below may have erased the entry.
        const auto found = m_connections.find(connection);
        if (found == m_connections.end())
            return;
        QTcpSocket* socket = found->second.socket;
        if (socket->bytesAvailable() <= 0)
            return;
        const QByteArray bytes = socket->read(static_cast<qint64>(maxReadBytes));
        if (bytes.isEmpty())
            return;
        // The view points into the local byte array, so it holds during the call even if the
        // handler closes the connection, but not after the handler returns.
        if (m_events)
            m_events->connectionDataAvailable(connection, found->second.port,
                std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    }
}

void QtNetListeners::connectionGone(int32_t connection)
{
    // What came just before the close is still read.
    readConnection(connection);
    // The lookup comes after the last read, whose handler may have closed the connection itself;
    // then no connectionClosed follows.
    const auto found = m_connections.find(connection);
    if (found == m_connections.end())
        return;
    found->second.socket->disconnect(this);
    found->second.socket->deleteLater();
    // Erased before the report, so a handler that tries to close the same number finds nothing to
    // do.
    m_connections.erase(found);
    if (m_events)
        m_events->connectionClosed(connection);
}

void QtNetListeners::closeConnection(int32_t connection)
{
    const auto found = m_connections.find(connection);
    if (found == m_connections.end())
        return;
    QTcpSocket* socket = found->second.socket;
    m_connections.erase(found);
    // Disconnecting before abort keeps connectionGone from running, so a close asked for by this
    // side is not reported through connectionClosed. Abort drops the connection at once, along
    // with bytes not yet written.
    socket->disconnect(this);
    socket->abort();
    socket->deleteLater();
}

bool QtNetListeners::openUdpListener(int32_t port, std::string* error)
{
    if (port <= 0 || port > 65535) {
        setError(error, QStringLiteral("no such port"));
        return false;
    }
    if (m_udpSockets.count(port) != 0)
        return true;
    auto* socket = new QUdpSocket(this);
    if (!socket->bind(m_address, static_cast<quint16>(port))) {
        setError(error, socket->errorString());
        delete socket;
        return false;
    }
    // A burst from a peer (a follower's reports, a controller's sweep) waits
    // here for the turns that read it instead of being dropped by the system.
    socket->setSocketOption(QAbstractSocket::ReceiveBufferSizeSocketOption, udpReceiveBuffer);
    connect(socket, &QUdpSocket::readyRead, this, [this, port] { readDatagrams(port); });
    // The flag starts false, so the first look of the watch already reads a socket that has
    // datagrams waiting and was not read before.
    m_udpSockets[port] = {socket, false};
    if (!m_watch->isActive())
        m_watch->start();
    return true;
}

void QtNetListeners::closeUdpListener(int32_t port)
{
    if (const auto found = m_udpSockets.find(port); found != m_udpSockets.end()) {
        found->second.socket->disconnect(this);
        found->second.socket->close();
        // readDatagrams may be further up the call stack with this pointer in hand, so the socket
        // must outlive the current call.
        found->second.socket->deleteLater();
        m_udpSockets.erase(found);
    }
    if (m_udpSockets.empty())
        m_watch->stop();
}

void QtNetListeners::readDatagrams(int32_t port)
{
    auto found = m_udpSockets.find(port);
    if (found == m_udpSockets.end())
        return;
    QUdpSocket* socket = found->second.socket;
    // What is left after this turn's share stays queued: the socket's read
    // notification, switched on again by every read, brings the next turn.
    for (int count = 0; count < maxDatagramsPerTurn; ++count) {
        if (!socket->hasPendingDatagrams())
            return;
        // Set for refused datagrams too, since taking one off the queue is also a read.
        found->second.readSinceWatch = true;
        const qint64 size = socket->pendingDatagramSize();
        if (size < 0 || static_cast<std::size_t>(size) > maxDatagramBytes) {
            // Read and let go: a larger datagram is never decoded in part.
            socket->readDatagram(nullptr, 0);
            if (m_events)
                m_events->listenerRefused(port, "a datagram larger than " + std::to_string(maxDatagramBytes) + " bytes");
        } else {
            const QNetworkDatagram datagram = socket->receiveDatagram(static_cast<qint64>(maxDatagramBytes));
            const QByteArray data = datagram.data();
            if (m_events)
                m_events->datagramReceived(port, std::string_view(data.constData(), static_cast<std::size_t>(data.size())));
        }
        // Handling a datagram may close this socket.
        found = m_udpSockets.find(port);
        // Comparing the pointer catches a handler that closed the port and opened it again: the
        // slot then holds another socket, and this loop must not go on with the old one. The old
        // socket still awaits its deferred deletion, so the new one cannot have the same address.
        if (found == m_udpSockets.end() || found->second.socket != socket)
            return;
    }
}

void QtNetListeners::watchDatagrams()
{
    // Ports are gathered first because readDatagrams calls handlers that may open or close
    // sockets, which would upset a walk over the map.
    std::vector<int32_t> waiting;
    for (auto& [port, slot] : m_udpSockets) {
        // The exchange clears the flag on every look. A socket read at 100 ms is passed over at
        // the 200 ms look, and if nothing reads it after that, the look at 400 ms reads what is
        // waiting.
        if (!std::exchange(slot.readSinceWatch, false) && slot.socket->hasPendingDatagrams())
            waiting.push_back(port);
    }
    // A port closed by an earlier handler in this loop is no longer in the map, and readDatagrams
    // returns at once.
    for (const int32_t port : waiting)
        readDatagrams(port);
}

} // namespace tessarel
