#include "platform/DefaultsStore.h"

namespace tessarel {

DefaultsStore::~DefaultsStore() = default;

std::optional<std::string> DefaultsStore::value(const std::string& key) const
{
    const auto found = m_values.find(key);
    if (found == m_values.end())
        return std::nullopt;
    return found->second;
}

void DefaultsStore::setValue(const std::string& key, const std::string& value)
{
    m_values[key] = value;
}

void DefaultsStore::removeWithPrefix(const std::string& prefix)
{
    for (auto it = m_values.lower_bound(prefix); it != m_values.end() && it->first.starts_with(prefix);)
        it = m_values.erase(it);
}

}  // namespace tessarel
