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
#include "model/notes/LMNote.h"
#include "model/pages/MSpine.h"
#include "model/pages/System.h"
#include "model/staves/LMStaff.h"

namespace tessarel {

namespace {

// How far right of the signatures' edge the first beat must stand for the
// objects it holds on any staff: the gap, an accidental and the half of the
// head left of the beat (heads are drawn centred on their x), or the room of a
// tie arriving from the system before, which must stay long enough to read.
float formatterFirstBeatRoom(const LayoutContext& context, int32_t measure, float space)
{
    float room = 0.0f;
    const MeasureMaster& store = context.score.measureMaster();
    for (int32_t voice = 0; voice < store.voiceCount(); ++voice) {
        const Measure* in = store.measureAt(voice, measure);
        if (in == nullptr)
            continue;
        for (const auto& image : in->noteList()) {
            if (image->beatPos() != 0.0f || !isAnyNoteOrRestNotWhole(image->routineCode()))
                continue;
            const bool note = isAnyNote(image->routineCode());
            const float head = note ? 0.15f * image->pointSize() : 0.0f;
            const float lead = image->x1() - static_cast<float>(Formatter::spacingRect(*image).x);
            room = std::max(room, Formatter::signatureGap * space + lead + head);
            const auto* arriving = note ? dynamic_cast<const LMNote*>(image.get()) : nullptr;
            if (arriving != nullptr && arriving->endsTie() && arriving->tiedFrom() != nullptr &&
                context.score.findSystemFromMeasure(arriving->tiedFrom()->measureNum()) !=
                    context.score.findSystemFromMeasure(measure)) {
                room = std::max(room, Formatter::continuedTieRoom * space + head);
            }
        }
    }
    return room;
}

}  // namespace

bool Formatter::clearSignatures(const LayoutContext& context, System& system)
{
    const LMStaff* top = system.topStaff();
    if (top == nullptr)
        return false;
    // staffSpace() is the step of one line or space; a staff space is two.
    const float space = 2.0f * top->staffSpace();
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
        const float wanted = std::clamp(edge + formatterFirstBeatRoom(context, m, space) - spine->startMeasure(), 0.0f,
            0.5f * spine->mWidth());
        if (std::fabs(wanted - spine->firstBeatPos()) < 0.5f)
            continue;
        spine->stretchBeatsFrom(wanted);

        spine->setAllBeats();
        moved = true;
    }
    if (moved)
        system.adjustImages();
    return moved;
}

}  // namespace tessarel
