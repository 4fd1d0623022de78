#pragma once

#include <cstdint>

#include "settings/Preferences.h"

namespace tessarel {

class ScoreView;

// What the lyric panel sets for lyric entry: the verse the next syllables
// go to, the leading between verses, and the lyric font, chosen in the font
// panel and given to the selected lyrics. The application answers it.
class LyricEntry {
public:
    virtual ~LyricEntry() = default;

    // The main score, null without one: its verse and leading are shown.
    virtual const ScoreView* mainScore() const = 0;
    // The verse field's value (from 1) when there is no main score.
    virtual int32_t verseForm() const = 0;
    virtual void setVerse(int32_t verse) = 0;
    // A slider's value truncated to half points, a typed one as it is; the
    // leading the score takes.
    virtual float setLeading(float value, bool fromSlider) = 0;
    // The main score drawn again (its lyrics moved).
    virtual void redrawMainScore() = 0;
    // The preferences' lyric font onto the selected lyrics.
    virtual void changeTheLyricFont() = 0;
    // The lyric font made the one the font panel changes; the font it shows.
    virtual Preferences::FontChoice selectLyricFont() = 0;
    // The font panel's choice into the font it changes.
    virtual void changeFont(const Preferences::FontChoice& font) = 0;
};

}  // namespace tessarel
