/*
 * Maps a kind code to its row of line and area offsets. Both customStaffNumberOf and
 * staffKindGeometry first strip the dotted offset through plainStaffKind, so a dotted kind gets
 * the same answer as its plain one.
 */
#include "model/staves/StaffKinds.h"

#include <array>

namespace tessarel {

namespace {

constexpr StaffKindGeometry fiveLines {1.0f, 0.0f, 0.5f, 1.0f, 0.0f, 1.0f, 0.0f};
// The middle line at 0.625 is not half of the 1.5 height, so it cannot be worked out from the top
// and bottom.
constexpr StaffKindGeometry wideBand {1.5f, 0.0f, 0.625f, 1.5f, 0.0f, 1.5f, 0.0f};

// Kinds 259 to 284 in order.
constexpr std::array<StaffKindGeometry, 26> specialKinds {{
    {0.5f, 0.5f, 0.5f, 1.0f, 0.0f, 1.0f, 0.0f},       // 259 no lines
    {0.5f, 0.5f, 0.5f, 0.75f, 0.25f, 0.75f, 0.25f},   // 260 one line
    {0.75f, 0.5f, 0.5f, 1.0f, 0.25f, 1.0f, 0.25f},    // 261 two lines
    {0.75f, 0.25f, 0.5f, 1.0f, 0.0f, 1.0f, 0.0f},     // 262 three lines
    {0.75f, 0.0f, 0.5f, 0.75f, 0.0f, 0.75f, 0.0f},    // 263 four lines
    {1.25f, 0.0f, 0.5f, 1.25f, 0.0f, 1.25f, 0.0f},    // 264 six lines
    {1.25f, 0.0f, 0.5f, 1.25f, 0.0f, 1.25f, 0.0f},    // 265 lines 1 and 6
    {1.0f, 0.0f, 0.5f, 1.0f, 0.0f, 1.0f, 0.0f},       // 266 lines 1 and 5
    {0.75f, 0.0f, 0.5f, 0.75f, 0.0f, 0.75f, 0.0f},    // 267 lines 1 and 4
    {0.75f, 0.25f, 0.5f, 1.0f, 0.0f, 1.0f, 0.0f},     // 268 lines 2 and 4
    fiveLines, fiveLines, fiveLines, fiveLines,       // 269 to 272
    fiveLines, fiveLines, fiveLines,                  // 273 to 275
    wideBand,                                         // 276 lines 1, 3, 5 and 7
    fiveLines, fiveLines, fiveLines, fiveLines,       // 277 to 280 custom
    fiveLines, fiveLines, fiveLines,                  // 281 to 283
    {0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 1.0f, 0.0f},       // 284 early notation
}};

}  // namespace

int32_t plainStaffKind(int32_t code)
{
    const int32_t plain = code - staffkind::dottedOffset;
    const bool dottedSpecial = plain >= staffkind::firstSpecial && plain <= staffkind::lastSpecial;
    // Only an offset that leads to a special kind or to sound is removed: 1100 stays 1100, since
    // 100 is neither, and ends up with five lines.
    return dottedSpecial || plain == staffkind::sound ? plain : code;
}

int32_t customStaffNumberOf(int32_t code)
{
    const int32_t plain = plainStaffKind(code);
    if (plain < staffkind::firstCustom || plain > staffkind::lastCustom) {
        return 0;
    }
    // Both 278 and 1278 give custom staff 2.
    return plain - staffkind::firstCustom + 1;
}

StaffKindGeometry staffKindGeometry(int32_t code)
{
    const int32_t plain = plainStaffKind(code);
    if (plain == staffkind::sound) {
        return wideBand;
    }
    if (plain >= staffkind::firstSpecial && plain <= staffkind::lastSpecial) {
        // The row is found by position, so the table needs one row per code in order: 1261 becomes
        // 261 and reads row 2, two lines.
        return specialKinds[static_cast<std::size_t>(plain - staffkind::firstSpecial)];
    }
    return fiveLines;
}

}  // namespace tessarel
