#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

struct zip;

namespace tessarel {

// A zip container read from bytes in memory (the compressed form of exchange
// files such as MusicXML's "mxl"). Entries are inflated on request under bounds
// of their own, not under the reader's decoding budget: a container's bytes say
// little about what it holds (scores compress twenty to forty times), so what
// its entries inflate to is what the reader then budgets by. What an entry's
// directory record declares is checked before inflating and again while
// inflating, never trusted: an entry stops as soon as it passes what it
// declared, what all entries together may inflate to, or the ratio to its
// compressed bytes no real file comes near. Faults are ArchiveError.
class ZipContainer {
public:
    // All entries read from one container together inflate to at most this...
    static constexpr std::uint64_t maximumInflatedBytes = std::uint64_t{256} << 20;
    // ...and an entry inflating past ratioFloorBytes to at most this many times
    // its compressed size (scores compress at most about 40 to 1; a zip bomb
    // a thousand to one or more).
    static constexpr std::uint64_t maximumRatio = 200;
    static constexpr std::uint64_t ratioFloorBytes = std::uint64_t{1} << 20;

    // True when the bytes begin as a zip container does ("PK", 3, 4).
    static bool looksLikeZip(const std::uint8_t* data, std::size_t size);

    // Opens the container; the bytes must outlive it. Throws ArchiveError when
    // they are no zip container, or when an entry's name would lead out of the
    // container (an absolute path or a ".." step) or is given twice.
    ZipContainer(const std::uint8_t* data, std::size_t size);
    ~ZipContainer();
    ZipContainer(const ZipContainer&) = delete;
    ZipContainer& operator=(const ZipContainer&) = delete;

    // The entries' names in the container's order.
    const std::vector<std::string>& entryNames() const { return m_names; }
    bool hasEntry(const std::string& name) const;
    // The inflated bytes of the named entry. Throws ArchiveError when it is
    // missing or damaged, or when it passes a bound above. A reader that can
    // tell from a beginning that it will refuse the whole is shown the bytes
    // inflated so far each time they have doubled (from 1 MiB on), and may
    // throw to stop there.
    using Inflating = std::function<void(std::span<const std::uint8_t> soFar)>;
    std::vector<std::uint8_t> read(const std::string& name, const Inflating& inflating = {});
    // What the entries read so far inflated to.
    std::uint64_t inflatedBytes() const { return m_inflated; }

private:
    ::zip* m_archive = nullptr;
    std::vector<std::string> m_names;
    std::uint64_t m_inflated = 0;
};

} // namespace tessarel
