#pragma once

#include "platform/archive/Archivable.h"
#include "platform/archive/FieldTable.h"

namespace tessarel {

class ClassRegistry;

// One ruler guide of a page: an x on the horizontal ruler or a y on the
// vertical one. Archived as one "f", keyed under "position".
class GuidePoint final : public Archivable {
public:
    GuidePoint() = default;
    explicit GuidePoint(float position) : m_position(position) {}

    float getPosition() const { return m_position; }
    void setGuidePosition(float position) { m_position = position; }

    std::string_view archiveClassName() const override { return "GuidePoint"; }
    void encodeWithCoder(Coder& coder) override;
    void initWithCoder(Coder& coder) override;
    static void registerClass(ClassRegistry& registry);

private:
    static const FieldTable<GuidePoint>& archiveFields();
    float m_position = 0.0f;
};

}  // namespace tessarel
