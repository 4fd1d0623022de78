#pragma once

#include "platform/PrintableText.h"
#include "platform/SideBySide.h"
#include "platform/archive/Archivable.h"
#include "platform/archive/ArchiveError.h"
#include "platform/archive/ArchiveGeometry.h"
#include "platform/archive/ArchiveValue.h"
#include "platform/archive/ObjCType.h"
#include "platform/archive/ObjectListView.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

namespace tessarel {

// What an archived class writes itself through and reads itself back from.
//
// Sequential (typed-stream) form: values go in groups named by an Objective-C type
// string, one value per type encoding; the C++ value must fit the encoding or an
// ArchiveError is raised:
//   c C B   any 1-byte integer type or bool
//   s / S   int16_t / uint16_t        i l / I L   int32_t / uint32_t
//   q / Q   int64_t / uint64_t        f / d       float / double
//   + * % : std::string (or std::optional<std::string> where NULL matters)
//   @       std::shared_ptr<T>, T derived from Archivable
//   [Nt]    std::array<T, N>, T[N], std::vector<T> or std::span<T> of N elements
//   {...}   a std::tuple of the members, usually std::tie(a, b, c)
//   enums are written as their underlying type.
//
//   coder.encodeValuesOfObjCTypes("iiii", m_a, m_b, m_c, m_d);
//   coder.decodeValuesOfObjCTypes("{iiiii[13i]}", std::tie(m_channel, ..., m_data));
//   nested structs: std::make_tuple(std::tie(x, y), std::tie(w, h)) for "{{ff}{ff}}".
//
// Decoding checks the stream's type string against the expected one.
//
// Keyed form: values by name (encodeIntForKey ...). A keyed coder also accepts the
// sequential calls (each group is stored under the next "$N" key), but classes ask
// allowsKeyedCoding() and write named keys there.
class Coder {
public:
    virtual ~Coder() = default;

    // What a reader's caller does with the root object once every object is
    // decoded, while the reader lets go of a large file's archived values
    // (see Archivable::isArchivedValue) on a thread beside: they only carried
    // the objects' fields, and every other object stays held by the reader
    // until it goes, so only they are let go there.
    using RootFinish = std::function<void(const ArchivablePtr&)>;
    // A reader's finish (none: nothing) run on root, with letGo letting go of
    // the archived values beside it where the file is large.
    template <typename LetGo>
    static void runRootFinish(const RootFinish& finish, const ArchivablePtr& root, bool large, LetGo&& letGo)
    {
        if (finish && large)
            SideBySide::hereWhileAway(std::forward<LetGo>(letGo), [&] { finish(root); });
        else if (finish)
            finish(root);
    }

    // True for the keyed archive, false for the typed stream.
    virtual bool allowsKeyedCoding() const = 0;
    virtual bool isEncoding() const = 0;

    // The version of className: while decoding the one written in the archive
    // (nullopt when the archive holds no such class), while encoding the registered one.
    virtual std::optional<std::int32_t> versionForClassName(std::string_view className) const = 0;

    // ---- value groups -------------------------------------------------------
    template <class... Values>
    void encodeValuesOfObjCTypes(std::string_view types, const Values&... values);
    template <class... Values>
    void decodeValuesOfObjCTypes(std::string_view types, Values&&... values);

    template <class T>
    void encodeValueOfObjCType(std::string_view type, const T& value) { encodeValuesOfObjCTypes(type, value); }
    template <class T>
    void decodeValueOfObjCType(std::string_view type, T&& value) { decodeValuesOfObjCTypes(type, std::forward<T>(value)); }

    // One group "[N<elementType>]" holding the N values.
    template <class T>
    void encodeArrayOfObjCType(std::string_view elementType, std::span<const T> values);
    template <class T>
    void decodeArrayOfObjCType(std::string_view elementType, std::span<T> values);

