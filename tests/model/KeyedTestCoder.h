/*
 * Keeps encoded values in a map of variants and reads them back in a second phase. A coder starts
 * out encoding, and startDecoding() changes what isEncoding() reports to the objects using it. A
 * nested object writes itself into a coder of its own, stored with its class name; decoding makes
 * an instance by that name and initialises it from the nested coder. Values must be read with the
 * type they were stored as, because another type reads like a missing key.
 */
#pragma once

// An in-memory keyed coder standing in for the keyed exchange archive in tests:
// values live in a map by key, objects as nested coders made and decoded through
// the class registry, so a round trip runs each class's real keyed code.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "platform/archive/ArchiveError.h"
#include "platform/archive/ClassRegistry.h"
#include "platform/archive/Coder.h"

namespace tessarel::testing {

class KeyedTestCoder : public Coder {
public:
    // Holds the contents by shared pointer, so copying a value shares the nested coder instead of
    // duplicating it.
    struct Object {
        std::string className;
        std::shared_ptr<KeyedTestCoder> contents;
    };
    using Value = std::variant<int64_t, float, double, bool, std::vector<uint8_t>, Object, std::monostate>;

    // The registry is kept by reference and must outlive the coder.
    explicit KeyedTestCoder(const ClassRegistry& registry = ClassRegistry::shared()) : m_registry(registry) {}

    // Switches from writing to reading the values written.
    void startDecoding() { m_encoding = false; }

    bool allowsKeyedCoding() const override { return true; }
    bool isEncoding() const override { return m_encoding; }
    std::optional<int32_t> versionForClassName(std::string_view className) const override
    {
        return m_registry.version(className);
    }

    // Widened to 64 bits, so a value written as int can be read back by either integer method.
    void encodeIntForKey(int32_t value, std::string_view key) override { put(key, int64_t {value}); }
    void encodeInt64ForKey(int64_t value, std::string_view key) override { put(key, value); }
    void encodeFloatForKey(float value, std::string_view key) override { put(key, value); }
    void encodeDoubleForKey(double value, std::string_view key) override { put(key, value); }
    void encodeBoolForKey(bool value, std::string_view key) override { put(key, value); }
    void encodeBytesForKey(std::span<const uint8_t> bytes, std::string_view key) override
    {
        put(key, std::vector<uint8_t>(bytes.begin(), bytes.end()));
    }
    void encodeObjectForKey(const ArchivablePtr& object, std::string_view key) override
    {
        // A null object still leaves an entry, so containsValueForKey() answers true for it while
        // decodeObjectForKey() returns null.
        if (!object) {
            put(key, std::monostate {});
            return;
        }
        auto contents = std::make_shared<KeyedTestCoder>(m_registry);
        object->encodeWithCoder(*contents);
        // Must come after the object has written itself and before the value is stored, as
        // decoding does not switch the nested coder.
        contents->startDecoding();
        put(key, Object {std::string(object->archiveClassName()), contents});
    }
    void encodeConditionalObjectForKey(const ArchivablePtr& object, std::string_view key) override
    {
        // Written in full, like an unconditional object.
        encodeObjectForKey(object, key);
    }

    bool containsValueForKey(std::string_view key) const override
    {
        return m_values.find(std::string(key)) != m_values.end();
    }
    int32_t decodeIntForKey(std::string_view key) override { return static_cast<int32_t>(get<int64_t>(key)); }
    int64_t decodeInt64ForKey(std::string_view key) override { return get<int64_t>(key); }
    float decodeFloatForKey(std::string_view key) override { return get<float>(key); }
    double decodeDoubleForKey(std::string_view key) override { return get<double>(key); }
    bool decodeBoolForKey(std::string_view key) override { return get<bool>(key); }
    std::vector<uint8_t> decodeBytesForKey(std::string_view key) override
    {
        return get<std::vector<uint8_t>>(key);
    }
    ArchivablePtr decodeObjectForKey(std::string_view key) override
    {
        auto found = m_values.find(std::string(key));
        // A missing key, a stored null and a value of another type give null alike.
        if (found == m_values.end() || !std::holds_alternative<Object>(found->second)) {
            return nullptr;
        }
        const Object& object = std::get<Object>(found->second);
        ArchivablePtr decoded = m_registry.create(object.className);
        // An unknown class throws instead of giving null, so it can't be taken for an absent
        // object.
        if (!decoded) {
            throw ArchiveError("class " + object.className + " is not registered");
        }
        // Each call makes a new instance, so decoding one key twice gives two separate objects.
        decoded->initWithCoder(*object.contents);
        return decoded;
    }

    // Lets a test damage or drop a value.
    std::map<std::string, Value>& values() { return m_values; }

private:
    // A second value under the same key replaces the first.
    void put(std::string_view key, Value value) { m_values[std::string(key)] = std::move(value); }

    // A missing key reads as 0, NO or nothing, as the platform's unarchiver answers.
    template <class T>
    T get(std::string_view key) const
    {
        auto found = m_values.find(std::string(key));
        // The stored type must match exactly: a float read as a double gives 0.0, not a converted
        // value.
        if (found == m_values.end() || !std::holds_alternative<T>(found->second)) {
            return T {};
        }
        return std::get<T>(found->second);
    }

    const ClassRegistry& m_registry;
    bool m_encoding = true;
    std::map<std::string, Value> m_values;
};

}  // namespace tessarel::testing
