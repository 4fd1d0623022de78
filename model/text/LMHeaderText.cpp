/*
 * Sets up header texts, which carry their own routine code and hold page -1 whether newly made or
 * read from an archive.
 */
#include "model/text/LMHeaderText.h"

#include "platform/archive/ClassRegistry.h"

namespace tessarel {

LMHeaderText::LMHeaderText()
{
    setRoutineCode(headerTextCode);
}

void LMHeaderText::initTextFrameInView(const Rect& rect, int32_t page, const LabelFont& font, const Colour& colour)
{
    LMText::initTextFrameInView(rect, page, font, colour);
    // Code and page are set after the base call so these values stand; the page passed in is
    // replaced.
    setRoutineCode(headerTextCode);
    setPageView(-1);
}

void LMHeaderText::adjustNewText()
{
    setFrameOrigin(x1(), y1());
    setCoords();
}

std::shared_ptr<LMImage> LMHeaderText::copyWithZone() const
{
    auto copy = std::make_shared<LMHeaderText>();
    copyDataTo(*copy);
    return copy;
}

void LMHeaderText::initWithCoder(Coder& coder)
{
    LMText::initWithCoder(coder);
    // Must follow the base decoding to override any page it sets.
    setPageView(-1);
}

void LMHeaderText::registerClass(ClassRegistry& registry)
{
    registry.registerClass<LMHeaderText>("LMHeaderText", 0, "LMText");
}

}  // namespace tessarel
