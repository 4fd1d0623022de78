#pragma once

#include <filesystem>
#include <vector>

namespace tessarel {

class DefaultsStore;

// File > Open Recent: the score files opened or saved last, newest first, at
// most `maxEntries`, kept in the user's settings so the next run offers them.
class RecentDocuments {
public:
    static constexpr std::size_t maxEntries = 10;
    static constexpr const char* key = "RecentDocuments";

    explicit RecentDocuments(DefaultsStore& store);

    // The paths as stored, newest first.
    std::vector<std::filesystem::path> paths() const;
    // The path goes to the top (once: an entry already listed moves); the
    // oldest past the limit goes. Relative and empty paths are not kept.
    void add(const std::filesystem::path& path);
    void remove(const std::filesystem::path& path);
    void clear();

private:
    void write(const std::vector<std::filesystem::path>& paths);

    DefaultsStore& m_store;
};

}  // namespace tessarel
