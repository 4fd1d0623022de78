// A free-standing key signature draws at its own size with its signs closer
// together than a key signature at a barline; it cancels nothing unless it is a
// cancellation itself.
#include "model/signs/LMMoveableKeySig.h"

#include <array>
#include <cstdlib>

#include "drawing/DrawContext.h"
#include "drawing/Drawer.h"
#include "model/core/Score.h"
#include "model/measures/CustomKeySig.h"
#include "model/signs/Signatures.h"
#include "platform/graphics/Canvas.h"

namespace tessarel {

namespace {

constexpr float freeSignShare = 0.27f;
constexpr float freeFirstSignShare = 0.1f;
// Custom key signatures stand on a reference five steps below the middle line.
constexpr float freeCustomReferenceShare = 0.625f;
constexpr int32_t freeFirstCustomKey = 8;
constexpr int32_t freeLastCustomKey = 9;

}  // namespace

void LMMoveableKeySig::drawImage(const DrawContext& context)
{
    const int32_t key = keySig();
    if (!visible() || key == 0 || !context.meets(imageBounds())) {
        return;
    }
    setColor(context.canvas);
    context.drawer.setMusicFont(pointSize());
    if (isCancellation(key)) {
        drawNaturalsStartingAt(context.drawer, context.canvas, key - cancellationBase, x1());
    } else if (key >= freeFirstCustomKey && key <= freeLastCustomKey) {
        drawCustomSigns(context.drawer, context.canvas, key, x1());
    } else if (key > 0) {
        drawSharpsStartingAt(context.drawer, context.canvas, key, x1());
    } else {
        drawFlatsStartingAt(context.drawer, context.canvas, key, x1());
    }
    drawCP(context.drawer, context.canvas);
}

void LMMoveableKeySig::drawSharpsStartingAt(Drawer& drawer, Canvas& canvas, int32_t count, float x) const
{
    const float p = pointSize();
    placeSigns(drawer, canvas, signatures::sharpSymbol, std::abs(count), 0, x + freeFirstSignShare * p, freeSignShare * p, p);
}

void LMMoveableKeySig::drawFlatsStartingAt(Drawer& drawer, Canvas& canvas, int32_t count, float x) const
{
    const float p = pointSize();
    placeSigns(drawer, canvas, signatures::flatSymbol, -std::abs(count), 0, x + freeFirstSignShare * p, freeSignShare * p, p);
}

void LMMoveableKeySig::drawNaturalsStartingAt(Drawer& drawer, Canvas& canvas, int32_t key, float x) const
{
    const float p = pointSize();
    placeSigns(drawer, canvas, signatures::naturalSymbol, key, 0, x + freeFirstSignShare * p, freeSignShare * p, p);
}

void LMMoveableKeySig::drawCustomSigns(Drawer& drawer, Canvas& canvas, int32_t key, float x) const
{
    // The key's own record, never the seven-entry placement tables of the standard keys.
    const auto custom = score() != nullptr ? score()->customKeySig(key - freeFirstCustomKey + 1) : nullptr;
    if (!custom || signatures::accidentalSteps(clefType(), true) == nullptr) {
        return;
    }
    const float p = pointSize();
    const float y = y1() - freeCustomReferenceShare * staffSize();
    // The drawing service walks a whole record at its own spacing; one entry at a
    // time keeps this key signature's.
    float pen = x + freeFirstSignShare * p;
    for (const CustomKeySig::Entry& entry : custom->getAccArray()) {
        if (entry.accType == CustomKeySig::emptyType || entry.accPitch == -1) {
            break;
        }
        std::array<Drawer::KeySigEntry, Drawer::kCustomKeySigEntries> one {};
        one[0] = {entry.accType, entry.accPitch};
        drawer.PSDrawCustomKeySig(canvas, pen, y, clefType(), p, one);
        pen += freeSignShare * p;
    }
}

}  // namespace tessarel
