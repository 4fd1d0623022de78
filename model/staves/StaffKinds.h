#pragma once

#include <cstdint>

namespace tessarel {

// Where a staff kind puts its lines and its area: in the table as offsets from
// the bottom line of a five-line staff (y1) in units of the staff height P; on
// a staff as page y. The columns are
// independent: a one-line staff has its line at 0.5 but its area from 0.25 to
// 0.75, and the early-notation staff has no area but full-height braces.
struct StaffKindGeometry {
    float topLine;
    float bottomLine;
    float midLine;
    float top;
    float bottom;
    float braceTop;
    float braceBottom;
};

// Kind codes with a meaning of their own; every other code is a five-line staff.
namespace staffkind {
inline constexpr int32_t noLines = 259;
inline constexpr int32_t firstSpecial = 259;
inline constexpr int32_t lastSpecial = 284;
inline constexpr int32_t firstCustom = 277;
inline constexpr int32_t lastCustom = 280;
inline constexpr int32_t sound = 480;
// Added to a kind to draw it with dotted lines; the geometry stays.
inline constexpr int32_t dottedOffset = 1000;
}  // namespace staffkind

// The kind a dotted code is drawn as (1276 -> 276, 1480 -> 480); other codes stay.
int32_t plainStaffKind(int32_t code);
// The custom staff a kind shows (1 to 4), or 0 for any other kind.
int32_t customStaffNumberOf(int32_t code);
// The row of the geometry table for a kind. Custom kinds answer the five-line
// row; the staff replaces it by its custom staff's lines when the score has one.
StaffKindGeometry staffKindGeometry(int32_t code);

}  // namespace tessarel
