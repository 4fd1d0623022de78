#pragma once

#include <cstddef>
#include <limits>
#include <stdexcept>
#include <string>

namespace tessarel {

// Thrown by every archive reader and writer. The offset is the byte position in
// the archive where the fault was found (noOffset when there is none, e.g. a
// writer fault or a keyed-archive structure fault found after parsing). The message
// is one line of printable ASCII: bytes outside it are escaped (\n, \xNN).
class ArchiveError : public std::runtime_error {
public:
    static constexpr std::size_t noOffset = std::numeric_limits<std::size_t>::max();

    explicit ArchiveError(const std::string& message, std::size_t offset = noOffset);

    std::size_t offset() const { return m_offset; }
    // The message without the offset suffix that what() carries.
    const std::string& message() const { return m_message; }

private:
    struct Printable {};
    ArchiveError(std::string printable, std::size_t offset, Printable);

    std::string m_message;
    std::size_t m_offset;
};

} // namespace tessarel
