#pragma once

#include "platform/archive/ArchiveError.h"
#include "platform/archive/ArchiveValue.h"
#include "platform/archive/Coder.h"
#include "platform/archive/FieldLayout.h"
#include "platform/archive/MemberStore.h"

#include <cstddef>
#include <cstdint>
#include <algorithm>
#include <bit>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_set>
#include <utility>
#include <vector>

namespace tessarel {

// The archived fields of a class, listed once: both archive forms and copying are
// driven from the list.
//
// Each field belongs to a numbered group. In the typed stream, scalars of one group
// that follow each other form one value group (their codes make its type string);
// an object or a custom field is a group of its own. A group may be gated: files
// older than its first version lack it, and reading one gives every field of the
// group its fallback. The keyed form stores each field under its key.
enum class FieldType { Bool, Byte, UByte, Short, Int, Float, Double, Object, Custom };

// Where a field is stored: some values only ever went to one of the forms, and
// some (links to neighbours, remade after reading) to neither, yet go with a copy.
enum class FieldForms : std::uint8_t { Both, TypedOnly, KeyedOnly, Neither };

// The ways a class copies its objects, one bit each: the plain copy, and any a
// class adds (a new object taking another's place copies less, or more). A field
// says which ways take it along.
using CopyWays = std::uint32_t;
inline constexpr CopyWays plainCopy = 1u;
inline constexpr CopyWays everyCopy = ~CopyWays {0};

template <class Owner>
struct ArchiveField {
    // Its text stays in place while the table lives (a coder may know it by its place).
    std::string_view key;
    FieldType type = FieldType::Int;
    std::int32_t group = 0;
    double fallback = 0.0;
    // A value its group gained at its end in a later file version (0: always there);
    // older files give it the fallback.
    std::int32_t since = 0;
    FieldForms forms = FieldForms::Both;
    // The ways of copying that take the field along; none for a value the class
    // keeps per object.
    CopyWays copiedIn = everyCopy;

    // Scalars: the value as an archive value and back.
    ArchiveValue (*get)(const Owner&) = nullptr;
    void (*set)(Owner&, const ArchiveValue&) = nullptr;
    // Scalars kept in a member: the same without an archive value (the keyed form
    // reads and writes millions of them, and building each value cost more than
    // finding it). Null for a scalar reached through functions.
    std::int64_t (*getInteger)(const Owner&) = nullptr;
    void (*setInteger)(Owner&, std::int64_t) = nullptr;
    double (*getReal)(const Owner&) = nullptr;
    void (*setReal)(Owner&, double) = nullptr;
    // Scalars kept in a member: the member's place in the owner and its storage,
    // which reading the typed form writes straight (what setInteger or setReal
    // would write). None where the member's place is not known at compile time.
    std::ptrdiff_t memberOffset = 0;
    MemberStore memberStore = MemberStore::None;
    // An integral member of an unsigned type (its underlying type for an
    // enumeration): writing, which loads it from its place, widens it so.
    bool memberUnsigned = false;
    // Objects: the object and back.
    ArchivablePtr (*getObject)(const Owner&) = nullptr;
    void (*setObject)(Owner&, const ArchivablePtr&) = nullptr;
    // Objects: archived only while this holds (always when null); when it does not,
    // reading leaves the object null.
    bool (*written)(const Owner&) = nullptr;
    // Replaces setting the fallback (a value that depends on the rest of the record).
    void (*fallbackHook)(Owner&) = nullptr;
    // Custom fields: whatever the field writes and reads in each form.
    void (*encodeTyped)(Owner&, Coder&) = nullptr;
    void (*decodeTyped)(Owner&, Coder&) = nullptr;
    void (*encodeKeyed)(Owner&, Coder&) = nullptr;
    void (*decodeKeyed)(Owner&, Coder&) = nullptr;
    // Replaces the plain copy (a field copied deep, or only while it is in use).
    void (*copy)(const Owner&, Owner&) = nullptr;
    // Custom fields: the typed group the field writes, and the names of its values,
    // for tools naming what they print (a group the dump could not tell otherwise).
    std::string_view layoutTypes;
    std::vector<std::string_view> layoutNames;

    char typeCode() const
    {
        switch (type) {
        case FieldType::Bool:
        case FieldType::Byte:
            return 'c';
        case FieldType::UByte:
            return 'C';
        case FieldType::Short:
            return 's';
        case FieldType::Int:
            return 'i';
        case FieldType::Float:
            return 'f';
        case FieldType::Double:
            return 'd';
        case FieldType::Object:
        case FieldType::Custom:
            break;
        }
        return '@';
    }
    bool isScalar() const { return type != FieldType::Object && type != FieldType::Custom; }
    bool inTyped() const { return forms == FieldForms::Both || forms == FieldForms::TypedOnly; }
    bool inKeyed() const { return forms == FieldForms::Both || forms == FieldForms::KeyedOnly; }

    // Modifiers, for use in table literals.
    ArchiveField typedOnly() const { auto f = *this; f.forms = FieldForms::TypedOnly; return f; }
    ArchiveField keyedOnly() const { auto f = *this; f.forms = FieldForms::KeyedOnly; return f; }
    ArchiveField notCopied() const { auto f = *this; f.copiedIn = 0; return f; }
    ArchiveField notCopiedIn(CopyWays ways) const { auto f = *this; f.copiedIn &= ~ways; return f; }
    ArchiveField copiedOnlyIn(CopyWays ways) const { auto f = *this; f.copiedIn = ways; return f; }
    ArchiveField addedIn(std::int32_t version) const { auto f = *this; f.since = version; return f; }
    ArchiveField orElse(void (*hook)(Owner&)) const { auto f = *this; f.fallbackHook = hook; return f; }
    ArchiveField copiedBy(void (*hook)(const Owner&, Owner&)) const { auto f = *this; f.copy = hook; return f; }
    ArchiveField typedAs(std::string_view types, std::vector<std::string_view> names) const
    {
        auto f = *this;
        f.layoutTypes = types;
        f.layoutNames = std::move(names);
        return f;
    }
};

namespace field_detail {

template <class T>
struct SharedElement;
template <class T>
struct SharedElement<std::shared_ptr<T>> {
    using Type = T;
};

// The member a path of member pointers reaches (a member of a member, and so on).
template <auto First, auto... Rest, class T>
auto& reach(T& object)
{
    if constexpr (sizeof...(Rest) == 0)
        return object.*First;
    else
        return reach<Rest...>(object.*First);
}

template <class T>
std::int64_t toInteger(const T& value)
{
    if constexpr (std::is_enum_v<T>)
        return static_cast<std::int64_t>(static_cast<std::underlying_type_t<T>>(value));
    else
        return static_cast<std::int64_t>(value);
}

template <class T>
T fromInteger(std::int64_t value)
{
    if constexpr (std::is_same_v<T, bool>)
        return value != 0;
    else if constexpr (std::is_enum_v<T>)
        return static_cast<T>(static_cast<std::underlying_type_t<T>>(value));
    else
        return static_cast<T>(value);
}

// A member's place in T, from the path of member pointers that reaches it. A
// pointer to a data member is its offset in the Itanium C++ ABI (which GCC and
// Clang follow); each is first converted to a member of the class it is applied
// to, so a member of a base class counts the base's place too (a virtual base
// cannot be converted, and does not compile).
#if defined(__GNUC__) && !defined(_MSC_VER)
inline constexpr bool memberOffsetsKnown = true;
#else
inline constexpr bool memberOffsetsKnown = false;
#endif

template <class T, auto First, auto... Rest>
std::ptrdiff_t memberOffset()
{
    using M = std::remove_reference_t<decltype(std::declval<T&>().*First)>;
    M T::*const member = First;
    static_assert(sizeof member == sizeof(std::ptrdiff_t), "a data member pointer that is not an offset");
    const auto offset = std::bit_cast<std::ptrdiff_t>(member);
    if constexpr (sizeof...(Rest) == 0)
        return offset;
    else
        return offset + memberOffset<std::remove_cv_t<M>, Rest...>();
}

// One lasting copy of each type string the tables read, shared by every run
// and table naming the same text (notes alone have a dozen groups of one "c"):
// a reader that has matched a string of its archive to one of them takes the
// next group naming it by the address alone.
inline std::string_view sharedTypeString(const std::string& types)
{
    static std::mutex guard;
    static std::unordered_set<std::string> strings;
    const std::lock_guard<std::mutex> lock(guard);
    return *strings.insert(types).first;
}

} // namespace field_detail

// Builds the fields of Owner's table from member pointers.
template <class Owner>
struct FieldsOf {
    using Field = ArchiveField<Owner>;

