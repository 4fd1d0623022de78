#pragma once

#include "platform/archive/ClassRegistry.h"
#include "platform/IdentityMap.h"
#include "platform/archive/Coder.h"
#include "platform/archive/BinaryPropertyListWriter.h"

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <typeinfo>
#include <utility>
#include <vector>

namespace tessarel {

// Writes the platform's keyed archive: a binary property list with "$archiver"
// "NSKeyedArchiver", "$version" 100000, "$top" and "$objects" ("$null" first), in
// which objects are dictionaries with "$class" references and refer to each other
// by UID. Strings, numbers and plain data are stored as bare property-list values.
class KeyedArchiver : public Coder {
public:
    explicit KeyedArchiver(const ClassRegistry& registry = ClassRegistry::shared());
    ~KeyedArchiver() override;
    KeyedArchiver(const KeyedArchiver&) = delete;
    KeyedArchiver& operator=(const KeyedArchiver&) = delete;

    static std::vector<std::uint8_t> archivedDataWithRootObject(const ArchivablePtr& root,
                                                                const ClassRegistry& registry = ClassRegistry::shared());
    // Room for about this many objects, taken before encoding (and after
    // encodeListsInSlices): a large score's objects are then not moved to ever
    // larger tables as they are numbered. A guess; the archive is the same.
    void reserve(std::size_t objects);
    // Runs a slice's encoding on a thread of its own, inside what the encoding
    // needs set on that thread (the operation's context): work() is called once.
    using SliceScope = std::function<void(const std::function<void()>& work)>;
    // Encodes each list of objects of at least minimumEntries entries met outside
    // such a list in up to slices slices side by side, each on a thread of its
    // own into an archive of its own, joined in order into this one: the same
    // archive as encoded in one walk. Set before encoding; 0 or 1 slices: one walk.
    // The objects' encoding must only read what several threads may read at once.
    void encodeListsInSlices(std::size_t minimumEntries, unsigned slices, SliceScope scope);
    // Stores root under the top-level key "root".
    void encodeRootObject(const ArchivablePtr& root) { encodeObjectForKey(root, "root"); }
    // The finished binary property list; the archiver takes no more values after it.
    std::vector<std::uint8_t> finishEncoding();
    // The same bytes handed to place, with their places in the file, as they
    // are written (see BinaryPropertyListWriter: from several threads at once
    // for a large archive), so that the archive goes to its file while it is
    // written; answers the file's size.
    std::uint64_t finishEncoding(const BinaryPropertyListWriter::Placer& place,
                                 std::size_t chunkBytes = BinaryPropertyListWriter::defaultChunkBytes);

    // The key of the index-th sequential group of an object ("$0", "$1", ...).
    static std::string groupKey(int index);

    bool allowsKeyedCoding() const override { return true; }
    bool isEncoding() const override { return true; }
    std::optional<std::int32_t> versionForClassName(std::string_view className) const override;

    void encodeIntForKey(std::int32_t value, std::string_view key) override;
    void encodeInt64ForKey(std::int64_t value, std::string_view key) override;
    void encodeFloatForKey(float value, std::string_view key) override;
    void encodeDoubleForKey(double value, std::string_view key) override;
    void encodeBoolForKey(bool value, std::string_view key) override;
    void encodeObjectForKey(const ArchivablePtr& object, std::string_view key) override;
    void encodeConditionalObjectForKey(const ArchivablePtr& object, std::string_view key) override;
    void encodeBytesForKey(std::span<const std::uint8_t> bytes, std::string_view key) override;
    void encodeValueForKey(const ArchiveValue& value, std::string_view key) override;
    void encodeObjectsForKey(const ObjectListView& objects, std::string_view key) override;

protected:
    void beginEncodeGroup(std::string_view types) override;
    void endEncodeGroup() override;
    void putInteger(char code, std::int64_t value) override;
    void putReal(char code, double value) override;
    void putString(char code, const std::string* value) override;
    void putObject(const ArchivablePtr& object, bool conditional) override;
    void putClass(const ClassDescriptionPtr& description) override;
    void putKeyedScalars(const KeyedScalars& run, const ScalarValue* values) override;

private:
    using List = BinaryPropertyListWriter::FlatList;
    using Ref = List::Ref;
    // An object being encoded. Frames are kept when their object ends, so the
    // next object at that depth reuses their storage.
    struct Frame {
        // Key, value, key, value ...
        std::vector<Ref> entries;
        int nextGroupKey = 0;
        std::vector<Ref> group;
        bool groupOpen = false;
        // The references of a list of objects this object writes, while its
        // entries are met (each new one in the next frame).
        std::vector<Ref> list;
        // The keys the last object at this depth set, in order, by the text
        // they were given (short keys only): the next one is most often of the
        // same class, setting the same keys, and finds each here in turn
        // rather than in the list's table of texts, which the cache has lost.
        struct KnownKey {
            const char* at = nullptr;
            std::uint32_t size = 0;
            Ref ref = 0;
            char bytes[24] = {};
        };
        std::vector<KnownKey> knownKeys;
        // The key run of the last object at this depth, most often the next's too.
        std::uint32_t keysHint = List::noKeys;
        // The class of the last object at this depth (by name) and its uid.
        std::string className;
        std::uint64_t classUid = 0;
    };

