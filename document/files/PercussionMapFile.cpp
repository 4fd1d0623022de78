#include "document/files/PercussionMapFile.h"

#include "document/files/DocumentClasses.h"
#include "document/files/ScoreFile.h"
#include "platform/AtomicFile.h"
#include "platform/archive/ArchiveError.h"
#include "platform/archive/TypedStreamReader.h"
#include "platform/archive/TypedStreamWriter.h"

#include <string>
#include <tuple>

namespace tessarel {

namespace {

constexpr const char* recordType = "{iiiii[13i]}";

} // namespace

PercussionMap PercussionPanelValues::map() const
{
    PercussionMap map;
    map.channel = channel;
    map.bank = bank;
    map.set = device;
    map.reserved = 0;
    map.active = 1;
    for (std::size_t key = 0; key < map.data.size(); ++key)
        map.data[key] = rows[rows.size() - 1 - key];
    return map;
}

PercussionPanelValues PercussionPanelValues::from(const PercussionMap& map)
{
    PercussionPanelValues values;
    values.channel = map.channel;
    values.bank = map.bank;
    values.device = map.set;
    for (std::size_t key = 0; key < map.data.size(); ++key)
        values.rows[values.rows.size() - 1 - key] = map.data[key];
    return values;
}

std::vector<std::uint8_t> PercussionMapFile::encode(const PercussionMap& map)
{
    TypedStreamWriter writer(documentRegistry());
    writer.encodeValueOfObjCType("i", magic);
    writer.encodeValuesOfObjCTypes(recordType, std::tie(map.channel, map.bank, map.set, map.reserved, map.active, map.data));
    return writer.takeData();
}

std::optional<PercussionMap> PercussionMapFile::decode(std::span<const std::uint8_t> bytes, std::string* error)
{
    const auto fail = [error](const std::string& reason) -> std::optional<PercussionMap> {
        if (error != nullptr)
            *error = "The percussion map cannot be read: " + reason;
        return std::nullopt;
    };
    if (bytes.empty())
        return fail("the file is empty");
    try {
        TypedStreamReader reader(bytes, documentRegistry());
        std::int32_t word = 0;
        reader.decodeValueOfObjCType("i", word);
        if (word != magic)
            return fail("the file is not a percussion map");
        PercussionMap map;
        reader.decodeValuesOfObjCTypes(recordType, std::tie(map.channel, map.bank, map.set, map.reserved, map.active, map.data));
        // A map the player could not send (a channel outside 1-16, a pitch
        // outside 0-127) is refused whole rather than clamped.
        if (map.channel < 1 || map.channel > 16)
            return fail("its channel " + std::to_string(map.channel) + " is not between 1 and 16");
        for (std::size_t key = 0; key < map.data.size(); ++key) {
            if (map.data[key] < 0 || map.data[key] > 127)
                return fail("the pitch " + std::to_string(map.data[key]) + " for key "
                    + std::to_string(PercussionMap::whiteKeys[key]) + " is not between 0 and 127");
        }
        return map;
    } catch (const ArchiveError& failure) {
        return fail(failure.what());
    }
}

bool PercussionMapFile::save(const PercussionMap& map, const std::filesystem::path& path, std::string* error)
{
    std::string reason;
    if (!AtomicFile::writeFile(path, encode(map), &reason)) {
        if (error != nullptr)
            *error = "The percussion map could not be saved: " + reason;
        return false;
    }
    return true;
}

std::optional<PercussionMap> PercussionMapFile::load(const std::filesystem::path& path, std::string* error)
{
    std::vector<std::uint8_t> bytes;
    std::string reason;
    if (!ScoreFile::readWholeFile(path, bytes, &reason)) {
        if (error != nullptr)
            *error = "The percussion map cannot be read: " + reason;
        return std::nullopt;
    }
    return decode(bytes, error);
}

} // namespace tessarel
