#pragma once

#include <cstdint>
#include <memory>

namespace tessarel {

class ProgramServices;
class ScoreView;

// Scores built in code: the sample score the tests and tools use, with a page
// for each family of objects the model holds (notes and chords with
// accidentals and ties; rests, beamed groups and tuplets; key and time signatures,
// dynamics and articulations), and a large score for measuring speed.
class SampleScore {
public:
    static std::unique_ptr<ScoreView> build(ProgramServices* controller = nullptr);

    // staves × measures, four measures to a system and one system to a page;
    // about 5.3 notes to every staff's measure.
    static std::unique_ptr<ScoreView> buildLarge(int32_t staves, int32_t measures, ProgramServices* controller = nullptr);

    // One page of the special notations in 4/4: numbered notes in C (a tie and
    // two extenders among them), early-notation glyphs (one with the tie sign)
    // and two tablature labels, one staff each.
    static std::unique_ptr<ScoreView> buildSpecial(ProgramServices* controller = nullptr);
};

}  // namespace tessarel