    // What the encoding held to know objects again, let go once the list is
    // finished (see finishEncoding).
    struct Held {
        IdentityMap uids;
        std::vector<ArchivablePtr> retained;
    };
    // Closes the archive's list: the top-level dictionary and the objects;
    // answers what the encoding held.
    Held finishList();
    // Lets go of held, on a thread of its own for a large archive, which the
    // answer joins when it goes.
    static std::thread releaseBeside(Held&& held);
    Frame& openFrame();
    void closeFrame() { --m_depth; }
    void set(std::string_view key, Ref value);
    // The key's reference in the list, as cStringKey gives it.
    Ref keyRef(Frame& frame, std::string_view key);
    void add(Ref value); // to the open group
    Ref reference(const ArchivablePtr& object, bool conditional);
    std::uint64_t uidFor(const ArchivablePtr& object);
    // Whether the object's type is one written bare (a string, data or a number),
    // by its type: three casts for each of a large archive's objects cost more
    // than the rest of its reference.
    bool mayBeBare(const Archivable& object);
    // The object's value when it is written bare rather than as an object of its own.
    std::optional<Ref> bareRef(const Archivable& object);
    std::uint64_t classUid(const Archivable& object, Frame& frame);
    std::uint64_t describedClassUid(const Archivable& object, const ClassDescription* description);
    Ref refFor(const ArchiveValue& value, int depth);
    Ref groupKeyRef(int index);
    // Where the keys of a run of keyed scalars lie in m_runKeys (and its last
    // values in m_runValues), made once for the archive.
    std::uint32_t keysOf(const KeyedScalars& run);

    // A slice of a list encoded beside the others (see encodeListsInSlices).
    // Objects the outer archive numbered before the list are referred to by
    // their uid there plus knownFrom; its own by uids of its own, in the order
    // the one walk would meet them were nothing before them known.
    static constexpr std::uint64_t knownFrom = std::uint64_t {1} << 32;
    // Each of a slice's uids: its object (a class: its name), and the end of the
    // uids numbered while it was encoded (those it brought along).
    struct Local {
        const Archivable* object = nullptr;
        const std::string* className = nullptr;
        std::uint32_t end = 0;
    };
    std::vector<Ref> encodeInSlices(const ObjectListView& objects);
    // Takes the slice's objects not numbered yet, in its order, and answers the
    // list's references to its entries here.
    // The objects it numbers are put in taken, not in m_uids, which the slices
    // still being encoded read.
    // The members of its arrays and dictionaries are left to be rewritten by
    // the caller as the answer gives them (see FlatList::absorb), in later.
    List::Absorbed mergeSlice(KeyedArchiver& slice, std::span<const Ref> entries, std::vector<Ref>& into,
                              IdentityMap& taken, std::vector<List::TakenMembers>& later);
    // Slices of a list for each thread encoding it.
    static constexpr std::size_t slicesPerThread = 4;

    const ClassRegistry& m_registry;
    const KeyedArchiver* m_outer = nullptr;
    // In a slice: how deep the outer archive stood when the list was met.
    std::size_t m_outerDepth = 0;
    std::vector<Local> m_locals;
    std::size_t m_sliceMinimum = 0;
    unsigned m_slices = 0;
    SliceScope m_sliceScope;
    // The objects reserve() was told of: what is left of them is shared among
    // the slices of a list, their room taken on the encoding's thread.
    std::size_t m_reserved = 0;
    List m_list;
    // The value of each uid, by uid.
    std::vector<Ref> m_objects;
    std::vector<Frame> m_frames;
    std::size_t m_depth = 0;
    // The keys of groups ("$0", "$1", ...) by index.
    std::vector<Ref> m_groupKeys;
    struct BareType {
        const std::type_info* type = nullptr;
        bool mayBe = false;
    };
    std::array<BareType, 64> m_bareTypes {};
    // The keys of each run of keyed scalars met, by its number: where they begin
    // in m_runKeys (noRunKeys: not met yet).
    static constexpr std::uint32_t noRunKeys = UINT32_MAX;
    std::vector<std::uint32_t> m_runKeysAt;
    std::vector<Ref> m_runKeys;
    // The value each key of a run was last given, as its bits (the list keeps one
    // value for equal bits of a kind, so the same bits are the same value).
    struct RunValue {
        std::uint64_t bits = 0;
        Ref ref = 0;
        bool made = false;
    };
    std::vector<RunValue> m_runValues;
    IdentityMap m_uids;
    // Objects are known by address; holding them keeps a temporary object made
    // by a class while it encodes from being confused with a later one.
    std::vector<ArchivablePtr> m_retained;
    std::map<std::string, std::uint64_t, std::less<>> m_classUids;
    // The objects of conditional references, by the index their uid waits with.
    std::vector<const Archivable*> m_conditionalObjects;
    bool m_finished = false;
};

} // namespace tessarel
