#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct zip;

namespace tessarel {

class DecodeBudget;

// A zip container read from bytes in memory (the compressed form of exchange
// files such as MusicXML's "mxl"). Entries are expanded on request, their
// expanded bytes charged to the reader's decoding budget as they come, so a
// small container that claims or expands to far more than its budget allows is
// refused part-way rather than filling memory. Faults are ArchiveError.
class ZipContainer {
public:
    // True when the bytes begin as a zip container does ("PK", 3, 4).
    static bool looksLikeZip(const std::uint8_t* data, std::size_t size);

    // Opens the container; the bytes must outlive it. Throws ArchiveError when
    // they are no zip container.
    ZipContainer(const std::uint8_t* data, std::size_t size);
    ~ZipContainer();
    ZipContainer(const ZipContainer&) = delete;
    ZipContainer& operator=(const ZipContainer&) = delete;

    // The entries' names in the container's order.
    const std::vector<std::string>& entryNames() const { return m_names; }
    bool hasEntry(const std::string& name) const;
    // The expanded bytes of the named entry. Throws ArchiveError when it is
    // missing, damaged, or its expansion passes the budget.
    std::vector<std::uint8_t> read(const std::string& name, DecodeBudget& budget) const;

private:
    ::zip* m_archive = nullptr;
    std::vector<std::string> m_names;
};

} // namespace tessarel
