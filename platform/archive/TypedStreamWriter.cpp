#include "platform/archive/TypedStreamWriter.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <new>
#include <stdexcept>
#include <system_error>
#include <thread>

#include <sys/mman.h>

namespace tessarel {

namespace {

// Deep enough for any score, shallow enough to fail before the stack does.
constexpr int maximumDepth = 2000;

constexpr std::uint8_t tagInt2 = 0x81;
constexpr std::uint8_t tagInt4 = 0x82;
constexpr std::uint8_t tagReal = 0x83;
constexpr std::uint8_t tagNew = 0x84;
constexpr std::uint8_t tagNil = 0x85;
constexpr std::uint8_t tagEnd = 0x86;
constexpr std::uint8_t tagInt8 = 0x87;

// The encodings below write at out, which has room for the longest (nine
// bytes), and answer where they stopped: a group's values then go to the
// archive in one piece.

std::uint8_t* putRaw(std::uint8_t* out, const void* bytes, std::size_t count)
{
    std::memcpy(out, bytes, count);
    return out + count;
}

std::uint8_t* putInt32Rules(std::uint8_t* out, std::int32_t value)
{
    if (value >= -110 && value <= 127) {
        *out++ = static_cast<std::uint8_t>(value);
    } else if (value >= -32767 && value <= 32767) {
        auto narrow = static_cast<std::int16_t>(value);
        *out++ = tagInt2;
        out = putRaw(out, &narrow, 2);
    } else {
        *out++ = tagInt4;
        out = putRaw(out, &value, 4);
    }
    return out;
}

std::uint8_t* putIntegerOfCode(std::uint8_t* out, char code, std::int64_t value)
{
    switch (code) {
    case 'c': case 'C': case 'B':
        *out++ = static_cast<std::uint8_t>(value);
        return out;
    case 's': case 'S': {
        auto narrow = static_cast<std::int16_t>(value);
        if (narrow >= -110 && narrow <= 127) {
            *out++ = static_cast<std::uint8_t>(narrow);
        } else {
            *out++ = tagInt2;
            out = putRaw(out, &narrow, 2);
        }
        return out;
    }
    case 'q': case 'Q':
        if (value >= INT32_MIN && value <= INT32_MAX) {
            out = putInt32Rules(out, static_cast<std::int32_t>(value));
        } else {
            *out++ = tagInt8;
            out = putRaw(out, &value, 8);
        }
        return out;
    default:
        return putInt32Rules(out, static_cast<std::int32_t>(value));
    }
}

std::uint8_t* putRealOfCode(std::uint8_t* out, char code, double value)
{
    // Integral values go out as integers; the test converts through float even
    // for doubles, exactly as the platform's writer does.
    bool integral = false;
    std::int32_t whole = 0;
    if (!std::isnan(value) && value < 2147483646.0 && value >= -2147483646.0) {
        float narrowed = static_cast<float>(value);
        if (narrowed < 2147483648.0f && narrowed >= -2147483648.0f) {
            whole = static_cast<std::int32_t>(narrowed);
            integral = code == 'f' ? static_cast<float>(whole) == static_cast<float>(value)
                                   : static_cast<double>(whole) == value;
        }
    }
    if (integral)
        return putInt32Rules(out, whole);
    *out++ = tagReal;
    if (code == 'f') {
        auto single = static_cast<float>(value);
        return putRaw(out, &single, 4);
    }
    return putRaw(out, &value, 8);
}

// The most any one value above takes.
constexpr std::size_t longestScalar = 9;

// One value of a scalar group, as putIntegerOfCode or putRealOfCode writes it.
// Most of a score's values are small integers, or reals of small whole values,
// which every code writes as their one low byte: those are told apart first.
inline std::uint8_t* putScalarOfCode(std::uint8_t* out, char code, const Coder::ScalarValue& value)
{
    if (code != 'f' && code != 'd') {
        if (static_cast<std::uint64_t>(value.integer) + 110u <= 237u) {
            *out = static_cast<std::uint8_t>(value.integer);
            return out + 1;
        }
        return putIntegerOfCode(out, code, value.integer);
    }
    // A float's test is made on the float, a double's on the double, as below
    // (NaN fails both comparisons).
    if (code == 'f') {
        const auto narrowed = static_cast<float>(value.real);
        if (narrowed >= -110.0f && narrowed <= 127.0f) {
            const auto whole = static_cast<std::int32_t>(narrowed);
            if (static_cast<float>(whole) == narrowed) {
                *out = static_cast<std::uint8_t>(whole);
                return out + 1;
            }
        }
    } else if (value.real >= -110.0 && value.real <= 127.0) {
        const auto whole = static_cast<std::int32_t>(value.real);
        if (static_cast<double>(whole) == value.real) {
            *out = static_cast<std::uint8_t>(whole);
            return out + 1;
        }
    }
    return putRealOfCode(out, code, value.real);
}

// What a part leaves as a mark for the writer taking it in.
constexpr std::uint8_t markObject = 0;       // a reference to one of the part's own numbers
constexpr std::uint8_t markString = 1;       // a string the part brought: written or referred to
constexpr std::uint8_t markConditional = 2;  // an object met conditionally, not numbered where the part could see
constexpr std::uint8_t markClassChain = 3;   // a class chain with classes the part brought
constexpr std::uint8_t markCString = 4;      // a C string the part brought

// Raised in a part that meets an object another part of its list numbered,
// or that the table of claims has no room for.
struct PartConflict {};

// A list's parts, each taken by the first of the threads free.
constexpr std::size_t partsPerThread = 2;

} // namespace

// The objects the parts of a writer's lists numbered: one open-addressing table
// filled from every part's thread at once, each object taken by the first part
// that numbers it (its part and number in one value), the table made of memory
// the system hands over cleared, touched first by the threads that fill it.
struct TypedStreamWriter::Claims {
    struct Slot {
        const void* address;
        std::uint64_t value;
    };
    // A part is taking the object just now.
    static constexpr std::uint64_t pending = ~std::uint64_t {0};
    // A probe this long means a table far fuller than its objects were guessed.
    static constexpr std::size_t longestProbe = 4096;

