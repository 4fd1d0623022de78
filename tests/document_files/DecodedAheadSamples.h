#pragma once

// The scores both kinds of file are saved from to be opened decoded ahead and
// not: every kind of object the samples hold, and a grid's many small voices.
#include <memory>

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

}  // namespace tessarel::test
