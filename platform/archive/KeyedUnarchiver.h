#pragma once

#include "platform/DecodeBudget.h"
#include "platform/archive/BinaryPropertyListReader.h"
#include "platform/archive/ClassRegistry.h"
#include "platform/archive/Coder.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace tessarel {

// Reads the platform's keyed archive (binary property list). Objects of registered
// classes decode themselves; other classes become GenericObjects holding their
// keyed values. Bare strings, numbers and data become the platform value classes.
// Structure faults raise ArchiveError naming the object index (UID); faults of the
// property list itself are found before any value is read (BinaryPropertyListReader)
// and name their byte offset. Values are read in place from the bytes, which must
// outlive the unarchiver; what is decoded from them is charged to a DecodeBudget
// of the file's size.
class KeyedUnarchiver : public Coder {
public:
    explicit KeyedUnarchiver(std::span<const std::uint8_t> data,
                             const ClassRegistry& registry = ClassRegistry::shared());
    // The same with a budget of the caller's (a large document's).
    KeyedUnarchiver(std::span<const std::uint8_t> data, const ClassRegistry& registry, const DecodeBudget& budget);
    // When the property list's whole check runs. First: before anything is read.
    // Beside: on a thread of its own while the root is decoded (only the header and
    // trailer are checked first), for a caller that reads through decodeRootObject
    // alone; its fault, should it find one, is raised in place of whatever the
    // decoding gave, so a damaged file fails as it does with the check first. A
    // large file's check then costs the wait no time.
    enum class Checking : std::uint8_t { First, Beside };
    KeyedUnarchiver(std::span<const std::uint8_t> data, const ClassRegistry& registry, const DecodeBudget& budget,
                    Checking checking);
    ~KeyedUnarchiver() override;
    KeyedUnarchiver(const KeyedUnarchiver&) = delete;
    KeyedUnarchiver& operator=(const KeyedUnarchiver&) = delete;

    // The object under the top-level key "root". When the archive is damaged, what
    // was read is let go (cycles included) before the ArchiveError leaves.
    static ArchivablePtr unarchiveObjectWithData(std::span<const std::uint8_t> data,
                                                 const ClassRegistry& registry = ClassRegistry::shared());
    ArchivablePtr decodeRootObject();
    // The same, with finish(root) run once every object is decoded (see
    // Coder::RootFinish), before the check beside ends: its fault still
    // stands for the file.
    ArchivablePtr decodeRootObject(const RootFinish& finish);

