// What a syllable writes into the GMN, qlist and Lumora exports. MusicXML writes
// syllables with the notes they are sung to (LMNote::writeLyricsTo).
#include "model/signs/LMLyric.h"

#include <string>

#include "interchange/LumoraRecordWriter.h"
#include "interchange/QuotedText.h"

namespace tessarel {

namespace {

// The longest start of the text, cut at a character boundary, that fits.
std::string_view utf8Prefix(std::string_view text, std::size_t limit)
{
    if (text.size() <= limit)
        return text;
    std::size_t cut = limit;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
        --cut;
    return text.substr(0, cut);
}

}  // namespace

void LMLyric::buildGuido(std::string& text) const
{
    // The marks tell a GMN reader where the word or the holding goes on.
    const char* mark = m_hasDash ? "-" : m_hasUnderscore ? "_" : "";
    text += "\\lyric<";
    appendQuoted(text, m_text + mark);
    text += ">\n";
}

bool LMLyric::buildQList(std::string& text) const
{
    text += "\"#X\", \"insert\", ";
    appendJsonQuoted(text, m_text);
    text += ", \";\", \";\"";
    return true;
}

void LMLyric::writeLMImage(LumoraRecordWriter& out) const
{
    const float ps = pointSize();
    const std::string_view suffix = m_hasDash ? " - " : m_hasUnderscore ? "___" : "";
    std::string bytes(utf8Prefix(m_text, lumoraTextLimit - suffix.size()));
    bytes += suffix;
    LumoraTextRecord record;
    record.size = static_cast<int32_t>(ps * 0.5f * 4.0f / 3.0f);
    record.left = out.xCoord(static_cast<int32_t>(x1() - m_sWidth / 2.0f));
    record.right = out.xCoord(static_cast<int32_t>(x1() + m_sWidth / 2.0f + ps));
    record.bottom = out.yCoord(static_cast<int32_t>(y1()));
    record.top = record.bottom - record.size;
    record.length = static_cast<int32_t>(bytes.size());
    record.font = getLMFont(fontFamily(m_font.name));
    record.face = getLMFace(m_font.name);
    record.justification = 0;
    out.writeText(record, bytes);
}

}  // namespace tessarel
