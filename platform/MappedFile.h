#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace tessarel {

// The whole of a file, to be read once where it lies. A regular file is mapped
// from the system's cache of it: a large score file's tens of megabytes are then
// neither copied nor given fresh memory, which a first open in a new process
// paid for page by page. Anything else (a pipe, a file that cannot be mapped) is
// read into memory of its own. A mapped file that another program shortens
// while it is being read ends the process, as with any mapping: it is held for
// the read only.
class MappedFile {
public:
    MappedFile() = default;
    ~MappedFile();
    MappedFile(MappedFile&& other) noexcept;
    MappedFile& operator=(MappedFile&& other) noexcept;
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;

    // False with *error set ("cannot open PATH: reason") when the file cannot be read.
    bool open(const std::filesystem::path& path, std::string* error);
    std::span<const std::uint8_t> bytes() const { return {m_data, m_size}; }
    // Whether the bytes lie in a mapping of the file rather than in memory of their own.
    bool isMapped() const { return m_mapped; }

    // A descriptor read to its end into buffer, first sized for expected bytes
    // and grown while more come (a pipe, a file still growing); answers 0, or
    // the errno that stopped it, with buffer emptied.
    static int readToEnd(int descriptor, std::vector<std::uint8_t>& buffer, std::size_t expected);

private:
    void release();

    const std::uint8_t* m_data = nullptr;
    std::size_t m_size = 0;
    bool m_mapped = false;
    std::vector<std::uint8_t> m_copy;
};

}  // namespace tessarel
