#include "model/text/LMDimText.h"

#include "model/core/Score.h"
#include "model/pages/MSpine.h"
#include "model/staves/LMStaff.h"
#include "platform/archive/ClassRegistry.h"
#include "platform/text/RtfCodec.h"
#include "platform/text/Utf8Text.h"

namespace tessarel {

LMDimText::LMDimText()
{
    setRoutineCode(measureTextCode);
}

void LMDimText::doInitFromData(std::span<const uint8_t> data)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data.data()), data.size());
    std::optional<RichText> read;
    if (RtfCodec::looksLikeRtf(data))
        read = RtfCodec::readRtf(bytes);
    setNewText(read ? std::move(*read) : RichText::fromPlainText(validUtf8(bytes)));
    const TextStyle start = text().styleAtStart();
    setLastFont({start.family, start.size});
}

void LMDimText::finishInit()
{
    sizeToFit();
    setCoords();
}

std::shared_ptr<LMDimText> LMDimText::initFromData(std::span<const uint8_t> data)
{
    auto text = std::make_shared<LMDimText>();
    text->doInitFromData(data);
    text->finishInit();
    return text;
}

std::shared_ptr<LMDimText> LMDimText::initFromRTFDData(std::span<const uint8_t> data)
{
    std::optional<RichText> read = RtfCodec::readRtfd(data);
    if (!read)
        return nullptr;
    auto text = std::make_shared<LMDimText>();
    text->setNewText(std::move(*read));
    const TextStyle start = text->text().styleAtStart();
    text->setLastFont({start.family, start.size});
    text->finishInit();
    return text;
}

std::shared_ptr<LMDimText> LMDimText::initWithPasteboard(
    std::span<const uint8_t> rtfd, std::span<const uint8_t> rtf, std::span<const uint8_t> string)
{
    if (!rtfd.empty())
        if (auto text = initFromRTFDData(rtfd))
            return text;
    if (!rtf.empty())
        return initFromData(rtf);
    if (!string.empty())
        return initFromData(string);
    return nullptr;
}

void LMDimText::setx1(float x)
{
    LMImage::setx1(x);
    setFrameOrigin(x, static_cast<float>(bounds().y));
    setCoords();
}

void LMDimText::sety1(float y)
{
    LMImage::sety1(y);
    setFrameOrigin(static_cast<float>(bounds().x), y);
    setCoords();
}

void LMDimText::adjustToStaff()
{
    if (const LMStaff* staff = staffAssoc())
        sety1(staff->bottomLine() + staff->staffSpace() * static_cast<float>(steps()));
}

void LMDimText::adjustToSpine()
{
    const MSpine* spine = score() != nullptr ? score()->spineFromMeasure(measureNum()) : nullptr;
    const LMStaff* staff = staffAssoc();
    if (spine != nullptr && staff != nullptr)
        setx1(staff->x1() + spine->getBeatPos(beatPos()));
}

void LMDimText::buildGuido(std::string& text) const
{
    buildGuidoText(text);
}

std::shared_ptr<LMImage> LMDimText::copyWithZone() const
{
    auto copy = std::make_shared<LMDimText>();
    copyDataTo(*copy);
    return copy;
}

void LMDimText::registerClass(ClassRegistry& registry)
{
    registry.registerClass<LMDimText>("LMDimText", 0, "LMText");
}

}  // namespace tessarel
