// What remote programs send, decoded but not run (the sink only counts):
// 100,000 OSC datagrams of the note, tempo and text kinds through the
// connector, and 100,000 text commands arriving over TCP in 1 KiB chunks
// through one connection's splitter. Both should take well under 0.2 s.
#include <benchmark/benchmark.h>

#include <bit>
#include <string>
#include <vector>

#include "network/NetConnector.h"
#include "network/NetTextSplitter.h"
#include "playback/NetCommandSink.h"

namespace {

using namespace tessarel;

// With three datagrams in turn, the first is sent 33,334 times and the others 33,333 times each;
// each of the four text lines occurs 25,000 times.
constexpr int netBenchCommands = 100000;

struct NetBenchCounter : NetCommandSink {
    long commands = 0;
    void processMessage(const std::string&, const NetArguments&) override { ++commands; }
};

// Appends an OSC string: the text, a terminating zero, then zeros up to a multiple of four, so the
// 8 characters of ",fifiiii" take 12 bytes. The padding looks at the whole packet, which works
// because every earlier field also ended on a multiple of four.
void netBenchString(std::string& out, std::string_view text)
{
    out.append(text);
    out.push_back('\0');
    while (out.size() % 4 != 0)
        out.push_back('\0');
}

// Most significant byte first, as OSC requires. Floats come through here as their bit pattern:
// 60.5f is 0x42720000 and goes out as 42 72 00 00.
void netBenchInt(std::string& out, int32_t value)
{
    const auto bits = static_cast<uint32_t>(value);
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<char>((bits >> shift) & 0xFF));
}

std::vector<std::string> netBenchDatagrams()
{
    std::vector<std::string> datagrams;
    for (int k = 0; k < 3; ++k) {
        std::string packet;
        if (k == 0) {
            netBenchString(packet, "/rnote");
            // The letters after the comma must match the values appended below in number and
            // order: here a float, an int, a float and four ints.
            netBenchString(packet, ",fifiiii");
            netBenchInt(packet, std::bit_cast<int32_t>(60.5f));
            netBenchInt(packet, 0);
            netBenchInt(packet, std::bit_cast<int32_t>(1.0f));
            for (int32_t value : {0, 4, 5, 17})
                netBenchInt(packet, value);
        } else if (k == 1) {
            netBenchString(packet, "/tempo");
            netBenchString(packet, ",f");
            netBenchInt(packet, std::bit_cast<int32_t>(72.0f));
        } else {
            netBenchString(packet, "/text");
            netBenchString(packet, ",fiss");
            netBenchInt(packet, std::bit_cast<int32_t>(3.5f));
            netBenchInt(packet, 2);
            netBenchString(packet, "hello");
            netBenchString(packet, "world");
        }
        datagrams.push_back(packet);
    }
    return datagrams;
}

void BM_NetOSCDatagrams(benchmark::State& state)
{
    const std::vector<std::string> datagrams = netBenchDatagrams();
    // Declared before the connector, which is given its address, so it is destroyed after it.
    NetBenchCounter sink;
    NetConnector connector;
    connector.setCommandSink(&sink);
    for (auto _ : state) {
        for (int k = 0; k < netBenchCommands; ++k)
            connector.parseData(datagrams[static_cast<std::size_t>(k % 3)], 3002);
    }
    benchmark::DoNotOptimize(sink.commands);
    state.SetItemsProcessed(state.iterations() * netBenchCommands);
}
BENCHMARK(BM_NetOSCDatagrams)->Unit(benchmark::kMillisecond);

void BM_NetTextCommands(benchmark::State& state)
{
    std::string text;
    const char* lines[] = {"rnote 60.5 0 1 0 4 5 17;\n", "tempo 72;\n", "text 3.5 2 hello world;\n", "stop;\n"};
    // Four lines take 65 bytes, so the text is 1,625,000 bytes, or 1,587 chunks with a last one of
    // 936.
    for (int k = 0; k < netBenchCommands; ++k)
        text += lines[k % 4];
    long commands = 0;
    const NetTextSplitter::Command command = [&commands](const std::string&, const NetArguments&) { ++commands; };
    const NetTextSplitter::Refusal refusal = [](const std::string&) { };
    for (auto _ : state) {
        // A new splitter each time starts with nothing left over. Chunks cut commands in two: the
        // first ends after "text 3.5 2 hel", and the splitter has to join the rest from the next.
        NetTextSplitter splitter;
        for (std::size_t at = 0; at < text.size(); at += 1024)
            splitter.decodeMaxFromNetwork(std::string_view(text).substr(at, 1024), command, refusal);
    }
    benchmark::DoNotOptimize(commands);
    state.SetItemsProcessed(state.iterations() * netBenchCommands);
}
BENCHMARK(BM_NetTextCommands)->Unit(benchmark::kMillisecond);

} // namespace
