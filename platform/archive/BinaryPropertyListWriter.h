#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace tessarel {

// Writes a property list (ours, or the plist library's) as a binary property list
// ("bplist00"). The library's own writer finds the objects already written in
// a table of a fixed 4096 buckets, so its time grows with the square of the
// object count past a few thousand objects: a large score's keyed archive of
// millions of objects took minutes. This writer gives the same bytes (same
// object order, the same sharing of equal numbers, strings, keys and
// references, the same integer and reference widths) with hashed tables of
// its own, in time linear in the objects.
struct PropertyListNode;

class BinaryPropertyListWriter {
    class Run;

public:
    // A property list held as flat records rather than a tree of nodes: equal
    // numbers, strings, uids and keys are stored once as they are added, and
    // containers are runs of references in one arena. A large score's archive
    // made about ten million tree nodes, whose building, walking and freeing
    // cost more than the writing itself.
    class FlatList {
    public:
        // A value: its kind in the low three bits, its index above them (four
        // bytes: the records of a large archive are mostly references).
        using Ref = std::uint32_t;
        enum class Kind : std::uint8_t { Scalar, Data, Array, Dictionary, Pending };
        enum class ScalarType : std::uint8_t { Boolean, Integer, Real, String, Uid, Key };

        static Kind kindOf(Ref ref) { return static_cast<Kind>(ref & 7); }
        static std::uint64_t indexOf(Ref ref) { return ref >> 3; }
        static constexpr std::uint64_t maximumIndex = (std::uint64_t {1} << 29) - 1;

