/*
 * Opens a zip container over bytes in memory, checks its whole directory up front and then
 * inflates entries one at a time, by name. The constructor fills m_names in directory order, and
 * read turns a name's place in that list into libzip's index, so the two must stay in step. Each
 * finished read adds to m_inflated, which lowers what later reads may take. Faults leave as
 * exceptions, with the libzip objects released by hand first.
 */
#include "platform/archive/ZipContainer.h"

#include <algorithm>
#include <unordered_set>

#include "platform/PrintableText.h"
#include "platform/archive/ArchiveError.h"
#include "platform/archive/ZipCalls.h"

namespace tessarel {

namespace {

// A name that a program unpacking the container would place outside the
// folder it unpacks into: an absolute path, a drive, or a ".." step.
bool zipNameLeadsOut(const std::string& name)
{
    if (!name.empty() && (name.front() == '/' || name.front() == '\\'))
        return true;
    if (name.size() >= 2 && name[1] == ':')
        return true;
    // Each step between separators is compared whole: "a/../b" is caught at its second step, while
    // "a..b" is a single step and passes. A trailing slash leaves an empty last step, which passes
    // too.
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = name.find_first_of("/\\", start);
        if (name.compare(start, end == std::string::npos ? std::string::npos : end - start, "..") == 0)
            return true;
        if (end == std::string::npos)
            return false;
        start = end + 1;
    }
}

} // namespace

bool ZipContainer::looksLikeZip(const std::uint8_t* data, std::size_t size)
{
    return size >= 4 && data[0] == 'P' && data[1] == 'K' && data[2] == 3 && data[3] == 4;
}

ZipContainer::ZipContainer(const std::uint8_t* data, std::size_t size)
{
    const ZipCalls& calls = ZipCalls::shared();
    if (!calls.error.empty())
        throw ArchiveError("the zip container cannot be read: " + calls.error);
    zip_error_t error;
    calls.zip_error_init(&error);
    // The 0 tells libzip not to free the bytes: they stay the caller's.
    zip_source_t* source = calls.zip_source_buffer_create(data, size, 0, &error);
    if (source == nullptr) {
        calls.zip_error_fini(&error);
        throw ArchiveError("the zip container cannot be read");
    }
    m_archive = calls.zip_open_from_source(source, ZIP_RDONLY, &error);
    if (m_archive == nullptr) {
        // libzip takes over the source only when the open succeeds, so here it still has to be
        // freed. The reason is copied before zip_error_fini, which may release its text.
        calls.zip_source_free(source);
        const std::string reason = calls.zip_error_strerror(&error);
        calls.zip_error_fini(&error);
        throw ArchiveError("not a zip container (" + reason + ")");
    }
    calls.zip_error_fini(&error);
    // For 100 bytes the limit is 100 / 22 + 1 = 5 entries. It is checked before the reserve below,
    // so that a false count cannot ask for memory out of proportion to the container.
    const zip_int64_t count = calls.zip_get_num_entries(m_archive, 0);
    // A name takes at least its header's bytes, so the directory cannot list
    // more entries than the container has room for.
    if (count < 0 || static_cast<std::uint64_t>(count) > size / 22 + 1) {
        calls.zip_discard(m_archive);
        throw ArchiveError("the zip container's directory is damaged");
    }
    m_names.reserve(static_cast<std::size_t>(count));
    std::unordered_set<std::string> seen;
    for (zip_int64_t index = 0; index < count; ++index) {
        const char* name = calls.zip_get_name(m_archive, static_cast<zip_uint64_t>(index), ZIP_FL_ENC_GUESS);
        // A name libzip cannot give is kept as an empty one, not skipped, so that a place in
        // m_names stays the entry's index. Two such entries count as a duplicate.
        m_names.emplace_back(name != nullptr ? name : "");
        std::string fault;
        if (zipNameLeadsOut(m_names.back()))
            fault = "the zip entry " + quotedText(m_names.back()) + " names a place outside the container";
        else if (!seen.insert(m_names.back()).second)
            fault = "the zip container holds the entry " + quotedText(m_names.back()) + " twice";
        if (!fault.empty()) {
            // The destructor does not run for a constructor that throws, so the archive is
            // released here.
            calls.zip_discard(m_archive);
            m_archive = nullptr;
            throw ArchiveError(fault);
        }
    }
}

ZipContainer::~ZipContainer()
{
    const ZipCalls& calls = ZipCalls::shared();
    if (m_archive != nullptr)
        calls.zip_discard(m_archive);
}

