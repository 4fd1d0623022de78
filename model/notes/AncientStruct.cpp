/*
 * Maps early-notation degrees to keys and carries the note descriptor through copying and
 * archiving. Copy, encode, decode and the registered layout all go through the table from
 * archiveFields(), which is built on first use and then shared. The key lookup stands apart: it
 * reads no descriptor and does not set the stored pitch.
 */
#include "model/notes/AncientStruct.h"

#include <array>

#include "platform/archive/ClassRegistry.h"
#include "platform/archive/Coder.h"
#include "platform/archive/CompoundFieldsOf.h"

namespace tessarel {

namespace {

// The key each glyph of the early notation stands for, by degree.
constexpr std::array<int32_t, 16> ancientStructScaleKeys {
    59, 60, 62, 64, 65, 66, 67, 69, 71, 72, 74, 76, 77, 78, 79, 81};

}  // namespace

int32_t AncientStruct::pitchFromScale(int32_t degree)
{
    // The test must come before the cast: restDegree (-1) would turn into a huge index. Degree 0
    // gives 59 and degree 15 gives 81, while -1 and 16 give 0. lastDegree has to stay one less
    // than the length of the key table.
    if (degree < 0 || degree > lastDegree)
        return 0;
    return ancientStructScaleKeys[static_cast<std::size_t>(degree)];
}

std::shared_ptr<AncientStruct> AncientStruct::copyWithZone() const
{
    auto copy = std::make_shared<AncientStruct>();
    // Every member is a plain value, so copying the fields leaves nothing shared between the two
    // descriptors.
    archiveFields().copy(*this, *copy);
    return copy;
}

const FieldTable<AncientStruct>& AncientStruct::archiveFields()
{
    using F = CompoundFieldsOf<AncientStruct>;
    using A = AncientStruct;
    // No group of the descriptor came later than the others: no gates.
    static const FieldTable<AncientStruct> table {"ancient",
        {
            F::integer<&A::m_scaleDegree>(0, "scaleDegree", 1),
            F::integer<&A::m_noteType>(0, "noteType", quarterType),
            F::integer<&A::m_pitch>(0, "pitch"),
            F::integer<&A::m_circleType>(0, "circleType", noCircle),
            F::integer<&A::m_addition>(0, "addition"),
            F::integer<&A::m_ancientAccidental>(0, "ancientAccidental", noAccidental),
            F::flag<&A::m_hasTie>(0, "hasTie"),
        },
        {0}};
    return table;
}

void AncientStruct::encodeWithCoder(Coder& coder)
{
    archiveFields().encode(*this, coder);
}

void AncientStruct::initWithCoder(Coder& coder)
{
    archiveFields().decode(*this, coder, FieldReading {});
}

void AncientStruct::registerClass(ClassRegistry& registry)
{
    registry.registerClass<AncientStruct>("AncientStruct", 0, "NSObject");
    registry.setFieldLayout("AncientStruct", [] { return archiveFields().layout(); });
}

}  // namespace tessarel