    // ---- objects (group "@") ------------------------------------------------
    void encodeObject(const ArchivablePtr& object);
    // Written in full only when the object is also archived unconditionally
    // somewhere in the graph; otherwise nil.
    void encodeConditionalObject(const ArchivablePtr& object);
    ArchivablePtr decodeObject();
    // Advice that the object is encoded soon (the next few of a list): a writer
    // that looks every object up in a table too large for the cache fetches its
    // place meanwhile. Changes nothing written.
    virtual void willEncodeObject(const Archivable* /*object*/) {}
    // Writes each of the list's objects as encodeObject of each, in order,
    // would, and answers true; false leaves them to the caller. A writer that
    // can write a long list's entries side by side does so here (see
    // TypedStreamWriter::encodeListsInSlices); the bytes are those of one walk.
    virtual bool encodeObjectList(const ObjectListView& /*objects*/) { return false; }
    // nullptr for nil; ArchiveError when the object is not a T.
    template <class T>
    std::shared_ptr<T> decodeObjectOfClass();

    // ---- geometry (the platform's float point, size and rectangle groups) ---
    void encodePoint(const ArchivePoint& point);
    void encodeSize(const ArchiveSize& size);
    void encodeRect(const ArchiveRect& rect);
    ArchivePoint decodePoint();
    ArchiveSize decodeSize();
    ArchiveRect decodeRect();

    // ---- byte blocks (group "i" length, then group "[Nc]") ------------------
    void encodeBytes(std::span<const std::uint8_t> bytes);
    std::vector<std::uint8_t> decodeBytes();

    // ---- counts read from the archive -------------------------------------
    // A class that reads a count and then allocates for it calls this first: a
    // typed stream refuses (ArchiveError) a count of values larger than what is
    // left of its input, so a damaged count cannot ask for unbounded memory.
    virtual void checkElementCount(std::size_t count, std::string_view elementType);
    // A class about to allocate memory for what the archive describes (count items
    // of bytesEach bytes, named by what, e.g. "array values") calls this first: a
    // decoder reading outside bytes keeps a DecodeBudget and refuses (ArchiveError)
    // a charge that would pass it, however few bytes described the items.
    virtual void chargeDecodedMemory(std::size_t count, std::size_t bytesEach, std::string_view what);

    // ---- groups of any type (classes whose layout depends on the data) -----
    void encodeGroup(const ValueGroup& group);
    ValueGroup decodeGroup();
    // True when the object being decoded has no more groups (at top level: end of stream).
    virtual bool atEndOfObject();

    // ---- keyed values (keyed form only; ArchiveError in a typed stream) ----
    virtual void encodeIntForKey(std::int32_t value, std::string_view key);
    virtual void encodeInt64ForKey(std::int64_t value, std::string_view key);
    virtual void encodeFloatForKey(float value, std::string_view key);
    virtual void encodeDoubleForKey(double value, std::string_view key);
    virtual void encodeBoolForKey(bool value, std::string_view key);
    virtual void encodeObjectForKey(const ArchivablePtr& object, std::string_view key);
    virtual void encodeConditionalObjectForKey(const ArchivablePtr& object, std::string_view key);
    virtual void encodeBytesForKey(std::span<const std::uint8_t> bytes, std::string_view key);