bool ZipContainer::hasEntry(const std::string& name) const
{
    return std::find(m_names.begin(), m_names.end(), name) != m_names.end();
}

std::vector<std::uint8_t> ZipContainer::read(const std::string& name, const Inflating& inflating)
{
    const auto found = std::find(m_names.begin(), m_names.end(), name);
    if (found == m_names.end())
        throw ArchiveError("the zip container has no entry " + quotedText(name));
    // Loaded by the constructor.
    const ZipCalls& calls = ZipCalls::shared();
    const auto index = static_cast<zip_uint64_t>(found - m_names.begin());
    const std::string entry = "the zip entry " + quotedText(name);
    zip_stat_t stat;
    calls.zip_stat_init(&stat);
    if (calls.zip_stat_index(m_archive, index, 0, &stat) != 0 || (stat.valid & ZIP_STAT_SIZE) == 0
        || (stat.valid & ZIP_STAT_COMP_SIZE) == 0)
        throw ArchiveError(entry + " has no sizes in the container's directory");
    const std::uint64_t declared = stat.size;
    // At least 1, because the ratio check divides by it.
    const std::uint64_t compressed = std::max<std::uint64_t>(stat.comp_size, 1);
    // Cannot wrap: an entry is read only if its declared size fits what is left, and a finished
    // read adds exactly that size.
    const std::uint64_t left = maximumInflatedBytes - m_inflated;
    // What the entry declares is held to the bounds; what it inflates to, to
    // what it declares.
    const auto passesBounds = [&](std::uint64_t bytes) -> std::string {
        if (bytes > left)
            return "would take the container past " + std::to_string(maximumInflatedBytes) +
                   " inflated bytes, the most it may hold";
        // The division drops the remainder: 10,000 compressed bytes may declare 1,999,999 (199
        // times), but not 2,000,000. Up to the floor the ratio is not looked at.
        if (bytes > ratioFloorBytes && bytes / compressed >= maximumRatio)
            return "would inflate its " + std::to_string(stat.comp_size) + " compressed bytes more than " +
                   std::to_string(maximumRatio) + " times";
        return {};
    };
    if (const std::string refusal = passesBounds(declared); !refusal.empty())
        throw ArchiveError(entry + " declares " + std::to_string(declared) + " bytes, which " + refusal);
    zip_file_t* file = calls.zip_fopen_index(m_archive, index, 0);
    if (file == nullptr)
        throw ArchiveError(
            entry + " cannot be opened (" + calls.zip_error_strerror(calls.zip_get_error(m_archive)) + ")");
    // Callers build the reason before this runs, so error text taken from the file is copied
    // before the file is closed.
    const auto fail = [&](const std::string& reason) {
        calls.zip_fclose(file);
        throw ArchiveError(entry + " " + reason);
    };
    std::vector<std::uint8_t> bytes;
    constexpr std::size_t chunk = 64 * 1024;
    std::size_t shown = std::size_t {1} << 20;
    // With 100,000 bytes declared, full reads ask for 65,536, then 34,465, then 1 more; only a
    // read that returns nothing ends the loop. The subtraction cannot wrap, because a size past
    // the declared one has already thrown.
    for (;;) {
        // One byte more than the entry declared is enough to know it lied.
        const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(chunk, declared - bytes.size() + 1));
        const std::size_t had = bytes.size();
        bytes.resize(had + want);
        const zip_int64_t got = calls.zip_fread(file, bytes.data() + had, want);
        if (got < 0)
            fail("is damaged (" + std::string(calls.zip_error_strerror(calls.zip_file_get_error(file))) + ")");
        bytes.resize(had + static_cast<std::size_t>(got));
        if (bytes.size() > declared)
            fail("inflates past the " + std::to_string(declared) + " bytes its directory declares");
        if (inflating && bytes.size() >= shown) {
            try {
                inflating(bytes);
            } catch (...) {
                // The callback's own exception passes on unchanged once the file is closed.
                calls.zip_fclose(file);
                throw;
            }
            // Doubling from the size reached means even 256 MiB is shown at most nine times.
            shown = 2 * bytes.size();
        }
        if (got == 0)
            break;
    }
    calls.zip_fclose(file);
    if (bytes.size() != declared)
        throw ArchiveError(entry + " inflates to " + std::to_string(bytes.size()) + " bytes, not the " +
                           std::to_string(declared) + " its directory declares");
    // Counted only here, so an entry that failed uses up none of the container's allowance.
    m_inflated += bytes.size();
    return bytes;
}

} // namespace tessarel
