// A key signature draws its accidentals in the music font at the positions its
// clef gives them; a change of key with use-naturals on first cancels the
// previous key with naturals where its accidentals stood.
#include "model/signs/LMKeySig.h"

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

// Room of one cancelled accidental before the new key, and the gap after them,
// shares of the staff's size.
constexpr float cancelledShare = 0.27f;
// Space before the first sign, for sharps, flats and naturals alike.
constexpr float firstSignShare = 0.1f;
// Custom key signatures stand on a reference five steps below the middle line.
constexpr float customReferenceShare = 0.625f;

std::array<Drawer::KeySigEntry, Drawer::kCustomKeySigEntries> entriesOf(const CustomKeySig& signature)
{
    // The drawer takes a fixed number of entries. A shorter table leaves the remaining ones at
    // their initial value, and a longer one is cut.
    std::array<Drawer::KeySigEntry, Drawer::kCustomKeySigEntries> entries {};
    const auto& table = signature.getAccArray();
    for (std::size_t i = 0; i < entries.size() && i < table.size(); ++i) {
        entries[i] = {table[i].accType, table[i].accPitch};
    }
    return entries;
}

}  // namespace

void LMKeySig::drawImage(const DrawContext& context)
{
    if (!m_visible || !context.meets(imageBounds())) {
        return;
    }
    setColor(context.canvas);
    // The font must be set before drawKeyAfter, since the methods below place signs without
    // choosing a font themselves.
    context.drawer.setMusicFont(staffSize());
    drawKeyAfter(context.drawer, context.canvas, previousKeyOfMeasure());
}

// Chooses between a plain signature, when the previous key is the same, and a change of key, which
// drawCombination lays out. Custom keys are positive too, so the test for 8 and above has to come
// before the one for sharps.
void LMKeySig::drawKeyAfter(Drawer& drawer, Canvas& canvas, int32_t previous) const
{
    if (previous != m_keySig) {
        drawCombination(drawer, canvas, previous);
    } else if (m_keySig < 0) {
        drawFlatsStartingAt(drawer, canvas, m_keySig, x1());
    } else if (m_keySig >= 8) {
        drawCustomKeySig(drawer, canvas, m_keySig, x1());
    } else if (m_keySig > 0) {
        drawSharpsStartingAt(drawer, canvas, m_keySig, x1());
    }
}

// Places one sign for each accidental of key, leaving out the first from of them. The sign of key
// selects the sharp or the flat positions and its size gives the number of signs; key 0 places
// none.
void LMKeySig::placeSigns(Drawer& drawer, Canvas& canvas, int32_t symbol, int32_t key, int32_t from, float x,
    float advance, float offsetSize) const
{
    // Keys beyond -7..7 (the custom keys 8 and 9) have no standard placement.
    const auto* steps = key >= -7 && key <= 7 ? signatures::accidentalSteps(m_clefType, key > 0) : nullptr;
    if (steps == nullptr) {
        return;
    }
    // Positions are counted in eighths of the staff's size: with a staff size of 24 a step is 3,
    // and a table entry of -3 moves y by -9.
    const float step = staffSize() / 8.0f;
    float y = y1();
    float pen = x;
    const int32_t count = std::abs(key);
    for (int32_t i = 0; i < count; ++i) {
        // Each entry is relative to the sign before it, so the skipped signs must still be added
        // to y. The pen does not move for them: with key 4 and from 2, the third sign is the first
        // drawn and stands at x.
        y += static_cast<float>((*steps)[static_cast<std::size_t>(i)]) * step;
        if (i < from) {
            continue;
        }
        drawer.placeMusicCharCodeAt(canvas, symbol, 1, pen, y, offsetSize);
        pen += advance;
    }
}

void LMKeySig::drawSharpsStartingAt(Drawer& drawer, Canvas& canvas, int32_t count, float x) const
{
    const float ps = staffSize();
    // The count goes in as positive, which makes placeSigns take the sharp positions; the flats
    // below pass it as negative for the same reason.
    placeSigns(drawer, canvas, signatures::sharpSymbol, std::abs(count), 0, x + firstSignShare * ps,
        signatures::accidentalShare * ps, pointSize());
}

void LMKeySig::drawFlatsStartingAt(Drawer& drawer, Canvas& canvas, int32_t count, float x) const
{
    const float ps = staffSize();
    placeSigns(drawer, canvas, signatures::flatSymbol, -std::abs(count), 0, x + firstSignShare * ps,
        signatures::accidentalShare * ps, pointSize());
}

