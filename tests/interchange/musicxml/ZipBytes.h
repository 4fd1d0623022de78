// Zip containers written byte by byte for the tests of the compressed MusicXML
// form, so a test can also write what no zip program would: entries that lie
// about their size, names leading out of the container, a bomb.
#pragma once

#include <zlib.h>

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tessarel::zip_bytes {

// Raw deflate (no zlib header) of the bytes at the given level, ended as a
// stream (Z_FINISH) or as a piece that others may follow (Z_FULL_FLUSH).
inline std::string deflated(const std::string& content, int level = 9, int flush = Z_FINISH)
{
    z_stream stream {};
    deflateInit2(&stream, level, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY);
    // The bound is a finished stream's; a flushed piece adds its marker.
    std::string out(deflateBound(&stream, static_cast<uLong>(content.size())) + 16, '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(content.data()));
    stream.avail_in = static_cast<uInt>(content.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    deflate(&stream, flush);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

// One entry as the container stores it: its bytes (deflated when packed), and
// what its directory records declare.
struct StoredEntry {
    std::string name;
    std::string data;
    bool packed = false;
    std::uint32_t crc = 0;
    std::uint32_t declaredSize = 0;
};

inline StoredEntry entryOf(const std::string& name, const std::string& content, bool packed, int level = 9)
{
    return {name, packed ? deflated(content, level) : content, packed,
        static_cast<std::uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(content.data()),
            static_cast<uInt>(content.size()))),
        static_cast<std::uint32_t>(content.size())};
}

inline std::vector<std::uint8_t> containerOf(const std::vector<StoredEntry>& entries)
{
    std::vector<std::uint8_t> out;
    std::vector<std::uint8_t> directory;
    auto put16 = [](std::vector<std::uint8_t>& to, unsigned value) {
        to.push_back(static_cast<std::uint8_t>(value & 0xFF));
        to.push_back(static_cast<std::uint8_t>((value >> 8) & 0xFF));
    };
    auto put32 = [&](std::vector<std::uint8_t>& to, std::uint32_t value) {
        put16(to, value & 0xFFFF);
        put16(to, (value >> 16) & 0xFFFF);
    };
    for (const StoredEntry& entry : entries) {
        const auto offset = static_cast<std::uint32_t>(out.size());
        auto header = [&](std::vector<std::uint8_t>& to, bool central) {
            put32(to, central ? 0x02014b50 : 0x04034b50);
            if (central)
                put16(to, 20);
            put16(to, 20);
            put16(to, 0);
            put16(to, entry.packed ? 8 : 0);
            put16(to, 0);
            put16(to, 0);
            put32(to, entry.crc);
            put32(to, static_cast<std::uint32_t>(entry.data.size()));
            put32(to, entry.declaredSize);
            put16(to, static_cast<unsigned>(entry.name.size()));
            put16(to, 0);
            if (central) {
                put16(to, 0);
                put16(to, 0);
                put16(to, 0);
                put32(to, 0);
                put32(to, offset);
            }
            to.insert(to.end(), entry.name.begin(), entry.name.end());
        };
        header(out, false);
        out.insert(out.end(), entry.data.begin(), entry.data.end());
        header(directory, true);
    }
    const auto directoryOffset = static_cast<std::uint32_t>(out.size());
    out.insert(out.end(), directory.begin(), directory.end());
    put32(out, 0x06054b50);
    put16(out, 0);
    put16(out, 0);
    put16(out, static_cast<unsigned>(entries.size()));
    put16(out, static_cast<unsigned>(entries.size()));
    put32(out, static_cast<std::uint32_t>(directory.size()));
    put32(out, directoryOffset);
    put16(out, 0);
    return out;
}

// A zip container of the given entries, stored or deflated.
inline std::vector<std::uint8_t> zipOf(const std::vector<std::pair<std::string, std::string>>& entries, bool packed)
{
    std::vector<StoredEntry> stored;
    for (const auto& [name, content] : entries)
        stored.push_back(entryOf(name, content, packed));
    return containerOf(stored);
}

// A deflated entry of megabytes × 1 MiB of spaces, made from one deflated MiB
// repeated (each piece ends in a full flush, so the pieces join into one
// stream), declaring the given size: a bomb of about a kilobyte per MiB.
inline StoredEntry bombEntry(const std::string& name, std::uint32_t megabytes, std::uint32_t declaredSize)
{
    const std::string piece = deflated(std::string(std::size_t {1} << 20, ' '), 9, Z_FULL_FLUSH);
    StoredEntry entry {name, {}, true, 0, declaredSize};
    entry.data.reserve(piece.size() * megabytes + 2);
    for (std::uint32_t i = 0; i < megabytes; ++i)
        entry.data += piece;
    // The last block: an empty fixed-code block marked final.
    entry.data += std::string("\x03\x00", 2);
    return entry;
}

} // namespace tessarel::zip_bytes
