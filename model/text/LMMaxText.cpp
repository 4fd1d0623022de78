/*
 * Gives the message box its frame rules and splits its text into messages. After an edit the frame
 * is fitted again and the area it used to cover is redrawn; a move first copies the frame into the
 * coordinates and then derives the musical position from them.
 */
#include "model/text/LMMaxText.h"

#include <algorithm>

#include "model/core/Score.h"
#include "platform/archive/ClassRegistry.h"

namespace tessarel {

LMMaxText::LMMaxText()
{
    setRoutineCode(maxTextCode);
}

void LMMaxText::initTextFrameInView(const Rect& rect, int32_t page, const LabelFont& font, const Colour& colour)
{
    LMDimText::initTextFrameInView(rect, page, font, colour);
    // Set again after the base set-up, so the text ends with this code whatever the base leaves.
    setRoutineCode(maxTextCode);
}

float LMMaxText::limitSize(float frameX, float newRight) const
{
    // With a point size of 20 and a left edge at 100, the right edge can't go below 130.
    return std::max(newRight, frameX + 1.5f * pointSize());
}

void LMMaxText::calcValuesInMove()
{
    setCoords();
    calcOffsets();
}

void LMMaxText::textDidChange()
{
    const float p = pointSize();
    const Rect old {x1() - p, y1() - p, x2() - x1() + 2.0f * p, y2() - y1() + 2.0f * p};
    sizeToFit();
    const Rect frame = bounds();
    if (static_cast<float>(frame.y) == y1() && static_cast<float>(frame.y + frame.height) == y2() &&
        static_cast<float>(frame.x + frame.width) >= x2())
        setCoords();
    else
        adjustRect();
    if (score() != nullptr)
        score()->setNeedsDisplayInRect(old);
}

Rect LMMaxText::getEraseRect() const
{
    // The extra height extends the top only; the margin then goes on all four sides.
    Rect frame = bounds();
    frame.height += pointSize();
    const double grow = 0.2 * pointSize();
    return frame.insetBy(-grow, -grow);
}

std::vector<std::string> LMMaxText::maxMessages() const
{
    std::vector<std::string> segments;
    const std::string all = string();
    std::size_t start = 0;
    // "a;\nb; c;\n" gives "a" and "b; c". The last pass starts at the end of the string and finds
    // an empty segment, which is dropped.
    while (start <= all.size()) {
        std::size_t end = all.find(";\n", start);
        const std::size_t stop = end == std::string::npos ? all.size() : end;
        std::string segment = all.substr(start, stop - start);
        if (!segment.empty())
            segments.push_back(std::move(segment));
        if (end == std::string::npos)
            break;
        start = end + 2;
    }
    return segments;
}

bool LMMaxText::buildExplode(std::string& text) const
{
    if (this->text().empty())
        return false;
    text += string();
    return true;
}

std::shared_ptr<LMImage> LMMaxText::copyWithZone() const
{
    auto copy = std::make_shared<LMMaxText>();
    copyDataTo(*copy);
    return copy;
}

void LMMaxText::registerClass(ClassRegistry& registry)
{
    registry.registerClass<LMMaxText>("LMMaxText", 0, "LMDimText");
}

}  // namespace tessarel