    virtual bool containsValueForKey(std::string_view key) const;
    // A missing key reads as 0, NO, nil or no bytes, as the platform's unarchiver answers.
    virtual std::int32_t decodeIntForKey(std::string_view key);
    virtual std::int64_t decodeInt64ForKey(std::string_view key);
    virtual float decodeFloatForKey(std::string_view key);
    virtual double decodeDoubleForKey(std::string_view key);
    virtual bool decodeBoolForKey(std::string_view key);
    virtual ArchivablePtr decodeObjectForKey(std::string_view key);
    virtual std::vector<std::uint8_t> decodeBytesForKey(std::string_view key);
    // Any keyed value as a generic value: Symbol as a string, Bytes as data,
    // Integer, Real, Boolean, Object (a reference), List as an array, Dictionary.
    // For classes whose keyed form holds such property-list values.
    virtual void encodeValueForKey(const ArchiveValue& value, std::string_view key);
    // A list of objects under key, as a List of Object values given to
    // encodeValueForKey, without an archive value made for each entry (a large
    // score's lists name every note). The default makes them.
    virtual void encodeObjectsForKey(const ObjectListView& objects, std::string_view key);
    // Kind::Nil when the key is missing.
    virtual ArchiveValue decodeValueForKey(std::string_view key);
    // Advice, while an object is decoded, that the items of the arrays reached
    // from it through paths (each key naming an object of the one before) are
    // read later on: a reader of random access may decode them meanwhile on
    // other threads, each thread's work run inside within (which sets up what
    // the decoding thread's own state holds, e.g. the operation running), and
    // takes an item so decoded only where asRead answers that the decoding
    // thread's state is still that one (not, say, inside a nested reading of
    // its own). What is decoded stays the same whether it does or not. The
    // default does nothing.
    using KeyPath = std::span<const std::string_view>;
    using DecodingScope = std::function<void(const std::function<void()>&)>;
    virtual void decodeItemsAhead(std::span<const KeyPath> /*paths*/, const DecodingScope& /*within*/,
                                  const std::function<bool()>& /*asRead*/)
    {
    }
    // The same advice for a sequential reader, given just before an object is
    // decoded: the objects `depth` objects down from it (its own values' objects
    // are one down) are items that may be decoded meanwhile on other threads,
    // on the same terms. The default does nothing.
    virtual void decodeNestedItemsAhead(std::size_t /*depth*/, const DecodingScope& /*within*/,
                                        const std::function<bool()>& /*asRead*/)
    {
    }
    // One group of scalars whose type string has one code per value: going out,
    // valueAt(i, value) sets the i-th value's real (codes 'f' and 'd') or integer
    // (the others); coming in, store(i, value) takes it from there. The record classes' field
    // tables go through here, without building a whole group of archive values
    // for every object.
    template <class ValueAt>
    void encodeScalarGroup(std::string_view types, ValueAt&& valueAt);
    // Both need types whose storage outlives the coder.
    template <class Store>
    void decodeScalarGroup(std::string_view types, Store&& store);

    // One value of a scalar group: real for codes 'f' and 'd', integer (truncated
    // to its code's width) for the others. Left uninitialised: a batch of them is
    // made for every group read.
    struct ScalarValue {
        std::int64_t integer;
        double real;
    };
    // Whole scalar groups that follow each other in the archive, each of a
    // stable type string of at most scalarBatch values: their values in order,
    // one after another in values. A reader takes the groups it can in one pass
    // and stops before the first it cannot take that way (a type string or a
    // value that wants the full read, or a fault), which the caller then reads
    // group by group, faults included. Answers how many groups were read.
    std::size_t decodeScalarGroups(std::span<const std::string_view> stableTypes, ScalarValue* values)
    {
        return getScalarGroups(stableTypes, values);
    }
    static constexpr std::size_t scalarBatch = 32;
    // The same going out: whole groups in a row, each of a stable type string of
    // at most scalarBatch values, their values one after another. Written as
    // encodeScalarGroup writes each in turn; a writer may do it in one pass.
    void encodeScalarGroups(std::span<const std::string_view> stableTypes, const ScalarValue* values)
    {
        putScalarGroups(stableTypes, values);
    }

