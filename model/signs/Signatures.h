#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "model/staves/LMStaff.h"
#include "platform/graphics/SymbolCode.h"

namespace tessarel {

class LMImage;
class Score;

// Sizes and places of key and time signatures shared by the per-staff
// signature objects and the system's cautionary signatures. Sizes are the
// staff's point size; results in points.
namespace signatures {

// Room per accidental and the gap after a key change, shares of the size.
inline constexpr float accidentalShare = 0.3f;
inline constexpr float keyChangeGapShare = 0.12f;
// The room the start clef takes at a system's start, ending about where the
// widest clef ends (the system's indent), and the white an engraver leaves
// between the clef and a key signature after it (about a staff space, counted
// from where the first sign's ink begins); shares of the size.
inline constexpr float clefRoomShare = 0.75f;
inline constexpr float afterClefShare = 0.1875f;
// A key signature's distance after a measure's barline.
inline constexpr float afterBarlineShare = 0.15f;

// Accidentals of a key type: |key| for -7..7, the width of custom key signature
// 1 or 2 for 8 and 9 (0 when the score has none), 0 otherwise.
int32_t countAccidentals(int32_t key, const Score* score);
// The room of a change from one key to another; 0 when they are equal.
float keyChangeWidth(int32_t oldKey, int32_t newKey, float size, const Score* score);
// The room of a change to custom key 8 or 9: the cancelled accidentals and the
// custom key's own.
float customKeyChangeWidth(int32_t customKey, int32_t oldKey, float size, const Score* score);
// The width of a time signature from its meter codes.
float timeSigWidth(int32_t numerator, int32_t denominator, float size);
// Where a cautionary time signature starts after the key: 10 points for a
// two-digit term, else 6.
float timeSigStart(int32_t numerator, int32_t denominator);
// The widest figure of a time signature, as a share of the staff's size (the
// music fonts' "4"), and where a term's figures start: an eighth of the size a
// digit left of where the term stands, so that they are centred on it.
inline constexpr float timeSigFigureShare = 0.46f;
inline constexpr float timeSigFigureLead = 0.125f;
// The room a cautionary time signature takes after the final barline: from
// the barline to where its last term's figures end, and never less than
// timeSigWidth.
float cautionaryTimeSigRoom(int32_t numerator, int32_t denominator, float size);

// Music symbols of the accidentals a key signature draws.
inline constexpr int32_t sharpSymbol = SymbolCode::Sharp;
inline constexpr int32_t naturalSymbol = SymbolCode::Natural;
inline constexpr int32_t flatSymbol = SymbolCode::Flat;
// Steps of an eighth of the size from one accidental of a key signature to the
// next, the first from the staff's middle line.
using AccidentalSteps = std::array<int8_t, 7>;
// The placement of the sharps (or flats) of a key signature under a clef;
// nullptr for the clefs that show no key signature (0, 17, 328).
const AccidentalSteps* accidentalSteps(int32_t clef, bool sharps);

// A key signature's distance after what it follows: none without a barline,
// a little after a measure's barline, more after the system's brace set, where
// the start clef stands first: the clef's room and the white after the clef.
float keySigOffsetAfter(const LMImage* barline, float size);
// The room a key signature takes before its first sign: that white after the
// clef at a system's start, none elsewhere.
float keySigLeadAfter(const LMImage* barline, float size);
// Whether the barline a signature stands after is the system's brace set (the
// signature stands at a system's start, after the start clef).
bool startsSystem(const LMImage* barline);
// x the offset after a barline (after the given x without one) and y on the staff's middle line
// (the given y without a staff).
float xAfter(const LMImage* barline, float offset, float x);
float yOnMiddleLine(const LMStaff* staff, float y);

// The entry of a signature holder's list that belongs to a global staff, paired
// with the staves the list was made for (through the entries' own staves while
// the holder is not linked); nullptr when none does.
template <class Signature>
std::shared_ptr<Signature> entryOfGlobalStaff(const std::vector<std::shared_ptr<Signature>>& list,
    const std::vector<std::shared_ptr<LMStaff>>* madeFor, int32_t gStaffNum)
{
    for (std::size_t i = 0; i < list.size(); ++i) {
        const LMStaff* owner = madeFor != nullptr && i < madeFor->size() ? (*madeFor)[i].get() : list[i]->staffAssoc();
        if (owner != nullptr && owner->gStaffNum() == gStaffNum) {
            return list[i];
        }
    }
    return nullptr;
}

}  // namespace signatures
}  // namespace tessarel