    explicit Claims(std::size_t objects)
    {
        std::size_t capacity = std::size_t {1} << 16;
        while (capacity < objects * 2)
            capacity <<= 1;
        shift = 64 - std::countr_zero(capacity);
        mask = capacity - 1;
        // Mapped here, not taken from the heap: the allocator hands a block
        // under its mapping threshold (the large-page heap's is 32 MB) out of
        // memory it used before and clears all of it on this thread, 16 MB for
        // the large score; a mapping's pages come cleared at their first touch.
        bytes = capacity * sizeof(Slot);
        void* mapped = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (mapped == MAP_FAILED)
            throw std::bad_alloc();
        slots = static_cast<Slot*>(mapped);
    }
    ~Claims() { ::munmap(slots, bytes); }
    Claims(const Claims&) = delete;
    Claims& operator=(const Claims&) = delete;

    static std::uint64_t hashOf(const void* address)
    {
        auto hash = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(address));
        hash ^= hash >> 33;
        hash *= 0xFF51AFD7ED558CCDull;
        hash ^= hash >> 33;
        hash *= 0xC4CEB9FE1A85EC53ull;
        hash ^= hash >> 33;
        return hash;
    }
    std::size_t slotOf(const void* address) const { return static_cast<std::size_t>(hashOf(address) >> shift); }
    void prefetch(const void* address) const { __builtin_prefetch(&slots[slotOf(address)]); }
    static std::uint64_t valueOf(std::size_t part, std::uint32_t number)
    {
        return (static_cast<std::uint64_t>(part + 1) << 32) | number;
    }

    // The object's value; 0 when no part took it, pending while one does.
    std::uint64_t find(const void* address) const
    {
        for (std::size_t slot = slotOf(address), probes = 0; probes < longestProbe; slot = (slot + 1) & mask, ++probes) {
            const void* seen = std::atomic_ref<const void*>(slots[slot].address).load(std::memory_order_acquire);
            if (seen == nullptr)
                return 0;
            if (seen == address) {
                const std::uint64_t value = std::atomic_ref<std::uint64_t>(slots[slot].value).load(std::memory_order_acquire);
                return value == 0 ? pending : value;
            }
        }
        return 0;
    }
    // Takes the object with value and answers 0, or answers the value (or
    // pending) of the part that took it first.
    std::uint64_t claim(const void* address, std::uint64_t value)
    {
        for (std::size_t slot = slotOf(address), probes = 0; probes < longestProbe; slot = (slot + 1) & mask, ++probes) {
            std::atomic_ref<const void*> key(slots[slot].address);
            const void* seen = key.load(std::memory_order_acquire);
            if (seen == nullptr && key.compare_exchange_strong(seen, address, std::memory_order_acq_rel)) {
                std::atomic_ref<std::uint64_t>(slots[slot].value).store(value, std::memory_order_release);
                return 0;
            }
            if (seen == address) {
                const std::uint64_t taken = std::atomic_ref<std::uint64_t>(slots[slot].value).load(std::memory_order_acquire);
                return taken == 0 ? pending : taken;
            }
        }
        throw PartConflict {};
    }

    Slot* slots = nullptr;
    std::size_t bytes = 0;
    std::size_t mask = 0;
    int shift = 64;
};

// How a part's own numbers (its objects', classes' and C strings', counted from
// 0) became the archive's: each number past the part's start by one offset,
// changed where the part brought classes or C strings, which the writer taking
// it in may have numbered from an earlier part (so numbering nothing new).
struct TypedStreamWriter::PartNumbers {
    struct Break {
        std::uint32_t start = 0;
        std::uint32_t count = 0;
        std::vector<std::int32_t> numbers;  // of the part's numbers start .. start + count
        std::int32_t offsetAfter = 0;
    };
    bool takenIn = false;
    std::int32_t offset = 0;
    std::vector<Break> breaks;
};

struct TypedStreamWriter::Mark {
    std::uint32_t at = 0;  // where in the part's bytes what it stands for goes
    std::uint8_t kind = markObject;
    std::uint32_t ordinal = 0;
    std::uint32_t count = 0;
    const void* pointer = nullptr;
};

struct TypedStreamWriter::InPart {
    const TypedStreamWriter* outer = nullptr;
    Claims* claims = nullptr;
    std::size_t id = 0;
    // The list's first part, and the first of its parts that cannot be taken in.
    std::size_t firstId = 0;
    std::atomic<std::size_t>* firstInvalid = nullptr;
    std::vector<Mark> marks;
    // The strings the part brought, by its own number, and its C strings.
    std::vector<std::string> strings;
    std::vector<std::string> cStrings;
};

