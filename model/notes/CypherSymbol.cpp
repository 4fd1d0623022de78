/*
 * Copies and archives one free symbol through a static field table. Its location is a single
 * member but takes two archive entries, one for each coordinate, with accessors that convert to
 * and from float. Copying bypasses those accessors and hands the point over whole.
 */
#include "model/notes/CypherSymbol.h"

#include "platform/archive/ClassRegistry.h"
#include "platform/archive/Coder.h"
#include "platform/archive/FieldTable.h"

namespace tessarel {

std::shared_ptr<CypherSymbol> CypherSymbol::copyWithZone() const
{
    auto copy = std::make_shared<CypherSymbol>();
    archiveFields().copy(*this, *copy);
    return copy;
}

const FieldTable<CypherSymbol>& CypherSymbol::archiveFields()
{
    using F = FieldsOf<CypherSymbol>;
    using S = CypherSymbol;
    // The two location entries depend on each other when copying: x carries the whole point and y
    // is marked as not copied. Removing or changing the x entry alone would leave the copy without
    // its y as well. The point is assigned directly, so a copy does not go through the float
    // conversion that archiving applies.
    static const FieldTable<CypherSymbol> table {"cypherSymbol",
        {
            F::integer<&S::m_type>(0, "type", noSymbol),
            F::scalarVia(
                FieldType::Float, 0, "location.x",
                [](const S& symbol) { return ArchiveValue::makeReal(static_cast<float>(symbol.m_location.x)); },
                [](S& symbol, const ArchiveValue& value) { symbol.m_location.x = static_cast<float>(value.real); })
                .copiedBy([](const S& from, S& to) { to.m_location = from.m_location; }),
            F::scalarVia(
                FieldType::Float, 0, "location.y",
                [](const S& symbol) { return ArchiveValue::makeReal(static_cast<float>(symbol.m_location.y)); },
                [](S& symbol, const ArchiveValue& value) { symbol.m_location.y = static_cast<float>(value.real); })
                .notCopied(),
            F::real<&S::m_relativeSize>(0, "relativeSize", 1.0),
        }};
    return table;
}

void CypherSymbol::encodeWithCoder(Coder& coder)
{
    archiveFields().encode(*this, coder);
}

void CypherSymbol::initWithCoder(Coder& coder)
{
    archiveFields().decode(*this, coder);
}

void CypherSymbol::registerClass(ClassRegistry& registry)
{
    registry.registerClass<CypherSymbol>("CypherSymbol", 0, "NSObject");
    registry.setFieldLayout("CypherSymbol", [] { return archiveFields().layout(); });
}

}  // namespace tessarel
