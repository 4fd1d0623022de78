#pragma once
// A loopback port that nothing listens on now, for TCP and UDP alike (the
// program's listeners take the pair), for tests that talk to themselves.
// For test folders that link Qt Network.

#include <QHostAddress>
#include <QTcpServer>
#include <QUdpSocket>

#include <cstdint>

namespace tessarel::test {

inline int32_t freeLoopbackPort()
{
    for (int attempt = 0; attempt < 50; ++attempt) {
        QTcpServer probe;
        if (!probe.listen(QHostAddress::LocalHost, 0))
            continue;
        const quint16 port = probe.serverPort();
        probe.close();
        QUdpSocket udp;
        if (udp.bind(QHostAddress::LocalHost, port))
            return port;
    }
    return 0;
}

}  // namespace tessarel::test