struct TypedStreamWriter::Part {
    std::size_t begin = 0;
    std::size_t end = 0;
    std::unique_ptr<TypedStreamWriter> writer;
    // 0 while it is written, then 1 written, 2 not (a conflict, a failure, or after one).
    std::atomic<int> state {0};
};

// "streamtyped", streamer version 4, system version 1000.
constexpr std::uint8_t typedStreamHeader[] = {0x04, 0x0b, 's', 't', 'r', 'e', 'a', 'm', 't', 'y', 'p', 'e', 'd',
                                              0x81, 0xe8, 0x03};

TypedStreamWriter::TypedStreamWriter(const ClassRegistry& registry) : m_registry(registry)
{
    m_data.assign(std::begin(typedStreamHeader), std::end(typedStreamHeader));
}

TypedStreamWriter::~TypedStreamWriter() = default;

void TypedStreamWriter::willEncodeObject(const Archivable* object)
{
    if (m_inPart)
        m_inPart->claims->prefetch(object);
    else
        m_objects.prefetch(object);
}

void TypedStreamWriter::encodeListsInSlices(std::size_t minimumEntries, unsigned slices, SliceScope scope)
{
    m_sliceMinimum = std::max<std::size_t>(minimumEntries, 2);
    m_slices = slices;
    m_sliceScope = std::move(scope);
}

void TypedStreamWriter::handOutPieces(std::size_t pieceBytes, PieceTaker take, std::function<void()> restart)
{
    handOutBuffers(
        pieceBytes, [take = std::move(take)](std::vector<std::uint8_t>& piece) { take(piece); }, std::move(restart));
}

void TypedStreamWriter::handOutBuffers(std::size_t pieceBytes, BufferTaker take, std::function<void()> restart)
{
    if (m_rootWritten || m_handedOut != 0 || m_data.size() != sizeof typedStreamHeader)
        throw std::logic_error("a typed stream is handed out in pieces only from its start");
    m_pieceBytes = std::max<std::size_t>(pieceBytes, 1);
    m_takePiece = std::move(take);
    m_restartPieces = std::move(restart);
    // A piece goes out at the end of an object, a little past its size.
    m_data.reserve(m_pieceBytes + m_pieceBytes / 8);
}

void TypedStreamWriter::handOutPiece(bool more)
{
    if (m_data.empty())
        return;
    const std::size_t size = m_data.size();
    m_takePiece(m_data);
    m_handedOut += size;
    // Every piece is written in a buffer of its size: the same one, or one that
    // went round the taker's.
    m_data.clear();
    if (more && m_data.capacity() < m_pieceBytes + m_pieceBytes / 8)
        m_data.reserve(m_pieceBytes + m_pieceBytes / 8);
}

std::vector<std::uint8_t> TypedStreamWriter::archivedDataWithRootObject(const ArchivablePtr& root,
                                                                        const ClassRegistry& registry)
{
    TypedStreamWriter writer(registry);
    writer.encodeRootObject(root);
    return writer.takeData();
}

void TypedStreamWriter::reserve(std::size_t bytes, std::size_t objects)
{
    if (!m_takePiece)
        m_data.reserve(m_data.size() + bytes);
    m_reservedBytes = bytes;
    m_expectedObjects = objects;
}

void TypedStreamWriter::encodeRootObject(const ArchivablePtr& root)
{
    // One pass decides exactly as the platform's two passes do unless an object
    // met conditionally before it was written is written later after all. Only
    // then is the stream redone the platform's way: first collect what is reached
    // unconditionally, then write.
    if (m_takePiece && m_rootWritten)
        throw std::logic_error("a typed stream handed out in pieces holds one root object");
    m_rootWritten = true;
    std::size_t start = m_data.size();
    StringTable strings = m_strings;
    StringTable cStrings = m_cStrings;
    StringTable classes = m_classes;
    auto objects = m_objects;
    std::int32_t nextObjectIndex = m_nextObjectIndex;

    // Taken after the copy above, which only a redo needs. Lists written in
    // parts number their objects in the table of claims instead.
    const std::size_t ownObjects = m_slices > 1 ? m_expectedObjects / 16 : m_expectedObjects;
    m_objects.reserve(m_objects.size() + ownObjects);
    m_retained.reserve(m_retained.size() + ownObjects);
    m_deferredConditionals.clear();
    encodeObject(root);
    bool redo = false;
    for (const Archivable* object : m_deferredConditionals)
        redo = redo || numberOf(object).has_value();
    m_deferredConditionals.clear();
    if (!redo) {
        if (m_takePiece)
            handOutPiece(false);
        return;
    }

    if (m_handedOut != 0) {
        m_restartPieces();
        m_handedOut = 0;
        m_data.assign(std::begin(typedStreamHeader), std::end(typedStreamHeader));
    } else {
        m_data.resize(start);
    }
    m_strings = std::move(strings);
    m_recentStrings.assign(recentStringSlots, RecentString {});
    m_groupRunPlans.assign(groupRunPlanSlots, GroupRunPlan {});
    m_cStrings = std::move(cStrings);
    m_classes = std::move(classes);
    m_classesByDescription.clear();
    m_objects = std::move(objects);
    m_nextObjectIndex = nextObjectIndex;
    // The walks of a redo write every list in one walk.
    m_claims.reset();
    m_partNumbers.clear();
    m_slicingStopped = true;

    m_collecting = true;
    m_reachable.clear();
    try {
        encodeObject(root);
    } catch (...) {
        m_collecting = false;
        throw;
    }
    m_collecting = false;
    m_conditionalKnown = true;
    encodeObject(root);
    m_conditionalKnown = false;
    m_reachable.clear();
    if (m_takePiece)
        handOutPiece(false);
}

