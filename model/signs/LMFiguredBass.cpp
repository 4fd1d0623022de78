/*
 * Splits a figured bass text into rows of figures and gives the left and right edge of each row,
 * on top of the lyric class that stores the text and the dash. The rows in m_lines are derived
 * from that text, so parseText has to run after the text changes, as it does in setFBText,
 * copyWithZone and initWithCoder.
 */
#include "model/signs/LMFiguredBass.h"

#include <algorithm>

#include "model/core/Score.h"
#include "platform/archive/ClassRegistry.h"

namespace tessarel {

namespace {

// The byte length of the UTF-8 character starting with this byte (1 for a stray
// continuation byte, so that a damaged text still advances).
std::size_t characterLength(unsigned char lead)
{
    if (lead >= 0xF0)
        return 4;
    if (lead >= 0xE0)
        return 3;
    if (lead >= 0xC0)
        return 2;
    return 1;
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

}  // namespace

LMFiguredBass::LMFiguredBass()
{
    setRoutineCode(figuredBassCode);
    passLyricText({});
}

void LMFiguredBass::setFBText(std::string_view text)
{
    passLyricText(std::string(text));
    parseText();
}

// A comma ends a row: "6,4-" gives "6" and "4-" and sets the dash. Rows past rowCount are ignored.
void LMFiguredBass::parseText()
{
    m_lines = {};
    const std::string& text = getText();
    std::size_t row = 0;
    std::size_t place = 0;
    std::size_t at = 0;
    while (at < text.size() && row < rowCount) {
        // The length is cut to what remains, so a character broken off at the end of the text is
        // not read past it.
        const std::size_t length = std::min(characterLength(static_cast<unsigned char>(text[at])), text.size() - at);
        const std::string_view character(text.data() + at, length);
        at += length;
        if (character == ",") {
            ++row;
            place = 0;
            continue;
        }
        // Counts characters, not bytes. Those beyond rowLength are dropped, though a dash among
        // them still sets the flag.
        if (place < rowLength)
            m_lines[row] += character;
        ++place;
        if (character == "-")
            setHasDash(true);
    }
}

// At point size 14 the edge lies 4 right of x1, also for an empty or missing row; a row starting
// with a dash ends at x1.
float LMFiguredBass::rightEdgeAt(std::size_t row) const
{
    const std::string& line = row < rowCount ? m_lines[row] : std::string();
    if (!line.empty() && line.front() == '-')
        return x1();
    return x1() + pointSize() / 3.5f;
}

float LMFiguredBass::leftEdgeAt(std::size_t row) const
{
    const std::string& line = row < rowCount ? m_lines[row] : std::string();
    const float ps = pointSize();
    // Two digits such as "10" need more room: at size 14 the edge is 7 left of x1 instead of 4.
    if (!line.empty() && line.front() != '-')
        return line.size() > 1 && isDigit(line[1]) ? x1() - 0.5f * ps : x1() - ps / 3.5f;
    return x1() + ps / 12.0f;
}

Rect LMFiguredBass::getEraseRect() const
{
    const float ps = pointSize();
    return {x1() - 0.25f * ps, y1() - 1.5f * ps, ps, 2.0f * ps};
}

void LMFiguredBass::sety1(float y)
{
    LMImage::sety1(y);
    LMImage::sety2(y);
}

// Only the x follows a drag; the height stays.
void LMFiguredBass::adjustToNewPoint(const Point& point)
{
    setx1(static_cast<float>(point.x));
}

void LMFiguredBass::setPointSize(float size)
{
    LMImage::setPointSize(size);
    LabelFont font = lyricFont();
    font.size = size / 2.0f;
    passFont(std::move(font));
}

// An ID of -1 means no dash target. If the search finds no lyric, the dash is left unchanged.
void LMFiguredBass::rebuildDash()
{
    if (score() == nullptr || dashToID() == -1)
        return;
    if (auto* target = dynamic_cast<LMLyric*>(score()->findImageWithID(dashToID(), measureNum(), voiceNum()))) {
        setDashTo(target);
        setHasDash(true);
    }
}

std::shared_ptr<LMImage> LMFiguredBass::copyWithZone() const
{
    auto copy = std::make_shared<LMFiguredBass>();
    copyDataTo(*copy);
    copy->parseText();
    return copy;
}

void LMFiguredBass::initWithCoder(Coder& coder)
{
    LMLyric::initWithCoder(coder);
    parseText();
}

void LMFiguredBass::registerClass(ClassRegistry& registry)
{
    registry.registerClass<LMFiguredBass>("LMFiguredBass", 0, "LMLyric");
}

}  // namespace tessarel
