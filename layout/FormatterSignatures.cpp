// The first beat after a clef or signatures: the music of a measure that a
// clef (at a system's start) or key and time signatures open stands an
// engraver's distance after them, its accidentals included, on every staff.
#include <algorithm>
#include <cmath>

#include "layout/Formatter.h"
#include "model/core/LMImage.h"
#include "model/core/Utilities.h"
#include "model/measures/Measure.h"
#include "model/measures/MeasureInfo.h"
#include "model/measures/MeasureMaster.h"
#include "model/pages/MSpine.h"
#include "model/pages/System.h"
#include "model/staves/LMStaff.h"

namespace tessarel {

namespace {

// How far the objects of a measure's first beat reach left of the beat, on
// any staff: an accidental, or the head of a second put on the stem's far side.
float formatterFirstBeatLead(const LayoutContext& context, int32_t measure)
{
    float lead = 0.0f;
    const MeasureMaster& store = context.score.measureMaster();
    for (int32_t voice = 0; voice < store.voiceCount(); ++voice) {
        const Measure* in = store.measureAt(voice, measure);
        if (in == nullptr)
            continue;
        for (const auto& image : in->noteList()) {
            if (image->beatPos() != 0.0f || !isAnyNoteOrRestNotWhole(image->routineCode()))
                continue;
            // A head is drawn centred on its x, its accidental left of that.
            const float head = isAnyNote(image->routineCode()) ? 0.15f * image->pointSize() : 0.0f;
            lead = std::max(lead, image->x1() - static_cast<float>(Formatter::spacingRect(*image).x) + head);
        }
    }
    return lead;
}

}  // namespace

void Formatter::clearSignatures(const LayoutContext& context, System& system)
{
    const LMStaff* top = system.topStaff();
    if (top == nullptr)
        return;
    // staffSpace() is the step of one line or space; a staff space is two.
    const float gap = signatureGap * 2.0f * top->staffSpace();
    bool moved = false;
    for (int32_t m = system.firstMeasure(); m <= system.lastMeasure(); ++m) {
        const MeasureInfo* info = context.score.measureInfo(m);
        const bool opened = m == system.firstMeasure() ||
                            (info != nullptr && (info->displayKeySig() || info->displayTimeSig()));
        MSpine* spine = context.score.spineFromMeasure(m);
        if (!opened || spine == nullptr || !(spine->unitSize() > 0.0f))
            continue;
        const float edge = system.signaturesRightEdge(m);
        if (!(edge > system.leftEdge()))
            continue;
        // The first beat both ways: after the signatures and no further, the
        // rest of the measure giving or taking the difference (its barline stays).
        const float wanted = std::clamp(edge + gap + formatterFirstBeatLead(context, m) - spine->startMeasure(), 0.0f,
            0.5f * spine->mWidth());
        if (std::fabs(wanted - spine->firstBeatPos()) < 0.5f)
            continue;
        spine->stretchBeatsFrom(wanted);

        spine->setAllBeats();
        moved = true;
    }
    if (moved)
        system.adjustImages();
}

}  // namespace tessarel
