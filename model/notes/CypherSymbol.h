#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "platform/archive/Archivable.h"
#include "platform/graphics/Geometry.h"

namespace tessarel {

template <class Owner>
class FieldTable;

class ClassRegistry;

// A free symbol of a numbered-notation note: one glyph of the cipher font,
// placed in eighths of the note's point size from its reference point.
class CypherSymbol : public Archivable {
public:
    // The kind that means "no symbol"; it is not drawn.
    static constexpr int32_t noSymbol = -1;

    int32_t type() const { return m_type; }
    void setType(int32_t type) { m_type = type; }
    const Point& location() const { return m_location; }
    void setLocation(const Point& location) { m_location = location; }
    float relativeSize() const { return m_relativeSize; }
    void setRelativeSize(float size) { m_relativeSize = size; }

    std::shared_ptr<CypherSymbol> copyWithZone() const;

    std::string_view archiveClassName() const override { return "CypherSymbol"; }
    // The location travels as two single-precision values.
    void encodeWithCoder(Coder& coder) override;
    void initWithCoder(Coder& coder) override;
    static void registerClass(ClassRegistry& registry);
    static const FieldTable<CypherSymbol>& archiveFields();

private:
    int32_t m_type = noSymbol;
    Point m_location {};
    float m_relativeSize = 1.0f;
};

}  // namespace tessarel
