// net-send SCORE [--to HOST:PORT] --protocol 0|1|2 TEXT... [--om] [--bpf]:
// sends each text on the score's network channel 1 in the given message
// protocol (0 text lines over UDP, 1 OSC with the text as address, 2 typed
// OSC), with --om the score's OM bundle, with --bpf the transfer to Max of
// every break-point function the program does not play itself (paced half a
// millisecond a message, as the program sends it), and exits. --to replaces channel 1's address and
// port. Exit status 0 when everything left, 1 when something was not sent or
// the score could not be read (the reason on standard error), 2 for a usage
// error.

#include "document/score/ScoreView.h"
#include "editing/commands/Editor.h"
#include "interchange/Converter.h"
#include "interchange/ScoreImport.h"
#include "network/NetConnector.h"
#include "platform/ManualTimers.h"
#include "playback/NetSendQueue.h"

#include <charconv>
#include <chrono>
#include <iostream>
#include <thread>
#include <string>
#include <string_view>
#include <vector>

namespace {

int netSendUsage(std::string_view problem)
{
    if (!problem.empty())
        std::cerr << "net-send: " << problem << "\n";
    std::cerr << "usage: net-send SCORE [--to HOST:PORT] --protocol 0|1|2 TEXT... [--om] [--bpf]\n";
    return 2;
}

bool netSendNumber(std::string_view text, int32_t& value)
{
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size();
}

}  // namespace

int main(int argc, char** argv)
{
    using namespace tessarel;
    std::string path;
    std::string host;
    int32_t port = -1;
    int32_t protocol = -1;
    bool om = false;
    bool bpf = false;
    std::vector<std::string> texts;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument == "--to") {
            if (++i >= argc)
                return netSendUsage("--to needs HOST:PORT");
            const std::string_view target = argv[i];
            const std::size_t colon = target.rfind(':');
            if (colon == std::string_view::npos || colon == 0 || !netSendNumber(target.substr(colon + 1), port) ||
                port < 1 || port > 65535)
                return netSendUsage("--to needs HOST:PORT with a port of 1-65535");
            host = std::string(target.substr(0, colon));
        } else if (argument == "--protocol") {
            if (++i >= argc || !netSendNumber(argv[i], protocol) || protocol < 0 || protocol > 2)
                return netSendUsage("--protocol takes 0, 1 or 2");
        } else if (argument == "--om") {
            om = true;
        } else if (argument == "--bpf") {
            bpf = true;
        } else if (path.empty()) {
            path = argument;
        } else {
            texts.emplace_back(argument);
        }
    }
    if (path.empty() || protocol < 0)
        return netSendUsage("");
    if (texts.empty() && !om && !bpf)
        return netSendUsage("nothing to send: give texts, --om or --bpf");

    std::string error;
    std::unique_ptr<ScoreView> score = ScoreImport::open(path, &error);
    if (!score) {
        std::cerr << "net-send: " << error << "\n";
        return 1;
    }
    if (!host.empty()) {
        score->fields().ipAddress[0] = host;
        score->fields().ipPort[0] = port;
    }
    if (score->fields().ipAddress[0] == "0.0.0.0") {
        std::cerr << "net-send: the score's channel 1 is off (0.0.0.0); give --to HOST:PORT\n";
        return 1;
    }

    NetConnector connector;
    connector.setMessageProtocolSource([protocol] { return protocol; });
    bool allSent = true;
    if (!texts.empty()) {
        connector.makeConnections(*score);
        for (const std::string& text : texts) {
            if (!connector.setNetMessageOnChannelInScore(text, 1, score.get())) {
                std::cerr << "net-send: not sent: " << text.substr(0, 80) << "\n";
                allSent = false;
            }
        }
        connector.closeAllSockets();
    }
    if (om) {
        if (protocol == NetConnector::textProtocol) {
            std::cerr << "net-send: the OM bundle goes only by OSC (--protocol 1 or 2)\n";
            allSent = false;
        } else {
            std::string omText;
            Converter::convertToOMWithScore(omText, *score);
            if (!connector.sendOMScore(score->scoreTitle(), omText, *score)) {
                std::cerr << "net-send: the OM bundle was not sent\n";
                allSent = false;
            }
        }
    }
    if (bpf) {
        // The queue runs on a clock of its own, moved on in real time, so the
        // receiver gets the pauses the program leaves between messages.
        ManualTimers clock;
        NetSendQueue queue(clock, connector);
        Editor editor;
        Converter converter(editor);
        converter.convertAndSendBPFs(*score, queue);
        const std::size_t steps = queue.pendingCount();
        std::size_t ticks = 0;
        while (!queue.idle() && ticks < 4 * steps + 16) {
            std::this_thread::sleep_for(std::chrono::microseconds(500));
            clock.advance(Converter::bpfMessagePause);
            ++ticks;
        }
        if (!queue.idle()) {
            std::cerr << "net-send: the transfer did not finish\n";
            allSent = false;
        }
        connector.closeAllSockets();
    }
    return allSent ? 0 : 1;
}