// Cancels the previous key from its accidental number kept onwards. The sign of previous is passed
// on, so the naturals take the heights of the sharps or flats they cancel.
void LMKeySig::drawNaturalsStartingAt(Drawer& drawer, Canvas& canvas, int32_t previous, int32_t kept, float x) const
{
    // A clef without accidental positions gets no naturals, and this holds for custom keys too
    // because the test comes first.
    if (signatures::accidentalSteps(m_clefType, true) == nullptr) {
        return;
    }
    // A custom key is cancelled as a whole; kept plays no part in it.
    if (previous >= 8) {
        drawCustomKeySigNaturals(drawer, canvas, previous, x);
        return;
    }
    const float ps = staffSize();
    placeSigns(drawer, canvas, signatures::naturalSymbol, previous, std::abs(kept), x + firstSignShare * ps,
        signatures::accidentalShare * ps, pointSize());
}

// Lays out a change of key from x1: first the naturals that are needed, then the new key moved
// right to make room for them.
void LMKeySig::drawCombination(Drawer& drawer, Canvas& canvas, int32_t previous) const
{
    const float ps = staffSize();
    const float x = x1();
    const int32_t key = m_keySig;
    // Where the key starts after n cancelling naturals.
    const auto after = [&](int32_t naturals) {
        // With a staff size of 24, two naturals move the key by 2 * 0.27 * 24 = 12.96, plus the
        // gap.
        return x + static_cast<float>(naturals) * cancelledShare * ps + signatures::keyChangeGapShare * ps;
    };
    const auto drawKey = [&](float from) {
        if (key >= 8) {
            drawCustomKeySig(drawer, canvas, key, from);
        } else if (key > 0) {
            drawSharpsStartingAt(drawer, canvas, key, from);
        } else if (key < 0) {
            drawFlatsStartingAt(drawer, canvas, key, from);
        }
    };
    const int32_t previousCount = countAccidentals(previous);
    const int32_t count = countAccidentals(key);
    // Sharps against flats, or a custom key on either side, share nothing, so the whole previous
    // key is cancelled. From 2 sharps to 3 flats gives two naturals, then the three flats.
    if (key >= 8 || previous >= 8 || (key < 0 && previous > 0) || (previous < 0 && key > 0)) {
        drawNaturalsStartingAt(drawer, canvas, previous, 0, x);
        drawKey(after(previousCount));
    } else if (key == 0) {
        drawNaturalsStartingAt(drawer, canvas, previous, 0, x);
    } else if ((previous >= 0 && previous < key) || (key < previous && previous <= 0)) {
        // The same side with more accidentals, as from 1 sharp to 3, needs no naturals, so the key
        // starts at x itself.
        drawKey(x);
    } else {
        // The same side with fewer accidentals: the ones kept stay, the rest are cancelled.
        drawNaturalsStartingAt(drawer, canvas, previous, count, x);
        // From 4 sharps to 2, the naturals stand where the third and fourth were, and the two
        // sharps follow after room for two signs.
        drawKey(after(previousCount - count));
    }
}

void LMKeySig::drawCustomKeySig(Drawer& drawer, Canvas& canvas, int32_t key, float x) const
{
    // Key 8 takes the score's custom signature 1 and key 9 takes signature 2. Without a score or
    // such a signature nothing is drawn.
    const auto custom = score() != nullptr ? score()->customKeySig(key == 8 ? 1 : 2) : nullptr;
    if (custom) {
        drawer.PSDrawCustomKeySig(
            canvas, x, y1() - customReferenceShare * staffSize(), m_clefType, pointSize(), entriesOf(*custom));
    }
}

void LMKeySig::drawCustomKeySigNaturals(Drawer& drawer, Canvas& canvas, int32_t key, float x) const
{
    // The lookup must match the one in drawCustomKeySig, or the naturals would cancel a different
    // signature from the one drawn.
    const auto custom = score() != nullptr ? score()->customKeySig(key == 8 ? 1 : 2) : nullptr;
    if (custom) {
        drawer.PSDrawCustomKeySigNaturals(
            canvas, x, y1() - customReferenceShare * staffSize(), m_clefType, pointSize(), entriesOf(*custom));
    }
}

}  // namespace tessarel
