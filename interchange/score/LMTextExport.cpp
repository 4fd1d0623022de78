// What the texts write into the GMN, MusicXML, qlist and Lumora exports. Text
// goes through the formats' quoting and escaping, so quotes, backslashes and
// markup characters in a text cannot break the file around it.
#include "model/text/LMText.h"

#include <cmath>
#include <string>

#include "interchange/LumoraRecordWriter.h"
#include "interchange/MusicXMLWriterState.h"
#include "interchange/QuotedText.h"
#include "model/core/ArchiveContext.h"
#include "model/core/Score.h"
#include "model/measures/MeasureInfo.h"
#include "model/staves/LMStaff.h"
#include "platform/text/MusicTextFont.h"
#include "platform/text/Utf8Text.h"

namespace tessarel {

namespace {

// Text bytes a Lumora text record carries at most.
constexpr std::size_t kLMTextLumoraLimit = 255;

void lmTextQListEntry(std::string& out, std::string_view segment)
{
    out += "\"#X\", \"insert\", ";
    appendJsonQuoted(out, segment);
    out += ", \";\", \";\"";
}

}  // namespace

void LMText::buildGuido(std::string& text) const
{
    (void)text;
}

void LMText::buildGuidoText(std::string& text) const
{
    if (m_text.empty())
        return;
    const TextStyle font = m_text.styleAtStart();
    const char* justify = m_text.alignment() == TextAlignment::Center  ? "center"
                          : m_text.alignment() == TextAlignment::Right ? "right"
                                                                       : "left";
    const bool bold = font.bold || font.family.find("Bold") != std::string::npos ||
                      font.family.find("bold") != std::string::npos;
    const bool italic = font.italic || font.family.find("Italic") != std::string::npos ||
                        font.family.find("Oblique") != std::string::npos;
    text += "\\text <";
    appendQuoted(text, m_text.plainText());
    text += ", size=" + std::to_string(font.size) + ", family=";
    appendQuoted(text, font.family);
    text += ", justify=\"";
    text += justify;
    text += "\"";
    if (bold)
        text += ", weight=\"bold\"";
    if (italic)
        text += ", style=\"italic\"";
    text += ", dy=\"" + std::to_string(steps()) + "hs\"> ";
}

bool LMText::buildQList(std::string& text) const
{
    if (m_text.empty())
        return false;
    const int32_t activity = score() != nullptr ? score()->activity() : ArchiveContext::current().activity;
    const std::string all = m_text.plainText();
    // A whole-score export says so through the archive context when no
    // controller stands behind the score (the command-line export).
    if (activity != Activity::SavingScore && ArchiveContext::current().activity != Activity::SavingScore) {
        lmTextQListEntry(text, all);
        return true;
    }
    bool first = true;
    std::size_t start = 0;
    while (start <= all.size()) {
        const std::size_t end = all.find_first_of(";\n\r", start);
        const std::string_view segment =
            std::string_view(all).substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!segment.empty()) {
            if (!first)
                text += ", ";
            first = false;
            lmTextQListEntry(text, segment);
        }
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return true;
}

void LMText::writeLMImage(LumoraRecordWriter& out) const
{
    writeLMTextRecord(out, out.xCoord(static_cast<int32_t>(x1())), out.yCoord(static_cast<int32_t>(y2())),
        out.xCoord(static_cast<int32_t>(x2())), out.yCoord(static_cast<int32_t>(y1())));
}

void LMText::writeLMTextRecord(LumoraRecordWriter& out, int32_t left, int32_t top, int32_t right, int32_t bottom) const
{
    if (m_text.empty())
        return;
    // The record counts characters and carries that many bytes; whole UTF-8
    // characters only, so a reader never meets half a character.
    const std::string all = m_text.plainText();
    const std::string_view bytes = utf8PrefixBytes(all, kLMTextLumoraLimit);
    LumoraTextRecord record;
    record.left = left;
    record.top = top;
    record.right = right;
    record.bottom = bottom;
    record.size = static_cast<int32_t>(m_lastFont.size * 4.0f / 3.0f);
    record.length = static_cast<int32_t>(bytes.size());
    record.font = getLMFont(fontFamily(m_lastFont.name));
    record.face = getLMFace(m_lastFont.name);
    record.justification = getLMJust(static_cast<int32_t>(m_text.alignment()));
    out.writeText(record, bytes);
}

void LMText::writeXML(int32_t firstStaff, float position, MusicXMLWriterState& state) const
{
    if (m_text.empty())
        return;
    const MeasureInfo* info = score() != nullptr ? score()->measureInfo(measureNum()) : nullptr;
    const float multiplier = info != nullptr ? info->beatMultiplier() : 1.0f;
    const int32_t offset = state.divisionsOf(multiplier * (beatPos() - position));
    const LMStaff* staff = staffAssoc();
    const int32_t globalStaff = staff != nullptr ? staff->gStaffNum() : firstStaff;
    // A metronome mark's note is a letter of the program's own music font,
    // which no other program has: it goes out as Unicode's note, and the words
    // take the face of the mark's first other text.
    TextStyle font = m_text.styleAtStart();
    bool faceTaken = false;
    const std::string words = m_text.plainText([&font, &faceTaken](const RichTextRun& run) {
        if (auto notes = MusicTextFont::unicodeFor(run.style.family, run.text))
            return std::move(*notes);
        if (!faceTaken)
            font = run.style;
        faceTaken = true;
        return run.text;
    });
    const float staffTop = staff != nullptr ? staff->top() : y1();
    const auto defaultY = static_cast<int32_t>(
        std::lround((m_text.styleAtStart().size * 0.75f + (y1() - staffTop)) * 40.0f / 24.0f));
    XmlWriter& xml = state.xml();
    xml.openElement("direction", {{"placement", steps() >= 5 ? "above" : "below"}});
    xml.openElement("direction-type");
    const std::string y = std::to_string(defaultY);
    const std::string size = std::to_string(font.size);
    if (m_hasBox || m_hasCircle) {
        xml.textElement("rehearsal", words,
            {{"default-y", y}, {"font-family", font.family}, {"font-size", size},
                {"enclosure", m_hasBox ? "square" : "circle"}});
    } else {
        const char* halign = m_text.alignment() == TextAlignment::Right    ? "right"
                             : m_text.alignment() == TextAlignment::Center ? "center"
                                                                           : "left";
        xml.textElement("words", words,
            {{"default-y", y}, {"font-family", font.family}, {"font-size", size}, {"valign", "bottom"},
                {"halign", halign}});
    }
    xml.closeElement("direction-type");
    xml.textElement("offset", std::to_string(offset));
    xml.textElement("staff", std::to_string(globalStaff - firstStaff + 1));
    xml.closeElement("direction");
}

}  // namespace tessarel
