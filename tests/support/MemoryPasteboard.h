#pragma once

// A pasteboard held in memory, standing in for the system clipboard in tests.
#include <algorithm>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/Pasteboard.h"

namespace tessarel::test {

class MemoryPasteboard : public Pasteboard {
public:
    void declareTypes(const std::vector<std::string>& types) override
    {
        m_types.clear();
        m_data.clear();
        for (const std::string& type : types)
            if (std::find(m_types.begin(), m_types.end(), type) == m_types.end())
                m_types.push_back(type);
        ++m_changes;
    }
    bool setData(std::string_view type, std::vector<std::uint8_t> bytes) override
    {
        if (std::find(m_types.begin(), m_types.end(), type) == m_types.end())
            return false;
        m_data[std::string(type)] = std::move(bytes);
        ++m_writes;
        return true;
    }
    std::vector<std::string> types() const override { return m_types; }
    std::optional<std::vector<std::uint8_t>> dataForType(std::string_view type) const override
    {
        const auto found = m_data.find(std::string(type));
        if (found == m_data.end())
            return std::nullopt;
        return found->second;
    }
    std::uint64_t changeCount() const override { return m_changes; }
    // Every setData so far, to tell that a command never touched the board.
    std::uint64_t writeCount() const { return m_writes; }
    std::string text(std::string_view type) const
    {
        const auto bytes = dataForType(type);
        return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
    }

private:
    std::vector<std::string> m_types;
    std::map<std::string, std::vector<std::uint8_t>> m_data;
    std::uint64_t m_changes = 0;
    std::uint64_t m_writes = 0;
};

} // namespace tessarel::test
