// What a free-standing accidental writes into the qlist and Lumora exports; GMN
// has no free-standing accidental, so it writes nothing there.
#include "model/signs/LMMoveableAcc.h"

#include <array>
#include <string>

#include "interchange/LumoraRecordWriter.h"

namespace tessarel {

namespace {

// Lumora has no three-quarter flat; the quarter flat stands in for it.
constexpr std::array<int16_t, 9> kLumoraTypes {lumoraDSharpType, lumoraSharpType, lumoraNaturalType, lumoraFlatType,
    lumoraDFlatType, lumoraThreeQuarterSharpType, lumoraQuarterSharpType, lumoraQuarterFlatType,
    lumoraQuarterFlatType};

}  // namespace

bool LMMoveableAcc::buildQList(std::string& text) const
{
    text += "\"#X\", \"insert\", \"acc\", ";
    text += std::to_string(routineCode() - firstCode);
    text += ", \";\", \";\"";
    return true;
}

void LMMoveableAcc::buildGuido(std::string& text) const
{
    (void)text;
}

void LMMoveableAcc::writeLMImage(LumoraRecordWriter& out) const
{
    const int32_t code = routineCode();
    if (code < firstCode || code > lastCode)
        return;
    out.writeSymbol({kLumoraTypes[static_cast<std::size_t>(code - firstCode)],
        out.xCoord(static_cast<int32_t>(x1())), out.yCoord(static_cast<int32_t>(y1()))});
}

}  // namespace tessarel
