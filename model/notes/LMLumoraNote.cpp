/*
 * Places and edits a note that keeps its Lumora routine code, with tables that turn such a code
 * into a native note value or a flag count. A move goes from adjustToNewPoint to checkLMBeam,
 * which searches the note's measure for a beam line to end the stem on. calcOffsets works out beat
 * position and steps, and does neither without a score.
 */
#include "model/notes/LMLumoraNote.h"

#include <cmath>

#include "model/core/Score.h"
#include "model/core/Utilities.h"
#include "model/lumora/LMLumoraImage.h"
#include "model/measures/Measure.h"
#include "model/measures/MeasureMaster.h"
#include "model/staves/LMStaff.h"
#include "platform/RoutineCodes.h"
#include "platform/archive/ClassRegistry.h"

namespace tessarel {

namespace {

constexpr int32_t lumoraNoteBeamCode = 586;
constexpr int32_t lumoraNoteMultiBeamCode = 632;

}  // namespace

std::shared_ptr<LMLumoraNote> LMLumoraNote::create(int32_t routineCode)
{
    auto note = std::make_shared<LMLumoraNote>();
    note->setRoutineCode(isALumoraNote(routineCode) ? routineCode : plainNoteCode);
    return note;
}

LMLumoraNote::LMLumoraNote()
{
    setRoutineCode(plainNoteCode);
}

// Splits the code with / and %, which truncate toward zero, so a negative code gives a negative
// column: 23 is accidental code 3 in column 2, and -20 sets only column -2. A part that comes out
// as zero leaves its field as it was.
void LMLumoraNote::setLMAcc(int32_t code)
{
    if (code % 10 != 0) {
        setAccidental(calcQVAcc(code % 10));
        // Must follow setAccidental, which hides the accidental whenever the value it stores is 0.
        setAccOn(true);
    }
    if (code >= 10 || code <= -10)
        setAccPos(code / 10);
}

int32_t LMLumoraNote::lMOrigNoteType() const
{
    switch (routineCode()) {
    case 591: return 1;
    case 592: return 2;
    case 593: return 3;
    case 602: return 4;
    default: return 0;
    }
}

int32_t LMLumoraNote::nativeCodeOf(int32_t lumoraCode)
{
    switch (lumoraCode) {
    case 634: return RoutineCode::DoubleWholeNote;
    case 571: return RoutineCode::WholeNote;
    case 597: return RoutineCode::HalfNote;
    case 599:
    case plainNoteCode: return RoutineCode::QuarterNote;
    case 591: return RoutineCode::EighthNote;
    case 592: return RoutineCode::SixteenthNote;
    case 593: return RoutineCode::ThirtySecondNote;
    case 602: return RoutineCode::SixtyFourthNote;
    default: return 0;
    }
}

int32_t LMLumoraNote::flagCountOf(int32_t lumoraCode)
{
    switch (lumoraCode) {
    case oneFlagCode: return 1;
    case twoFlagCode: return 2;
    case threeFlagCode: return 3;
    case fourFlagCode: return 4;
    default: return 0;
    }
}

void LMLumoraNote::countSteps()
{
    const LMStaff* staff = staffAssoc();
    if (staff == nullptr || !staff->isLumoraStaff()) {
        LMNote::countSteps();
        return;
    }
    // The unit passed is an eighth of the point size, 4 points at size 32.
    setSteps(LMLumoraImage::lumoraSteps(y1() - staff->y1(), staff->pointSize() / 8.0f));
}

void LMLumoraNote::adjustToNewPoint(const Point& point)
{
    setx1(static_cast<float>(point.x));
    setx2(static_cast<float>(point.x));
    sety1(static_cast<float>(point.y));
    checkLMBeam();
}

void LMLumoraNote::calcOffsets()
{
    if (score() == nullptr)
        return;
    score()->checkInSameMeasure(*this);
    setBeatPos(score()->getBeatPosFromXInMeasure(x1(), measureNum()));
    countSteps();
}

void LMLumoraNote::checkLMBeam()
{
    if (score() == nullptr)
        return;
    const Measure* measure = score()->measureMaster().measureAt(voiceNum(), measureNum());
    if (measure == nullptr)
        return;
    for (const auto& image : measure->noteList()) {
        if (!image || (image->routineCode() != lumoraNoteBeamCode && image->routineCode() != lumoraNoteMultiBeamCode))
            continue;
        // Widens the beam's span at both ends, by 5.76 points at size 24; a stem in that margin
        // gets a height extrapolated along the line.
        const float reach = 0.24f * image->pointSize();
        if (x1() < image->x1() - reach || x1() > image->x2() + reach)
            continue;
        const float run = image->x2() - image->x1();
        // Interpolates at the head's x: a beam from (100, 50) to (140, 58) gives 54 at x 120. A
        // run of 0 would divide by zero, so the beam's y2 is taken instead.
        const float height = run == 0.0f ? image->y2() : image->y1() + (x1() - image->x1()) * (image->y2() - image->y1()) / run;
        if (std::fabs(height - y2()) < 0.667f * image->pointSize()) {
            // A height of exactly 0 is not stored, yet the search still ends at this beam.
            if (height != 0.0f)
                sety2(height);
            return;
        }
    }
}

std::shared_ptr<LMImage> LMLumoraNote::copyWithZone() const
{
    auto copy = std::make_shared<LMLumoraNote>();
    copyDataTo(*copy);
    return copy;
}

void LMLumoraNote::registerClass(ClassRegistry& registry)
{
    registry.registerClass<LMLumoraNote>("LMLumoraNote", 0, "LMNote");
}

}  // namespace tessarel
