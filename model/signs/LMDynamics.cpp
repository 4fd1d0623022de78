/*
 * Maps dynamic codes to mark texts and playing values, and keeps a mark's position in agreement
 * with its measure, beat and steps. adjustToNewPoint only moves the mark; calcOffsets must follow
 * to derive the rest from the new place. adjustToStaff works the other way, from steps to y.
 */
#include "model/signs/LMDynamics.h"

#include <array>
#include <cmath>

#include "model/core/Score.h"
#include "model/pages/MSpine.h"
#include "model/staves/LMStaff.h"
#include "platform/archive/ClassRegistry.h"

namespace tessarel {

namespace {

// Indexed by code less firstCode, so the order is fixed. A code range wider than the list would
// leave null pointers at its end, from which markText cannot build a string.
constexpr std::array<const char*, LMDynamics::lastCode - LMDynamics::firstCode + 1> kMarkTexts {"sffp", "ffff", "fff",
    "ff", "f", "mf", "mp", "p", "pp", "ppp", "pppp", "fp", "sfz", "sf", "sffz", "fz", "sfp", "fpp", "fppp", "ffp", "ffpp",
    "ffppp", "fffp", "fffpp", "fffppp"};

// Codes 40-63; the table starts at ffff.
constexpr int32_t kFirstValued = 40;
constexpr std::array<int32_t, 24> kQListValues {120, 110, 100, 90, 80, 70, 60, 50, 40, 30, 100, 120, 120, 125, 120,
    120, 120, 120, 120, 120, 120, 120, 120, 120};
// sffp is played like sfp.
constexpr int32_t kSffpValue = 120;

}  // namespace

int32_t LMDynamics::qListValue(int32_t code)
{
    // Tested before the range check, which would give 0 for this code.
    if (code == firstCode)
        return kSffpValue;
    if (code < kFirstValued || code > lastCode)
        return 0;
    // Code 44 (mf) is index 4 and gives 80.
    return kQListValues[static_cast<std::size_t>(code - kFirstValued)];
}

std::string LMDynamics::markText(int32_t code)
{
    if (code < firstCode || code > lastCode)
        return {};
    return kMarkTexts[static_cast<std::size_t>(code - firstCode)];
}

Rect LMDynamics::getEraseRect() const
{
    const float ps = pointSize();
    return {x1() - ps, y1() - 0.5f * ps, 2.0f * ps, ps};
}

void LMDynamics::adjustToNewPoint(const Point& point)
{
    setx1(static_cast<float>(point.x));
    sety1(static_cast<float>(point.y));
}

void LMDynamics::setx1(float x)
{
    LMImage::setx1(x);
    LMImage::setx2(x);
}

void LMDynamics::sety1(float y)
{
    LMImage::sety1(y);
    LMImage::sety2(y);
}

void LMDynamics::calcOffsets()
{
    // A dragged dynamic belongs to the measure and the staff it now stands under.
    if (score() != nullptr) {
        // Must come first: the next line reads the measure number this call may change.
        score()->checkInSameMeasure(*this);
        setBeatPos(score()->getBeatPosFromXInMeasure(x1(), measureNum()));
    }
    countSteps();
    getExtendedEraseRect();
}

void LMDynamics::adjustToStaff()
{
    if (const LMStaff* staff = staffAssoc())
        sety1(staff->bottomLine() + static_cast<float>(steps()) * staff->staffSpace());
}

std::shared_ptr<LMImage> LMDynamics::copyWithZone() const
{
    auto copy = std::make_shared<LMDynamics>();
    copyDataTo(*copy);
    return copy;
}

void LMDynamics::registerClass(ClassRegistry& registry)
{
    registry.registerClass<LMDynamics>("LMDynamics", 0, "LMImage");
}

}  // namespace tessarel
