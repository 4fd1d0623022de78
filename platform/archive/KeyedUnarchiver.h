#pragma once

#include "platform/archive/ClassRegistry.h"
#include "platform/archive/Coder.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace tessarel {

// Reads the platform's keyed archive (binary property list). Objects of registered
// classes decode themselves; other classes become GenericObjects holding their
// keyed values. Bare strings, numbers and data become the platform value classes.
// Structure faults raise ArchiveError naming the object index (UID); a property
// list that cannot be parsed reports offset 0.
class KeyedUnarchiver : public Coder {
public:
    explicit KeyedUnarchiver(std::span<const std::uint8_t> data,
                             const ClassRegistry& registry = ClassRegistry::shared());
    ~KeyedUnarchiver() override;
    KeyedUnarchiver(const KeyedUnarchiver&) = delete;
    KeyedUnarchiver& operator=(const KeyedUnarchiver&) = delete;

    // The object under the top-level key "root".
    static ArchivablePtr unarchiveObjectWithData(std::span<const std::uint8_t> data,
                                                 const ClassRegistry& registry = ClassRegistry::shared());
    ArchivablePtr decodeRootObject() { return decodeObjectForKey("root"); }

    const std::vector<ArchivablePtr>& decodedObjects() const { return m_decodedList; }
    void releaseDecodedObjects();

    bool allowsKeyedCoding() const override { return true; }
    bool isEncoding() const override { return false; }
    std::optional<std::int32_t> versionForClassName(std::string_view className) const override;
    bool atEndOfObject() override;

    bool containsValueForKey(std::string_view key) const override;
    std::int32_t decodeIntForKey(std::string_view key) override;
    std::int64_t decodeInt64ForKey(std::string_view key) override;
    float decodeFloatForKey(std::string_view key) override;
    double decodeDoubleForKey(std::string_view key) override;
    bool decodeBoolForKey(std::string_view key) override;
    ArchivablePtr decodeObjectForKey(std::string_view key) override;
    std::vector<std::uint8_t> decodeBytesForKey(std::string_view key) override;
    ArchiveValue decodeValueForKey(std::string_view key) override;
    std::vector<std::string> allKeys() const override;

protected:
    void beginDecodeGroup(std::string_view expectedTypes) override;
    void endDecodeGroup() override;
    std::int64_t getInteger(char code) override;
    double getReal(char code) override;
    std::optional<std::string> getString(char code) override;
    ArchivablePtr getObject() override;
    ClassDescriptionPtr getClass() override;

private:
    using Node = void*; // plist_t
    struct Frame {
        Node dictionary = nullptr;
        std::uint64_t uid = 0;
        int nextGroupKey = 0;
        Node group = nullptr;
        std::uint32_t groupPosition = 0;
    };

    void checkStructure();
    [[noreturn]] void fail(const std::string& message) const;
    Node valueNode(std::string_view key) const;
    double numberOf(Node node, std::string_view key) const;
    std::int64_t integerOf(Node node, std::string_view key) const;
    ArchivablePtr objectForUid(std::uint64_t uid);
    ArchivablePtr objectFromNode(Node node, std::string_view what);
    ArchiveValue valueFromNode(Node node, int depth);
    ClassDescriptionPtr classOf(Node dictionary, std::uint64_t uid);
    Node nextGroupItem();

    const ClassRegistry& m_registry;
    Node m_root = nullptr;
    Node m_objects = nullptr;
    std::uint32_t m_objectCount = 0;
    std::vector<ArchivablePtr> m_decoded;
    std::vector<ArchivablePtr> m_decodedList;
    std::vector<Frame> m_frames;
};

} // namespace tessarel
