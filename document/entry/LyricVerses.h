#pragma once

#include <cstdint>

namespace tessarel {

class LMLyric;
class ScoreView;

// The verses of a score's lyrics: which verse new syllables go to, the
// distance between the verse lines, and the redrawing that keeps hyphens
// between syllables on screen. Verses are counted from 0 in the score and
// from 1 in the window's field.
class LyricVerses {
public:
    // The window's verse field, counted from 1: new syllables go to that verse
    // (a value below 1 is the first verse).
    static void setScoreVerse(ScoreView& score, int32_t verse);
    // The distance between verse lines: a new value moves every later verse's
    // syllables to their new line on every page (the first verse stays); the
    // same value, or one that is not finite, changes nothing.
    static void setScoreLeading(ScoreView& score, float leading);
    // Every lyric of the current page marked for redrawing.
    static void redrawLyrics(ScoreView& score);
    // A syllable just linked from the one before it: the hyphen that reaches it
    // is redrawn (from an earlier page, its continuation from the staff's start).
    static void checkPreviousLyric(ScoreView& score, const LMLyric& lyric);
};

}  // namespace tessarel