std::optional<std::int32_t> TypedStreamWriter::versionForClassName(std::string_view className) const
{
    return m_registry.version(className);
}

void TypedStreamWriter::writeRaw(const void* bytes, std::size_t count)
{
    const auto* begin = static_cast<const std::uint8_t*>(bytes);
    m_data.insert(m_data.end(), begin, begin + count);
}

void TypedStreamWriter::writeInt32Rules(std::int32_t value)
{
    if (value >= -110 && value <= 127) {
        writeByte(static_cast<std::uint8_t>(value));
        return;
    }
    std::uint8_t bytes[longestScalar];
    writeRaw(bytes, static_cast<std::size_t>(putInt32Rules(bytes, value) - bytes));
}

void TypedStreamWriter::writeUnsharedString(std::string_view text)
{
    if (text.size() > 0x7fffffff)
        throw ArchiveError("string too long for a typed stream");
    writeInt32Rules(static_cast<std::int32_t>(text.size()));
    writeRaw(text.data(), text.size());
}

void TypedStreamWriter::writeSharedString(std::string_view text, bool stable)
{
    RecentString& recent = recentStringAt(text.data());
    if (recent.source == text.data() && recent.key.size() == text.size() &&
        ((stable && recent.stable) || recent.key == text)) {
        writeReference(recent.index);
        return;
    }
    if (auto found = m_strings.find(text); found != m_strings.end()) {
        // The table's own key stays put while the table lives.
        recent = {text.data(), found->first, found->second, stable};
        writeReference(found->second);
        return;
    }
    if (m_inPart) {
        // Its number, and whether it is written here or referred to, are the
        // writer's that takes the part in.
        const std::int32_t index = addPartString(text);
        recent = {text.data(), m_strings.find(text)->first, index, stable};
        markPartReference(index);
        return;
    }
    writeByte(tagNew);
    writeUnsharedString(text);
    auto index = static_cast<std::int32_t>(m_strings.size());
    const auto placed = m_strings.emplace(std::string(text), index).first;
    recent = {text.data(), placed->first, index, stable};
}

std::int32_t TypedStreamWriter::addPartString(std::string_view text)
{
    if (auto found = m_strings.find(text); found != m_strings.end())
        return found->second;
    const auto index = partString | static_cast<std::int32_t>(m_inPart->strings.size());
    m_inPart->strings.emplace_back(text);
    m_strings.emplace(std::string(text), index);
    return index;
}

void TypedStreamWriter::markPartReference(std::int32_t index)
{
    addMark((index & partObject) != 0 ? markObject : markString, static_cast<std::uint32_t>(index & ~partNumber));
}

void TypedStreamWriter::addMark(std::uint8_t kind, std::uint32_t ordinal, std::uint32_t count, const void* pointer)
{
    m_inPart->marks.push_back({static_cast<std::uint32_t>(m_data.size()), kind, ordinal, count, pointer});
}

void TypedStreamWriter::beginEncodeGroup(std::string_view types)
{
    if (types.empty())
        throw ArchiveError("empty type string");
    if (!m_collecting)
        writeSharedString(types);
}

void TypedStreamWriter::beginEncodeStableGroup(std::string_view types)
{
    if (types.empty())
        throw ArchiveError("empty type string");
    if (!m_collecting)
        writeSharedString(types, true);
}

void TypedStreamWriter::putInteger(char code, std::int64_t value)
{
    if (m_collecting)
        return;
    std::uint8_t bytes[longestScalar];
    writeRaw(bytes, static_cast<std::size_t>(putIntegerOfCode(bytes, code, value) - bytes));
}

void TypedStreamWriter::putReal(char code, double value)
{
    if (m_collecting)
        return;
    std::uint8_t bytes[longestScalar];
    writeRaw(bytes, static_cast<std::size_t>(putRealOfCode(bytes, code, value) - bytes));
}

void TypedStreamWriter::putScalars(std::string_view types, const ScalarValue* values)
{
    if (m_collecting)
        return;
    // A field table's group is at most a batch of values: its bytes are made
    // here and added to the archive at once.
    std::uint8_t bytes[32 * longestScalar];
    std::size_t done = 0;
    while (done < types.size()) {
        const std::size_t count = std::min<std::size_t>(types.size() - done, 32);
        std::uint8_t* out = bytes;
        for (std::size_t i = done; i < done + count; ++i) {
            const char code = types[i];
            out = code == 'f' || code == 'd' ? putRealOfCode(out, code, values[i].real)
                                             : putIntegerOfCode(out, code, values[i].integer);
        }
        writeRaw(bytes, static_cast<std::size_t>(out - bytes));
        done += count;
    }
}

