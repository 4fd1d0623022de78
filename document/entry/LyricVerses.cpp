#include "document/entry/LyricVerses.h"

#include <algorithm>
#include <cmath>

#include "document/score/ScoreView.h"
#include "model/signs/LMLyric.h"
#include "model/staves/LMStaff.h"
#include "platform/graphics/Geometry.h"

namespace tessarel {

void LyricVerses::setScoreVerse(ScoreView& score, int32_t verse)
{
    score.fields().cVerse = std::max(verse - 1, 0);
}

void LyricVerses::redrawLyrics(ScoreView& score)
{
    for (LMLyric* lyric : score.lyricList())
        if (score.pageIndexOfMeasure(lyric->measureNum()) == score.cPage())
            score.setNeedsDisplayInRect(lyric->getEraseRect());
}

void LyricVerses::setScoreLeading(ScoreView& score, float leading)
{
    const float previous = score.verseLeading();
    if (leading == previous || !std::isfinite(leading))
        return;
    redrawLyrics(score);
    score.setVerseLeading(leading);
    // A syllable stands its verse's number of leadings from its first verse's
    // line: that line comes back with the old leading, the new one applies to it.
    for (LMLyric* lyric : score.lyricList())
        if (lyric->verse() > 0)
            lyric->sety1(lyric->y1() + static_cast<float>(lyric->verse()) * previous);
    redrawLyrics(score);
}

void LyricVerses::checkPreviousLyric(ScoreView& score, const LMLyric& lyric)
{
    for (LMLyric* earlier : score.lyricList()) {
        if (!earlier->hasDash() || earlier->dashTo() != &lyric)
            continue;
        if (score.pageIndexOfMeasure(earlier->measureNum()) == score.pageIndexOfMeasure(lyric.measureNum())) {
            // The hyphen lies between the two syllables, across systems too.
            score.setNeedsDisplayInRect(earlier->getEraseRect().united(lyric.getEraseRect()));
            continue;
        }
        Rect lead = lyric.getEraseRect();
        if (const LMStaff* staff = lyric.staffAssoc(); staff != nullptr && !lead.isEmpty()) {
            const double start = std::min<double>(staff->x1(), lead.x);
            lead.width += lead.x - start;
            lead.x = start;
        }
        score.setNeedsDisplayInRect(lead);
    }
}

}  // namespace tessarel
