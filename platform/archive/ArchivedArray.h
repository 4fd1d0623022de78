#pragma once

#include "platform/archive/Archivable.h"

#include <string>
#include <vector>

namespace tessarel {

// The platform's ordered collections: NSArray and NSMutableArray, and the sets
// NSSet and NSMutableSet (whose order is kept as read).
class ArchivedArray : public Archivable {
public:
    explicit ArchivedArray(std::vector<ArchivablePtr> objects = {}, std::string className = "NSArray");

    std::string_view archiveClassName() const override { return m_className; }
    void encodeWithCoder(Coder& coder) override;
    void initWithCoder(Coder& coder) override;
    void releaseReferences() override { m_objects.clear(); }

    const std::vector<ArchivablePtr>& objects() const { return m_objects; }
    std::vector<ArchivablePtr>& objects() { return m_objects; }
    bool isSet() const;

private:
    std::string m_className;
    std::vector<ArchivablePtr> m_objects;
};

} // namespace tessarel
