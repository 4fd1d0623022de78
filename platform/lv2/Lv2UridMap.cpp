/*
 * Numbers each distinct URI by its place in m_uris, counted from 1, and answers both ways under
 * one lock.
 */
#include "platform/lv2/Lv2UridMap.h"

namespace tessarel {

uint32_t Lv2UridMap::map(const std::string& uri)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (const auto found = m_ids.find(uri); found != m_ids.end())
        return found->second;
    m_uris.push_back(std::make_unique<std::string>(uri));
    // Taken after the push, so the first URI gets 1 and 0 stays free.
    const auto id = static_cast<uint32_t>(m_uris.size());
    m_ids.emplace(uri, id);
    return id;
}

const char* Lv2UridMap::unmap(uint32_t id) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (id == 0 || id > m_uris.size())
        return nullptr;
    return m_uris[id - 1]->c_str();
}

}  // namespace tessarel
