// Small rests in the exports.
#include "model/notes/LMGraceRest.h"

namespace tessarel {

void LMGraceRest::buildGuido(std::string& text) const
{
    // GMN has no small rests: they are left out.
    (void)text;
}

}  // namespace tessarel