    template <auto Member, auto... Path>
    static Field integral(FieldType type, std::int32_t group, std::string_view key, double fallback)
    {
        using T = std::remove_cvref_t<decltype(field_detail::reach<Member, Path...>(std::declval<Owner&>()))>;
        Field field;
        field.key = key;
        field.type = type;
        field.group = group;
        field.fallback = fallback;
        field.get = [](const Owner& owner) { return ArchiveValue::makeInteger(field_detail::toInteger(field_detail::reach<Member, Path...>(owner))); };
        field.set = [](Owner& owner, const ArchiveValue& value) {
            field_detail::reach<Member, Path...>(owner) = field_detail::fromInteger<T>(value.integer);
        };
        field.getInteger = [](const Owner& owner) { return field_detail::toInteger(field_detail::reach<Member, Path...>(owner)); };
        field.setInteger = [](Owner& owner, std::int64_t value) {
            field_detail::reach<Member, Path...>(owner) = field_detail::fromInteger<T>(value);
        };
        field.copy = copyMember<Member, Path...>;
        if constexpr (field_detail::memberOffsetsKnown) {
            field.memberStore = field_detail::integerStoreOf<T>();
            field.memberOffset = field_detail::memberOffset<Owner, Member, Path...>();
            field.memberUnsigned = field_detail::isUnsignedIntegral<T>();
        }
        return field;
    }

    // Copying a member straight across gives what a trip through an archive value
    // gives, without building one for every field of every copied object.
    template <auto Member, auto... Path>
    static void copyMember(const Owner& from, Owner& to)
    {
        field_detail::reach<Member, Path...>(to) = field_detail::reach<Member, Path...>(from);
    }

    // A bool stored as 'c', keyed as a boolean.
    template <auto Member, auto... Path>
    static Field flag(std::int32_t group, std::string_view key, bool fallback = false)
    {
        return integral<Member, Path...>(FieldType::Bool, group, key, fallback ? 1.0 : 0.0);
    }
    // A one-byte value stored as 'c', keyed as an integer.
    template <auto Member, auto... Path>
    static Field byte(std::int32_t group, std::string_view key, std::int32_t fallback = 0)
    {
        return integral<Member, Path...>(FieldType::Byte, group, key, fallback);
    }
    template <auto Member, auto... Path>
    static Field ubyte(std::int32_t group, std::string_view key, std::int32_t fallback = 0)
    {
        return integral<Member, Path...>(FieldType::UByte, group, key, fallback);
    }
    template <auto Member, auto... Path>
    static Field shortInt(std::int32_t group, std::string_view key, std::int32_t fallback = 0)
    {
        return integral<Member, Path...>(FieldType::Short, group, key, fallback);
    }
    template <auto Member, auto... Path>
    static Field integer(std::int32_t group, std::string_view key, std::int32_t fallback = 0)
    {
        return integral<Member, Path...>(FieldType::Int, group, key, fallback);
    }

    template <auto Member, auto... Path>
    static Field real(std::int32_t group, std::string_view key, double fallback = 0.0)
    {
        using T = std::remove_cvref_t<decltype(field_detail::reach<Member, Path...>(std::declval<Owner&>()))>;
        Field field;
        field.key = key;
        field.type = std::is_same_v<T, double> ? FieldType::Double : FieldType::Float;
        field.group = group;
        field.fallback = fallback;
        field.get = [](const Owner& owner) { return ArchiveValue::makeReal(static_cast<double>(field_detail::reach<Member, Path...>(owner))); };
        field.set = [](Owner& owner, const ArchiveValue& value) { field_detail::reach<Member, Path...>(owner) = static_cast<T>(value.real); };
        field.getReal = [](const Owner& owner) { return static_cast<double>(field_detail::reach<Member, Path...>(owner)); };
        field.setReal = [](Owner& owner, double value) { field_detail::reach<Member, Path...>(owner) = static_cast<T>(value); };
        field.copy = copyMember<Member, Path...>;
        if constexpr (field_detail::memberOffsetsKnown) {
            field.memberStore = field_detail::realStoreOf<T>();
            field.memberOffset = field_detail::memberOffset<Owner, Member, Path...>();
        }
        return field;
    }

    // A scalar reached through functions (a value kept in another shape, or only
    // part of a member).
    static Field scalarVia(FieldType type, std::int32_t group, std::string_view key, ArchiveValue (*get)(const Owner&),
        void (*set)(Owner&, const ArchiveValue&), double fallback = 0.0)
    {
        Field field;
        field.key = key;
        field.type = type;
        field.group = group;
        field.fallback = fallback;
        field.get = get;
        field.set = set;
        return field;
    }

    // A std::shared_ptr member of an Archivable class; a read object of another
    // class is a damaged record.
    template <auto Member, auto... Path>
    static Field object(std::int32_t group, std::string_view key, bool (*written)(const Owner&) = nullptr)
    {
        using T = typename field_detail::SharedElement<
            std::remove_cvref_t<decltype(field_detail::reach<Member, Path...>(std::declval<Owner&>()))>>::Type;
        return objectVia(
            group, key, [](const Owner& owner) -> ArchivablePtr { return field_detail::reach<Member, Path...>(owner); },
            [](Owner& owner, const ArchivablePtr& value) {
                auto typed = std::dynamic_pointer_cast<T>(value);
                if (value && !typed)
                    throw ArchiveError("\"" + std::string(value->archiveClassName()) +
                                       "\" where another class was expected");
                field_detail::reach<Member, Path...>(owner) = std::move(typed);
            },
            written);
    }

