#pragma once

#include "platform/archive/Archivable.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tessarel {

// The platform attributed string (NSAttributedString, NSMutableAttributedString):
// a string object and runs of attributes. Each run names its attribute set by a
// 1-based number; the sets are dictionaries, in the order they first appear.
// Run lengths count UTF-16 code units.
class ArchivedAttributedString : public Archivable {
public:
    struct Run {
        std::int32_t attributeSet = 1;
        std::uint32_t length = 0;
        bool operator==(const Run&) const = default;
    };

    explicit ArchivedAttributedString(std::string className = "NSAttributedString");

    std::string_view archiveClassName() const override { return m_className; }
    bool isArchivedValue() const override { return true; }
    void encodeWithCoder(Coder& coder) override;
    void initWithCoder(Coder& coder) override;
    void releaseReferences() override;

    const ArchivablePtr& string() const { return m_string; }
    void setString(ArchivablePtr string) { m_string = std::move(string); }
    const std::vector<Run>& runs() const { return m_runs; }
    const std::vector<ArchivablePtr>& attributeSets() const { return m_attributeSets; }
    // Adds a run; a set number one past the last set adds attributes as that set.
    void addRun(Run run, ArchivablePtr attributes = nullptr);

private:
    std::string m_className;
    ArchivablePtr m_string;
    std::vector<Run> m_runs;
    std::vector<ArchivablePtr> m_attributeSets;
};

} // namespace tessarel
