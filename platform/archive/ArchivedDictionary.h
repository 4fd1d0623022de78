#pragma once

#include "platform/archive/Archivable.h"

#include <string>
#include <utility>
#include <vector>

namespace tessarel {

// The platform dictionary (NSDictionary, NSMutableDictionary). Entries keep the
// order they were read or added in, which is the order they are written in.
class ArchivedDictionary : public Archivable {
public:
    using Entry = std::pair<ArchivablePtr, ArchivablePtr>;

    explicit ArchivedDictionary(std::vector<Entry> entries = {}, std::string className = "NSDictionary");

    std::string_view archiveClassName() const override { return m_className; }
    bool isArchivedValue() const override { return true; }
    void encodeWithCoder(Coder& coder) override;
    void initWithCoder(Coder& coder) override;
    void releaseReferences() override { m_entries.clear(); }

    const std::vector<Entry>& entries() const { return m_entries; }
    std::vector<Entry>& entries() { return m_entries; }
    // The value under a string key, or null.
    ArchivablePtr objectForKey(std::string_view key) const;

private:
    std::string m_className;
    std::vector<Entry> m_entries;
};

} // namespace tessarel
