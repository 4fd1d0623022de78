#pragma once

#include <cstdint>
#include <memory>

#include "model/LMImage.h"

namespace tessarel {

class ClassRegistry;

// One span of a system barline: a barline of one routine code drawn from the
// start staff down to the end staff (indexes of the system's visible staves).
class LMBarline : public LMImage {
public:
    int32_t startStaff() const { return m_startStaff; }
    int32_t endStaff() const { return m_endStaff; }
    void setStaves(int32_t start, int32_t end)
    {
        m_startStaff = start;
        m_endStaff = end;
    }
    void setStartStaff(int32_t staff) { m_startStaff = staff; }
    void setEndStaff(int32_t staff) { m_endStaff = staff; }
    bool covers(int32_t staff) const { return m_startStaff <= staff && staff <= m_endStaff; }
    bool isHidden() const { return m_hidden; }
    void setHidden(bool hidden) { m_hidden = hidden; }
    LMSystemBarline* systemBarline() const { return m_systemBarline; }
    void setSystemBarline(LMSystemBarline* owner) { m_systemBarline = owner; }

    std::string_view archiveClassName() const override { return "LMBarline"; }
    std::shared_ptr<LMImage> copyWithZone() const override;
    void copyDataTo(LMImage& target) const override;
    void encodeWithCoder(Coder& coder) override;
    void initWithCoder(Coder& coder) override;
    static void registerClass(ClassRegistry& registry);

private:
    int32_t m_startStaff = 0;
    int32_t m_endStaff = 0;
    bool m_hidden = false;
    LMSystemBarline* m_systemBarline = nullptr;
};

}  // namespace tessarel