    // Scalars an object writes under their keys one after another, as a record's
    // field table has them: the keys and kinds fixed once, the values given each
    // time. Each run is numbered apart for the life of the process (never a number
    // another run had), so a writer may keep what it made of the keys by it.
    struct KeyedScalars {
        enum class Kind : std::uint8_t { Bool, Int, Float, Double };
        KeyedScalars();
        std::vector<std::string_view> keys;
        std::vector<Kind> kinds;
        std::uint64_t serial;
    };
    // The values in order, one a key: an integer for Bool and Int, a real for
    // Float and Double. Written as the encode...ForKey calls write each in turn
    // (Int as its 32 bits, Float as a float); a writer may do it in one pass.
    void encodeKeyedScalars(const KeyedScalars& run, const ScalarValue* values) { putKeyedScalars(run, values); }
    // One scalar coming in under a key whose text stays in place, unchanged, while
    // the coder lives (a record's field table's own), so that a reader may know the
    // key again by where its text lies: an integer for Bool (0 or 1) and Int (its
    // 32 bits), a real for Float (its float) and Double, as decode...ForKey gives it.
    ScalarValue decodeScalarForStableKey(KeyedScalars::Kind kind, std::string_view key)
    {
        return getScalarForStableKey(kind, key);
    }
    // A run of such scalars asked for one after another, as a record's field table
    // asks for them: their values in order into values, as decodeScalarForStableKey
    // gives each. A reader may take them in one pass; it stops before the first it
    // cannot take so (a key not where it looks first, a value that wants the full
    // read, a fault), which the caller then asks for key by key, faults included.
    // Answers how many were read.
    std::size_t decodeKeyedScalars(const KeyedScalars& run, ScalarValue* values)
    {
        return getKeyedScalars(run, values);
    }

    // The keys of the object being decoded, in archive order.
    virtual std::vector<std::string> allKeys() const;
    template <class T>
    std::shared_ptr<T> decodeObjectOfClassForKey(std::string_view key);

protected:
    // The primitives the value walk above is built on. A group is bracketed by
    // begin/end; the codes are the single-letter type codes of the values.
    virtual void beginEncodeGroup(std::string_view types);
    // The same for a type string whose storage outlives the coder (a field
    // table's own), which a writer may know again by where it lies.
    virtual void beginEncodeStableGroup(std::string_view types) { beginEncodeGroup(types); }
    virtual void endEncodeGroup();
    virtual void putInteger(char code, std::int64_t value);
    virtual void putReal(char code, double value);
    virtual void putString(char code, const std::string* value); // null: NULL
    virtual void putObject(const ArchivablePtr& object, bool conditional);
    virtual void putClass(const ClassDescriptionPtr& description);

    virtual void beginDecodeGroup(std::string_view expectedTypes);
    // The same for a type string whose storage outlives the coder (a field
    // table's own), which a reader may check once per string of the archive.
    virtual void beginDecodeStableGroup(std::string_view expectedTypes) { beginDecodeGroup(expectedTypes); }
    // A group's type string and its parse, kept by the coder while it lives.
    struct AnyGroupTypes {
        std::string types;
        std::vector<ObjCTypeNode> nodes;
    };
    // Starts a group of whatever type the archive holds and returns its types.
    virtual const AnyGroupTypes& beginDecodeAnyGroup();
    virtual void endDecodeGroup();
    virtual std::int64_t getInteger(char code); // already truncated to code's width
    // The values of part of a scalar group, in order: integers truncated as
    // getInteger gives them, reals as getReal does. A reader may read them in one
    // pass; by default each is asked for in turn.
    virtual void getScalars(std::string_view types, ScalarValue* values);
    // A whole group of at most scalarBatch values of a stable type string, its
    // beginning and end included: a reader may do it in one call, as a large
    // score's field tables read millions of small groups.
    virtual void getScalarGroup(std::string_view stableTypes, ScalarValue* values)
    {
        beginDecodeStableGroup(stableTypes);
        getScalars(stableTypes, values);
        endDecodeGroup();
    }
    // Several such groups in a row (see decodeScalarGroups); by default none is
    // taken so, and each is read on its own.
    virtual std::size_t getScalarGroups(std::span<const std::string_view> /*stableTypes*/, ScalarValue* /*values*/)
    {
        return 0;
    }
    // The same going out: reals for 'f' and 'd', integers for the other codes. A
    // writer may write them in one pass; by default each is put in turn.
    virtual void putScalars(std::string_view types, const ScalarValue* values);
    // Several whole groups (see encodeScalarGroups); by default each is begun,
    // put and ended in turn.
    virtual void putScalarGroups(std::span<const std::string_view> stableTypes, const ScalarValue* values);
    // See encodeKeyedScalars; by default each through its encode...ForKey.
    virtual void putKeyedScalars(const KeyedScalars& run, const ScalarValue* values);
    // See decodeScalarForStableKey; by default through its decode...ForKey.
    virtual ScalarValue getScalarForStableKey(KeyedScalars::Kind kind, std::string_view key);
    // See decodeKeyedScalars; by default none is taken so.
    virtual std::size_t getKeyedScalars(const KeyedScalars& /*run*/, ScalarValue* /*values*/) { return 0; }
    virtual double getReal(char code);
    virtual std::optional<std::string> getString(char code);
    virtual ArchivablePtr getObject();
    virtual ClassDescriptionPtr getClass();
    // An array of N 'c' or 'C' values, which typed streams keep as raw bytes.
    virtual void putByteRun(std::span<const std::uint8_t> bytes);
    virtual void getByteRun(std::span<std::uint8_t> bytes);

