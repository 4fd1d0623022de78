/*
 * Builds a measure text from a file's text record: font number and face become a font name, the
 * frame is set from the rectangle, and the text is measured against that frame. Both initialisers
 * run in the same order, since the fitting step reads bounds() and so needs the frame set before
 * it, and the text goes in last, once its line breaks are final. They differ in the fitting: Mac
 * OS Roman bytes get newlines inserted, while UTF-8 text only has its own newlines counted. In
 * both, growDownward() then enlarges the frame for the extra lines.
 */
#include "model/lumora/LMLumoraText.h"

#include <cstddef>
#include <string>

#include "model/notes/LMLute.h"
#include "model/staves/LMStaff.h"
#include "platform/SystemLog.h"
#include "platform/archive/ClassRegistry.h"
#include "platform/graphics/FontManager.h"
#include "platform/text/ClosestFont.h"
#include "platform/text/StringMetrics.h"

namespace tessarel {

namespace {

constexpr int32_t lumoraPlainFace = 0;
constexpr int32_t lumoraBoldFace = 256;
constexpr int32_t lumoraItalicFace = 512;
constexpr int32_t lumoraBoldItalicFace = 768;
constexpr std::string_view lumoraFallbackFont = "LucidaGrande";
// The program's own symbol font.
constexpr std::string_view lumoraMusicFontName = "Veyrand";
// What the text box keeps left of the rectangle it is given.
constexpr float lumoraFrameInset = 6.0f;

bool lumoraBreakCharacter(char c)
{
    return c == '\t' || c == ' ' || c == ',' || c == '-' || c == '.';
}

// One byte can become several: 0x8E is é, two bytes in UTF-8. Offsets into the Mac OS Roman bytes
// therefore don't fit the result, so line breaks go in before the conversion, which passes
// newlines through unchanged.
std::string lumoraMacRomanText(std::string_view bytes)
{
    std::string text;
    for (const char byte : bytes)
        text += byte == '\n' ? std::string("\n") : macRomanToUtf8(static_cast<uint8_t>(byte));
    return text;
}

}  // namespace

LMLumoraText::LMLumoraText()
{
    setRoutineCode(lumoraTextCode);
}

LabelFont LMLumoraText::setFontUsing(int32_t font, int32_t face, float size)
{
    if (font == musicFont)
        return {std::string(lumoraMusicFontName), size};
    std::string family;
    switch (font) {
    case timesFont: family = "Times"; break;
    case helveticaFont: family = "Helvetica"; break;
    case courierFont: family = "Courier"; break;
    case metTimesFont: family = "MetTimes"; break;
    default: return {std::string(lumoraFallbackFont), size};
    }
    // Times alone has a suffix for its plain face, and Helvetica's slanted faces are called
    // oblique: 21 with 768 gives "Helvetica-BoldOblique", 20 with 0 gives "Times-Roman".
    const bool times = font == timesFont;
    const bool helvetica = font == helveticaFont;
    switch (face) {
    case lumoraPlainFace: return {times ? "Times-Roman" : family, size};
    case lumoraBoldFace: return {family + "-Bold", size};
    case lumoraItalicFace: return {family + (helvetica ? "-Oblique" : "-Italic"), size};
    case lumoraBoldItalicFace: return {family + (helvetica ? "-BoldOblique" : "-BoldItalic"), size};
    default: return {std::string(lumoraFallbackFont), size};
    }
}

float LMLumoraText::measuredWidth(std::string_view utf8, const LabelFont& font)
{
    if (const auto found = findClosestFontSize(FontManager::shared(), font.name, font.size))
        return widthOfString(*found, utf8);
    // Half an em a character when no font at all is installed.
    return 0.5f * font.size * static_cast<float>(utf8.size());
}

float LMLumoraText::lineHeight(const LabelFont& font)
{
    if (const auto found = findClosestFontSize(FontManager::shared(), font.name, font.size))
        return defaultLineHeightForFont(*found);
    return 1.2f * font.size;
}

int32_t LMLumoraText::insertCRInText(std::string& text, const LabelFont& font, float width, const Measure& measure)
{
    int32_t lines = 1;
    std::size_t start = 0;
    // The end of the last piece that kept its line within the width; none yet
    // while it is not past the line's start.
    std::size_t lastBreak = 0;
    // The tenth of the font size is slack: at width 100 and size 12 a piece may measure 101.2
    // before it is broken off.
    const float limit = width + 0.1f * font.size;
    for (std::size_t end = 1; end <= text.size(); ++end) {
        if (end <= start || !lumoraBreakCharacter(text[end - 1]))
            continue;
        const std::string_view line(text.data() + start, end - start);
        if (measure(line, font) <= limit) {
            lastBreak = end;
            continue;
        }
        // A piece wider than the width on its own keeps a line of its own: a
        // break at the line's start would only start the same line again.
        const std::size_t at = lastBreak > start ? lastBreak : end;
        // The break would fall at the very end and only add an empty line.
        if (at >= text.size())
            break;
        // The newline goes after the break character, which stays on the upper line. With a limit
        // of 4 and characters 1 wide, "aa bb c" fits at "aa " (3) but not at "aa bb " (6), so it
        // becomes "aa \nbb c", two lines.
        text.insert(at, 1, '\n');
        ++lines;
        // The next line starts past the newline; with lastBreak at its start no piece counts as
        // fitting yet, and the loop's increment makes the first piece tried one character long.
        start = at + 1;
        lastBreak = start;
        end = start;
    }
    return lines;
}

int32_t LMLumoraText::newInsertCRInText(std::string_view utf8)
{
    int32_t lines = 1;
    for (const char c : utf8)
        lines += c == '\n' ? 1 : 0;
    return lines;
}

void LMLumoraText::growDownward(int32_t lines, const LabelFont& font, float height)
{
    if (lines <= 1)
        return;
    const Rect frame = bounds();
    // y grows upward, so y + height is the upper edge, and lowering y extends the frame down. For
    // y 100, height 20, line height 14, font size 12 and three lines, top is 106 and grown 28: the
    // new frame has y 78 and height 40.
    const double top = frame.y + frame.height - height;
    const double grown = height * static_cast<double>(lines - 1);
    setFrame({frame.x, top - grown, frame.width, static_cast<double>(font.size) + grown});
}

void LMLumoraText::massageTextWith(std::string& macRoman, const LabelFont& font, const Measure& measure)
{
    const float width = static_cast<float>(bounds().width);
    if (width >= measure(lumoraMacRomanText(macRoman), font))
        return;
    // Breaks go into the bytes; each piece is measured as the text it shows.
    const Measure asText = [&measure](std::string_view bytes, const LabelFont& in) {
        return measure(lumoraMacRomanText(bytes), in);
    };
    growDownward(insertCRInText(macRoman, font, width, asText), font, lineHeight(font));
}

void LMLumoraText::newMassageTextWith(std::string_view utf8, const LabelFont& font, const Measure& measure)
{
    if (static_cast<float>(bounds().width) >= measure(utf8, font))
        return;
    const int32_t lines = newInsertCRInText(utf8);
    systemLog("number of lines is " + std::to_string(lines));
    growDownward(lines, font, lineHeight(font));
}

void LMLumoraText::setUpFrame(const Rect& rect, int32_t view, const LabelFont& defaultFont)
{
    setLastFont(defaultFont);
    LMImage::setPointSize(2.0f * defaultFont.size);
    setPageView(view);
    // Only x moves: the width stays as given, so the right edge moves left by the inset too.
    setFrame({rect.x - lumoraFrameInset, rect.y, rect.width, rect.height});
}

void LMLumoraText::setUpText(std::string_view utf8, const LabelFont& font, int32_t justification, const Colour& textColour)
{
    setNewText(RichText {});
    addTextWithStringAndFont(utf8, font);
    setAlignment(justification == 0 ? TextAlignment::Left
            : justification == 1     ? TextAlignment::Center
                                     : TextAlignment::Right);
    setTextFillColor(textColour);
    setNumCP(2);
    if (isGlobal())
        toggleGlobal();
    setHasBox(false);
    setIsAnnotation(false);
}

LMLumoraText& LMLumoraText::initTextFrameForLMInViewWithJustString(const Rect& rect, int32_t view,
    int32_t justification, std::string_view macRoman, int32_t font, int32_t face, float size,
    const LabelFont& defaultFont, const Colour& textColour, const Measure& measure)
{
    setUpFrame(rect, view, defaultFont);
    const LabelFont chosen = setFontUsing(font, face, size);
    std::string bytes(macRoman);
    massageTextWith(bytes, chosen, measure);
    setUpText(lumoraMacRomanText(bytes), chosen, justification, textColour);
    return *this;
}

LMLumoraText& LMLumoraText::newInitTextFrameForLMInViewWithJustString(const Rect& rect, int32_t view,
    int32_t justification, std::string_view utf8, int32_t font, int32_t face, float size,
    const LabelFont& defaultFont, const Colour& textColour, const Measure& measure)
{
    setUpFrame(rect, view, defaultFont);
    const LabelFont chosen = setFontUsing(font, face, size);
    newMassageTextWith(utf8, chosen, measure);
    setUpText(utf8, chosen, justification, textColour);
    return *this;
}

void LMLumoraText::adjustToStaff()
{
    // Without a staff y1 stays as it is. With the top line at 500, a staff space of 6 and steps of
    // -2, y1 becomes 488.
    if (const LMStaff* staff = staffAssoc())
        sety1(staff->y1() + static_cast<float>(steps()) * staff->staffSpace());
}

std::shared_ptr<LMImage> LMLumoraText::copyWithZone() const
{
    // The copy is an LMDimText, so later calls on it, adjustToStaff() among them, don't reach this
    // class's overrides.
    auto copy = std::make_shared<LMDimText>();
    copyDataTo(*copy);
    return copy;
}

void LMLumoraText::registerClass(ClassRegistry& registry)
{
    registry.registerClass<LMLumoraText>("LMLumoraText", 0, "LMDimText");
}

}  // namespace tessarel
