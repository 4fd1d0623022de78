#include "model/lines/LMImportBPF.h"

#include "model/core/Score.h"
#include "model/measures/RBMarker.h"
#include "model/pages/MSpine.h"
#include "model/pages/System.h"
#include "model/staves/LMStaff.h"

namespace tessarel {

LMImportBPF::LMImportBPF() : LMGraphics(bpfCode)
{
    setNumCP(2);
}

const std::vector<BreakPoint>& LMImportBPF::layer(int32_t number) const
{
    static const std::vector<BreakPoint> none;
    if (number < 1 || static_cast<std::size_t>(number) > maxLayers)
        return none;
    return m_layers[static_cast<std::size_t>(number - 1)];
}

void LMImportBPF::copyLayerFrom(int32_t number, const std::vector<BreakPoint>& points)
{
    if (number < 1 || static_cast<std::size_t>(number) > maxLayers)
        return;
    m_layers[static_cast<std::size_t>(number - 1)] = points;
}

int32_t LMImportBPF::numLayers() const
{
    for (std::size_t k = maxLayers; k >= 2; --k)
        if (!m_layers[k - 1].empty())
            return static_cast<int32_t>(k);
    return 1;
}

void LMImportBPF::copyMarkerArrayFrom(const std::vector<std::shared_ptr<RBMarker>>& markers)
{
    std::vector<std::shared_ptr<RBMarker>> copies;
    copies.reserve(markers.size());
    for (const auto& marker : markers)
        if (marker)
            copies.push_back(marker->copyWithZone());
    m_markers = std::move(copies);
}

void LMImportBPF::attachToScore(Score* score)
{
    setQVScore(score);
    if (score != nullptr)
        score->addBPF(*this);
}

void LMImportBPF::linkObjects(Score* score)
{
    // The graphic's own linking would file a function reaching past a system
    // among the split graphics; the score keeps functions in their own list.
    LMImage::linkObjects(score);
    if (score == nullptr)
        return;
    if (m_bpfID == unassignedID)
        m_bpfID = score->nextID();
    if (m_bpfDuration == unmeasuredDuration)
        m_bpfDuration = calcBeatDuration();
    score->addBPF(*this);
}

float LMImportBPF::calcBeatDuration() const
{
    const Score* owner = score();
    if (owner == nullptr)
        return 0.0f;
    const float start = owner->getBeatPosFromXInMeasure(x1(), measureNum());
    const float end = owner->getBeatPosFromXInMeasure(x2(), measureNum2());
    return owner->calcDurFromToInScore(measureNum(), start, measureNum2(), end);
}

LMStaff* LMImportBPF::endStaff() const
{
    LMStaff* start = staffAssoc();
    if (start == nullptr || score() == nullptr)
        return start;
    const System* system = score()->findSystemFromMeasure(measureNum2());
    LMStaff* end = system != nullptr ? system->findGlobalStaff(start->gStaffNum()) : nullptr;
    return end != nullptr ? end : start;
}

void LMImportBPF::setX2FromBeatPos()
{
    const LMStaff* staff = endStaff();
    if (staff == nullptr || score() == nullptr)
        return;
    const MSpine* spine = score()->spineFromMeasure(measureNum2());
    const float beatX = spine != nullptr ? spine->getBeatPos(beatPos2()) : 0.0f;
    // Stored as is: the graphic's own setter would re-derive the end beat.
    LMImage::setx2(staff->x1() + beatX);
}

void LMImportBPF::setY2FromHeight()
{
    const LMStaff* staff = endStaff();
    if (staff == nullptr)
        return;
    LMImage::sety2(staff->y1() + static_cast<float>(steps()) * staff->staffSpace() + m_bpfHeight);
}

std::shared_ptr<LMImage> LMImportBPF::copyWithZone() const
{
    auto copy = std::make_shared<LMImportBPF>();
    copyDataTo(*copy);
    return copy;
}

void LMImportBPF::copyDataTo(LMImage& target) const
{
    LMGraphics::copyDataTo(target);
    auto* other = dynamic_cast<LMImportBPF*>(&target);
    if (other == nullptr)
        return;
    if (m_isHidden)
        other->toggleIsHidden();
    other->setBPFPath(m_path);
    other->setLost(m_lost);
    other->setRange(m_range);
    other->setDomain(m_domain);
    other->setBPFTitle(m_title);
    other->copyLayerFrom(1, m_layers[0]);
    other->setIsLocked(m_isLocked);
    other->setRangeOffset(m_rangeOffset);
    other->copyMarkerArrayFrom(m_markers);
    for (int32_t k = 2; k <= static_cast<int32_t>(maxLayers); ++k)
        other->copyLayerFrom(k, layer(k));
    other->setbpfID(m_bpfID);
    other->setShouldPlayBPF(m_shouldPlayBPF);
    other->setShouldPlayMarkers(m_shouldPlayMarkers);
    other->setBPFHeight(m_bpfHeight);
    other->setBPFDuration(m_bpfDuration);
}

}  // namespace tessarel