    // Raised for a value that does not fit its type encoding.
    [[noreturn]] void valueMismatch(std::string_view encoding, std::string_view cppType) const;

private:
    template <class T>
    void encodeValue(std::string_view encoding, const T& value);
    template <class T>
    void decodeValue(std::string_view encoding, T& value);
    void checkIntegerCode(std::string_view encoding, std::size_t width, bool isSigned) const;
    char expectCode(std::string_view encoding, std::string_view allowed, std::string_view cppType) const;
    void encodeGeneric(std::string_view encoding, const ArchiveValue& value);
    ArchiveValue decodeGeneric(const ObjCTypeNode& type);
    static void checkNoTypesLeft(std::string_view rest);
    // A group of up to four floats (a point, size or rectangle).
    void encodeFloats(std::string_view types, std::span<const float> values);
};

// ---------------------------------------------------------------------------
// Implementation of the templates.

namespace coder_detail {

template <class T>
struct IsSharedPtr : std::false_type {};
template <class T>
struct IsSharedPtr<std::shared_ptr<T>> : std::true_type {
    using Element = T;
};

template <class T>
struct IsStdArray : std::false_type {};
template <class T, std::size_t N>
struct IsStdArray<std::array<T, N>> : std::true_type {};

template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};

template <class T>
struct IsSpan : std::false_type {};
template <class T, std::size_t E>
struct IsSpan<std::span<T, E>> : std::true_type {};

template <class T>
struct IsTuple : std::false_type {};
template <class... T>
struct IsTuple<std::tuple<T...>> : std::true_type {};

template <class T>
struct IsOptionalString : std::false_type {};
template <>
struct IsOptionalString<std::optional<std::string>> : std::true_type {};

template <class T>
inline constexpr bool isSequence =
    IsStdArray<T>::value || IsVector<T>::value || IsSpan<T>::value || std::is_array_v<T>;

template <class>
inline constexpr bool alwaysFalse = false;

} // namespace coder_detail

template <class... Values>
void Coder::encodeValuesOfObjCTypes(std::string_view types, const Values&... values)
{
    beginEncodeGroup(types);
    std::string_view rest = types;
    (encodeValue(takeObjCTypeEncoding(rest), values), ...);
    checkNoTypesLeft(rest);
    endEncodeGroup();
}

template <class ValueAt>
void Coder::encodeScalarGroup(std::string_view types, ValueAt&& valueAt)
{
    beginEncodeStableGroup(types);
    // Handed to the coder a batch at a time, as they are read back.
    constexpr std::size_t batch = 32;
    ScalarValue values[batch];
    for (std::size_t first = 0; first < types.size(); first += batch) {
        const std::string_view part = types.substr(first, batch);
        for (std::size_t i = 0; i < part.size(); ++i)
            valueAt(first + i, values[i]);
        putScalars(part, values);
    }
    endEncodeGroup();
}

