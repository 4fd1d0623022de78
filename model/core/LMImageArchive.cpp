// Copying and archiving of the base score object.
#include "model/core/LMImage.h"

#include <memory>
#include <string>

#include "model/core/ArchiveContext.h"
#include "model/staves/LMStaff.h"
#include "platform/ColourArchive.h"
#include "platform/archive/ClassRegistry.h"
#include "platform/archive/Coder.h"

namespace tessarel {

std::shared_ptr<LMImage> LMImage::copyWithZone() const
{
    auto copy = std::make_shared<LMImage>();
    copyDataTo(*copy);
    return copy;
}

void LMImage::copyDataTo(LMImage& target) const
{
    target.setRoutineCode(m_routineCode);
    target.setMeasureNum(m_measureNum);
    target.setVoiceNum(m_voiceNum);
    target.setSteps(m_steps);
    target.setSaveStaffNum(m_saveStaffNum);
    target.setImageID(m_imageID);
    target.setSelectedCP(m_selectedCP);
    target.setPointSize(m_pointSize);
    target.setCoords(m_x1, m_y1, m_x2, m_y2);
    target.setXOffset(m_xOffset);
    target.setBeatPos(m_beatPos);
    target.setPasteOffset(m_pasteOffset);
    // A hairpin split over a system break keeps its staff without the re-placing
    // that a kind's setStaffAssoc may do.
    if (m_routineCode == hairpinCode && isSplitCresc()) {
        target.setStaffAssocOnly(m_staffAssoc);
    } else {
        target.setStaffAssoc(m_staffAssoc);
    }
    target.setQVScore(m_score);
    target.setImageColor(m_imageColor);
    target.setImageBounds(m_imageBounds);
}

std::string_view LMImage::archiveClassName() const
{
    return "LMImage";
}

void LMImage::registerClass(ClassRegistry& registry)
{
    registry.registerClass<LMImage>("LMImage", 0, "NSObject");
}

void LMImage::encodeWithCoder(Coder& coder)
{
    if (m_staffAssoc != nullptr) {
        m_saveStaffNum = m_staffAssoc->isLumoraStaff() ? m_staffAssoc->staffNum() : m_staffAssoc->gStaffNum();
    }
    const bool black = m_imageColor.isPlatformBlack();
    if (coder.allowsKeyedCoding()) {
        coder.encodeIntForKey(m_routineCode, "routineCode");
        coder.encodeIntForKey(m_measureNum, "measureNum");
        coder.encodeIntForKey(m_voiceNum, "voiceNum");
        coder.encodeIntForKey(m_steps, "steps");
        coder.encodeIntForKey(m_saveStaffNum, "saveStaffNum");
        coder.encodeIntForKey(m_numCP, "numCP");
        coder.encodeIntForKey(m_imageID, "imageID");
        coder.encodeFloatForKey(m_x1, "x1");
        coder.encodeFloatForKey(m_x2, "x2");
        coder.encodeFloatForKey(m_y1, "y1");
        coder.encodeFloatForKey(m_y2, "y2");
        coder.encodeFloatForKey(m_pointSize, "pointSize");
        coder.encodeFloatForKey(m_beatPos, "beatPos");
        coder.encodeFloatForKey(m_xOffset, "xOffset");
        coder.encodeFloatForKey(m_pasteOffset, "pasteOffset");
        coder.encodeBoolForKey(black, "isBlack");
        if (!black) {
            coder.encodeFloatForKey(m_imageColor.red(), "imageColor.r");
            coder.encodeFloatForKey(m_imageColor.green(), "imageColor.g");
            coder.encodeFloatForKey(m_imageColor.blue(), "imageColor.b");
            coder.encodeFloatForKey(m_imageColor.alpha(), "imageColor.a");
        }
        coder.encodeFloatForKey(static_cast<float>(m_imageBounds.x), "imageBounds.x");
        coder.encodeFloatForKey(static_cast<float>(m_imageBounds.y), "imageBounds.y");
        coder.encodeFloatForKey(static_cast<float>(m_imageBounds.width), "imageBounds.w");
        coder.encodeFloatForKey(static_cast<float>(m_imageBounds.height), "imageBounds.h");
        return;
    }
    const auto selectedLow = static_cast<int32_t>(static_cast<uint32_t>(m_selectedCP & 0xffffffffu));
    coder.encodeValuesOfObjCTypes("iiiiiiii", m_routineCode, m_measureNum, m_voiceNum, m_steps,
        m_saveStaffNum, m_numCP, m_imageID, selectedLow);
    coder.encodeValuesOfObjCTypes(
        "ffffffff", m_x1, m_x2, m_y1, m_y2, m_pointSize, m_beatPos, m_xOffset, m_pasteOffset);
    coder.encodeValueOfObjCType("c", static_cast<int8_t>(black ? 1 : 0));
    if (!black) {
        coder.encodeObject(colourObject(m_imageColor));
    }
    coder.encodeRect({{static_cast<float>(m_imageBounds.x), static_cast<float>(m_imageBounds.y)},
        {static_cast<float>(m_imageBounds.width), static_cast<float>(m_imageBounds.height)}});
}

void LMImage::initWithCoder(Coder& coder)
{
    const ArchiveContext& context = ArchiveContext::current();
    const bool hasColour = context.carries(firstVersionOf(ArchiveGroup::Colour));
    const bool hasBounds = context.carries(firstVersionOf(ArchiveGroup::Bounds));
    m_imageColor = Colour::black();
    if (coder.allowsKeyedCoding()) {
        m_routineCode = coder.decodeIntForKey("routineCode");
        m_measureNum = coder.decodeIntForKey("measureNum");
        m_voiceNum = coder.decodeIntForKey("voiceNum");
        m_steps = coder.decodeIntForKey("steps");
        m_saveStaffNum = coder.decodeIntForKey("saveStaffNum");
        m_numCP = coder.decodeIntForKey("numCP");
        m_imageID = coder.decodeIntForKey("imageID");
        m_x1 = coder.decodeFloatForKey("x1");
        m_x2 = coder.decodeFloatForKey("x2");
        m_y1 = coder.decodeFloatForKey("y1");
        m_y2 = coder.decodeFloatForKey("y2");
        m_pointSize = coder.decodeFloatForKey("pointSize");
        m_beatPos = coder.decodeFloatForKey("beatPos");
        m_xOffset = coder.decodeFloatForKey("xOffset");
        m_pasteOffset = coder.decodeFloatForKey("pasteOffset");
        if (hasColour && !coder.decodeBoolForKey("isBlack")) {
            m_imageColor = Colour::calibratedRGB(coder.decodeFloatForKey("imageColor.r"),
                coder.decodeFloatForKey("imageColor.g"), coder.decodeFloatForKey("imageColor.b"),
                coder.decodeFloatForKey("imageColor.a"));
        }
        if (hasBounds) {
            m_imageBounds = {coder.decodeFloatForKey("imageBounds.x"), coder.decodeFloatForKey("imageBounds.y"),
                coder.decodeFloatForKey("imageBounds.w"), coder.decodeFloatForKey("imageBounds.h")};
        }
    } else {
        int32_t selectedLow = 0;
        coder.decodeValuesOfObjCTypes("iiiiiiii", m_routineCode, m_measureNum, m_voiceNum, m_steps,
            m_saveStaffNum, m_numCP, m_imageID, selectedLow);
        m_selectedCP = static_cast<uint32_t>(selectedLow);
        coder.decodeValuesOfObjCTypes(
            "ffffffff", m_x1, m_x2, m_y1, m_y2, m_pointSize, m_beatPos, m_xOffset, m_pasteOffset);
        if (hasColour) {
            int8_t black = 0;
            coder.decodeValueOfObjCType("c", black);
            if (black == 0) {
                // Anything but a colour object (nil, an unknown class) leaves black.
                m_imageColor = colourOfObject(coder.decodeObject()).value_or(Colour::black());
            }
        }
        if (hasBounds) {
            const ArchiveRect bounds = coder.decodeRect();
            m_imageBounds = {bounds.origin.x, bounds.origin.y, bounds.size.width, bounds.size.height};
        }
    }
    if (!hasBounds) {
        getExtendedEraseRect();
    }
    m_score = nullptr;
    m_staffAssoc = nullptr;
    // A missing or unusable size (below 4, or not a number) takes the usual staff size.
    if (!(m_pointSize >= 4.0f)) {
        m_pointSize = defaultPointSize;
    }
    m_selectedCP = 0;
    m_isSelected = false;
}

}  // namespace tessarel
