#pragma once

#include <cstdint>
#include <memory>

namespace tessarel {

class CustomKeySig;
class CustomStaff;
class ScoreView;

// The score's custom key signatures (two, key codes 8 and 9) and custom
// staves (four, staff codes 277 to 280) put in place from their editors:
// each installation is one undo step that trades the score's signature or
// staff with the one the record keeps, and the systems showing a measure in
// that key, or a staff of that kind, are drawn again.
class CustomShapes {
public:
    // False, and nothing recorded, for a number outside 1-2 (signatures) or
    // 1-4 (staves).
    static bool installKeySig(ScoreView& score, int32_t number, std::shared_ptr<CustomKeySig> signature);
    static bool installStaff(ScoreView& score, int32_t number, std::shared_ptr<CustomStaff> staff);

    // The systems holding a measure whose key (on any staff) is the custom
    // key signature `number`, or a staff that shows custom staff `number` in
    // any of its measures, are marked for drawing; answers how many.
    static int32_t redrawKeySigUsers(ScoreView& score, int32_t number);
    static int32_t redrawStaffUsers(ScoreView& score, int32_t number);
};

}  // namespace tessarel
