#pragma once

// The scores both kinds of file are saved from to be opened decoded ahead and
// not: every kind of object the samples hold, and a grid's many small voices.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "document/samples/SampleScore.h"
#include "document/score/ScoreView.h"

namespace tessarel::test {

struct DecodedAheadSample {
    const char* name;
    std::unique_ptr<ScoreView> (*build)();
};

inline const DecodedAheadSample decodedAheadSamples[] = {
    {"the sample score", [] { return SampleScore::build(); }},
    {"the special notation", [] { return SampleScore::buildSpecial(); }},
    {"a grid of 4 staves", [] { return SampleScore::buildLarge(4, 6); }},
};

// Opens copies of `whole` with one byte changed every `stride` bytes, two ways
// each, by one thread and decoded ahead, and hands the two openings to
// `compare`; returns how many copies the one thread refused.
template <class Open, class Compare>
std::size_t openDamagedCopies(const std::vector<std::uint8_t>& whole, std::size_t stride, Open open, Compare compare)
{
    std::size_t failed = 0;
    for (std::size_t at = 0; at < whole.size(); at += stride) {
        for (const std::uint8_t change : {std::uint8_t {0x01}, std::uint8_t {0x90}}) {
            std::vector<std::uint8_t> bytes = whole;
            bytes[at] ^= change;
            SCOPED_TRACE("byte " + std::to_string(at) + " ^ " + std::to_string(change));
            const auto alone = open(bytes, false);
            const auto ahead = open(bytes, true);
            compare(alone, ahead);
            failed += alone.error.empty() ? 0 : 1;
        }
    }
    return failed;
}

}  // namespace tessarel::test
