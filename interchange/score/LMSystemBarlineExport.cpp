// The GMN barline tag a system barline writes into each voice, and its spans'
// Lumora records.
#include "model/pages/LMSystemBarline.h"

#include <cstdio>
#include <string>

#include "model/core/Score.h"
#include "model/signs/LMBarline.h"

namespace tessarel {

void LMSystemBarline::buildGuidoInVoice(std::string& text, int32_t voice) const
{
    // Integer division turns the voice into the index of its staff, so the voices of one staff get
    // the same barline type.
    const int32_t kind = barlineTypeAt(voice / Score::voicesPerStaff);
    const char* tag = "\\bar<%d>";
    switch (kind) {
    case 22: tag = "\\dottedBar<%d>"; break;
    case 24: tag = "\\doubleBar<%d>"; break;
    case 25: tag = "\\thinDoubleBar<%d>"; break;
    case 26: tag = "\\repeatBeginBar<%d>"; break;
    case 27: tag = "\\repeatEndBar<%d>"; break;
    // This kind leaves only a line break and no tag.
    case 28: text += '\n'; return;
    case 29: tag = "\\repeatBothBar<%d>"; break;
    default: break;
    }
    char buffer[64];
    // The chosen tag is itself the format string, so each one must hold exactly one %d. A
    // measureNum() of 0 prints 2.
    std::snprintf(buffer, sizeof buffer, tag, measureNum() + 2);
    text += '\n';
    text += buffer;
    text += '\n';
}

void LMSystemBarline::writeLMImage(LumoraRecordWriter& out) const
{
    for (const auto& span : m_barlineList) {
        span->writeLMImage(out);
    }
}

}  // namespace tessarel
