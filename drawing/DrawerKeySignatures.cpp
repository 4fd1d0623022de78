// Standard and custom key signatures.
#include "drawing/Drawer.h"

#include <array>
#include <cstdlib>

#include "platform/RoutineCodes.h"
#include "platform/graphics/Canvas.h"

namespace tessarel {

namespace {

// Staff steps of each accidental above the one before it (the first above the staff's
// middle line). Seven accidentals at most; the eighth entry is never reached.
using Placement = std::array<int, 8>;
// Because each entry builds on the last, the running sum gives the real position: 4, 1, 5, 2, -1,
// 3, 0 steps from the middle line. The two falls of 3 in a row keep the fifth sharp from landing
// above the staff.
constexpr Placement kSharpTreble { 4, -3, 4, -3, -3, 4, -3, 0 };
constexpr Placement kSharpBass { 2, -3, 4, -3, -3, 4, -3, 0 };
constexpr Placement kSharpAlto { 3, -3, 4, -3, -3, 4, -3, 0 };
// Tenor sharps have their own pattern, starting low and then alternating up 4 and down 3: -2, 2,
// -1, 3, 0, 4, 1. The other three sharp rows differ only in their first entry.
constexpr Placement kSharpTenor { -2, 4, -3, 4, -3, 4, -3, 0 };
// The flat rows share one pattern, up 3 and down 4, so only the first entry moves the signature
// for a clef. Treble gives 0, 3, -1, 2, -2, 1, -3.
constexpr Placement kFlatTreble { 0, 3, -4, 3, -4, 3, -4, 0 };
constexpr Placement kFlatBass { -2, 3, -4, 3, -4, 3, -4, 0 };
constexpr Placement kFlatAlto { -1, 3, -4, 3, -4, 3, -4, 0 };
constexpr Placement kFlatTenor { 1, 3, -4, 3, -4, 3, -4, 0 };

constexpr std::size_t kMaxKeyAccidentals = 7;

const Placement& placement(int clef, bool sharps)
{
    // Any clef without a case of its own gets the treble rows. The result refers to a constant
    // table, so callers may keep the reference.
    switch (clef) {
    case RoutineCode::BassClef:
        return sharps ? kSharpBass : kFlatBass;
    case RoutineCode::AltoClef:
        return sharps ? kSharpAlto : kFlatAlto;
    case RoutineCode::TenorClef:
        return sharps ? kSharpTenor : kFlatTenor;
    default:
        return sharps ? kSharpTreble : kFlatTreble;
    }
}

// Custom key-signature kinds 0-8.
constexpr GlyphField kCustomKinds[] = { GlyphField::CGDFlat, GlyphField::CGFlat, GlyphField::CGNatural,
    GlyphField::CGSharp, GlyphField::CGDSharp, GlyphField::CGTQFlat, GlyphField::CGQFlat, GlyphField::CGQSharp,
    GlyphField::CGTQSharp };

// Kinds index kCustomKinds directly, and everything from this index on is drawn in the other font.
// New glyphs must keep the quarter tones together at the end, or this split breaks.
constexpr int kFirstQuarterToneKind = 5;

bool isQuarterToneKind(std::int32_t kind)
{
    // The lower bound is tested first, so a negative kind is rejected before the cast could turn
    // it into a huge unsigned number.
    return kind >= kFirstQuarterToneKind && static_cast<std::size_t>(kind) < std::size(kCustomKinds);
}

bool isEmpty(const Drawer::KeySigEntry& entry)
{
    // Either marker alone makes a slot empty. Step -1 therefore cannot serve as a position,
    // whatever the kind.
    return entry.kind == -1000 || entry.step == -1;
}

} // namespace

void Drawer::PSDrawKeySig(Canvas& canvas, int count, float x, float y, int clef, float size)
{
    // The sign of count chooses the accidental: 2 draws two sharps, -3 three flats, and 0 draws
    // nothing.
    if (count > 0)
        PSDrawSharps(canvas, count, x, y, clef, size);
    else if (count < 0)
        PSDrawFlats(canvas, count, x, y, clef, size);
}

void Drawer::drawKeyAccidentals(Canvas& canvas, GlyphField field, const std::array<int, 8>& steps, std::size_t count,
    float x, float y, float size)
{
    // A key has at most seven accidentals; a larger count would read past the table.
    count = std::min(count, kMaxKeyAccidentals);
    // height is a running position, since the table holds differences; one staff step is an eighth
    // of size. At size 32 two treble sharps land at y + 16 and then y + 16 - 12 = y + 4, the
    // second 9.6 to the right.
    float height = y;
    for (std::size_t i = 0; i < count; ++i) {
        height += static_cast<float>(steps[i]) * size / 8.0F;
        placeMusicCharAt(canvas, glyphRun(field), 1, x + 0.3F * size * static_cast<float>(i), height, size);
    }
}

void Drawer::PSDrawSharps(Canvas& canvas, int count, float x, float y, int clef, float size)
{
    // Also protects the cast below, where a negative count would become a very large one.
    if (count < 1)
        return;
    drawKeyAccidentals(
        canvas, GlyphField::CGSharp, placement(clef, true), static_cast<std::size_t>(count), x, y, size);
}

void Drawer::PSDrawFlats(Canvas& canvas, int count, float x, float y, int clef, float size)
{
    if (count >= 0)
        return;
    // Widened before the sign is flipped, because negating the smallest int would overflow. Any
    // excess is then cut to seven in drawKeyAccidentals.
    drawKeyAccidentals(canvas, GlyphField::CGFlat, placement(clef, false),
        static_cast<std::size_t>(-static_cast<long long>(count)), x, y, size);
}

int Drawer::offsetForClef(int clef)
{
    // Staff steps from the treble position to the same note in the given clef; treble itself falls
    // under the default. The bass, alto and tenor values match the first entries of the flat rows
    // above.
    switch (clef) {
    case RoutineCode::BassClef:
    case RoutineCode::BassOttavaBassaClef:
    case RoutineCode::BassQuindicesimaBassaClef:
    case RoutineCode::BassQuindicesimaAltaClef:
    case RoutineCode::BassFifteenAboveClef:
    case RoutineCode::BassOttavaAltaClef:
        return -2;
    case RoutineCode::AltoClef:
        return -1;
    case RoutineCode::TenorClef:
        return 1;
    case RoutineCode::BaritoneCClef:
        return 3;
    case RoutineCode::MezzoSopranoClef:
        return -3;
    case RoutineCode::SopranoClef:
        return -5;
    case RoutineCode::BaritoneFClef:
        return -4;
    default:
        return 0;
    }
}

void Drawer::drawKeySigWalk(Canvas& canvas, float x, float y, int clef, float size,
    std::span<const KeySigEntry, kCustomKeySigEntries> entries, bool naturals)
{
    // Converts the clef offset to a distance: at size 32 a step is 4, so the bass clef starts at y
    // - 8.
    const auto base = static_cast<float>(y + offsetForClef(clef) * size / 8.0);
    for (const KeySigEntry& entry : entries) {
        if (!isEmpty(entry)) {
            // Steps here count from the base for each entry on its own, unlike the standard
            // tables, where each builds on the last.
            const float height = base + static_cast<float>(entry.step) * size / 8.0F;
            // The naturals pass ignores the kind, so every non-empty entry gets a natural sign. In
            // the normal pass a kind outside 0-8 draws nothing.
            if (naturals)
                placeMusicCharAt(canvas, glyphRun(GlyphField::CGNatural), 1, x, height, size);
            else if (isQuarterToneKind(entry.kind))
                // Quarter-tone glyphs exist in Veyrand alone, whatever the music font.
                placeVeyrandCharAt(canvas, glyphRun(kCustomKinds[entry.kind]), 1, x, height, size);
            else if (entry.kind >= 0 && static_cast<std::size_t>(entry.kind) < std::size(kCustomKinds))
                placeMusicCharAt(canvas, glyphRun(kCustomKinds[entry.kind]), 1, x, height, size);
        }
        // Moves on for empty slots too, so an entry's column depends only on its index. A gap in
        // the entries stays visible as a gap.
        x += 0.3F * size;
    }
}

void Drawer::PSDrawCustomKeySig(Canvas& canvas, float x, float y, int clef, float size,
    std::span<const KeySigEntry, kCustomKeySigEntries> entries)
{
    drawKeySigWalk(canvas, x, y, clef, size, entries, false);
}

void Drawer::PSDrawCustomKeySigNaturals(Canvas& canvas, float x, float y, int clef, float size,
    std::span<const KeySigEntry, kCustomKeySigEntries> entries)
{
    // With the same x, y and entries, the naturals fall exactly where PSDrawCustomKeySig put the
    // accidentals.
    drawKeySigWalk(canvas, x, y, clef, size, entries, true);
}

} // namespace tessarel