    // The objects decoded so far, in the order they were begun.
    std::vector<ArchivablePtr> decodedObjects() const;
    // What the archive has been charged for so far, against its limit.
    const DecodeBudget& decodeBudget() const { return m_budget; }
    // The keys looked at so far to find values by key (compared or indexed): what
    // tells a lookup that grows with the square of an object's keys.
    std::uint64_t keysCompared() const { return m_keysCompared; }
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
    void chargeDecodedMemory(std::size_t count, std::size_t bytesEach, std::string_view what) override;
    // Decodes the items on other threads when the archive holds at least
    // aheadThreshold() objects; each item's uids up to the next item's of its
    // list are its own (the archiver numbers an object's graph after it). An
    // item whose decoding meets anything else (an object outside them, a fault,
    // too much of the budget or depth where it is taken, an object reached
    // first from elsewhere, asRead refusing) is decoded again in its place as
    // if none had been, so objects, order, budget and messages stay those of
    // the one thread.
    void decodeItemsAhead(std::span<const KeyPath> paths, const DecodingScope& within,
                          const std::function<bool()>& asRead) override;
    static constexpr std::uint64_t defaultAheadThreshold = 50000;
    static std::uint64_t aheadThreshold();
    // Whether decodeItemsAhead would hand items to other threads, as far as the
    // archive's size and the processors tell (the lists' items may still keep
    // them here): those threads then build most of the objects, in heaps of
    // their own.
    bool mayDecodeAhead() const;
    // For tests: 0 decodes ahead whatever the archive's size.
    static void setAheadThreshold(std::uint64_t objects);
    // The items taken as decoded ahead so far.
    std::size_t partsTakenAhead() const { return m_partsTaken; }

protected:
    void beginDecodeGroup(std::string_view expectedTypes) override;
    void endDecodeGroup() override;
    std::int64_t getInteger(char code) override;
    double getReal(char code) override;
    std::optional<std::string> getString(char code) override;
    ArchivablePtr getObject() override;
    ClassDescriptionPtr getClass() override;
    ScalarValue getScalarForStableKey(KeyedScalars::Kind kind, std::string_view key) override;
    std::size_t getKeyedScalars(const KeyedScalars& run, ScalarValue* values) override;

private:
    using Node = BinaryPropertyListReader::Ref;
    using Kind = BinaryPropertyListReader::Kind;
    static constexpr Node noNode = ~Node {0};
    struct KeyHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view key) const { return std::hash<std::string_view>{}(key); }
    };
    struct Frame {
        Node dictionary = noNode;
        std::uint64_t uid = 0;
        // What the key index took from the budget, given back when the frame goes.
        std::uint64_t indexCharge = 0;
        BinaryPropertyListReader::References keyList;
        BinaryPropertyListReader::References valueList;
        // Where the search for the next key starts.
        std::uint64_t nextKey = 0;
        // The dictionary's entries by key once it is read out of order (empty otherwise).
        std::unordered_map<std::string, Node, KeyHash, std::equal_to<>> keys;
        int nextGroupKey = 0;
        bool inGroup = false;
        BinaryPropertyListReader::References groupItems;
        std::uint64_t groupPosition = 0;
    };

    void checkStructure();
    void pushFrame(Node dictionary, std::uint64_t uid);
    void popFrame();
    [[noreturn]] void fail(const std::string& message) const;
    void charge(std::size_t count, std::size_t bytesEach, std::string_view what);
    // A string node's text, charged as the copy it is.
    std::string stringOf(Node node);
    Node valueNode(std::string_view key);
    // The rest of valueNode's search, past the firstStep keys it compared.
    [[gnu::noinline]] Node searchValueNode(std::string_view key, std::uint64_t firstStep);
    void indexKeys(Frame& frame);
    // valueNode for a key whose text stays in place (see decodeScalarForStableKey).
    Node stableValueNode(std::string_view key);
    double numberOf(Node node, std::string_view key) const;
    std::int64_t integerOf(Node node, std::string_view key) const;
    // Integers read from reals and booleans, apart from the integers read as such.
    [[gnu::noinline]] std::int64_t integerOfNumber(Node node, std::string_view key) const;
    // The reason a value is refused, put together only then: values are read millions of times.
    [[noreturn, gnu::cold, gnu::noinline]] void failValue(std::string_view key, const char* what) const;
    ArchivablePtr objectForUid(std::uint64_t uid);
    ArchivablePtr objectFromNode(Node node, std::string_view what);
    ArchiveValue valueFromNode(Node node, int depth);
    // A class description, read once for each class uid, with the factory its
    // name finds (none: a GenericObject keeps the object's values).
    struct KnownClass {
        ClassDescriptionPtr description;
        const ClassRegistry::Factory* factory = nullptr;
        // What reading the description took from the budget.
        std::uint64_t charged = 0;
    };
    const KnownClass& classOf(Node dictionary, std::uint64_t uid);
    const KnownClass& readClass(std::uint64_t classUid);
    Node nextGroupItem();

    // The whole check running beside the decoding (Checking::Beside), joined
    // when it is asked for its result and when the unarchiver goes.
    class BesideCheck;
    std::unique_ptr<BesideCheck> m_besideCheck;
    const ClassRegistry& m_registry;
    DecodeBudget m_budget;
    std::unique_ptr<BinaryPropertyListReader> m_list;
    std::uint64_t m_objectCount = 0;
    BinaryPropertyListReader::References m_objectNodes;
    std::unordered_map<std::uint64_t, KnownClass> m_classes;
    // The classes met lately, by their uid's low bits: a large archive's million
    // objects name a few dozen classes, each looked up for every object.
    std::array<std::pair<std::uint64_t, const KnownClass*>, 64> m_recentClasses {};
    // Each decoded object by its uid, and the uids in the order they were begun
    // (a number, not a second hold on the object, for each of a large file's millions).
    std::vector<ArchivablePtr> m_decoded;
    std::vector<std::uint32_t> m_decodedOrder;
    std::vector<Frame> m_frames;
    // Key objects by their number's low bits, each with the stable key's text (by
    // where it lies) it matched last: every note's dictionary holds the same key
    // objects, asked for by the same table's keys, so the next key asked is most
    // often known equal to the next key object without reading either's text. Both
    // the text and the file's bytes stay unchanged, so a match holds while they do.
    struct StableKey {
        const char* text = nullptr;
        std::size_t size = 0;
        Node key = noNode;
    };
    std::array<StableKey, 1024> m_stableKeys {};
    // Runs of keys (a record's field table's, by their run's number),
    // each with the stored references of the key objects it matched last, in
    // order: a large score's notes hold the same key objects in the same order,
    // so one comparison of those bytes knows a note's run of keys.
    struct RunKeys {
        std::uint64_t serial = ~std::uint64_t {0};
        std::uint8_t width = 0;
        std::vector<std::uint8_t> references;
    };
    // By the run's number (runs are numbered from 0 as they are made, a few
    // hundred in all); past runKeysKept by its low bits.
    std::vector<RunKeys> m_runKeys;
    static constexpr std::uint64_t runKeysKept = 4096;
    // Whether the keys of the frame's dictionary from at on are run's, in its
    // order, found by their text and then known by their references.
    [[gnu::noinline]] bool learnRunKeys(const Frame& frame, std::uint64_t at, const KeyedScalars& run);
    // The values of a run whose keys are known, up to the first that wants the
    // full read, for references of Width bytes (0: any width).
    template <unsigned Width>
    std::size_t readScalars(const BinaryPropertyListReader::References& valueList, std::uint64_t at,
                            const KeyedScalars& run, ScalarValue* values);
    std::uint64_t m_keysCompared = 0;

    // Decoding ahead: the items (parts), the threads and the parts' uids still
    // held by them (the decoding thread's; a worker's guard is its part's range).
    struct AheadPart;
    class Ahead;
    friend class Ahead;
    // A worker: its own list reader, frames and budget on the same bytes,
    // writing only its part's slots of the decoding thread's table.
    KeyedUnarchiver(const KeyedUnarchiver& owner, const DecodeBudget& budget);
    // The items' first uids of the array reached through path (none: not such an array).
    std::vector<std::uint64_t> itemsAt(KeyPath path);
    // A part's objects decoded on a worker; false when it stopped short.
    bool decodePart(AheadPart& part, const std::atomic<bool>& stopAll);
    // The decoding thread reaching a uid a part holds: the part's root as
    // decoded (null when it is not, or no longer, to be had).
    [[gnu::noinline]] ArchivablePtr takeAhead(std::uint64_t uid);
    void dropPart(AheadPart& part);
    void finishAhead();
    // Lets go of the archived values in the table of decoded objects.
    void releaseArchivedValues();
    [[noreturn]] void stopPart();
    std::span<const std::uint8_t> m_data;
    ArchivablePtr* m_slots = nullptr;
    std::unique_ptr<Ahead> m_ahead;
    std::vector<std::uint8_t> m_claimed;
    // A worker's: its part's uids, what stops it, whether it stopped.
    bool m_worker = false;
    bool m_stopped = false;
    std::uint64_t m_ownFirst = 0;
    std::uint64_t m_ownEnd = 0;
    const std::atomic<bool>* m_stopAll = nullptr;
    const std::atomic<bool>* m_stopThis = nullptr;
    std::uint64_t m_sharePeak = 0;
    std::size_t m_deepest = 0;
    std::size_t m_partsTaken = 0;
};

} // namespace tessarel
