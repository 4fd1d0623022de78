/*
 * Each factory starts from a default Nil value and sets the kind plus the one field that kind
 * uses, leaving the other fields at their defaults.
 */
#include "platform/archive/ArchiveValue.h"

#include <utility>

namespace tessarel {

ArchiveValue ArchiveValue::makeInteger(std::int64_t value)
{
    ArchiveValue result;
    result.kind = Kind::Integer;
    result.integer = value;
    return result;
}

ArchiveValue ArchiveValue::makeReal(double value)
{
    ArchiveValue result;
    result.kind = Kind::Real;
    result.real = value;
    return result;
}

// Bytes, CString and Symbol share the text field, so the caller names the kind and it is taken as
// given.
ArchiveValue ArchiveValue::makeText(Kind kind, std::string value)
{
    ArchiveValue result;
    result.kind = kind;
    result.text = std::move(value);
    return result;
}

ArchiveValue ArchiveValue::makeObject(ArchivablePtr value)
{
    ArchiveValue result;
    // A null pointer gives Nil, so an Object value made here holds a real object.
    result.kind = value ? Kind::Object : Kind::Nil;
    result.object = std::move(value);
    return result;
}

ArchiveValue ArchiveValue::makeBoolean(bool value)
{
    ArchiveValue result;
    result.kind = Kind::Boolean;
    result.integer = value ? 1 : 0;
    return result;
}

ArchiveValue ArchiveValue::makeList(std::vector<ArchiveValue> values)
{
    ArchiveValue result;
    result.kind = Kind::List;
    result.items = std::move(values);
    return result;
}

} // namespace tessarel
