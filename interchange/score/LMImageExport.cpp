// The GMN text of objects whose kind writes none of its own.
#include "model/core/LMImage.h"

#include <cstdio>
#include <string>

namespace tessarel {

void LMImage::buildGuido(std::string& text) const
{
    char line[64];
    std::snprintf(line, sizeof line, "%%Unimplemented image type %d\n", m_routineCode);
    text += line;
}

}  // namespace tessarel