        Ref boolean(bool value) { return smallInteger(value ? 1 : 0, ScalarType::Boolean); }
        Ref integer(std::uint64_t value)
        {
            return value < smallIntegers ? smallInteger(value, ScalarType::Integer) : scalar(ScalarType::Integer, value, {});
        }
        Ref realNumber(double value);
        // An archive's uids number its objects from 0, so most are found by index.
        Ref uid(std::uint64_t value)
        {
            if (value < m_uids.size() && m_uids[value] != noRef)
                return m_uids[value];
            return addUid(value);
        }
        // Booleans and small integers, the most common values, by index too.
        Ref smallInteger(std::uint64_t value, ScalarType type)
        {
            Ref& known = m_smallIntegers[2 * value + (type == ScalarType::Boolean ? 1 : 0)];
            if (known == noRef)
                known = addScalar(type, value, {});
            return known;
        }
        Ref string(std::string_view text) { return textScalar(ScalarType::String, text, false); }
        // Keys of dictionaries are shared among keys only, never with strings.
        Ref key(std::string_view text) { return textScalar(ScalarType::Key, text, false); }
        // Text that a NUL ends, as C strings are: the part before the first NUL.
        Ref cString(std::string_view text) { return textScalar(ScalarType::String, text, true); }
        Ref cStringKey(std::string_view text) { return textScalar(ScalarType::Key, text, true); }
        Ref data(const void* bytes, std::size_t size);
        // A uid not known yet, to be settled by resolvePending.
        static Ref pending(std::uint64_t index) { return make(Kind::Pending, index); }
        Ref array(std::span<const Ref> items);
        // entries: key, value, key, value ...; keys made by key().
        Ref dictionary(std::span<const Ref> entries);
        // Drops repeated keys from entries: a key keeps its first place and takes
        // its last value, as the platform's dictionaries do.
        void mergeRepeatedKeys(std::vector<Ref>& entries);
        // The same as mergeRepeatedKeys(entries) then dictionary(entries), told
        // first whether the keys are those of the run keysHint names (objects of a
        // class write the same keys in the same order): then they repeat none and
        // the run is not looked for. keysHint is left naming this one's run.
        Ref dictionaryMerged(std::vector<Ref>& entries, std::uint32_t& keysHint);
        static constexpr std::uint32_t noKeys = UINT32_MAX;
        // Room for about this many scalars and containers, taken before the list
        // is built: a large archive's tables are then not moved to ever larger
        // ones as they fill. A guess; the list is the same.
        void reserve(std::size_t scalars, std::size_t containers);
        // Room for about this many members of containers and uids below uids,
        // taken now: a list built on another thread then finds its memory made
        // ready by this one's (see LargePageHeap) rather than faulting its own.
        void reserveRoom(std::size_t members, std::size_t uids);
        // Every pending reference becomes the uid uidOf(index) gives.
        template <typename UidOf>
        void resolvePending(UidOf uidOf)
        {
            for (Chunk& chunk : m_chunks)
                for (std::size_t k = 0; k < chunk.used; ++k)
                    if (kindOf(chunk.refs[k]) == Kind::Pending)
                        chunk.refs[k] = uid(uidOf(indexOf(chunk.refs[k])));
        }
        void setRoot(Ref root) { m_root = root; }
        // Where the values of a list taken into this one (see absorb) are here.
        struct Absorbed {
            std::vector<Ref> scalars;
            std::uint64_t dataOffset = 0;
            std::uint64_t containerOffset = 0;
            std::uint64_t pendingOffset = 0;
            // A value of the list taken, as it is here.
            Ref operator()(Ref ref) const;
        };
        // Takes every value of from into this list, from left empty: its scalars
        // are this list's equal ones (a uid v below knownFrom becomes uids[v], none
        // for UINT64_MAX: uid 0; one from it up v - knownFrom), its pending
        // references pendingOffset places further, and its arrays and dictionaries
        // are kept where they lie, their members rewritten in place. Values of from
        // never reached from this list's root are never written.
        Absorbed absorb(FlatList& from, std::span<const std::uint64_t> uids, std::uint64_t knownFrom,
                        std::uint64_t pendingOffset);
        // The members of a list taken in, where they lie, not rewritten yet.
        struct TakenMembers {
            Ref* at = nullptr;
            std::size_t count = 0;
        };
        // The same, but the members of from's arrays and dictionaries are left as
        // they were and listed in later: the caller rewrites them (rewrite), on
        // any thread, before the list is read again or written. Values added to
        // this list meanwhile never lie among them.
        Absorbed absorb(FlatList& from, std::span<const std::uint64_t> uids, std::uint64_t knownFrom,
                        std::uint64_t pendingOffset, std::vector<TakenMembers>& later);
        // Rewrites members absorb left in later as absorbed gives them.
        static void rewrite(const Absorbed& absorbed, std::span<const TakenMembers> later);
        // Frees the tables that find equal values again, once the list is whole
        // and only to be written: a large archive's are tens of megabytes, which
        // the writing can then reuse instead of touching fresh memory. Values
        // not met again lately are refused after it (ArchiveError).
        void releaseLookups();

    private:
        friend class BinaryPropertyListWriter::Run;
        friend class BinaryPropertyListWriter;
        struct Scalar {
            std::uint64_t bits = 0;
            std::uint64_t textAt = 0;
            std::uint32_t textSize = 0;
            ScalarType type = ScalarType::Integer;
        };
        struct Container {
            std::uint64_t begin = 0;
            std::uint64_t count = 0;
        };
        // Numbers hash to a value they can be told from (the hash is one to one
        // on them), so only text is compared through its scalar.
        struct Slot {
            std::uint64_t hash = 0;
            std::uint32_t indexPlusOne = 0;
            ScalarType type = ScalarType::Integer;
        };
        static constexpr Ref noRef = ~Ref {0};
        Ref addUid(std::uint64_t value);
        // ArchiveError past maximumIndex.
        static Ref make(Kind kind, std::uint64_t index);
        Ref scalar(ScalarType type, std::uint64_t bits, std::string_view text);
        Ref textScalar(ScalarType type, std::string_view text, bool endsAtNul);
        Ref addScalar(ScalarType type, std::uint64_t bits, std::string_view text);
        std::string_view textOf(const Scalar& scalar) const { return {m_text.data() + scalar.textAt, scalar.textSize}; }
        void growSlots();