    // An object field reached through functions (a value that travels as an
    // object it is not kept as, such as text in a string object).
    static Field objectVia(std::int32_t group, std::string_view key, ArchivablePtr (*get)(const Owner&),
        void (*set)(Owner&, const ArchivablePtr&), bool (*written)(const Owner&) = nullptr)
    {
        Field field;
        field.key = key;
        field.type = FieldType::Object;
        field.group = group;
        field.written = written;
        field.getObject = get;
        field.setObject = set;
        return field;
    }

    // A member neither form stores that copying takes along all the same (a link
    // to a neighbour, remade after reading). It belongs to no value group.
    template <auto Member, auto... Path>
    static Field copyOnly(std::int32_t group, std::string_view key)
    {
        Field field;
        field.key = key;
        field.type = FieldType::Custom;
        field.group = group;
        field.forms = FieldForms::Neither;
        field.copy = [](const Owner& from, Owner& to) {
            field_detail::reach<Member, Path...>(to) = field_detail::reach<Member, Path...>(from);
        };
        return field;
    }

    // A field with its own code for each form; it is a typed group of its own.
    static Field custom(std::int32_t group, std::string_view key, void (*encodeTyped)(Owner&, Coder&),
        void (*decodeTyped)(Owner&, Coder&), void (*encodeKeyed)(Owner&, Coder&), void (*decodeKeyed)(Owner&, Coder&),
        void (*copy)(const Owner&, Owner&) = nullptr)
    {
        Field field;
        field.key = key;
        field.type = FieldType::Custom;
        field.group = group;
        field.encodeTyped = encodeTyped;
        field.decodeTyped = decodeTyped;
        field.encodeKeyed = encodeKeyed;
        field.decodeKeyed = decodeKeyed;
        field.copy = copy;
        return field;
    }
};

// What reading needs to know about the file: whether it carries a group first
// written in a given version. The archive layer knows no file versions itself.
struct FieldReading {
    bool (*carriesFn)(const void* state, std::int32_t firstVersion) = nullptr;
    const void* state = nullptr;

    bool carries(std::int32_t firstVersion) const { return carriesFn == nullptr || carriesFn(state, firstVersion); }

    // Reading through a callable taking the first version and answering whether the
    // file carries it; the callable must outlive the reading.
    template <class Carries>
    static FieldReading through(const Carries& carries)
    {
        return {[](const void* state, std::int32_t firstVersion) {
                    return (*static_cast<const Carries*>(state))(firstVersion);
                },
            &carries};
    }
};

template <class Owner>
class FieldTable {
public:
    using Field = ArchiveField<Owner>;

    // gates[g] is the first file version carrying group g (groups beyond the list,
    // and every group of a table without gates, are in every version).
    FieldTable(std::string_view context, std::vector<Field> fields, std::vector<std::int32_t> gates = {})
        : m_context(context), m_fields(std::move(fields)), m_gates(std::move(gates))
    {
        buildTypedRuns();
        buildGroups();
        buildStretches();
        buildWriteSteps();
        buildKeyedSteps();
        buildKeyedReads();
    }

    const std::vector<Field>& fields() const { return m_fields; }
    std::int32_t firstVersionOf(std::int32_t group) const
    {
        return group >= 0 && static_cast<std::size_t>(group) < m_gates.size() ? m_gates[static_cast<std::size_t>(group)]
                                                                              : 0;
    }

    void encode(Owner& owner, Coder& coder) const
    {
        if (coder.allowsKeyedCoding()) {
            // Scalar fields in a row go to the coder together, under keys it knows
            // by the run; the archive is that of writing them one by one.
            for (const KeyedStep& step : m_keyedSteps) {
                if (step.sources.empty()) {
                    writeKeyed(owner, m_fields[step.field], coder);
                    continue;
                }
                Coder::ScalarValue values[keyedBatch];
                for (std::size_t i = 0; i < step.sources.size(); ++i)
                    step.sources[i].give(owner, values[i]);
                coder.encodeKeyedScalars(step.run, values);
            }
            return;
        }
        // The scalar groups between the objects go to the coder together, as the
        // reader takes them; the bytes are those of writing them group by group.
        for (const WriteStep& step : m_writeSteps) {
            if (step.batched) {
                Coder::ScalarValue values[stretchValues];
                loadMembers(owner, step, values);
                for (const std::size_t i : step.viaGetters)
                    step.sources[i].give(owner, values[i]);
                coder.encodeScalarGroups(step.types, values);
                continue;
            }
            const TypedRun& run = m_typedRuns[step.run];
            const Field& head = m_fields[run.first];
            if (head.type == FieldType::Custom) {
                head.encodeTyped(owner, coder);
            } else if (head.type == FieldType::Object) {
                if (isWritten(owner, head))
                    coder.encodeObject(objectOf(owner, head));
            } else {
                coder.encodeScalarGroup(run.types, [&](std::size_t i, auto& value) {
                    putScalar(owner, m_fields[run.typed[i]], run.types[i], value);
                });
            }
        }
    }

    // afterGroup(group) runs once each group has been read (or given its fallbacks).
    template <class AfterGroup>
    void decode(Owner& owner, Coder& coder, const FieldReading& reading, AfterGroup&& afterGroup) const
    {
        const bool keyed = coder.allowsKeyedCoding();
        // Whether the file carries what every version has, asked once: most groups
        // and fields are in every version, and a large score reads millions.
        const bool carriesFirstVersion = reading.carries(0);
        const auto carries = [&](std::int32_t firstVersion) {
            return firstVersion == 0 ? carriesFirstVersion : reading.carries(firstVersion);
        };
        const auto readGroup = [&](const GroupSpan& span) {
            if (!carries(span.firstVersion)) {
                for (std::size_t i = span.first; i < span.end; ++i)
                    setFallback(owner, m_fields[i]);
            } else if (keyed) {
                for (std::size_t i = span.first; i < span.end; ++i) {
                    if (!m_fields[i].inKeyed())
                        continue;
                    if (carries(m_fields[i].since))
                        readKeyed(owner, m_fields[i], coder);
                    else
                        setFallback(owner, m_fields[i]);
                }
            } else {
                for (std::size_t run = span.firstRun; run < span.endRun; ++run)
                    readTypedRun(owner, coder, m_typedRuns[run], reading, carriesFirstVersion);
            }
            afterGroup(span.group);
        };
        if (keyed) {
            // A file carrying every field reads the table's runs of scalars in
            // one call each, across its groups; any other, group by group.
            bool carriesEvery = carriesFirstVersion;
            for (const std::int32_t version : m_keyedVersions)
                carriesEvery = carriesEvery && carries(version);
            if (carriesEvery) {
                for (const KeyedRead& step : m_keyedReads)
                    readKeyedStep(owner, coder, step, afterGroup);
                return;
            }
            for (const GroupSpan& span : m_groups)
                readGroup(span);
            return;
        }
        // In the typed stream, the groups of scalars between the objects are asked
        // of the reader in one call; each group's values are set, and afterGroup
        // runs, in the order group by group reading gives. What the reader leaves
        // (from a group it wants read in full) is read group by group.
        for (const Stretch& stretch : m_stretches) {
            if (stretch.batched && carries(stretch.latestFirstVersion)) {
                readStretch(owner, coder, stretch, reading, carriesFirstVersion, afterGroup);
                continue;
            }
            for (std::size_t next = stretch.firstGroup; next < stretch.endGroup; ++next)
                readGroup(m_groups[next]);
        }
    }