template <class Store>
void Coder::decodeScalarGroup(std::string_view types, Store&& store)
{
    // The values are read a batch at a time, without a call through the coder each.
    constexpr std::size_t batch = scalarBatch;
    ScalarValue values[batch];
    if (types.size() <= batch) {
        getScalarGroup(types, values);
        for (std::size_t i = 0; i < types.size(); ++i)
            store(i, values[i]);
        return;
    }
    beginDecodeStableGroup(types);
    for (std::size_t first = 0; first < types.size(); first += batch) {
        const std::string_view part = types.substr(first, batch);
        getScalars(part, values);
        for (std::size_t i = 0; i < part.size(); ++i)
            store(first + i, values[i]);
    }
    endDecodeGroup();
}

template <class... Values>
void Coder::decodeValuesOfObjCTypes(std::string_view types, Values&&... values)
{
    beginDecodeGroup(types);
    std::string_view rest = types;
    (decodeValue(takeObjCTypeEncoding(rest), values), ...);
    checkNoTypesLeft(rest);
    endDecodeGroup();
}

template <class T>
void Coder::encodeArrayOfObjCType(std::string_view elementType, std::span<const T> values)
{
    encodeValuesOfObjCTypes(objCArrayTypes(values.size(), elementType), values);
}

template <class T>
void Coder::decodeArrayOfObjCType(std::string_view elementType, std::span<T> values)
{
    decodeValuesOfObjCTypes(objCArrayTypes(values.size(), elementType), values);
}

template <class T>
std::shared_ptr<T> Coder::decodeObjectOfClass()
{
    std::shared_ptr<T> result;
    decodeValuesOfObjCTypes("@", result);
    return result;
}

template <class T>
std::shared_ptr<T> Coder::decodeObjectOfClassForKey(std::string_view key)
{
    ArchivablePtr object = decodeObjectForKey(key);
    if (!object)
        return nullptr;
    auto typed = std::dynamic_pointer_cast<T>(object);
    if (!typed)
        throw ArchiveError("object of class " + quotedText(object->archiveClassName()) + " under key " +
                           quotedText(key) + " is not of the expected class");
    return typed;
}

template <class T>
void Coder::encodeValue(std::string_view encoding, const T& value)
{
    using U = std::remove_cvref_t<T>;
    if constexpr (std::is_enum_v<U>) {
        encodeValue(encoding, static_cast<std::underlying_type_t<U>>(value));
    } else if constexpr (std::is_integral_v<U>) {
        checkIntegerCode(encoding, sizeof(U), std::is_signed_v<U>);
        putInteger(encoding[0], static_cast<std::int64_t>(value));
    } else if constexpr (std::is_same_v<U, float>) {
        expectCode(encoding, "f", "float");
        putReal('f', value);
    } else if constexpr (std::is_same_v<U, double>) {
        expectCode(encoding, "d", "double");
        putReal('d', value);
    } else if constexpr (std::is_same_v<U, std::string>) {
        putString(expectCode(encoding, "+*%:", "std::string"), &value);
    } else if constexpr (coder_detail::IsOptionalString<U>::value) {
        putString(expectCode(encoding, "+*%:", "std::optional<std::string>"), value ? &*value : nullptr);
    } else if constexpr (coder_detail::IsSharedPtr<U>::value) {
        static_assert(std::is_base_of_v<Archivable, typename coder_detail::IsSharedPtr<U>::Element>,
                      "objects must derive from Archivable");
        expectCode(encoding, "@", "object");
        putObject(std::static_pointer_cast<Archivable>(
                      std::const_pointer_cast<std::remove_const_t<typename coder_detail::IsSharedPtr<U>::Element>>(value)),
                  false);
    } else if constexpr (coder_detail::isSequence<U>) {
        ObjCArrayType array = objCArrayType(encoding);
        if (array.count != std::size(value))
            valueMismatch(encoding, "sequence of " + std::to_string(std::size(value)) + " elements");
        using Element = std::remove_cvref_t<decltype(*std::begin(value))>;
        if constexpr (std::is_integral_v<Element> && sizeof(Element) == 1) {
            char code = objCScalarCode(array.element);
            if (code == 'c' || code == 'C') {
                putByteRun(std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(std::data(value)),
                                                         std::size(value)));
                return;
            }
        }
        for (const auto& element : value)
            encodeValue(array.element, element);
    } else if constexpr (coder_detail::IsTuple<U>::value) {
        std::string_view members = objCStructMembers(encoding);
        std::apply([&](const auto&... member) { (encodeValue(takeObjCTypeEncoding(members), member), ...); }, value);
        checkNoTypesLeft(members);
    } else {
        static_assert(coder_detail::alwaysFalse<U>, "no type encoding for this C++ type");
    }
}

