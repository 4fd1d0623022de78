// Typed OSC messages from text, as the network output sends them under the
// typed protocol: 10,000 messages of the extended-note form (an address and
// sixteen ints and floats) parsed, built and sent to a socket of this process
// on the loopback interface, which drains them as they come. The goal is under
// 0.1 s for the 10,000.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "model/notes/ExtendedData.h"
#include "network/NetConnector.h"

namespace {

struct NetSendBenchPeer {
    int socket = -1;
    int port = 0;
    NetSendBenchPeer()
    {
        socket = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address);
        int size = 16 << 20;
        ::setsockopt(socket, SOL_SOCKET, SO_RCVBUF, &size, sizeof size);
        socklen_t length = sizeof address;
        ::getsockname(socket, reinterpret_cast<sockaddr*>(&address), &length);
        port = ntohs(address.sin_port);
    }
    ~NetSendBenchPeer() { ::close(socket); }
    std::size_t drain() const
    {
        char buffer[2048];
        std::size_t count = 0;
        while (::recv(socket, buffer, sizeof buffer, 0) > 0)
            ++count;
        return count;
    }
};

void NetSendTypedMessages(benchmark::State& state)
{
    const auto count = static_cast<int32_t>(state.range(0));
    NetSendBenchPeer peer;
    tessarel::NetConnector connector;
    connector.setMessageProtocolSource([] { return int32_t {tessarel::NetConnector::typedOscProtocol}; });
    tessarel::NetChannelSettings settings;
    settings.addresses[0] = "127.0.0.1";
    settings.ports[0] = peer.port;
    connector.makeConnections(settings);
    std::vector<std::string> texts;
    for (int32_t i = 0; i < count; ++i) {
        tessarel::ExtendedData data;
        data.setExtendedPitch(40 + i % 60);
        data.extendedNoteData().panLR = static_cast<float>(i % 100) / 100.0f;
        texts.push_back(data.oscMessage());
    }
    std::size_t received = 0;
    for (auto _ : state) {
        for (int32_t i = 0; i < count; ++i) {
            connector.setNetMessageOnChannelInScore(texts[static_cast<std::size_t>(i)], 1, nullptr);
            if (i % 256 == 255)
                received += peer.drain();
        }
        received += peer.drain();
    }
    state.counters["received"] = benchmark::Counter(static_cast<double>(received), benchmark::Counter::kAvgIterations);
}
BENCHMARK(NetSendTypedMessages)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