    void decode(Owner& owner, Coder& coder, const FieldReading& reading = {}) const
    {
        decode(owner, coder, reading, [](std::int32_t) {});
    }

    // Copies every field the given way of copying takes along.
    void copy(const Owner& from, Owner& to, CopyWays way = plainCopy) const
    {
        for (const Field& field : m_fields) {
            if ((field.copiedIn & way) == 0)
                continue;
            if (field.copy != nullptr) {
                field.copy(from, to);
            } else if (field.type == FieldType::Custom) {
                continue;
            } else if (field.type == FieldType::Object) {
                field.setObject(to, field.getObject(from));
            } else {
                field.set(to, field.get(from));
            }
        }
    }

    // The typed groups with the names of their values.
    FieldLayout layout() const
    {
        FieldLayout layout;
        forEachTypedRun(0, m_fields.size(), [&](std::size_t first, std::size_t end, const std::string& types) {
            FieldLayoutGroup group;
            const Field& head = m_fields[first];
            group.types = head.type != FieldType::Custom ? types : std::string(head.layoutTypes);
            if (head.type == FieldType::Custom && !head.layoutNames.empty()) {
                group.names.assign(head.layoutNames.begin(), head.layoutNames.end());
            } else {
                for (std::size_t i = first; i < end; ++i)
                    if (m_fields[i].inTyped())
                        group.names.emplace_back(m_fields[i].key);
            }
            group.optional = firstVersionOf(m_fields[first].group) != 0 || m_fields[first].written != nullptr;
            layout.push_back(std::move(group));
        });
        return layout;
    }

private:
    static bool isWritten(const Owner& owner, const Field& field)
    {
        return field.written == nullptr || field.written(owner);
    }

    static ArchivablePtr objectOf(const Owner& owner, const Field& field) { return field.getObject(owner); }

    // A scalar going out as code: straight from its member when it is kept in one
    // (no archive value built for each of the millions a large score writes),
    // else through the archive value its functions give.
    template <class Scalar>
    static void putScalar(const Owner& owner, const Field& field, char code, Scalar& value)
    {
        const bool real = code == 'f' || code == 'd';
        if (real && field.getReal != nullptr) {
            value.real = field.getReal(owner);
        } else if (!real && field.getInteger != nullptr) {
            value.integer = field.getInteger(owner);
        } else {
            const ArchiveValue archived = field.get(owner);
            if (real)
                value.real = archived.kind == ArchiveValue::Kind::Integer ? static_cast<double>(archived.integer)
                                                                          : archived.real;
            else
                value.integer = archived.integer;
        }
    }

    static void setObject(Owner& owner, const Field& field, const ArchivablePtr& object)
    {
        field.setObject(owner, object);
    }

    static void setFallback(Owner& owner, const Field& field)
    {
        if (field.fallbackHook != nullptr) {
            field.fallbackHook(owner);
            return;
        }
        switch (field.type) {
        case FieldType::Object:
            setObject(owner, field, nullptr);
            break;
        case FieldType::Custom:
            break;
        case FieldType::Float:
        case FieldType::Double:
            setReal(owner, field, field.fallback);
            break;
        default:
            setInteger(owner, field, static_cast<std::int64_t>(field.fallback));
            break;
        }
    }

    static std::int64_t integerOf(const Owner& owner, const Field& field)
    {
        return field.getInteger != nullptr ? field.getInteger(owner) : field.get(owner).integer;
    }
    static double realOf(const Owner& owner, const Field& field)
    {
        return field.getReal != nullptr ? field.getReal(owner) : field.get(owner).real;
    }
    static void setInteger(Owner& owner, const Field& field, std::int64_t value)
    {
        if (field.setInteger != nullptr)
            field.setInteger(owner, value);
        else
            field.set(owner, ArchiveValue::makeInteger(value));
    }
    static void setReal(Owner& owner, const Field& field, double value)
    {
        if (field.setReal != nullptr)
            field.setReal(owner, value);
        else
            field.set(owner, ArchiveValue::makeReal(value));
    }

    static void writeKeyed(Owner& owner, const Field& field, Coder& coder)
    {
        switch (field.type) {
        case FieldType::Bool:
            coder.encodeBoolForKey(integerOf(owner, field) != 0, field.key);
            break;
        case FieldType::Byte:
        case FieldType::UByte:
        case FieldType::Short:
        case FieldType::Int:
            coder.encodeIntForKey(static_cast<std::int32_t>(integerOf(owner, field)), field.key);
            break;
        case FieldType::Float:
            coder.encodeFloatForKey(static_cast<float>(realOf(owner, field)), field.key);
            break;
        case FieldType::Double:
            coder.encodeDoubleForKey(realOf(owner, field), field.key);
            break;
        case FieldType::Object:
            if (isWritten(owner, field))
                coder.encodeObjectForKey(objectOf(owner, field), field.key);
            break;
        case FieldType::Custom:
            field.encodeKeyed(owner, coder);
            break;
        }
    }

    static void readKeyed(Owner& owner, const Field& field, Coder& coder)
    {
        using Scalar = Coder::KeyedScalars::Kind;
        switch (field.type) {
        // The table's keys stay where they are while it lives: the coder may know
        // them again by their place.
        case FieldType::Bool:
            setInteger(owner, field, coder.decodeScalarForStableKey(Scalar::Bool, field.key).integer);
            break;
        case FieldType::Byte:
        case FieldType::UByte:
        case FieldType::Short:
        case FieldType::Int:
            setInteger(owner, field, coder.decodeScalarForStableKey(Scalar::Int, field.key).integer);
            break;
        case FieldType::Float:
            setReal(owner, field, coder.decodeScalarForStableKey(Scalar::Float, field.key).real);
            break;
        case FieldType::Double:
            setReal(owner, field, coder.decodeScalarForStableKey(Scalar::Double, field.key).real);
            break;
        case FieldType::Object:
            setObject(owner, field, isWritten(owner, field) ? coder.decodeObjectForKey(field.key) : nullptr);
            break;
        case FieldType::Custom:
            field.decodeKeyed(owner, coder);
            break;
        }
    }

