// The clef's GMN tag.
#include "model/signs/LMClef.h"

#include <string>

namespace tessarel {

void LMClef::buildGuido(std::string& text) const
{
    const int32_t code = routineCode() >= RoutineCode::FirstMoveableClef ? routineCode() - 100 : routineCode();
    text += "\\clef<\"";
    text += guidoName(code);
    text += "\">\n";
}

}  // namespace tessarel
