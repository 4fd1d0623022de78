// The clef's GMN tag.
#include "model/signs/LMClef.h"

#include <string>

#include "model/core/Utilities.h"

namespace tessarel {

void LMClef::buildGuido(std::string& text) const
{
    const int32_t code = isAMoveableClef(routineCode()) ? routineCode() - RoutineCode::MoveableClefOffset : routineCode();
    text += "\\clef<\"";
    text += guidoName(code);
    text += "\">\n";
}

}  // namespace tessarel