    struct TypedRun;
    struct ScalarSink;
    struct KeyedRead;
    // A step of the keyed form's reading when the file carries every field: a
    // run of scalars asked of the coder in one call, which it may answer in one
    // pass (the rest, from where it stops, read key by key), or a field alone;
    // afterGroup runs for each group where its last field has been read, as
    // reading field by field runs it.
    template <class AfterGroup>
    void readKeyedStep(Owner& owner, Coder& coder, const KeyedRead& step, AfterGroup& afterGroup) const
    {
        Coder::ScalarValue values[keyedBatch];
        const std::size_t taken = step.run.keys.empty() ? 0 : coder.decodeKeyedScalars(step.run, values);
        const auto readUpTo = [&](std::size_t& next, std::size_t end) {
            for (; next < end && next < taken; ++next)
                step.sinks[next].take(owner, values[next]);
            for (; next < end; ++next)
                readKeyed(owner, m_fields[step.fields[next]], coder);
        };
        std::size_t next = 0;
        for (const GroupEnd& groupEnd : step.groupEnds) {
            readUpTo(next, groupEnd.afterFields);
            afterGroup(groupEnd.group);
        }
        readUpTo(next, step.fields.size());
    }

    void readTypedRun(Owner& owner, Coder& coder, const TypedRun& run, const FieldReading& reading,
        bool carriesFirstVersion) const
    {
        const std::size_t first = run.first;
        const std::size_t end = run.end;
        const Field& head = m_fields[first];
        if (!head.isScalar() && !(head.since == 0 ? carriesFirstVersion : reading.carries(head.since))) {
            setFallback(owner, head);
            return;
        }
        if (head.type == FieldType::Custom) {
            head.decodeTyped(owner, coder);
            return;
        }
        if (head.type == FieldType::Object) {
            setObject(owner, head, isWritten(owner, head) ? coder.decodeObject() : nullptr);
            return;
        }
        if (run.latestSince == 0 || carriesWholeRun(run, reading)) {
            try {
                coder.decodeScalarGroup(run.stableTypes, [&](std::size_t i, const auto& value) {
                    run.sinks[i].take(owner, value);
                });
            } catch (const ArchiveError& error) {
                throw ArchiveError(std::string(m_context) + " record, group " + std::to_string(head.group) + ": " +
                                       error.message(),
                                   error.offset());
            }
            return;
        }
        // The values the file's version wrote; the later ones take their fallbacks.
        std::string types;
        for (std::size_t i = first; i < end; ++i) {
            if (!m_fields[i].inTyped())
                continue;
            if (reading.carries(m_fields[i].since))
                types += m_fields[i].typeCode();
            else
                setFallback(owner, m_fields[i]);
        }
        if (types.empty())
            return;
        const ValueGroup values = coder.decodeGroup();
        if (values.types != types)
            throw ArchiveError(std::string(m_context) + " record: group " + std::to_string(head.group) + " holds \"" +
                               values.types + "\" where \"" + types + "\" was expected");
        std::size_t next = 0;
        for (std::size_t i = first; i < end; ++i)
            if (m_fields[i].inTyped() && reading.carries(m_fields[i].since))
                m_fields[i].set(owner, values.values[next++]);
    }

    // A group of a batched stretch: its number, and the runs and values of the
    // stretch up to its end.
    struct StretchGroup {
        std::int32_t group = 0;
        std::uint32_t endRun = 0;
        // Where the values of the stretch's runs up to its end end.
        std::uint32_t valueEnd = 0;
    };

    // A step of a batched stretch: scalar runs in a row the reader may take in
    // one call (their values from firstValue in the stretch's list), or one
    // object or custom run read as group by group reading reads it.
    struct StretchStep {
        std::uint32_t firstRun = 0;
        std::uint32_t endRun = 0;
        std::uint32_t firstValue = 0;
        bool batched = false;
    };

    // Groups in a row whose typed values are scalar groups the reader may take
    // in one call (each at most scalarBatch values, none of them added to its
    // group in a later version) and objects between them (a note's flag and the
    // object it tells of, mostly not written), or one group of any other kind.
    struct Stretch {
        std::size_t firstGroup = 0;
        std::size_t endGroup = 0;
        bool batched = false;
        // The latest first version among its groups: a file without it reads
        // them group by group, with their fallbacks.
        std::int32_t latestFirstVersion = 0;
        std::size_t firstRun = 0;
        // For each run of the stretch: its stable type string (empty for an
        // object or custom run) and where its values end in the list.
        std::vector<std::string_view> types;
        std::vector<std::uint32_t> runValueEnds;
        // Its scalar runs' values in order, so that a pass over a record's many
        // small groups walks one list.
        std::vector<ScalarSink> sinks;
        std::vector<StretchGroup> groups;
        std::vector<StretchStep> steps;
    };
    // Values a stretch holds at most: the reader's batch lives on the stack.
    static constexpr std::size_t stretchValues = 128;

    // Reads a batched stretch: its scalar runs between objects as far as the
    // reader takes them in one pass, each run's values set and afterGroup run at
    // each group's end in the order group by group reading gives; from a run the
    // reader leaves (one it wants read in full), run by run as that reading does.
    template <class AfterGroup>
    void readStretch(Owner& owner, Coder& coder, const Stretch& stretch, const FieldReading& reading,
        bool carriesFirstVersion, AfterGroup& afterGroup) const
    {
        Coder::ScalarValue values[stretchValues];
        const ScalarSink* const sinks = stretch.sinks.data();
        const std::uint32_t* const valueEnds = stretch.runValueEnds.data();
        const StretchGroup* const groups = stretch.groups.data();
        const std::size_t groupCount = stretch.groups.size();
        std::size_t group = 0;
        std::uint32_t run = 0;
        // Runs afterGroup for the groups read whole (a group without typed
        // values as soon as it is reached).
        const auto finishGroups = [&] {
            for (; group < groupCount && groups[group].endRun <= run; ++group)
                afterGroup(groups[group].group);
        };
        finishGroups();
        for (const StretchStep& step : stretch.steps) {
            if (!step.batched) {
                readTypedRun(owner, coder, m_typedRuns[stretch.firstRun + run], reading, carriesFirstVersion);
                ++run;
                finishGroups();
                continue;
            }
            const std::size_t count = step.endRun - step.firstRun;
            const std::size_t runsRead =
                coder.decodeScalarGroups(std::span(stretch.types).subspan(step.firstRun, count), values);
            // The values are set a group at a time (a group's runs in one walk),
            // afterGroup run at each group's end, as run by run setting would.
            // A member's store may alias anything the compiler cannot see is
            // local: the walk's bounds are held in locals, not read again from
            // the stretch after every value.
            const auto endRead = step.firstRun + static_cast<std::uint32_t>(runsRead);
            const ScalarSink* sink = sinks + step.firstValue;
            const ScalarSink* const sinksRead =
                sinks + (endRead > step.firstRun ? valueEnds[endRead - 1] : step.firstValue);
            const Coder::ScalarValue* read = values;
            for (;;) {
                const bool groupEnds = group < groupCount && groups[group].endRun <= endRead;
                try {
                    for (const ScalarSink* const stop = groupEnds ? sinks + groups[group].valueEnd : sinksRead;
                         sink != stop; ++sink, ++read)
                        sink->take(owner, *read);
                } catch (const ArchiveError& error) {
                    throw ArchiveError(std::string(m_context) + " record, group " +
                                           std::to_string(groups[group].group) + ": " + error.message(),
                                       error.offset());
                }
                if (!groupEnds)
                    break;
                afterGroup(groups[group].group);
                ++group;
            }
            run = endRead;
            if (runsRead < count)
                break;
        }
        // What the reader left, run by run.
        const auto runs = static_cast<std::uint32_t>(stretch.types.size());
        while (run < runs) {
            readTypedRun(owner, coder, m_typedRuns[stretch.firstRun + run], reading, carriesFirstVersion);
            ++run;
            finishGroups();
        }
    }