template <class T>
void Coder::decodeValue(std::string_view encoding, T& value)
{
    using U = std::remove_cvref_t<T>;
    if constexpr (std::is_enum_v<U>) {
        std::underlying_type_t<U> raw{};
        decodeValue(encoding, raw);
        value = static_cast<U>(raw);
    } else if constexpr (std::is_same_v<U, bool>) {
        checkIntegerCode(encoding, 1, false);
        value = getInteger(encoding[0]) != 0;
    } else if constexpr (std::is_integral_v<U>) {
        checkIntegerCode(encoding, sizeof(U), std::is_signed_v<U>);
        value = static_cast<U>(getInteger(encoding[0]));
    } else if constexpr (std::is_same_v<U, float>) {
        expectCode(encoding, "f", "float");
        value = static_cast<float>(getReal('f'));
    } else if constexpr (std::is_same_v<U, double>) {
        expectCode(encoding, "d", "double");
        value = getReal('d');
    } else if constexpr (std::is_same_v<U, std::string>) {
        value = getString(expectCode(encoding, "+*%:", "std::string")).value_or(std::string());
    } else if constexpr (coder_detail::IsOptionalString<U>::value) {
        value = getString(expectCode(encoding, "+*%:", "std::optional<std::string>"));
    } else if constexpr (coder_detail::IsSharedPtr<U>::value) {
        using Element = typename coder_detail::IsSharedPtr<U>::Element;
        static_assert(std::is_base_of_v<Archivable, Element>, "objects must derive from Archivable");
        expectCode(encoding, "@", "object");
        ArchivablePtr object = getObject();
        if constexpr (std::is_same_v<std::remove_const_t<Element>, Archivable>) {
            value = object;
        } else {
            value = std::dynamic_pointer_cast<Element>(object);
            if (object && !value)
                throw ArchiveError("object of class " + quotedText(object->archiveClassName()) +
                                   " is not of the expected class");
        }
    } else if constexpr (coder_detail::isSequence<U>) {
        ObjCArrayType array = objCArrayType(encoding);
        if constexpr (coder_detail::IsVector<U>::value)
            value.resize(array.count);
        if (array.count != std::size(value))
            valueMismatch(encoding, "sequence of " + std::to_string(std::size(value)) + " elements");
        using Element = std::remove_cvref_t<decltype(*std::begin(value))>;
        if constexpr (std::is_integral_v<Element> && sizeof(Element) == 1 && !std::is_same_v<Element, bool>) {
            char code = objCScalarCode(array.element);
            if (code == 'c' || code == 'C') {
                getByteRun(std::span<std::uint8_t>(reinterpret_cast<std::uint8_t*>(std::data(value)), std::size(value)));
                return;
            }
        }
        for (auto& element : value)
            decodeValue(array.element, element);
    } else if constexpr (coder_detail::IsTuple<U>::value) {
        std::string_view members = objCStructMembers(encoding);
        std::apply([&](auto&... member) { (decodeValue(takeObjCTypeEncoding(members), member), ...); }, value);
        checkNoTypesLeft(members);
    } else {
        static_assert(coder_detail::alwaysFalse<U>, "no type encoding for this C++ type");
    }
}

} // namespace tessarel
