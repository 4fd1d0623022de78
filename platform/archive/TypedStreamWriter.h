#pragma once

#include "platform/IdentityMap.h"
#include "platform/archive/ClassRegistry.h"
#include "platform/archive/Coder.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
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
    ~TypedStreamWriter() override;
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

    // Runs a part's encoding on a thread of its own, inside what the encoding
    // needs there (the archive's context).
    using SliceScope = std::function<void(const std::function<void()>& work)>;
    // Has every list of at least minimumEntries objects met outside a part (a
    // large score's measure infos and voices) written in parts side by side, on
    // up to slices threads (this one among them), each part into bytes of its
    // own in which what depends on the parts before it (the numbers of the
    // objects, classes and strings it brings) is left as a mark; the parts are
    // then taken in order, their marks resolved, as one walk would have written
    // them. An object met unconditionally by two parts, which one walk writes
    // once and refers to after, has the list written in one walk from the
    // earlier part on (and no later list in parts). Set before encoding; 0 or 1
    // slices: one walk.
    void encodeListsInSlices(std::size_t minimumEntries, unsigned slices, SliceScope scope);
    // How many lists were written in parts, and how many fell back to one walk.
    std::size_t listsWrittenInParts() const { return m_listsInParts; }
    std::size_t listsWrittenAgainInOneWalk() const { return m_listsInOneWalk; }
    bool encodeObjectList(const ObjectListView& objects) override;

    const std::vector<std::uint8_t>& data() const { return m_data; }
    std::vector<std::uint8_t> takeData() { return std::move(m_data); }

    bool allowsKeyedCoding() const override { return false; }
    bool isEncoding() const override { return true; }
    std::optional<std::int32_t> versionForClassName(std::string_view className) const override;
    void willEncodeObject(const Archivable* object) override;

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

    // A part of a list written side by side (see encodeListsInSlices); Claims,
    // the objects the parts of the writer's lists numbered, by part.
    struct Claims;
    struct Part;
    struct PartNumbers;
    struct Mark;
    struct InPart;
    // In a part, numbers of what the part brings: its own objects, classes and
    // C strings (counted from 0), and its own strings. The writer taking the
    // part in gives them their numbers in the archive.
    static constexpr std::int32_t partObject = std::int32_t {1} << 30;
    static constexpr std::int32_t partString = std::int32_t {1} << 29;
    static constexpr std::int32_t partNumber = partObject | partString;

    void writeByte(std::uint8_t byte) { m_data.push_back(byte); }
    // more: pieces follow, to be written in the buffer given back.
    void handOutPiece(bool more);
    void writeRaw(const void* bytes, std::size_t count);
    void writeInt32Rules(std::int32_t value);
    void writeReference(std::int32_t index)
    {
        if ((index & partNumber) != 0) {
            markPartReference(index);
            return;
        }
        writeInt32Rules(index - 110);
    }
    void markPartReference(std::int32_t index);
    void addMark(std::uint8_t kind, std::uint32_t ordinal, std::uint32_t count = 0, const void* pointer = nullptr);
    // The number of an object written before, in this writer or in a part it
    // took in; nullopt when none.
    std::optional<std::int32_t> numberOf(const Archivable* object) const;
    void putObjectInPart(const ArchivablePtr& object, bool conditional);
    void writeClassChainInPart(const ClassDescription* description);
    void putCStringInPart(const std::string& value);
    std::int32_t addPartString(std::string_view text);
    // Takes a part's bytes in, its marks resolved, as one walk would have
    // written them here.
    void takePartIn(TypedStreamWriter& part, PartNumbers& numbers);
    void appendTaken(const std::uint8_t* bytes, std::size_t count);
    std::int32_t partObjectNumber(const PartNumbers& numbers, std::uint32_t ordinal) const;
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

    // Lists written in parts (see encodeListsInSlices).
    std::size_t m_sliceMinimum = 0;
    unsigned m_slices = 0;
    SliceScope m_sliceScope;
    bool m_slicingStopped = false;
    std::size_t m_listsInParts = 0;
    std::size_t m_listsInOneWalk = 0;
    std::size_t m_reservedBytes = 0;
    std::unique_ptr<Claims> m_claims;
    // By part, across the writer's lists: how a part's own numbers became the archive's.
    std::vector<std::unique_ptr<PartNumbers>> m_partNumbers;
    // The objects the parts held, kept while the writer lives (see m_retained).
    std::vector<std::vector<ArchivablePtr>> m_partRetained;
    // Set in a part's writer alone.
    std::unique_ptr<InPart> m_inPart;
};

} // namespace tessarel
