// What a figured-bass stack writes into the GMN and Lumora exports; it sends
// nothing to Max and MusicXML takes no stacks.
#include "model/signs/LMFiguredBass.h"

#include <string>

#include "interchange/LumoraRecordWriter.h"
#include "interchange/QuotedText.h"

namespace tessarel {

void LMFiguredBass::buildGuido(std::string& text) const
{
    text += "\\figuredBass<";
    appendQuoted(text, getText());
    text += ">\n";
}

bool LMFiguredBass::buildQList(std::string& text) const
{
    (void)text;
    return false;
}

void LMFiguredBass::writeLMImage(LumoraRecordWriter& out) const
{
    const float ps = pointSize();
    const auto size = static_cast<int32_t>(ps * 0.5f * 4.0f / 3.0f);
    // The rows step down in Lumora units, which the record's coordinates are in.
    const auto step = static_cast<int32_t>(ps * 0.6f * 4.0f / 3.0f);
    int32_t top = out.yCoord(static_cast<int32_t>(y1())) - size;
    for (const std::string& row : m_lines) {
        if (row.empty())
            continue;
        std::string bytes = row;
        if (hasDash())
            bytes += " -";
        LumoraTextRecord record;
        record.left = out.xCoord(static_cast<int32_t>(x1() - 0.15f * ps));
        record.right = out.xCoord(static_cast<int32_t>(x1() + ps));
        record.top = top;
        record.bottom = top + size;
        record.size = size;
        record.length = static_cast<int32_t>(bytes.size());
        record.font = getLMFont(fontFamily(lyricFont().name));
        record.face = getLMFace(lyricFont().name);
        out.writeText(record, bytes);
        top += step;
    }
}

}  // namespace tessarel