    void buildStretches()
    {
        const auto batchableRun = [&](const TypedRun& run) {
            return m_fields[run.first].isScalar() && run.latestSince == 0 && run.types.size() <= Coder::scalarBatch;
        };
        const auto batchable = [&](const GroupSpan& span) {
            for (std::size_t index = span.firstRun; index < span.endRun; ++index) {
                const TypedRun& run = m_typedRuns[index];
                if (m_fields[run.first].isScalar() && !batchableRun(run))
                    return false;
            }
            return true;
        };
        const auto valuesOf = [&](const GroupSpan& span) {
            std::size_t values = 0;
            for (std::size_t index = span.firstRun; index < span.endRun; ++index)
                if (batchableRun(m_typedRuns[index]))
                    values += m_typedRuns[index].types.size();
            return values;
        };
        std::size_t group = 0;
        while (group < m_groups.size()) {
            Stretch stretch;
            stretch.firstGroup = group;
            stretch.firstRun = m_groups[group].firstRun;
            if (!batchable(m_groups[group])) {
                stretch.endGroup = ++group;
                m_stretches.push_back(std::move(stretch));
                continue;
            }
            stretch.batched = true;
            std::size_t values = 0;
            while (group < m_groups.size() && batchable(m_groups[group]) &&
                   values + valuesOf(m_groups[group]) <= stretchValues) {
                const GroupSpan& span = m_groups[group];
                values += valuesOf(span);
                stretch.latestFirstVersion = std::max(stretch.latestFirstVersion, span.firstVersion);
                for (std::size_t index = span.firstRun; index < span.endRun; ++index) {
                    const TypedRun& run = m_typedRuns[index];
                    const auto at = static_cast<std::uint32_t>(stretch.types.size());
                    if (batchableRun(run)) {
                        if (stretch.steps.empty() || !stretch.steps.back().batched)
                            stretch.steps.push_back({at, at, static_cast<std::uint32_t>(stretch.sinks.size()), true});
                        stretch.steps.back().endRun = at + 1;
                        stretch.types.push_back(run.stableTypes);
                        stretch.sinks.insert(stretch.sinks.end(), run.sinks.begin(), run.sinks.end());
                    } else {
                        stretch.steps.push_back({at, at + 1, static_cast<std::uint32_t>(stretch.sinks.size()), false});
                        stretch.types.emplace_back();
                    }
                    stretch.runValueEnds.push_back(static_cast<std::uint32_t>(stretch.sinks.size()));
                }
                stretch.groups.push_back({span.group, static_cast<std::uint32_t>(span.endRun - stretch.firstRun),
                    static_cast<std::uint32_t>(stretch.sinks.size())});
                ++group;
            }
            stretch.endGroup = group;
            m_stretches.push_back(std::move(stretch));
        }
    }

    // The typed value groups among fields [from, to): runs of scalars of one
    // group, and each object or custom field alone. Keyed-only fields are skipped.
    // Runs never cross a group, so the runs of any group range are those that
    // start inside it; they are worked out once, with the table.
    template <class Visit>
    void forEachTypedRun(std::size_t from, std::size_t to, Visit&& visit) const
    {
        for (const TypedRun& run : m_typedRuns) {
            if (run.first >= from && run.first < to)
                visit(run.first, run.end, run.types);
        }
    }

    // Where a scalar read goes: the setters of its field, kept beside the
    // run's other values instead of in the field's large record. A scalar read as
    // code goes into its member when it is kept in one, else through the archive
    // value its functions take.
    struct ScalarSink {
        void (*setInteger)(Owner&, std::int64_t) = nullptr;
        void (*setReal)(Owner&, double) = nullptr;
        void (*set)(Owner&, const ArchiveValue&) = nullptr;
        // A member of its own: written at its place, no setter called.
        std::ptrdiff_t offset = 0;
        MemberStore store = MemberStore::None;

        // The field's type code.
        char code = 'i';

        template <class Scalar>
        [[gnu::always_inline]] void take(Owner& owner, const Scalar& value) const
        {
            if (field_detail::storeScalar(reinterpret_cast<unsigned char*>(std::addressof(owner)) + offset, store, value))
                return;
            const bool real = code == 'f' || code == 'd';
            if (real && setReal != nullptr)
                setReal(owner, value.real);
            else if (!real && setInteger != nullptr)
                setInteger(owner, value.integer);
            else
                set(owner, real ? ArchiveValue::makeReal(value.real) : ArchiveValue::makeInteger(value.integer));
        }
    };

    struct TypedRun {
        std::size_t first = 0;
        std::size_t end = 0;
        std::string types;
        // The same text, one copy for every run and table that has it: a reader
        // knows a type string it has matched by its address.
        std::string_view stableTypes;
        // The fields the type codes stand for, in order.
        std::vector<std::size_t> typed;
        // The latest version that added one of them (0: every version has them all).
        std::int32_t latestSince = 0;
        // The setters of the typed fields, in order.
        std::vector<ScalarSink> sinks;
    };

    // The fields of one group, in a row, and the typed runs starting among them:
    // worked out once, not for every object read.
    struct GroupSpan {
        std::size_t first = 0;
        std::size_t end = 0;
        std::int32_t group = 0;
        std::int32_t firstVersion = 0;
        std::size_t firstRun = 0;
        std::size_t endRun = 0;
    };

    void buildGroups()
    {
        std::size_t index = 0;
        std::size_t run = 0;
        while (index < m_fields.size()) {
            GroupSpan span;
            span.first = index;
            span.group = m_fields[index].group;
            span.firstVersion = firstVersionOf(span.group);
            std::size_t end = index;
            while (end < m_fields.size() && m_fields[end].group == span.group)
                ++end;
            span.end = end;
            while (run < m_typedRuns.size() && m_typedRuns[run].first < index)
                ++run;
            span.firstRun = run;
            while (run < m_typedRuns.size() && m_typedRuns[run].first < end)
                ++run;
            span.endRun = run;
            m_groups.push_back(span);
            index = end;
        }
    }

