/*
 * Builds one coloured rich text from a finished report's lines, and encodes such a text as RTF for
 * the atomic file writer.
 */
#include "document/checks/ErrorCheckLog.h"

#include <cstdint>
#include <span>

#include "platform/AtomicFile.h"
#include "platform/text/RtfCodec.h"

namespace tessarel {

RichText ErrorCheckLog::richTextOf(const MeasureErrorCheck::Report& report)
{
    RichText text;
    for (const MeasureErrorCheck::Line& line : report.lines) {
        TextStyle style;
        switch (line.colour) {
        case MeasureErrorCheck::Colour::Red: style.colour = Colour::deviceRGB(1.0f, 0.0f, 0.0f, 1.0f); break;
        case MeasureErrorCheck::Colour::Blue: style.colour = Colour::deviceRGB(0.0f, 0.0f, 1.0f, 1.0f); break;
        // Plain lines keep the colour a new TextStyle starts with.
        case MeasureErrorCheck::Colour::Plain: break;
        }
        text.append(line.text, style);
    }
    return text;
}

bool ErrorCheckLog::save(const RichText& text, const std::filesystem::path& path, std::string* error)
{
    const std::string rtf = RtfCodec::writeRtf(text);
    // The bytes are a view into rtf, not a copy, so rtf must live until writeFile returns.
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(rtf.data());
    return AtomicFile::writeFile(path, std::span<const std::uint8_t>(bytes, rtf.size()), error);
}

}  // namespace tessarel
