// The flag count a grace note gives its Lumora record.
#include "model/notes/LMGraceNote.h"

namespace tessarel {
namespace {

// Only the flagged values carry a count; the family runs double whole to
// hundred-twenty-eighth from its first code.
constexpr int32_t graceEighth = LMGraceNote::firstGraceCode + 4;
constexpr int32_t graceSixtyFourth = LMGraceNote::firstGraceCode + 7;

}  // namespace

int32_t LMGraceNote::lMOrigNoteType() const
{
    const int32_t code = routineCode();
    return code >= graceEighth && code <= graceSixtyFourth ? code - graceEighth + 1 : 0;
}

}  // namespace tessarel
