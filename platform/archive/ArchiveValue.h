#pragma once

#include "platform/archive/Archivable.h"
#include "platform/archive/ClassDescription.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tessarel {

// One value of an archive kept without a C++ class to hold it: the values of an
// unknown class, of an NSValue, or of a keyed entry. The type string of the group
// it came from says how it is encoded; the value itself only keeps what it holds.
struct ArchiveValue {
    enum class Kind {
        Nil,        // nil object, Nil class, NULL string or selector
        Integer,    // c C B s S i I l L q Q (unsigned kept as their bit pattern)
        Real,       // f d
        Bytes,      // '+' unshared string, keyed data
        CString,    // '*'
        Symbol,     // '%' and ':' (shared strings); keyed strings
        Object,     // '@', keyed UID
        Class,      // '#'
        Boolean,    // keyed boolean
        List,       // array '[N t]' or struct '{...}' members, keyed array
        Dictionary, // keyed dictionary: items alternate key (Symbol) and value
        Skipped,    // '!' (no bytes)
    };

    Kind kind = Kind::Nil;
    std::int64_t integer = 0;
    double real = 0.0;
    std::string text;
    ArchivablePtr object;
    ClassDescriptionPtr classDescription;
    std::vector<ArchiveValue> items;

    static ArchiveValue makeInteger(std::int64_t value);
    static ArchiveValue makeReal(double value);
    static ArchiveValue makeText(Kind kind, std::string value);
    static ArchiveValue makeObject(ArchivablePtr value);
    static ArchiveValue makeBoolean(bool value);
    static ArchiveValue makeList(std::vector<ArchiveValue> values);
};

// One group as it stands in a typed stream: its type string and one value per
// type encoding in it.
struct ValueGroup {
    std::string types;
    std::vector<ArchiveValue> values;
};

} // namespace tessarel
