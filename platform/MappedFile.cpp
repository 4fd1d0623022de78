#include "platform/MappedFile.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

namespace tessarel {

namespace {

// Smaller files are read: a mapping costs more to set up than copying a few pages.
// Past those the copy is the dearer in a fresh process (a tool converting one
// score), where each page of it is fresh memory, faulted in and cleared before the
// bytes are copied there, while the mapping enters the cached pages in one call: a
// 600 KB score file read took some 0.3-0.5 ms more processor time than mapped.
constexpr std::size_t mappedFileSmallest = std::size_t {1} << 16;

}  // namespace

MappedFile::~MappedFile() { release(); }

MappedFile::MappedFile(MappedFile&& other) noexcept
    : m_data(std::exchange(other.m_data, nullptr)), m_size(std::exchange(other.m_size, 0)),
      m_mapped(std::exchange(other.m_mapped, false)), m_copy(std::move(other.m_copy))
{
    if (!m_mapped)
        m_data = m_copy.data();
}

MappedFile& MappedFile::operator=(MappedFile&& other) noexcept
{
    if (this != &other) {
        release();
        m_data = std::exchange(other.m_data, nullptr);
        m_size = std::exchange(other.m_size, 0);
        m_mapped = std::exchange(other.m_mapped, false);
        m_copy = std::move(other.m_copy);
        if (!m_mapped)
            m_data = m_copy.data();
    }
    return *this;
}

void MappedFile::release()
{
    if (m_mapped && m_data != nullptr)
        ::munmap(const_cast<std::uint8_t*>(m_data), m_size);
    m_data = nullptr;
    m_size = 0;
    m_mapped = false;
    m_copy.clear();
}

bool MappedFile::open(const std::filesystem::path& path, std::string* error)
{
    release();
    const auto fail = [&](const char* what, int number) {
        if (error != nullptr)
            *error = std::string(what) + " " + path.string() + ": " + std::strerror(number);
        release();
        return false;
    };
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0)
        return fail("cannot open", errno);
    struct DescriptorCloser {
        int descriptor;
        ~DescriptorCloser() { ::close(descriptor); }
    } closer {descriptor};
    struct stat status {};
    if (::fstat(descriptor, &status) != 0)
        return fail("cannot read", errno);
    const std::size_t expected =
        S_ISREG(status.st_mode) && status.st_size > 0 ? static_cast<std::size_t>(status.st_size) : 0;
    if (expected >= mappedFileSmallest) {
        // Every page is entered at once, from the cache where it already is: the
        // whole file is read, in no order a fault-by-fault read-ahead would guess.
        void* mapping = ::mmap(nullptr, expected, PROT_READ, MAP_PRIVATE | MAP_POPULATE, descriptor, 0);
        if (mapping != MAP_FAILED) {
            m_data = static_cast<const std::uint8_t*>(mapping);
            m_size = expected;
            m_mapped = true;
            return true;
        }
    }
    // A regular file is read in one go into a buffer of its size; whatever else it
    // is (a pipe, or a file still growing) is read on in blocks until its end.
    if (const int number = readToEnd(descriptor, m_copy, expected))
        return fail("cannot read", number);
    m_data = m_copy.data();
    m_size = m_copy.size();
    return true;
}

int MappedFile::readToEnd(int descriptor, std::vector<std::uint8_t>& buffer, std::size_t expected)
{
    // One byte more than expected, so that a file that grew is noticed
    // without a second read of nothing.
    buffer.resize(expected + 1);
    std::size_t filled = 0;
    for (;;) {
        if (filled == buffer.size())
            buffer.resize(buffer.size() + std::max<std::size_t>(buffer.size() / 2, 1 << 16));
        const ssize_t got = ::read(descriptor, buffer.data() + filled, buffer.size() - filled);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            buffer.clear();
            return errno;
        }
        if (got == 0)
            break;
        filled += static_cast<std::size_t>(got);
    }
    buffer.resize(filled);
    return 0;
}

}  // namespace tessarel