void TypedStreamWriter::putScalarGroups(std::span<const std::string_view> stableTypes, const ScalarValue* values)
{
    if (m_collecting)
        return;
    // A record's small groups between its objects, a few million in a large
    // score: each group's type string is nearly always one written before, known
    // by where it lies, and the bytes of the whole run are made here and added to
    // the archive at once. Anything else goes the way of a single group.
    std::uint8_t bytes[scalarGroupsBytes];
    if (putPlannedScalarGroups(stableTypes, values, bytes))
        return;
    constexpr std::size_t longestReference = 5;
    std::uint8_t* out = bytes;
    const auto flush = [&] {
        writeRaw(bytes, static_cast<std::size_t>(out - bytes));
        out = bytes;
    };
    // A run every group of which has a one-byte reference, and whose bytes fit
    // the buffer at once, is planned for the next time its list is met.
    GroupRunPlan& plan = groupRunPlanAt(stableTypes.data());
    const bool planning = plan.groups == nullptr && stableTypes.size() <= maximumPlannedGroups;
    bool plannable = planning;
    std::size_t valueCount = 0;
    std::array<std::uint8_t, maximumPlannedGroups> references {};
    for (std::size_t group = 0; group < stableTypes.size(); ++group) {
        const std::string_view types = stableTypes[group];
        valueCount += types.size();
        if (types.empty() || types.size() > scalarBatch) {
            plannable = false;
            flush();
            beginEncodeStableGroup(types);
            putScalars(types, values);
            endEncodeGroup();
            values += types.size();
            continue;
        }
        if (static_cast<std::size_t>(bytes + sizeof bytes - out) < longestReference + longestScalar * types.size())
            flush();
        const RecentString* recent = &recentStringAt(types.data());
        if (recent->source == types.data() && recent->key.size() == types.size() && recent->stable &&
            (recent->index & partNumber) == 0) {
            out = putInt32Rules(out, recent->index - 110);
        } else {
            flush();
            writeSharedString(types, true);
            recent = &recentStringAt(types.data());
        }
        if (plannable) {
            const std::int32_t reference = recent->index - 110;
            if (reference < -110 || reference > 127)
                plannable = false;
            else
                references[group] = static_cast<std::uint8_t>(reference);
        }
        for (const char code : types)
            out = putScalarOfCode(out, code, *values++);
    }
    flush();
    if (plannable && stableTypes.size() + longestScalar * valueCount <= scalarGroupsBytes) {
        plan.groups = stableTypes.data();
        plan.types.assign(stableTypes.begin(), stableTypes.end());
        plan.references.assign(references.begin(), references.begin() + static_cast<std::ptrdiff_t>(stableTypes.size()));
    }
}

bool TypedStreamWriter::putPlannedScalarGroups(std::span<const std::string_view> stableTypes,
    const ScalarValue* values, std::uint8_t* bytes)
{
    // The plan holds for the same type strings where they lay: each group's is
    // checked (a list may lie where another lay) before any byte goes out.
    const GroupRunPlan& plan = groupRunPlanAt(stableTypes.data());
    if (plan.groups != stableTypes.data() || plan.types.size() != stableTypes.size())
        return false;
    std::uint8_t* out = bytes;
    for (std::size_t group = 0; group < stableTypes.size(); ++group) {
        const std::string_view types = stableTypes[group];
        if (types.data() != plan.types[group].data() || types.size() != plan.types[group].size())
            return false;
        *out++ = plan.references[group];
        for (const char code : types)
            out = putScalarOfCode(out, code, *values++);
    }
    writeRaw(bytes, static_cast<std::size_t>(out - bytes));
    return true;
}

void TypedStreamWriter::putString(char code, const std::string* value)
{
    if (m_collecting)
        return;
    if (!value) {
        writeByte(tagNil);
        return;
    }
    switch (code) {
    case '+':
        writeUnsharedString(*value);
        return;
    case '*':
        if (auto found = m_cStrings.find(*value); found != m_cStrings.end()) {
            writeReference(found->second);
            return;
        }
        if (m_inPart) {
            putCStringInPart(*value);
            return;
        }
        writeByte(tagNew);
        m_cStrings.emplace(*value, m_nextObjectIndex++);
        writeSharedString(*value);
        return;
    default:
        writeSharedString(*value);
        return;
    }
}

const ClassDescription* TypedStreamWriter::classOf(const Archivable& object)
{
    if (const ClassDescription* own = object.archivedClassDescription())
        return own;
    const std::string_view name = object.archiveClassName();
    const auto address = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(name.data()));
    RecentClass& recent = m_recentClasses[(address * 0x9E3779B97F4A7C15ull) >> 58];
    // The name is compared too: an object of a class read generically names its
    // class from its own text, whose buffer a later one may reuse.
    if (recent.source == name.data() && recent.name == name)
        return recent.description;
    // A name kept in each object (the lists made only to be written, one a
    // measure) lies somewhere new every time: the last name the registry was
    // asked for is known by its text, without taking another class's slot.
    if (m_lastNamedClass.description != nullptr && m_lastNamedClass.name == name)
        return m_lastNamedClass.description;
    // The registry keeps its descriptions, names included, while it lives.
    const ClassDescription* description = m_registry.describe(name).get();
    recent = {name.data(), description->name, description};
    m_lastNamedClass = recent;
    return description;
}

void TypedStreamWriter::putCStringInPart(const std::string& value)
{
    addMark(markCString, static_cast<std::uint32_t>(m_nextObjectIndex), static_cast<std::uint32_t>(m_inPart->cStrings.size()));
    m_inPart->cStrings.push_back(value);
    m_cStrings.emplace(value, partObject | m_nextObjectIndex++);
    addPartString(value);
}

