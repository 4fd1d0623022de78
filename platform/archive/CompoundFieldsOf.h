#pragma once

#include "platform/archive/ArchiveError.h"
#include "platform/archive/ArchiveGeometry.h"
#include "platform/archive/ArchivedArray.h"
#include "platform/archive/Coder.h"
#include "platform/archive/FieldTable.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace tessarel {

// A key fixed when the table is compiled. Field code is plain functions without
// state, so a field whose code itself needs its key (a keyed form of several
// values, a key in a message) takes it as a template argument.
template <std::size_t N>
struct FieldKey {
    char text[N] {};

    constexpr FieldKey(const char (&key)[N]) { std::copy_n(key, N, text); }
    constexpr std::string_view view() const { return {text, N - 1}; }
};

namespace compound_detail {

template <class T>
struct ListElement;
template <class T>
struct ListElement<std::vector<std::shared_ptr<T>>> {
    using Type = T;
};

template <class T>
struct FixedTextSize;
template <std::size_t N>
struct FixedTextSize<std::array<char, N>> {
    static constexpr std::size_t value = N;
};
template <std::size_t N>
struct FixedTextSize<std::array<std::uint8_t, N>> {
    static constexpr std::size_t value = N;
};

} // namespace compound_detail

// The field builders of FieldsOf, and fields of values that are more than one
// scalar or object: rectangles, lists of objects and fixed-size text.
template <class Owner>
struct CompoundFieldsOf : FieldsOf<Owner> {
    using Field = ArchiveField<Owner>;

    // A rectangle held as four float members: one rectangle group in the typed
    // stream; in the keyed form the floats under key.x, key.y, key.w and key.h.
    template <FieldKey Key, auto X, auto Y, auto Width, auto Height>
    static Field rectOf(std::int32_t group)
    {
        return rectVia<Key>(
            group,
            [](const Owner& owner) {
                return ArchiveRect {{owner.*X, owner.*Y}, {owner.*Width, owner.*Height}};
            },
            [](Owner& owner, const ArchiveRect& rect) {
                owner.*X = rect.origin.x;
                owner.*Y = rect.origin.y;
                owner.*Width = rect.size.width;
                owner.*Height = rect.size.height;
            });
    }

    // A rectangle member (or member of a member) with members x, y, width and
    // height, archived as rectOf archives it.
    template <FieldKey Key, auto Member, auto... Path>
    static Field rect(std::int32_t group)
    {
        return rectVia<Key>(
            group,
            [](const Owner& owner) {
                const auto& value = field_detail::reach<Member, Path...>(owner);
                return ArchiveRect {{static_cast<float>(value.x), static_cast<float>(value.y)},
                    {static_cast<float>(value.width), static_cast<float>(value.height)}};
            },
            [](Owner& owner, const ArchiveRect& rect) {
                auto& value = field_detail::reach<Member, Path...>(owner);
                value.x = rect.origin.x;
                value.y = rect.origin.y;
                value.width = rect.size.width;
                value.height = rect.size.height;
            });
    }

    // A std::vector of std::shared_ptr to Archivable objects, archived as one
    // mutable array object (nil reads as an empty list). Something other than an
    // array, or an entry of another class, is a damaged record. Copying takes the
    // same entries; a list of objects owned by each copy says so with copiedBy.
    template <auto Member, auto... Path>
    static Field list(std::int32_t group, std::string_view key)
    {
        using List = std::remove_cvref_t<decltype(field_detail::reach<Member, Path...>(std::declval<Owner&>()))>;
        using T = typename compound_detail::ListElement<List>::Type;
        Field field = FieldsOf<Owner>::objectVia(
            group, key,
            [](const Owner& owner) -> ArchivablePtr {
                // Written at once from the owner's list (see ArchivedArray::borrowing).
                return ArchivedArray::borrowing(field_detail::reach<Member, Path...>(owner), "NSMutableArray");
            },
            [](Owner& owner, const ArchivablePtr& value) {
                List read;
                if (value) {
                    const auto array = std::dynamic_pointer_cast<ArchivedArray>(value);
                    if (!array)
                        throw ArchiveError("\"" + std::string(value->archiveClassName()) +
                                           "\" where a list was expected");
                    for (const ArchivablePtr& entry : array->objects()) {
                        auto typed = std::dynamic_pointer_cast<T>(entry);
                        if (!typed)
                            throw ArchiveError("a list holds \"" +
                                               std::string(entry ? entry->archiveClassName() : "nil") +
                                               "\" where another class was expected");
                        read.push_back(std::move(typed));
                    }
                }
                field_detail::reach<Member, Path...>(owner) = std::move(read);
            });
        field.copy = [](const Owner& from, Owner& to) {
            field_detail::reach<Member, Path...>(to) = field_detail::reach<Member, Path...>(from);
        };
        return field;
    }

