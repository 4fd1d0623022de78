// Fuzz target: any bytes as what remote programs send. The same bytes are read
// by the byte scanner under a sequence of scans they choose, decoded as an OSC
// message and as an OM score bundle, dispatched as a datagram, and split as
// TCP text in chunks they cut. Nothing may read past the bytes, and what a
// connection keeps pending stays within its bound.

#include "network/NetConnector.h"
#include "network/NetTextSplitter.h"
#include "network/OSCDecoder.h"
#include "network/PSYDataScanner.h"
#include "platform/SystemLog.h"
#include "tests/fuzz/FuzzTarget.h"

#include <cstdlib>
#include <string>
#include <string_view>

namespace {

using namespace tessarel;

void scanAll(std::string_view bytes)
{
    PSYDataScanner scanner(bytes);
    std::string text;
    for (std::size_t step = 0; step < bytes.size() && !scanner.isAtEnd(); ++step) {
        const int32_t before = scanner.scanLocation();
        bool moved = false;
        switch (static_cast<unsigned char>(bytes[step]) % 12) {
        case 0: moved = scanner.scanInt8(nullptr); break;
        case 1: { uint16_t v; moved = scanner.scanBigEndianInt16(&v); break; }
        case 2: { uint32_t v; moved = scanner.scanLittleEndianInt32(&v); break; }
        case 3: { uint64_t v; moved = scanner.scanBigEndianInt64(&v); break; }
        case 4: { float v; moved = scanner.scanSwappedFloat(&v); break; }
        case 5: { double v; moved = scanner.scanDouble(&v); break; }
        case 6: moved = scanner.scanDataOfLength(&text, static_cast<int32_t>(bytes[step]) & 15); break;
        case 7: moved = scanner.scanUpToDataIntoData(bytes.substr(step, 2), &text); break;
        case 8: moved = scanner.scanStringUsingEncoding(&text, PSYDataScanner::StringEncoding::utf8); break;
        case 9: moved = scanner.scanStringOfLengthUsingEncoding(&text, static_cast<int32_t>(bytes[step]) & 7, PSYDataScanner::StringEncoding::ascii); break;
        case 10: OSCDecoder::alignParser(scanner); moved = true; break;
        default: scanner.setScanLocation(scanner.scanLocation() + 1); moved = true; break;
        }
        if (scanner.scanLocation() < 0 || scanner.scanLocation() > scanner.dataLength())
            std::abort();
        if (!moved && scanner.scanLocation() != before)
            std::abort();
    }
}

void splitAll(std::string_view bytes)
{
    NetTextSplitter splitter;
    std::size_t commands = 0;
    const auto command = [&commands](const std::string&, const NetArguments&) { ++commands; };
    const auto refusal = [](const std::string& reason) {
        if (reason.empty())
            std::abort();
    };
    std::size_t at = 0;
    std::size_t cut = 1;
    while (at < bytes.size()) {
        cut = (cut * 7 + static_cast<unsigned char>(bytes[at])) % 97 + 1;
        splitter.decodeMaxFromNetwork(bytes.substr(at, cut), command, refusal);
        if (splitter.pendingBytes() > NetTextSplitter::maxPending + cut)
            std::abort();
        at += cut;
    }
    splitter.finish(command, refusal);
    if (splitter.pendingBytes() != 0)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool quiet = [] {
        setSystemLogSink([](std::string_view) { });
        return true;
    }();
    (void)quiet;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    scanAll(bytes);

    OSCDecoder::Message message;
    std::string error;
    if (OSCDecoder::decodeMessage(bytes, message, &error)) {
        if (message.arguments.size() > static_cast<std::size_t>(OSCDecoder::maxArguments))
            std::abort();
    } else if (error.empty()) {
        std::abort();
    }
    OSCDecoder::OMBundle bundle;
    if (OSCDecoder::decodeOMBundle(bytes, bundle, &error) && (bundle.title.empty() || bundle.text.empty()))
        std::abort();

    // A connector without sink or score host: decoded, then dropped or refused.
    NetConnector connector;
    connector.parseData(bytes, 3002);

    splitAll(bytes);
    return 0;
}