void TypedStreamWriter::writeClassChainInPart(const ClassDescription* description)
{
    // A chain of classes known before the part, or numbered in it, is referred
    // to at once; one that brings classes is left whole to the writer taking the
    // part in (an earlier part may have brought them), its classes numbered here.
    const ClassDescription* first = description;
    std::uint32_t brought = 0;
    for (int links = 0; description; description = description->superclass.get()) {
        const std::int32_t* known = m_classesByDescription.find(description);
        std::int32_t number = known != nullptr ? *known : 0;
        if (known == nullptr) {
            if (auto found = m_classes.find(description->name); found != m_classes.end()) {
                m_classesByDescription.insert(description, found->second);
                number = found->second;
                known = &number;
            }
        }
        if (known != nullptr) {
            if (brought == 0) {
                writeReference(number);
                return;
            }
            break;
        }
        if (++links > 1000)
            throw ArchiveError("class chain of " + description->name + " is too long");
        ++brought;
    }
    if (brought == 0) {
        writeByte(tagNil);
        return;
    }
    addMark(markClassChain, static_cast<std::uint32_t>(m_nextObjectIndex), brought, first);
    description = first;
    for (std::uint32_t link = 0; link < brought; ++link, description = description->superclass.get()) {
        const std::int32_t number = partObject | m_nextObjectIndex++;
        m_classes.emplace(description->name, number);
        m_classesByDescription.insert(description, number);
        addPartString(description->name);
    }
}

void TypedStreamWriter::writeClassChain(const ClassDescription* description)
{
    if (m_inPart) {
        writeClassChainInPart(description);
        return;
    }
    for (int links = 0; description; description = description->superclass.get()) {
        if (const std::int32_t* known = m_classesByDescription.find(description)) {
            writeReference(*known);
            return;
        }
        if (auto found = m_classes.find(description->name); found != m_classes.end()) {
            m_classesByDescription.insert(description, found->second);
            writeReference(found->second);
            return;
        }
        if (++links > 1000)
            throw ArchiveError("class chain of " + description->name + " is too long");
        writeByte(tagNew);
        writeSharedString(description->name);
        writeInt32Rules(description->version);
        m_classes.emplace(description->name, m_nextObjectIndex++);
    }
    writeByte(tagNil);
}

void TypedStreamWriter::putObject(const ArchivablePtr& object, bool conditional)
{
    // Objects are known by address; an object made only to be written (a string
    // wrapping a label) must stay alive so that no later object takes its address
    // and is written as a reference to it. One written before is held already.
    if (m_collecting) {
        if (object)
            m_retained.push_back(object);
        if (object && !conditional && m_reachable.insert(object.get()).second) {
            if (++m_depth > maximumDepth)
                throw ArchiveError("object graph nested too deeply to archive");
            object->encodeWithCoder(*this);
            --m_depth;
        }
        return;
    }
    if (m_inPart) {
        putObjectInPart(object, conditional);
        return;
    }
    if (!object) {
        writeByte(tagNil);
        return;
    }
    if (const std::int32_t* found = m_objects.find(object.get())) {
        writeReference(*found);
        return;
    }
    if (m_claims) {
        if (const std::optional<std::int32_t> number = numberOf(object.get())) {
            writeReference(*number);
            return;
        }
    }
    m_retained.push_back(object);
    if (conditional) {
        if (!m_conditionalKnown)
            m_deferredConditionals.push_back(object.get());
        if (!m_conditionalKnown || !m_reachable.contains(object.get())) {
            writeByte(tagNil);
            return;
        }
    }
    if (++m_depth > maximumDepth)
        throw ArchiveError("object graph nested too deeply to archive");
    writeByte(tagNew);
    m_objects.insert(object.get(), m_nextObjectIndex++);
    writeClassChain(classOf(*object));
    object->encodeWithCoder(*this);
    writeByte(tagEnd);
    --m_depth;
    if (m_takePiece && m_data.size() >= m_pieceBytes)
        handOutPiece(true);
}

void TypedStreamWriter::putClass(const ClassDescriptionPtr& description)
{
    if (m_collecting)
        return;
    writeClassChain(description.get());
}

void TypedStreamWriter::putByteRun(std::span<const std::uint8_t> bytes)
{
    if (!m_collecting)
        writeRaw(bytes.data(), bytes.size());
}


std::optional<std::int32_t> TypedStreamWriter::numberOf(const Archivable* object) const
{
    if (const std::int32_t* found = m_objects.find(object))
        return *found;
    if (!m_claims)
        return std::nullopt;
    const std::uint64_t value = m_claims->find(object);
    if (value == 0 || value == Claims::pending)
        return std::nullopt;
    const std::size_t id = static_cast<std::size_t>(value >> 32) - 1;
    if (id >= m_partNumbers.size() || !m_partNumbers[id]->takenIn)
        return std::nullopt;
    return partObjectNumber(*m_partNumbers[id], static_cast<std::uint32_t>(value));
}

std::int32_t TypedStreamWriter::partObjectNumber(const PartNumbers& numbers, std::uint32_t ordinal) const
{
    for (auto at = numbers.breaks.rbegin(); at != numbers.breaks.rend(); ++at) {
        if (ordinal < at->start)
            continue;
        if (ordinal < at->start + at->count)
            return at->numbers[ordinal - at->start];
        return static_cast<std::int32_t>(ordinal) + at->offsetAfter;
    }
    return static_cast<std::int32_t>(ordinal) + numbers.offset;
}

