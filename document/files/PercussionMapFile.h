#pragma once

#include "document/files/PercussionMap.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace tessarel {

// The percussion part of the MIDI set-up panel as the "qpm" file keeps it: channel,
// bank, the device's index in the panel's list and the thirteen keys, the highest
// white key's in row 0.
struct PercussionPanelValues {
    std::int32_t channel = 10;
    std::int32_t bank = 0;
    std::int32_t device = 0;
    std::array<std::int32_t, 13> rows {};

    // The map the panel describes; a saved map is always in use.
    PercussionMap map() const;
    static PercussionPanelValues from(const PercussionMap& map);

    friend bool operator==(const PercussionPanelValues&, const PercussionPanelValues&) = default;
};

// The percussion-map file: a typed stream of the magic "QPM1" and the map as one
// "{iiiii[13i]}" value, nothing else.
class PercussionMapFile {
public:
    static constexpr std::int32_t magic = 0x51504D31; // "QPM1"

    static std::vector<std::uint8_t> encode(const PercussionMap& map);
    // The map; nothing, with *error naming what failed, for anything else.
    static std::optional<PercussionMap> decode(std::span<const std::uint8_t> bytes, std::string* error = nullptr);

    static bool save(const PercussionMap& map, const std::filesystem::path& path, std::string* error = nullptr);
    static std::optional<PercussionMap> load(const std::filesystem::path& path, std::string* error = nullptr);
};

} // namespace tessarel