        std::vector<Scalar> m_scalars;
        std::vector<Container> m_data;
        // A container's references, in a chunk of the arena. A dictionary's are
        // its values, and its keys one of the key runs: objects of a class write
        // the same keys in the same order, and a large archive's keys were half
        // its references, so each run is kept once.
        struct Members {
            const Ref* at = nullptr;
            std::uint32_t count = 0;
            std::uint32_t keys = noKeys;
        };
        std::vector<Members> m_containers;
        std::vector<Members> m_keyRuns;
        // Key runs by a hash of their keys; equal hashes are told apart by the keys.
        std::unordered_multimap<std::uint64_t, std::uint32_t> m_keyRunsByHash;
        std::vector<Ref> m_scratch;
        std::uint32_t keyRun(std::span<const Ref> entries);
        bool hasKeys(std::uint32_t run, std::span<const Ref> entries) const;
        Ref dictionaryWithKeys(std::span<const Ref> entries, std::uint32_t keys);
        // The arena of containers' references: chunks never move, so a large
        // archive's references are neither copied nor touched twice as it grows.
        struct Chunk {
            std::unique_ptr<Ref[]> refs;
            std::size_t size = 0;
            std::size_t used = 0;
        };
        static constexpr std::size_t chunkSize = std::size_t {1} << 20;
        std::vector<Chunk> m_chunks;
        Members addMembers(std::span<const Ref> refs);
        // Room for count references in the arena, filled by the caller before anything else is added.
        Members reserveMembers(std::size_t count);
        std::string m_text;
        std::vector<Slot> m_slots;
        // Scalars in m_slots: small uids, most of the scalars, are found by index instead.
        std::size_t m_slotted = 0;
        std::vector<Ref> m_uids;
        static constexpr std::uint64_t smallIntegers = 256;
        std::vector<Ref> m_smallIntegers = std::vector<Ref>(2 * smallIntegers, noRef);
        // The values met lately, before the table: an archive writes the same
        // keys, small numbers and defaults millions of times, and the table of
        // all of them (every object's uid among them) misses the cache.
        struct RecentNumber {
            std::uint64_t bits = 0;
            Ref ref = 0;
            ScalarType type = ScalarType::Integer;
            bool used = false;
        };
        // A text met lately, by its address and size, with a copy of its bytes
        // when short (keys are): a hit is then told without reading the list's
        // records of the text, which a large archive has long pushed out of the cache.
        static constexpr std::size_t recentTextBytes = 24;
        struct RecentText {
            const char* at = nullptr;
            std::uint32_t size = 0;
            Ref ref = 0;
            ScalarType type = ScalarType::String;
            bool endsAtNul = false;
            char bytes[recentTextBytes] = {};
        };
        std::vector<RecentNumber> m_recentNumbers = std::vector<RecentNumber>(4096);
        std::vector<RecentText> m_recentTexts = std::vector<RecentText>(2048);
        // Per scalar: the last merge that met it as a key, and where.
        std::vector<std::uint64_t> m_keyMarks;
        std::uint32_t m_mergeStamp = 0;
        bool m_lookupsReleased = false;
        void refuseIfReleased() const;
        Ref m_root = 0;
    };

    static std::vector<std::uint8_t> write(const FlatList& list);
    // Takes the bytes of a list written in place, some at a time, with where in
    // the file they go; they are valid only during the call. A large list's
    // parts are written side by side, so several threads may call at once, never
    // with the same bytes; together the calls give every byte of the file once.
    using Placer = std::function<void(std::uint64_t at, std::span<const std::uint8_t> bytes)>;
    static constexpr std::size_t defaultChunkBytes = std::size_t {4} << 20;
    // The same bytes as write(list), handed to place about chunkBytes at a time
    // as they are written (from each thread that writes some); answers the
    // file's size.
    static std::uint64_t write(const FlatList& list, const Placer& place, std::size_t chunkBytes = defaultChunkBytes);
    static std::vector<std::uint8_t> write(const PropertyListNode& root);
    // root is a plist_t; throws ArchiveError for a node kind it cannot write.
    static std::vector<std::uint8_t> write(void* root);
};

}  // namespace tessarel
