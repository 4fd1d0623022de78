#pragma once

#include <string_view>

#include "platform/Colour.h"
#include "platform/archive/Archivable.h"

namespace tessarel {

class ClassRegistry;

// The platform's colour object as typed streams carry it ("NSColor", version 0):
// a kind byte, then the components of that kind. A named (catalogue) colour reads
// as its fallback colour.
class ArchivedColour : public Archivable {
public:
    static constexpr std::string_view className = "NSColor";

    ArchivedColour() = default;
    explicit ArchivedColour(const Colour& colour) : m_colour(colour) {}

    const Colour& colour() const { return m_colour; }

    std::string_view archiveClassName() const override { return className; }
    void encodeWithCoder(Coder& coder) override;
    void initWithCoder(Coder& coder) override;

    static void registerIn(ClassRegistry& registry);

private:
    Colour m_colour = Colour::black();
};

}  // namespace tessarel
