// The articulation's opening GMN tag.
#include "model/signs/LMArticulation.h"

#include <array>
#include <string>
#include <string_view>

namespace tessarel {

void LMArticulation::buildGuido(std::string& text) const
{
    static constexpr std::array<std::string_view, 10> tags {"\\accent(", "\\stacc(", "\\ten(", "\\marcato(",
        "\\staccmo(", "\\tenStacc(", "\\accentStacc(", "\\accentTen(", "\\hornClose(", "\\hornOpen("};
    const int32_t index = routineCode() - 120;
    if (index >= 0 && index < static_cast<int32_t>(tags.size()))
        text += tags[static_cast<std::size_t>(index)];
}

}  // namespace tessarel