void TypedStreamWriter::putObjectInPart(const ArchivablePtr& object, bool conditional)
{
    if (!object) {
        writeByte(tagNil);
        return;
    }
    InPart& in = *m_inPart;
    const Archivable* address = object.get();
    // Numbered before the list, by the outer writer or an earlier list's part.
    if (const std::int32_t* found = in.outer->m_objects.find(address)) {
        writeReference(*found);
        return;
    }
    const auto conflict = [&] {
        std::size_t first = in.firstInvalid->load(std::memory_order_acquire);
        const std::size_t own = in.id - in.firstId;
        while (own < first && !in.firstInvalid->compare_exchange_weak(first, own, std::memory_order_acq_rel)) {
        }
        throw PartConflict {};
    };
    const std::uint64_t value = in.claims->find(address);
    if (value != 0) {
        const std::size_t id = value == Claims::pending ? in.firstId : static_cast<std::size_t>(value >> 32) - 1;
        if (value != Claims::pending && id == in.id) {
            addMark(markObject, static_cast<std::uint32_t>(value));
            return;
        }
        if (value != Claims::pending && id < in.firstId) {
            writeReference(in.outer->partObjectNumber(*in.outer->m_partNumbers[id], static_cast<std::uint32_t>(value)));
            return;
        }
        // Another part of this list numbered it: whether it was written before
        // this point is known when the parts are taken in, in order.
        if (!conditional)
            conflict();
        m_retained.push_back(object);
        addMark(markConditional, 0, 0, address);
        return;
    }
    m_retained.push_back(object);
    if (conditional) {
        addMark(markConditional, 0, 0, address);
        return;
    }
    if (in.claims->claim(address, Claims::valueOf(in.id, static_cast<std::uint32_t>(m_nextObjectIndex))) != 0)
        conflict();
    if (++m_depth > maximumDepth)
        throw ArchiveError("object graph nested too deeply to archive");
    writeByte(tagNew);
    ++m_nextObjectIndex;
    writeClassChain(classOf(*object));
    object->encodeWithCoder(*this);
    writeByte(tagEnd);
    --m_depth;
}

void TypedStreamWriter::appendTaken(const std::uint8_t* bytes, std::size_t count)
{
    while (count > 0) {
        std::size_t room = count;
        if (m_takePiece) {
            if (m_data.size() >= m_pieceBytes) {
                handOutPiece(true);
                continue;
            }
            room = std::min(count, m_pieceBytes - m_data.size());
        }
        writeRaw(bytes, room);
        bytes += room;
        count -= room;
    }
    if (m_takePiece && m_data.size() >= m_pieceBytes)
        handOutPiece(true);
}

void TypedStreamWriter::takePartIn(TypedStreamWriter& part, PartNumbers& numbers)
{
    InPart& in = *part.m_inPart;
    const std::uint8_t* bytes = part.m_data.data();
    std::uint32_t at = 0;
    numbers.offset = m_nextObjectIndex;
    std::int32_t offset = m_nextObjectIndex;
    for (const Mark& mark : in.marks) {
        appendTaken(bytes + at, mark.at - at);
        at = mark.at;
        switch (mark.kind) {
        case markObject:
            writeReference(partObjectNumber(numbers, mark.ordinal));
            break;
        case markString:
            // Written at its first meeting in the archive, referred to after.
            writeSharedString(in.strings[mark.ordinal]);
            break;
        case markConditional: {
            const auto* object = static_cast<const Archivable*>(mark.pointer);
            if (const std::optional<std::int32_t> number = numberOf(object)) {
                writeReference(*number);
            } else {
                writeByte(tagNil);
                m_deferredConditionals.push_back(object);
            }
            break;
        }
        case markClassChain:
        case markCString: {
            m_nextObjectIndex = static_cast<std::int32_t>(mark.ordinal) + offset;
            PartNumbers::Break numbered;
            numbered.start = mark.ordinal;
            if (mark.kind == markClassChain) {
                const auto* description = static_cast<const ClassDescription*>(mark.pointer);
                writeClassChain(description);
                numbered.count = mark.count;
                for (std::uint32_t link = 0; link < mark.count; ++link, description = description->superclass.get())
                    numbered.numbers.push_back(m_classes.find(description->name)->second);
            } else {
                const std::string& text = in.cStrings[mark.count];
                putString('*', &text);
                numbered.count = 1;
                numbered.numbers.push_back(m_cStrings.find(text)->second);
            }
            offset = m_nextObjectIndex - static_cast<std::int32_t>(mark.ordinal + numbered.count);
            numbered.offsetAfter = offset;
            numbers.breaks.push_back(std::move(numbered));
            break;
        }
        default:
            break;
        }
    }
    appendTaken(bytes + at, part.m_data.size() - at);
    m_nextObjectIndex = part.m_nextObjectIndex + offset;
    numbers.takenIn = true;
}

