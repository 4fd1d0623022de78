/*
 * Stores, copies and archives what a numbered-notation note draws, including the ornament figures
 * and symbols it owns. Figures are copied on the way in, and the field table's own copy steps
 * duplicate them again when a whole descriptor is copied. Decoding uses the same table, but asks
 * the current archive context which versions the file carries.
 */
#include "model/notes/CypherStruct.h"

#include "model/core/ArchiveContext.h"
#include "platform/archive/ClassRegistry.h"
#include "platform/archive/Coder.h"
#include "platform/archive/CompoundFieldsOf.h"

namespace tessarel {

namespace {

// A null figure stays null, so an empty ornament place is empty in the copy as well.
std::shared_ptr<OrnStruct> cypherStructCopyOf(const std::shared_ptr<OrnStruct>& figure)
{
    return figure ? figure->copyWithZone() : nullptr;
}

}  // namespace

void CypherStruct::passOrnStruct(const OrnStruct& figure, int32_t slot)
{
    // Slots 0 to 2 run against the member numbers: slot s fills ornament 3 - s, so slot 2 lands in
    // m_orn1. A figure already there is replaced; an unknown slot changes nothing.
    switch (slot) {
    case 0:
        m_orn3 = figure.copyWithZone();
        break;
    case 1:
        m_orn2 = figure.copyWithZone();
        break;
    case 2:
        m_orn1 = figure.copyWithZone();
        break;
    case 4:
        m_gift = figure.copyWithZone();
        break;
    default:
        break;
    }
}

const CypherSymbol* CypherStruct::symbolAt(int32_t index) const
{
    if (index < 0 || static_cast<std::size_t>(index) >= m_symbols.size())
        return nullptr;
    // setSymbols() takes its list unchecked, so an entry within range can be null too.
    return m_symbols[static_cast<std::size_t>(index)].get();
}

std::shared_ptr<CypherStruct> CypherStruct::copyWithZone() const
{
    auto copy = std::make_shared<CypherStruct>();
    archiveFields().copy(*this, *copy);
    return copy;
}

const FieldTable<CypherStruct>& CypherStruct::archiveFields()
{
    using F = CompoundFieldsOf<CypherStruct>;
    using C = CypherStruct;
    // The first number of an entry is its group, which picks the gate at that place in the closing
    // list: group 6, the size and bar flag, has firstVersionWithSize. A new group needs a gate of
    // its own at the end.
    static const FieldTable<CypherStruct> table {"cypher",
        {
            F::integer<&C::m_scaleDegree>(0, "scaleDegree"),
            F::integer<&C::m_octave>(0, "octave"),
            F::integer<&C::m_noteType>(0, "noteType"),
            F::integer<&C::m_pitch>(0, "pitch"),
            F::integer<&C::m_key>(0, "key"),
            F::integer<&C::m_cypherAccidental>(0, "cypherAccidental"),
            F::flag<&C::m_accBracketOn>(0, "accBracketOn"),
            F::object<&C::m_orn1>(1, "orn1").copiedBy([](const C& from, C& to) {
                to.m_orn1 = cypherStructCopyOf(from.m_orn1);
            }),
            F::object<&C::m_orn2>(2, "orn2").copiedBy([](const C& from, C& to) {
                to.m_orn2 = cypherStructCopyOf(from.m_orn2);
            }),
            F::object<&C::m_orn3>(3, "orn3").copiedBy([](const C& from, C& to) {
                to.m_orn3 = cypherStructCopyOf(from.m_orn3);
            }),
            F::object<&C::m_gift>(4, "gift").copiedBy([](const C& from, C& to) {
                to.m_gift = cypherStructCopyOf(from.m_gift);
            }),
            F::list<&C::m_symbols>(5, "symbols").copiedBy([](const C& from, C& to) {
                to.m_symbols.clear();
                // Null entries are dropped, so later indices can shift: a list of a, null, b
                // copies as a, b, and index 2 is then past the end.
                for (const auto& symbol : from.m_symbols)
                    if (symbol)
                        to.m_symbols.push_back(symbol->copyWithZone());
            }),
            F::integer<&C::m_noteSize>(6, "noteSize"),
            F::flag<&C::m_durationBar>(6, "durationBar", true),
        },
        {0, 0, 0, 0, 0, 0, firstVersionWithSize}};
    return table;
}

void CypherStruct::encodeWithCoder(Coder& coder)
{
    archiveFields().encode(*this, coder);
}

void CypherStruct::initWithCoder(Coder& coder)
{
    // The context is looked up on each decode because the table is static and cannot know the
    // version of the file being read.
    const ArchiveContext& context = ArchiveContext::current();
    const auto carries = [&context](int32_t firstVersion) { return context.carries(firstVersion); };
    archiveFields().decode(*this, coder, FieldReading::through(carries));
}

void CypherStruct::registerClass(ClassRegistry& registry)
{
    registry.registerClass<CypherStruct>("CypherStruct", 0, "NSObject");
    registry.setFieldLayout("CypherStruct", [] { return archiveFields().layout(); });
}

}  // namespace tessarel
