#include "platform/archive/ZipContainer.h"

#include <zip.h>

#include <algorithm>

#include "platform/DecodeBudget.h"
#include "platform/archive/ArchiveError.h"

namespace tessarel {

bool ZipContainer::looksLikeZip(const std::uint8_t* data, std::size_t size)
{
    return size >= 4 && data[0] == 'P' && data[1] == 'K' && data[2] == 3 && data[3] == 4;
}

ZipContainer::ZipContainer(const std::uint8_t* data, std::size_t size)
{
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = zip_source_buffer_create(data, size, 0, &error);
    if (source == nullptr) {
        zip_error_fini(&error);
        throw ArchiveError("the zip container cannot be read");
    }
    m_archive = zip_open_from_source(source, ZIP_RDONLY, &error);
    if (m_archive == nullptr) {
        zip_source_free(source);
        const std::string reason = zip_error_strerror(&error);
        zip_error_fini(&error);
        throw ArchiveError("not a zip container (" + reason + ")");
    }
    zip_error_fini(&error);
    const zip_int64_t count = zip_get_num_entries(m_archive, 0);
    // A name takes at least its header's bytes, so the directory cannot list
    // more entries than the container has room for.
    if (count < 0 || static_cast<std::uint64_t>(count) > size / 22 + 1) {
        zip_discard(m_archive);
        throw ArchiveError("the zip container's directory is damaged");
    }
    m_names.reserve(static_cast<std::size_t>(count));
    for (zip_int64_t index = 0; index < count; ++index) {
        const char* name = zip_get_name(m_archive, static_cast<zip_uint64_t>(index), ZIP_FL_ENC_GUESS);
        m_names.emplace_back(name != nullptr ? name : "");
    }
}

ZipContainer::~ZipContainer()
{
    if (m_archive != nullptr)
        zip_discard(m_archive);
}

bool ZipContainer::hasEntry(const std::string& name) const
{
    return std::find(m_names.begin(), m_names.end(), name) != m_names.end();
}

std::vector<std::uint8_t> ZipContainer::read(const std::string& name, DecodeBudget& budget) const
{
    const auto found = std::find(m_names.begin(), m_names.end(), name);
    if (found == m_names.end())
        throw ArchiveError("the zip container has no entry \"" + name + "\"");
    const auto index = static_cast<zip_uint64_t>(found - m_names.begin());
    zip_file_t* file = zip_fopen_index(m_archive, index, 0);
    if (file == nullptr)
        throw ArchiveError("the zip entry \"" + name + "\" cannot be opened (" +
                           zip_error_strerror(zip_get_error(m_archive)) + ")");
    std::vector<std::uint8_t> bytes;
    constexpr std::size_t chunk = 64 * 1024;
    for (;;) {
        // The expansion is charged before it is made: a container that expands
        // to more than its budget stops here, whatever its directory claims.
        if (!budget.charge(chunk)) {
            zip_fclose(file);
            throw ArchiveError("the zip entry \"" + name + "\": " + budget.refusal("expanded bytes"));
        }
        const std::size_t had = bytes.size();
        bytes.resize(had + chunk);
        const zip_int64_t got = zip_fread(file, bytes.data() + had, chunk);
        if (got < 0) {
            const std::string reason = zip_error_strerror(zip_file_get_error(file));
            zip_fclose(file);
            throw ArchiveError("the zip entry \"" + name + "\" is damaged (" + reason + ")");
        }
        bytes.resize(had + static_cast<std::size_t>(got));
        budget.refund(chunk - static_cast<std::size_t>(got));
        if (got == 0)
            break;
    }
    zip_fclose(file);
    return bytes;
}

} // namespace tessarel
