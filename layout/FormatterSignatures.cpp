// The first beat after a clef or signatures: the music of a measure that a
// clef (at a system's start) or key and time signatures open stands an
// engraver's distance after them, its accidentals included, on every staff.
#include <algorithm>
#include <cmath>
#include <optional>

#include "layout/Formatter.h"
#include "model/core/LMImage.h"
#include "model/core/Utilities.h"
#include "model/measures/Measure.h"
#include "model/measures/MeasureInfo.h"
#include "model/measures/MeasureMaster.h"
#include "model/notes/LMNote.h"
#include "model/pages/LMSystemBarline.h"
#include "model/pages/MSpine.h"
#include "model/pages/System.h"
#include "model/staves/LMStaff.h"

namespace tessarel {

namespace {

// The begin-repeat sign stands three quarters of its size before the first
// beat it opens (its thin line there, the thick line before it, the dots
// after): its ink begins this share of the size before the beat.
constexpr float repeatInkBefore = 1.04f;

// How far right of the signatures' edge the first beat must stand for the
// objects it holds on any staff: the gap and what of a note or chord stands
// left of the beat (half its heads, as heads are drawn centred on their x, its
// accidentals, ledger lines), or the room of a tie arriving from the system
// before, which must stay long enough to read.
float formatterFirstBeatRoom(const LayoutContext& context, int32_t measure, float space)
{
    float room = 0.0f;
    const MeasureMaster& store = context.score.measureMaster();
    for (int32_t voice = 0; voice < store.voiceCount(); ++voice) {
        const Measure* in = store.measureAt(voice, measure);
        if (in == nullptr)
            continue;
        for (const auto& image : in->noteList()) {
            const auto* arriving = dynamic_cast<const LMNote*>(image.get());
            if (image->beatPos() != 0.0f || (arriving == nullptr && !isAnyNoteOrRestNotWhole(image->routineCode())))
                continue;
            const float head = arriving != nullptr ? 0.15f * image->pointSize() : 0.0f;
            const float lead = arriving != nullptr ? image->x1() - arriving->inkLeft()
                                                   : image->x1() - static_cast<float>(Formatter::spacingRect(*image).x);
            room = std::max(room, Formatter::signatureGap * space + lead);
            if (arriving != nullptr && arriving->endsTie() && arriving->tiedFrom() != nullptr &&
                context.score.findSystemFromMeasure(arriving->tiedFrom()->measureNum()) !=
                    context.score.findSystemFromMeasure(measure)) {
                room = std::max(room, Formatter::continuedTieRoom * space + head);
            }
        }
    }
    return room;
}


// The first beat of a measure a clef, signatures or a begin repeat open: after
// them and no further, the rest of the measure giving or taking the difference
// (its barline stays); none where it stands there already.
std::optional<float> firstBeatAfterSignatures(
    const LayoutContext& context, const System& system, int32_t m, const MSpine& spine, bool repeats, float space)
{
    float edge = system.signaturesRightEdge(m);
    // A repeat begun inside the system stands after the barline before it.
    if (repeats && m > system.firstMeasure())
        edge = std::max(edge, system.startOfMeasure(m));
    if (!(edge > system.leftEdge()))
        return std::nullopt;
    float room = formatterFirstBeatRoom(context, m, space);
    if (repeats && spine.barline()) {
        // The sign, drawn from the beat (further before it when the beat's
        // music reaches back to its dots), stands clear of the signatures.
        const LMSystemBarline& barline = *spine.barline();
        room = std::max(room, Formatter::repeatGap * space + repeatInkBefore * barline.pointSize()
                                  + barline.beginRepeatLead());
    }
    const float wanted = std::clamp(edge + room - spine.startMeasure(), 0.0f, 0.5f * spine.mWidth());
    if (std::fabs(wanted - spine.firstBeatPos()) < 0.5f)
        return std::nullopt;
    return wanted;
}

// A measure that opened a system keeps the first beat it had after the
// signatures there when it moves on into a system: closer to its barline than
// the usual room, its first notes would stand on it.
std::optional<float> firstBeatMovedOn(const MSpine& spine)
{
    const float standard = spine.defaultIndentDistance();
    if (spine.firstBeatPos() < standard - 0.5f && standard < 0.5f * spine.mWidth())
        return standard;
    return std::nullopt;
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
        const bool repeats = info != nullptr && info->displayBeginRepeat();
        const bool opened = m == system.firstMeasure() ||
                            (info != nullptr && (info->displayKeySig() || info->displayTimeSig() || repeats));
        MSpine* spine = context.score.spineFromMeasure(m);
        if (spine == nullptr || !(spine->unitSize() > 0.0f))
            continue;
        const std::optional<float> wanted = opened ? firstBeatAfterSignatures(context, system, m, *spine, repeats, space)
                                                   : firstBeatMovedOn(*spine);
        if (!wanted)
            continue;
        spine->stretchBeatsFrom(*wanted);
        spine->setAllBeats();
        moved = true;
    }
    if (moved)
        system.adjustImages();
    return moved;
}

}  // namespace tessarel
