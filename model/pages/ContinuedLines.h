#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tessarel {

class LMNote;
class Measure;
class Score;
struct DrawContext;

// The notes whose duration bars or trill lines may go on onto a later page, gathered
// once for a pass that draws many pages. Without it every page looks at every note of
// every earlier measure, which makes drawing a long score grow with the square of its
// length. It reflects the score as it was when made: make it again after an edit.
class ContinuedLines {
public:
    explicit ContinuedLines(const Score& score);

    // Draws what notes of measures before `firstMeasure` continue onto its page, in the
    // order, and with the same tests, as a look over every earlier measure would.
    void draw(const DrawContext& context, int32_t firstMeasure) const;
    // The same, looking at every earlier measure: for a single page's pass.
    static void drawLookingAtEveryNote(const DrawContext& context, const Score& score, int32_t firstMeasure);

    std::size_t noteCount() const;

private:
    struct Entry {
        LMNote* note;
        const Measure* measure;
        // The largest measure number of its voice up to and including its own measure:
        // a page's look over a voice stops at the first measure at or beyond the page.
        int32_t reach;
    };
    std::vector<std::vector<Entry>> m_voices;
};

}  // namespace tessarel
