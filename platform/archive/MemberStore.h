#pragma once

#include <cstdint>
#include <cstring>
#include <type_traits>

namespace tessarel {

// How a scalar kept in a member of its own is stored there: reading puts it at
// the member's place in the object, as its setter would, without a call for
// each of the millions of values a large score holds. None: through the setters.
enum class MemberStore : std::uint8_t { None, Flag, Int8, Int16, Int32, Int64, Float, Double };

namespace field_detail {

// The storage of an integral member (bool, integer or enumeration) a field
// keeps as an integer; None for any other type.
template <class T>
constexpr MemberStore integerStoreOf()
{
    if constexpr (std::is_same_v<T, bool>)
        return MemberStore::Flag;
    else if constexpr (std::is_integral_v<T> || std::is_enum_v<T>) {
        if constexpr (sizeof(T) == 1)
            return MemberStore::Int8;
        else if constexpr (sizeof(T) == 2)
            return MemberStore::Int16;
        else if constexpr (sizeof(T) == 4)
            return MemberStore::Int32;
        else if constexpr (sizeof(T) == 8)
            return MemberStore::Int64;
        else
            return MemberStore::None;
    } else
        return MemberStore::None;
}

template <class T>
constexpr bool isUnsignedIntegral()
{
    if constexpr (std::is_enum_v<T>)
        return std::is_unsigned_v<std::underlying_type_t<T>>;
    else
        return std::is_unsigned_v<T>;
}

template <class T>
constexpr MemberStore realStoreOf()
{
    if constexpr (std::is_same_v<T, float>)
        return MemberStore::Float;
    else if constexpr (std::is_same_v<T, double>)
        return MemberStore::Double;
    else
        return MemberStore::None;
}

// Writes a read value where store says, as the member's setter would: an
// integer truncated to the member's width (modulo, as the conversion does), a
// real rounded to a float. False for None.
template <class Scalar>
inline bool storeScalar(void* member, MemberStore store, const Scalar& value)
{
    const auto put = [member](auto stored) { std::memcpy(member, &stored, sizeof stored); };
    switch (store) {
    case MemberStore::None:
        return false;
    case MemberStore::Flag:
        put(value.integer != 0);
        return true;
    case MemberStore::Int8:
        put(static_cast<std::int8_t>(value.integer));
        return true;
    case MemberStore::Int16:
        put(static_cast<std::int16_t>(value.integer));
        return true;
    case MemberStore::Int32:
        put(static_cast<std::int32_t>(value.integer));
        return true;
    case MemberStore::Int64:
        put(static_cast<std::int64_t>(value.integer));
        return true;
    case MemberStore::Float:
        put(static_cast<float>(value.real));
        return true;
    case MemberStore::Double:
        put(static_cast<double>(value.real));
        return true;
    }
    // A table's stores are set from its fields' types, never from a file: the
    // switch needs no test for a value outside them before its jump (one per
    // value a large score reads).
    __builtin_unreachable();
}

} // namespace field_detail
} // namespace tessarel