    // The keyed form's reading of a file carrying every field, in the table's
    // order: its scalar fields in a row (at most keyedBatch, across groups,
    // fields of the typed form alone passed over) as one run, any other keyed
    // field alone; each group's end after the step field it follows.
    struct GroupEnd {
        std::size_t afterFields = 0;
        std::int32_t group = 0;
    };
    struct KeyedRead {
        Coder::KeyedScalars run; // no keys: a field that is no scalar, or none
        std::vector<std::size_t> fields;
        std::vector<ScalarSink> sinks;
        std::vector<GroupEnd> groupEnds;
    };

    void buildKeyedReads()
    {
        using Kind = Coder::KeyedScalars::Kind;
        KeyedRead* open = nullptr;
        for (const GroupSpan& span : m_groups) {
            if (span.firstVersion != 0)
                m_keyedVersions.push_back(span.firstVersion);
            for (std::size_t index = span.first; index < span.end; ++index) {
                const Field& field = m_fields[index];
                if (!field.inKeyed())
                    continue;
                if (field.since != 0)
                    m_keyedVersions.push_back(field.since);
                if (!field.isScalar()) {
                    m_keyedReads.emplace_back().fields.push_back(index);
                    open = nullptr;
                    continue;
                }
                if (open == nullptr || open->fields.size() == keyedBatch)
                    open = &m_keyedReads.emplace_back();
                open->fields.push_back(index);
                open->run.keys.push_back(field.key);
                open->run.kinds.push_back(field.type == FieldType::Bool     ? Kind::Bool
                                          : field.type == FieldType::Float  ? Kind::Float
                                          : field.type == FieldType::Double ? Kind::Double
                                                                            : Kind::Int);
                open->sinks.push_back({field.setInteger, field.setReal, field.set, field.memberOffset,
                    field.memberStore, field.typeCode()});
            }
            if (m_keyedReads.empty())
                m_keyedReads.emplace_back();
            KeyedRead& last = m_keyedReads.back();
            last.groupEnds.push_back({last.fields.size(), span.group});
        }
        std::sort(m_keyedVersions.begin(), m_keyedVersions.end());
        m_keyedVersions.erase(std::unique(m_keyedVersions.begin(), m_keyedVersions.end()), m_keyedVersions.end());
    }

    void buildTypedRuns()
    {
        std::size_t index = 0;
        while (index < m_fields.size()) {
            if (!m_fields[index].inTyped()) {
                ++index;
                continue;
            }
            TypedRun run;
            run.first = index;
            run.types.assign(1, m_fields[index].typeCode());
            run.typed.push_back(index);
            std::size_t end = index + 1;
            if (m_fields[index].isScalar()) {
                while (end < m_fields.size() && m_fields[end].group == m_fields[index].group &&
                       (m_fields[end].isScalar() || !m_fields[end].inTyped())) {
                    if (m_fields[end].inTyped()) {
                        run.types += m_fields[end].typeCode();
                        run.typed.push_back(end);
                    }
                    ++end;
                }
            }
            run.end = end;
            run.stableTypes = field_detail::sharedTypeString(run.types);
            for (const std::size_t field : run.typed) {
                run.latestSince = std::max(run.latestSince, m_fields[field].since);
                run.sinks.push_back({m_fields[field].setInteger, m_fields[field].setReal, m_fields[field].set,
                    m_fields[field].memberOffset, m_fields[field].memberStore, m_fields[field].typeCode()});
            }
            m_typedRuns.push_back(std::move(run));
            index = end;
        }
    }

    bool carriesWholeRun(const TypedRun& run, const FieldReading& reading) const
    {
        for (const std::size_t field : run.typed) {
            if (m_fields[field].since != 0 && !reading.carries(m_fields[field].since))
                return false;
        }
        return true;
    }

    // Where a scalar written as its code comes from: the getters of its field,
    // kept in a row with the stretch's others instead of in the fields' large
    // records (as putScalar takes them).
    struct ScalarSource {
        std::int64_t (*getInteger)(const Owner&) = nullptr;
        double (*getReal)(const Owner&) = nullptr;
        ArchiveValue (*get)(const Owner&) = nullptr;
        bool real = false;

        void give(const Owner& owner, Coder::ScalarValue& value) const
        {
            if (real) {
                if (getReal != nullptr) {
                    value.real = getReal(owner);
                } else {
                    const ArchiveValue archived = get(owner);
                    value.real = archived.kind == ArchiveValue::Kind::Integer ? static_cast<double>(archived.integer)
                                                                              : archived.real;
                }
            } else {
                value.integer = getInteger != nullptr ? getInteger(owner) : get(owner).integer;
            }
        }
    };

    // How a scalar kept in a member of its own is loaded from its place for
    // writing, as its getter widens it.
    enum class MemberLoad : std::uint8_t { Flag, Int8, UInt8, Int16, UInt16, Int32, UInt32, Int64, Float, Double };
    // The values of a step loaded from their members' places, those of one
    // kind together (each kind's loop then has no choice to make per value).
    struct MemberLoads {
        MemberLoad load;
        std::uint32_t first = 0;
        std::uint32_t end = 0;
    };
    struct MemberPlace {
        std::ptrdiff_t offset = 0;
        std::size_t value = 0;
    };

    // The typed runs in writing order: scalar runs in a row (each at most
    // scalarBatch values, at most stretchValues in all) written in one call, or
    // any other run alone. A batched step's values kept in members are loaded
    // from their places (places, by kind in loads); the others' come through
    // their getters (viaGetters).
    struct WriteStep {
        bool batched = false;
        std::size_t run = 0;
        std::vector<std::string_view> types;
        std::vector<ScalarSource> sources;
        std::vector<MemberPlace> places;
        std::vector<MemberLoads> loads;
        std::vector<std::size_t> viaGetters;
    };

    static std::optional<MemberLoad> memberLoadOf(const Field& field)
    {
        if (!field_detail::memberOffsetsKnown)
            return std::nullopt;
        switch (field.memberStore) {
        case MemberStore::None:
            return std::nullopt;
        case MemberStore::Flag:
            return MemberLoad::Flag;
        case MemberStore::Int8:
            return field.memberUnsigned ? MemberLoad::UInt8 : MemberLoad::Int8;
        case MemberStore::Int16:
            return field.memberUnsigned ? MemberLoad::UInt16 : MemberLoad::Int16;
        case MemberStore::Int32:
            return field.memberUnsigned ? MemberLoad::UInt32 : MemberLoad::Int32;
        case MemberStore::Int64:
            // An unsigned 64-bit value's getter gives its bits, as this does.
            return MemberLoad::Int64;
        case MemberStore::Float:
            return MemberLoad::Float;
        case MemberStore::Double:
            return MemberLoad::Double;
        }
        return std::nullopt;
    }

