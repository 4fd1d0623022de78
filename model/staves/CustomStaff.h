#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>

#include "platform/Colour.h"
#include "platform/archive/Archivable.h"

namespace tessarel {

template <class Owner>
class FieldTable;

class ClassRegistry;

// A user-defined staff: which of 19 line positions are drawn, and the colours of
// its lines and background. Line position j lies (j - 5) / 2 line distances above
// the bottom line of an ordinary five-line staff: 5 is that bottom line, 13 its
// top line, neighbours one step apart.
class CustomStaff : public Archivable {
public:
    static constexpr int lineCount = 19;
    using LineArray = std::array<uint8_t, lineCount>;

    const Colour& lineColor() const { return m_lineColor; }
    void setLineColor(const Colour& colour) { m_lineColor = colour; }
    const Colour& backgroundColor() const { return m_backgroundColor; }
    void setBackgroundColor(const Colour& colour) { m_backgroundColor = colour; }

    const LineArray& getLineArray() const { return m_lineArray; }
    // Ignored for positions outside 0-18.
    void setLineArrayAt(int32_t index, bool drawn);
    void clearLineArray() { m_lineArray.fill(0); }
    // States of the editor's one-column matrix, top row first (the highest line).
    void setLineArrayFromButtons(std::span<const bool> rowStates);

    // Highest / lowest drawn line, in line distances above the ordinary bottom
    // line; 3 / 1 when no line is drawn.
    float getTopLine() const;
    float getBottomLine() const;

    std::shared_ptr<CustomStaff> copyWithZone() const;

    std::string_view archiveClassName() const override { return "CustomStaff"; }
    void encodeWithCoder(Coder& coder) override;
    void initWithCoder(Coder& coder) override;
    static void registerClass(ClassRegistry& registry);
    static const FieldTable<CustomStaff>& archiveFields();

private:
    LineArray m_lineArray {};
    Colour m_lineColor = Colour::calibratedRGB(1.0f, 1.0f, 1.0f, 1.0f);
    Colour m_backgroundColor = Colour::calibratedRGB(0.0f, 0.0f, 0.0f, 0.0f);
};

}  // namespace tessarel
