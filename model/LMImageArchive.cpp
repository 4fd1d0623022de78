// Copying and archiving of the base score object.
#include "model/LMImage.h"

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

}  // namespace tessarel
