#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace tessarel {

// The host's table of URIDs, handed to plugins as their urid:map and
// urid:unmap features. Ids count from 1 and never change for the table's life.
// Plugins may map from any thread (most do it once, while they are made), so
// the table locks; the audio thread of this program only reads ids it mapped
// beforehand.
class Lv2UridMap {
public:
    uint32_t map(const std::string& uri);
    // Null for an id never given out. The text stays valid for the table's life.
    const char* unmap(uint32_t id) const;

private:
    mutable std::mutex m_mutex;
    std::unordered_map<std::string, uint32_t> m_ids;
    // Strings are kept by pointer so that unmap's answers survive growth.
    std::vector<std::unique_ptr<std::string>> m_uris;
};

}  // namespace tessarel
