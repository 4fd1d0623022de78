#pragma once

#include "platform/IdentityMap.h"
#include "platform/archive/ClassRegistry.h"
#include "platform/archive/Coder.h"

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace tessarel {

// Writes Apple's typedstream (little-endian "streamtyped", streamer version 4,
// system version 1000) with the platform's own integer, float, string-table and
// reference encodings, so that the bytes equal what the platform archiver writes
// for the same sequence of calls.
class TypedStreamWriter : public Coder {
public:
    explicit TypedStreamWriter(const ClassRegistry& registry = ClassRegistry::shared());
    // The recent-string cache points into this writer's own string table.
    TypedStreamWriter(const TypedStreamWriter&) = delete;
    TypedStreamWriter& operator=(const TypedStreamWriter&) = delete;

    // The whole archive of one root object (one top-level group "@"). Objects
    // encoded conditionally are written only when something reaches them
    // unconditionally, as the platform archiver decides it.
    static std::vector<std::uint8_t> archivedDataWithRootObject(const ArchivablePtr& root,
                                                                const ClassRegistry& registry = ClassRegistry::shared());
    void encodeRootObject(const ArchivablePtr& root);
    // Room for an archive of about this many bytes and objects, taken before
    // writing: a large score's bytes are then not copied as they grow, nor its
    // objects' numbers moved to ever larger tables. A guess; the archive is the same.
    void reserve(std::size_t bytes, std::size_t objects);

    // Has the archive handed to take in pieces of about pieceBytes as it is
    // written (each piece's bytes valid only during the call; the last, shorter
    // one once the root object is done), so that a large archive goes to its
    // file while the rest is written, from a buffer of a piece's size. data()
    // then holds only what is yet to go. Should an object met conditionally be
    // written after all, the archive is written again from its first byte:
    // restart() is called first, and what take had is void. Only before
    // anything but the header is written, for one root object.
    using PieceTaker = std::function<void(std::span<const std::uint8_t>)>;
    void handOutPieces(std::size_t pieceBytes, PieceTaker take, std::function<void()> restart);
    // The same, take handed the buffer each piece was written in: it may keep
    // the buffer's storage by swapping it for another one (which is cleared and
    // the next piece written there), so that a piece goes on without a copy.
    using BufferTaker = std::function<void(std::vector<std::uint8_t>&)>;
    void handOutBuffers(std::size_t pieceBytes, BufferTaker take, std::function<void()> restart);
    // The bytes handed out in pieces so far.
    std::uint64_t handedOut() const { return m_handedOut; }

    const std::vector<std::uint8_t>& data() const { return m_data; }
    std::vector<std::uint8_t> takeData() { return std::move(m_data); }

    bool allowsKeyedCoding() const override { return false; }
    bool isEncoding() const override { return true; }
    std::optional<std::int32_t> versionForClassName(std::string_view className) const override;
    void willEncodeObject(const Archivable* object) override { m_objects.prefetch(object); }

protected:
    void beginEncodeGroup(std::string_view types) override;
    void beginEncodeStableGroup(std::string_view types) override;
    void endEncodeGroup() override {}
    void putInteger(char code, std::int64_t value) override;
    void putReal(char code, double value) override;
    void putScalars(std::string_view types, const ScalarValue* values) override;
    void putScalarGroups(std::span<const std::string_view> stableTypes, const ScalarValue* values) override;
    void putString(char code, const std::string* value) override;
    void putObject(const ArchivablePtr& object, bool conditional) override;
    void putClass(const ClassDescriptionPtr& description) override;
    void putByteRun(std::span<const std::uint8_t> bytes) override;


private:
    struct StringHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>()(text); }
    };
    using StringTable = std::unordered_map<std::string, std::int32_t, StringHash, std::equal_to<>>;
    // Group type strings come from a few static tables and repeat for every
    // object: a cache keyed by where the text lives answers most of them without
    // hashing it. The text is compared too, as a temporary's buffer may be reused
    // for other text. A note alone writes some forty groups of their own types:
    // with a few hundred slots, two of them sharing a slot missed for every note.
    // A type string that outlives the writer is known by where it lies and its
    // length alone: no other text takes its place while the writer lives.
    struct RecentString {
        const char* source = nullptr;
        std::string_view key;
        std::int32_t index = 0;
        bool stable = false;
    };
    static constexpr std::size_t recentStringSlots = 2048;  // the top 11 bits of a Fibonacci hash
    // A run of scalar groups written before (a field table's, the same for every
    // record), known by where its list of type strings lies: the strings, each
    // checked again, and the one byte of each one's reference, so that writing
    // the run again looks none of them up. Slots are taken first come, first
    // served; a run that finds its slot taken goes the general way.
    struct GroupRunPlan {
        const std::string_view* groups = nullptr;
        std::vector<std::string_view> types;
        std::vector<std::uint8_t> references;
    };
    static constexpr std::size_t groupRunPlanSlots = 512;  // the top 9 bits of a Fibonacci hash
    static constexpr std::size_t maximumPlannedGroups = 128;
    // The stack buffer a run's bytes are made in.
    static constexpr std::size_t scalarGroupsBytes = 5 * 64 + 9 * 128;
    // Every object names its class, most by a literal of their class: the
    // registry's lookup by name (a search through some hundred names) is asked
    // once per name and place, as group types are.
    struct RecentClass {
        const char* source = nullptr;
        std::string_view name;
        const ClassDescription* description = nullptr;
    };
    static constexpr std::size_t recentClassSlots = 64;  // the top 6 bits of a Fibonacci hash

    void writeByte(std::uint8_t byte) { m_data.push_back(byte); }
    // more: pieces follow, to be written in the buffer given back.
    void handOutPiece(bool more);
    void writeRaw(const void* bytes, std::size_t count);
    void writeInt32Rules(std::int32_t value);
    void writeReference(std::int32_t index) { writeInt32Rules(index - 110); }
    void writeUnsharedString(std::string_view text);
    void writeSharedString(std::string_view text, bool stable = false);
    RecentString& recentStringAt(const char* source)
    {
        // Fibonacci hashing spreads the tables' neighbouring addresses over the slots.
        const auto address = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(source));
        return m_recentStrings[(address * 0x9E3779B97F4A7C15ull) >> 53];
    }
    void writeClassChain(const ClassDescription* description);
    const ClassDescription* classOf(const Archivable& object);
    GroupRunPlan& groupRunPlanAt(const std::string_view* groups)
    {
        const auto address = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(groups));
        return m_groupRunPlans[(address * 0x9E3779B97F4A7C15ull) >> 55];
    }
    // Writes a planned run whole and answers true, or nothing and false.
    bool putPlannedScalarGroups(std::span<const std::string_view> stableTypes, const ScalarValue* values,
        std::uint8_t* bytes);

    const ClassRegistry& m_registry;
    std::vector<std::uint8_t> m_data;
    std::size_t m_pieceBytes = 0;
    BufferTaker m_takePiece;
    std::function<void()> m_restartPieces;
    std::uint64_t m_handedOut = 0;
    bool m_rootWritten = false;
    StringTable m_strings;
    // On the heap: a writer may live on a thread's smaller stack.
    std::vector<RecentString> m_recentStrings = std::vector<RecentString>(recentStringSlots);
    std::vector<GroupRunPlan> m_groupRunPlans = std::vector<GroupRunPlan>(groupRunPlanSlots);
    std::array<RecentClass, recentClassSlots> m_recentClasses {};
    RecentClass m_lastNamedClass;
    StringTable m_cStrings;
    StringTable m_classes;
    // m_classes by description: every object names its class, and most share a few.
    IdentityMap m_classesByDescription;
    IdentityMap m_objects;
    // Objects are known by address; holding them keeps a temporary object made
    // by a class while it encodes from being confused with a later one.
    std::vector<ArchivablePtr> m_retained;
    std::int32_t m_nextObjectIndex = 0;
    std::size_t m_expectedObjects = 0;
    int m_depth = 0;

    // First pass of encodeRootObject: nothing is written, the objects reached
    // unconditionally are collected.
    bool m_collecting = false;
    bool m_conditionalKnown = false;
    std::unordered_set<const Archivable*> m_reachable;
    // Objects met conditionally before being written, in the single pass.
    std::vector<const Archivable*> m_deferredConditionals;
};

} // namespace tessarel
