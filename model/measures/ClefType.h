#pragma once

#include <cstdint>
#include <memory>

#include "platform/archive/Archivable.h"

namespace tessarel {

template <class Owner>
class FieldTable;

class ClassRegistry;

// A clef code held for one staff (the score set-up's clef of each staff).
class ClefType : public Archivable {
public:
    ClefType() = default;
    explicit ClefType(int32_t clef) : m_cType(clef) {}

    int32_t cType() const { return m_cType; }
    void setClefType(int32_t clef) { m_cType = clef; }
    std::shared_ptr<ClefType> copyWithZone() const { return std::make_shared<ClefType>(m_cType); }

    std::string_view archiveClassName() const override { return "ClefType"; }
    void encodeWithCoder(Coder& coder) override;
    void initWithCoder(Coder& coder) override;
    // The archived fields, listed once for both archive forms and copying.
    static const FieldTable<ClefType>& archiveFields();
    static void registerClass(ClassRegistry& registry);

private:
    int32_t m_cType = 0;
};

}  // namespace tessarel