    // Sets the values of step's members, as their getters give them.
    static void loadMembers(const Owner& owner, const WriteStep& step, Coder::ScalarValue* values)
    {
        const auto* base = reinterpret_cast<const unsigned char*>(std::addressof(owner));
        const MemberPlace* places = step.places.data();
        const auto each = [&](const MemberLoads& kind, auto loaded, auto give) {
            for (std::uint32_t i = kind.first; i < kind.end; ++i) {
                decltype(loaded) member;
                std::memcpy(&member, base + places[i].offset, sizeof member);
                give(values[places[i].value], member);
            }
        };
        const auto integer = [](Coder::ScalarValue& value, auto member) {
            value.integer = static_cast<std::int64_t>(member);
        };
        const auto real = [](Coder::ScalarValue& value, auto member) { value.real = static_cast<double>(member); };
        for (const MemberLoads& kind : step.loads) {
            switch (kind.load) {
            case MemberLoad::Flag:
                each(kind, bool {}, integer);
                break;
            case MemberLoad::Int8:
                each(kind, std::int8_t {}, integer);
                break;
            case MemberLoad::UInt8:
                each(kind, std::uint8_t {}, integer);
                break;
            case MemberLoad::Int16:
                each(kind, std::int16_t {}, integer);
                break;
            case MemberLoad::UInt16:
                each(kind, std::uint16_t {}, integer);
                break;
            case MemberLoad::Int32:
                each(kind, std::int32_t {}, integer);
                break;
            case MemberLoad::UInt32:
                each(kind, std::uint32_t {}, integer);
                break;
            case MemberLoad::Int64:
                each(kind, std::int64_t {}, integer);
                break;
            case MemberLoad::Float:
                each(kind, float {}, real);
                break;
            case MemberLoad::Double:
                each(kind, double {}, real);
                break;
            }
        }
    }

    // Sorts a batched step's values into those loaded from members, by kind,
    // and those given by getters.
    void planMemberLoads(WriteStep& step, const std::vector<const Field*>& fields) const
    {
        std::vector<std::pair<MemberLoad, MemberPlace>> loaded;
        for (std::size_t i = 0; i < fields.size(); ++i) {
            const std::optional<MemberLoad> load = step.sources[i].real == isRealType(*fields[i])
                                                       ? memberLoadOf(*fields[i])
                                                       : std::nullopt;
            if (load)
                loaded.push_back({*load, {fields[i]->memberOffset, i}});
            else
                step.viaGetters.push_back(i);
        }
        std::stable_sort(loaded.begin(), loaded.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });
        for (const auto& [load, place] : loaded) {
            if (step.loads.empty() || step.loads.back().load != load)
                step.loads.push_back({load, static_cast<std::uint32_t>(step.places.size()),
                    static_cast<std::uint32_t>(step.places.size())});
            step.places.push_back(place);
            ++step.loads.back().end;
        }
    }

    static bool isRealType(const Field& field)
    {
        return field.type == FieldType::Float || field.type == FieldType::Double;
    }

    void buildWriteSteps()
    {
        const auto batchable = [&](const TypedRun& run) {
            return m_fields[run.first].isScalar() && run.types.size() <= Coder::scalarBatch;
        };
        std::size_t index = 0;
        while (index < m_typedRuns.size()) {
            WriteStep step;
            step.run = index;
            if (!batchable(m_typedRuns[index])) {
                ++index;
                m_writeSteps.push_back(std::move(step));
                continue;
            }
            step.batched = true;
            std::vector<const Field*> fields;
            while (index < m_typedRuns.size() && batchable(m_typedRuns[index]) &&
                   step.sources.size() + m_typedRuns[index].types.size() <= stretchValues) {
                const TypedRun& run = m_typedRuns[index];
                step.types.push_back(run.stableTypes);
                for (std::size_t i = 0; i < run.typed.size(); ++i) {
                    const Field& field = m_fields[run.typed[i]];
                    const char code = run.types[i];
                    step.sources.push_back({field.getInteger, field.getReal, field.get, code == 'f' || code == 'd'});
                    fields.push_back(&field);
                }
                ++index;
            }
            planMemberLoads(step, fields);
            m_writeSteps.push_back(std::move(step));
        }
    }

    // Where a scalar of the keyed form comes from, as integerOf or realOf takes it.
    struct KeyedSource {
        std::int64_t (*getInteger)(const Owner&) = nullptr;
        double (*getReal)(const Owner&) = nullptr;
        ArchiveValue (*get)(const Owner&) = nullptr;
        bool real = false;

        void give(const Owner& owner, Coder::ScalarValue& value) const
        {
            if (real)
                value.real = getReal != nullptr ? getReal(owner) : get(owner).real;
            else
                value.integer = getInteger != nullptr ? getInteger(owner) : get(owner).integer;
        }
    };

    // The keyed form in writing order: scalar fields in a row (at most
    // keyedBatch) written in one call, or any other field alone (no sources).
    struct KeyedStep {
        std::size_t field = 0;
        Coder::KeyedScalars run;
        std::vector<KeyedSource> sources;
    };
    static constexpr std::size_t keyedBatch = 64;

    void buildKeyedSteps()
    {
        using Kind = Coder::KeyedScalars::Kind;
        KeyedStep* open = nullptr;
        for (std::size_t index = 0; index < m_fields.size(); ++index) {
            const Field& field = m_fields[index];
            if (!field.inKeyed())
                continue;
            if (!field.isScalar()) {
                m_keyedSteps.emplace_back().field = index;
                open = nullptr;
                continue;
            }
            if (open == nullptr || open->sources.size() == keyedBatch) {
                open = &m_keyedSteps.emplace_back();
                open->field = index;
            }
            const bool real = field.type == FieldType::Float || field.type == FieldType::Double;
            open->run.keys.push_back(field.key);
            open->run.kinds.push_back(field.type == FieldType::Bool     ? Kind::Bool
                                      : field.type == FieldType::Float  ? Kind::Float
                                      : field.type == FieldType::Double ? Kind::Double
                                                                        : Kind::Int);
            open->sources.push_back({field.getInteger, field.getReal, field.get, real});
        }
    }

    std::string_view m_context;
    std::vector<Field> m_fields;
    std::vector<std::int32_t> m_gates;
    std::vector<TypedRun> m_typedRuns;
    std::vector<GroupSpan> m_groups;
    std::vector<Stretch> m_stretches;
    std::vector<WriteStep> m_writeSteps;
    std::vector<KeyedStep> m_keyedSteps;
    std::vector<KeyedRead> m_keyedReads;
    // The versions some keyed field's group or the field itself first came in.
    std::vector<std::int32_t> m_keyedVersions;
};

} // namespace tessarel
