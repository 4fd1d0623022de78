/*
 * Keeps a short list of absolute file paths as one newline-separated string under a single store
 * key. Nothing is cached: add and remove read the list back through paths, change that copy and
 * hand it to write, so each call starts from what the store holds.
 */
#include "settings/RecentDocuments.h"

#include <algorithm>
#include <string>

#include "platform/DefaultsStore.h"

namespace tessarel {

RecentDocuments::RecentDocuments(DefaultsStore& store)
    : m_store(store)
{
}

std::vector<std::filesystem::path> RecentDocuments::paths() const
{
    std::vector<std::filesystem::path> paths;
    const std::optional<std::string> stored = m_store.value(key);
    if (!stored)
        return paths;
    // One path a line: a file name cannot hold a newline we would write.
    std::size_t start = 0;
    while (start <= stored->size() && paths.size() < maxEntries) {
        const std::size_t end = std::min(stored->find('\n', start), stored->size());
        const std::filesystem::path path = stored->substr(start, end - start);
        if (path.is_absolute() && std::find(paths.begin(), paths.end(), path) == paths.end())
            paths.push_back(path);
        // Steps over the newline. On the last line end equals the size, so start lands one past it
        // and the loop ends.
        start = end + 1;
    }
    return paths;
}

void RecentDocuments::add(const std::filesystem::path& path)
{
    if (!path.is_absolute() || path.string().find('\n') != std::string::npos)
        return;
    std::vector<std::filesystem::path> kept = paths();
    // Erasing before the insert keeps the path from being listed twice: adding B to A, B gives B,
    // A.
    std::erase(kept, path);
    kept.insert(kept.begin(), path);
    if (kept.size() > maxEntries)
        kept.resize(maxEntries);
    write(kept);
}

void RecentDocuments::remove(const std::filesystem::path& path)
{
    std::vector<std::filesystem::path> kept = paths();
    std::erase(kept, path);
    write(kept);
}

void RecentDocuments::clear()
{
    m_store.remove(key);
}

void RecentDocuments::write(const std::vector<std::filesystem::path>& paths)
{
    std::string joined;
    for (const std::filesystem::path& path : paths) {
        if (!joined.empty())
            joined += '\n';
        joined += path.string();
    }
    if (joined.empty())
        m_store.remove(key);
    else
        m_store.setValue(key, joined);
}

}  // namespace tessarel