    // A std::array<char, N> (or of bytes) of text cut to fit and always terminated: one group
    // "[Nc]" in the typed stream, the N bytes under the key in the keyed form.
    template <FieldKey Key, auto Member, auto... Path>
    static Field fixedText(std::int32_t group)
    {
        using Text = std::remove_cvref_t<decltype(field_detail::reach<Member, Path...>(std::declval<Owner&>()))>;
        constexpr std::size_t size = compound_detail::FixedTextSize<Text>::value;
        static_assert(size > 0, "fixed text needs room for its terminator");
        // The dump names the group by it.
        static const std::string types = "[" + std::to_string(size) + "c]";
        return FieldsOf<Owner>::custom(
            group, Key.view(),
            [](Owner& owner, Coder& coder) {
                const Text& text = field_detail::reach<Member, Path...>(owner);
                coder.encodeArrayOfObjCType("c", std::span<const typename Text::value_type>(text));
            },
            [](Owner& owner, Coder& coder) {
                Text& text = field_detail::reach<Member, Path...>(owner);
                coder.decodeArrayOfObjCType("c", std::span<typename Text::value_type>(text));
                text.back() = 0;
            },
            [](Owner& owner, Coder& coder) {
                const Text& text = field_detail::reach<Member, Path...>(owner);
                coder.encodeBytesForKey({reinterpret_cast<const std::uint8_t*>(text.data()), size}, Key.view());
            },
            [](Owner& owner, Coder& coder) {
                const std::vector<std::uint8_t> bytes = coder.decodeBytesForKey(Key.view());
                Text& text = field_detail::reach<Member, Path...>(owner);
                text.fill(0);
                std::transform(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(std::min(bytes.size(), size - 1)),
                    text.begin(), [](std::uint8_t byte) { return static_cast<typename Text::value_type>(byte); });
            },
            [](const Owner& from, Owner& to) {
                field_detail::reach<Member, Path...>(to) = field_detail::reach<Member, Path...>(from);
            })
            .typedAs(types, {Key.view()});
    }

private:
    template <FieldKey Key>
    static std::string subkey(std::string_view suffix)
    {
        return std::string(Key.view()).append(suffix);
    }

    // get and set must be plain functions (lambdas without captures), as every
    // field's code is.
    template <FieldKey Key, class Get, class Set>
    static Field rectVia(std::int32_t group, Get, Set)
    {
        static_assert(std::is_empty_v<Get> && std::is_empty_v<Set>, "rectangle access keeps no state");
        return FieldsOf<Owner>::custom(
            group, Key.view(),
            [](Owner& owner, Coder& coder) { coder.encodeRect(Get {}(owner)); },
            [](Owner& owner, Coder& coder) { Set {}(owner, coder.decodeRect()); },
            [](Owner& owner, Coder& coder) {
                const ArchiveRect rect = Get {}(owner);
                coder.encodeFloatForKey(rect.origin.x, subkey<Key>(".x"));
                coder.encodeFloatForKey(rect.origin.y, subkey<Key>(".y"));
                coder.encodeFloatForKey(rect.size.width, subkey<Key>(".w"));
                coder.encodeFloatForKey(rect.size.height, subkey<Key>(".h"));
            },
            [](Owner& owner, Coder& coder) {
                ArchiveRect rect;
                rect.origin.x = coder.decodeFloatForKey(subkey<Key>(".x"));
                rect.origin.y = coder.decodeFloatForKey(subkey<Key>(".y"));
                rect.size.width = coder.decodeFloatForKey(subkey<Key>(".w"));
                rect.size.height = coder.decodeFloatForKey(subkey<Key>(".h"));
                Set {}(owner, rect);
            },
            [](const Owner& from, Owner& to) { Set {}(to, Get {}(from)); })
            .typedAs("{_NSRect={_NSPoint=ff}{_NSSize=ff}}", {Key.view()});
    }
};

} // namespace tessarel
