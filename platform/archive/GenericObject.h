#pragma once

#include "platform/archive/Archivable.h"
#include "platform/archive/ArchiveValue.h"
#include "platform/archive/ClassDescription.h"

#include <string>
#include <utility>
#include <vector>

namespace tessarel {

// An object of a class this program has no C++ class for. It keeps what the
// archive holds (the typed groups, or the keyed values) and writes it back unchanged,
// so one unknown object never makes a whole file unreadable.
class GenericObject : public Archivable {
public:
    GenericObject() = default;
    explicit GenericObject(ClassDescriptionPtr description) : m_classDescription(std::move(description)) {}

    std::string_view archiveClassName() const override;
    bool isArchivedValue() const override { return true; }
    const ClassDescription* archivedClassDescription() const override { return m_classDescription.get(); }
    void encodeWithCoder(Coder& coder) override;
    void initWithCoder(Coder& coder) override;
    void releaseReferences() override;

    const ClassDescriptionPtr& classDescription() const { return m_classDescription; }
    void setClassDescription(ClassDescriptionPtr description) { m_classDescription = std::move(description); }

    std::vector<ValueGroup>& groups() { return m_groups; }
    const std::vector<ValueGroup>& groups() const { return m_groups; }
    std::vector<std::pair<std::string, ArchiveValue>>& keyedValues() { return m_keyedValues; }
    const std::vector<std::pair<std::string, ArchiveValue>>& keyedValues() const { return m_keyedValues; }

private:
    ClassDescriptionPtr m_classDescription;
    std::vector<ValueGroup> m_groups;
    std::vector<std::pair<std::string, ArchiveValue>> m_keyedValues;
};

} // namespace tessarel
