// Fuzz target: any bytes split into typed OSC messages as the network output's
// typed protocol sends texts (network-message marks of scores, remote
// commands). Every message keeps one type letter per word, at most 255, and
// every int word is a number that fits 32 bits.

#include "network/NetConnector.h"
#include "tests/fuzz/FuzzTarget.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace tessarel;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    for (const NetConnector::TypedMessage& message : NetConnector::parseTypedMessages(text)) {
        if (message.words.size() != message.types.size() || message.types.size() > NetConnector::maxTypedArguments)
            std::abort();
        for (std::size_t i = 0; i < message.types.size(); ++i) {
            const char type = message.types[i];
            if (type != 'i' && type != 'f' && type != 's')
                std::abort();
            if (type == 'i') {
                errno = 0;
                char* end = nullptr;
                const long long value = std::strtoll(message.words[i].c_str(), &end, 10);
                if (errno != 0 || *end != '\0' || value < INT32_MIN || value > INT32_MAX)
                    std::abort();
            }
        }
    }
    return 0;
}
