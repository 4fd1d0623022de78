// Fuzz target: our RTF and RTFD readers, and the writers on what they read. Any
// input must end in a document or a refusal with a reason; a document read must
// write out and read back.

#include "platform/text/RtfCodec.h"
#include "tests/fuzz/FuzzTarget.h"

#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace tessarel;
    const std::span<const std::uint8_t> input(data, size);
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string error;
    if (auto read = RtfCodec::readRtf(text, &error)) {
        const auto again = RtfCodec::readRtf(RtfCodec::writeRtf(*read));
        if (!again)
            std::abort();
    } else if (error.empty()) {
        std::abort();
    }
    error.clear();
    if (auto read = RtfCodec::readRtfd(input, &error)) {
        if (!RtfCodec::readRtfd(RtfCodec::writeRtfd(*read)))
            std::abort();
    } else if (error.empty()) {
        std::abort();
    }
    return 0;
}