bool TypedStreamWriter::encodeObjectList(const ObjectListView& list)
{
    if (m_slices < 2 || m_inPart || m_collecting || m_conditionalKnown || m_slicingStopped ||
        list.count < m_sliceMinimum)
        return false;
    // The first entry in one walk: the classes and type strings most entries
    // bring are then known to every part.
    const std::uint64_t before = m_handedOut + m_data.size();
    encodeObject(list[0]);
    const std::uint64_t entryBytes = m_handedOut + m_data.size() - before;
    if (!m_claims)
        m_claims = std::make_unique<Claims>(std::max(m_expectedObjects, list.count * 64));

    const std::size_t rest = list.count - 1;
    const std::size_t partCount = std::min<std::size_t>(rest, std::size_t {m_slices} * partsPerThread);
    const std::size_t firstId = m_partNumbers.size();
    std::atomic<std::size_t> firstInvalid {partCount};
    std::vector<std::unique_ptr<Part>> parts;
    parts.reserve(partCount);
    // Each part's writer, its tables and room for its bytes are taken here,
    // where the memory made ready for the save lies.
    for (std::size_t k = 0; k < partCount; ++k) {
        auto part = std::make_unique<Part>();
        part->begin = 1 + rest * k / partCount;
        part->end = 1 + rest * (k + 1) / partCount;
        auto writer = std::make_unique<TypedStreamWriter>(m_registry);
        writer->m_data.clear();
        writer->m_data.reserve(static_cast<std::size_t>(entryBytes) * (part->end - part->begin) * 9 / 8 + 4096);
        writer->m_retained.reserve(m_expectedObjects / partCount / 2);
        writer->m_strings = m_strings;
        writer->m_cStrings = m_cStrings;
        writer->m_classes = m_classes;
        writer->m_classesByDescription = m_classesByDescription;
        writer->m_depth = m_depth;
        writer->m_inPart = std::make_unique<InPart>();
        writer->m_inPart->outer = this;
        writer->m_inPart->claims = m_claims.get();
        writer->m_inPart->id = firstId + k;
        writer->m_inPart->firstId = firstId;
        writer->m_inPart->firstInvalid = &firstInvalid;
        part->writer = std::move(writer);
        parts.push_back(std::move(part));
        m_partNumbers.push_back(std::make_unique<PartNumbers>());
    }

    std::atomic<std::size_t> next {0};
    std::mutex mutex;
    std::condition_variable written;
    const auto encodePart = [&](std::size_t k) {
        Part& part = *parts[k];
        int state = 2;
        if (k < firstInvalid.load(std::memory_order_acquire)) {
            try {
                TypedStreamWriter& writer = *part.writer;
                constexpr std::size_t ahead = 4;
                for (std::size_t i = part.begin; i < std::min(part.begin + ahead, part.end); ++i)
                    writer.willEncodeObject(list.address(i));
                for (std::size_t i = part.begin; i < part.end; ++i) {
                    if (i + ahead < part.end)
                        writer.willEncodeObject(list.address(i + ahead));
                    if (i + 2 < part.end)
                        list.prefetch(i + 2);
                    writer.encodeObject(list[i]);
                }
                state = 1;
            } catch (...) {
                // In one walk from here: a failure is met again there, as one walk meets it.
                std::size_t first = firstInvalid.load(std::memory_order_acquire);
                while (k < first && !firstInvalid.compare_exchange_weak(first, k, std::memory_order_acq_rel)) {
                }
            }
        }
        {
            std::lock_guard lock(mutex);
            part.state.store(state, std::memory_order_release);
        }
        written.notify_all();
    };
    const auto work = [&] {
        for (std::size_t k = next.fetch_add(1); k < partCount; k = next.fetch_add(1))
            encodePart(k);
    };
    struct Threads {
        std::vector<std::thread> threads;
        ~Threads()
        {
            for (std::thread& thread : threads)
                thread.join();
        }
    } threads;
    for (unsigned t = 1; t < m_slices; ++t) {
        try {
            threads.threads.emplace_back([&] {
                if (m_sliceScope)
                    m_sliceScope(work);
                else
                    work();
            });
        } catch (const std::system_error&) {
            break;
        }
    }

    // The parts are taken in in order as they are written; while the next is
    // not written yet, this thread writes one itself.
    std::size_t taken = 0;
    try {
        while (taken < partCount) {
            Part& part = *parts[taken];
            const int state = part.state.load(std::memory_order_acquire);
            if (state == 0) {
                if (const std::size_t k = next.fetch_add(1); k < partCount) {
                    encodePart(k);
                    continue;
                }
                std::unique_lock lock(mutex);
                written.wait(lock, [&] { return part.state.load(std::memory_order_acquire) != 0; });
                continue;
            }
            if (state != 1 || taken >= firstInvalid.load(std::memory_order_acquire))
                break;
            takePartIn(*part.writer, *m_partNumbers[firstId + taken]);
            m_partRetained.push_back(std::move(part.writer->m_retained));
            part.writer.reset();
            ++taken;
        }
    } catch (...) {
        // The file cannot take the parts in (the pieces' taker failed): the
        // threads begin no further part, and the failure goes on once they end.
        firstInvalid.store(0, std::memory_order_release);
        throw;
    }
    for (std::thread& thread : threads.threads)
        thread.join();
    threads.threads.clear();
    if (taken == partCount) {
        ++m_listsInParts;
        return true;
    }
    // From the first part not taken in, the list is written in one walk, and
    // so is every later list: the table of claims holds what those parts took.
    ++m_listsInOneWalk;
    m_slicingStopped = true;
    const std::size_t from = parts[taken]->begin;
    for (std::size_t k = taken; k < partCount; ++k)
        if (parts[k]->writer)
            m_partRetained.push_back(std::move(parts[k]->writer->m_retained));
    parts.clear();
    for (std::size_t i = from; i < list.count; ++i)
        encodeObject(list[i]);
    return true;
}

} // namespace tessarel
