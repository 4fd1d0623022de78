#pragma once

#include <array>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "platform/DataPaths.h"

namespace tessarel::test {

// A point Bravura's metadata gives a glyph under "glyphsWithAnchors" (an anchor
// such as "stemUpNW", or "repeatOffset"), in staff spaces; none when the file,
// the glyph or the point is missing.
inline std::optional<std::array<double, 2>> bravuraAnchor(const std::string& glyph, const std::string& anchor)
{
    std::ifstream file(dataDirectory() / "fonts" / "bravura_metadata.json");
    const std::string json((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    const std::size_t section = json.find("\"glyphsWithAnchors\"");
    if (section == std::string::npos)
        return std::nullopt;
    const std::size_t entry = json.find("\"" + glyph + "\":", section);
    if (entry == std::string::npos)
        return std::nullopt;
    const std::size_t entryEnd = json.find('}', entry);
    const std::size_t at = json.find("\"" + anchor + "\"", entry);
    if (at == std::string::npos || at > entryEnd)
        return std::nullopt;
    std::array<double, 2> point {};
    if (std::sscanf(json.c_str() + json.find('[', at), "[ %lf , %lf", &point[0], &point[1]) != 2)
        return std::nullopt;
    return point;
}

} // namespace tessarel::test
