#include "platform/archive/BinaryPropertyListWriter.h"

#include "platform/archive/ArchiveError.h"
#include "platform/archive/PropertyListNode.h"
#include "platform/archive/ShortText.h"
#include "platform/SideBySide.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstdint>
#include <iterator>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <utility>

namespace tessarel {

namespace {

// Object kinds of the binary format (high nibble of an object's marker).
enum : std::uint8_t {
    bplistWriterFalse = 0x08,
    bplistWriterTrue = 0x09,
    bplistWriterInteger = 0x10,
    bplistWriterReal = 0x20,
    bplistWriterData = 0x40,
    bplistWriterAscii = 0x50,
    bplistWriterUtf16 = 0x60,
    bplistWriterUid = 0x80,
    bplistWriterArray = 0xA0,
    bplistWriterDictionary = 0xD0,
};

// The fewest bytes that hold a value (1, 2, 3, 4 or 8).
int bplistWriterWidth(std::uint64_t value)
{
    if (value < (1ULL << 8))
        return 1;
    if (value < (1ULL << 16))
        return 2;
    if (value < (1ULL << 24))
        return 3;
    if (value < (1ULL << 32))
        return 4;
    return 8;
}

void bplistWriterBigEndian(std::vector<std::uint8_t>& out, std::uint64_t value, int width)
{
    for (int shift = 8 * (width - 1); shift >= 0; shift -= 8)
        out.push_back(static_cast<std::uint8_t>(value >> shift));
}

// Integers and uids have no three-byte form.
int bplistWriterValueWidth(std::uint64_t value)
{
    const int width = bplistWriterWidth(value);
    return width == 3 ? 4 : width;
}

void bplistWriterInt(std::vector<std::uint8_t>& out, std::uint64_t value)
{
    const int width = bplistWriterValueWidth(value);
    const std::uint8_t power = width == 8 ? 3 : width == 4 ? 2 : width == 2 ? 1 : 0;
    out.push_back(static_cast<std::uint8_t>(bplistWriterInteger | power));
    bplistWriterBigEndian(out, value, width);
}

// A marker with a count: in its low nibble below 15, else 15 and an integer.
void bplistWriterMarker(std::vector<std::uint8_t>& out, std::uint8_t kind, std::uint64_t count)
{
    out.push_back(static_cast<std::uint8_t>(kind | (count < 15 ? count : 0x0F)));
    if (count >= 15)
        bplistWriterInt(out, count);
}

using BplistFlatList = BinaryPropertyListWriter::FlatList;

// Equal text of the same length: keys are short, and a call to the library's
// comparison for each of millions of them cost more than the comparing.
bool bplistWriterSameText(std::string_view a, std::string_view b)
{
    const std::size_t size = a.size();
    if (size > 32)
        return a == b;
    return sameShortText(a.data(), b.data(), size);
}

// Whether text is all ASCII, eight bytes at a time.
bool bplistWriterIsAscii(std::string_view text)
{
    const char* at = text.data();
    std::size_t left = text.size();
    std::uint64_t high = 0;
    for (; left >= 8; at += 8, left -= 8) {
        std::uint64_t word = 0;
        std::memcpy(&word, at, 8);
        high |= word;
    }
    for (; left > 0; ++at, --left)
        high |= static_cast<unsigned char>(*at);
    return (high & 0x8080808080808080ULL) == 0;
}

// Text beyond ASCII as the UTF-16 units written; a malformed sequence ends it there.
void bplistWriterUtf16Units(std::string_view text, std::vector<std::uint16_t>& units)
{
    std::size_t i = 0;
    const std::size_t size = text.size();
    const auto at = [&](std::size_t k) { return k < size ? static_cast<unsigned char>(text[k]) : 0u; };
    while (i < size) {
        const unsigned c0 = at(i);
        const unsigned c1 = at(i + 1);
        const unsigned c2 = at(i + 2);
        const unsigned c3 = at(i + 3);
        if (c0 >= 0xF0 && i + 3 < size && c1 >= 0x80 && c2 >= 0x80 && c3 >= 0x80) {
            const unsigned w =
                ((((c0 & 7u) << 18) + ((c1 & 0x3Fu) << 12) + ((c2 & 0x3Fu) << 6) + (c3 & 0x3Fu)) & 0x1FFFFFu) -
                0x10000u;
            units.push_back(static_cast<std::uint16_t>(0xD800u + (w >> 10)));
            units.push_back(static_cast<std::uint16_t>(0xDC00u + (w & 0x3FFu)));
            i += 4;
        } else if (c0 >= 0xE0 && i + 2 < size && c1 >= 0x80 && c2 >= 0x80) {
            units.push_back(static_cast<std::uint16_t>(((c0 & 0xFu) << 12) | ((c1 & 0x3Fu) << 6) | (c2 & 0x3Fu)));
            i += 3;
        } else if (c0 >= 0xC0 && i + 1 < size && c1 >= 0x80) {
            units.push_back(static_cast<std::uint16_t>(((c0 & 0x1Fu) << 6) | (c1 & 0x3Fu)));
            i += 2;
        } else if (c0 < 0x80) {
            units.push_back(static_cast<std::uint16_t>(c0));
            i += 1;
        } else {
            break;
        }
    }
}

}  // namespace

// Numbers the list's objects depth first, each object before its children, as
// the plist library does (an object equal to one numbered before takes its
// number), then writes them in that order.
class BinaryPropertyListWriter::Run {
public:
    explicit Run(const BplistFlatList& list) : m_list(list) {}

    // The whole list into one buffer, sized beforehand so that it is not copied as it grows.
    std::vector<std::uint8_t> run()
    {
        number();
        if (m_order.size() >= sideBySideObjects) {
            std::vector<std::uint8_t> whole;
            emitSideBySide(0, nullptr, &whole);
            return whole;
        }
        std::vector<std::uint8_t> out;
        out.reserve(8 + 32 + m_order.size() * 18 + m_references * static_cast<std::uint64_t>(m_refWidth) + m_textBytes);
        emit(out, 0, nullptr);
        return out;
    }

    // The list handed to place about chunkBytes at a time as it is written: a
    // small list through one buffer of that size, a large one from each thread
    // that writes a part of it, so that its first bytes can go to the disk
    // while the rest is written. Answers the file's size.
    std::uint64_t run(const Placer& place, std::size_t chunkBytes)
    {
        number();
        if (m_order.size() >= sideBySideObjects)
            return emitSideBySide(std::max<std::size_t>(chunkBytes, 1), &place, nullptr);
        std::vector<std::uint8_t> out;
        // Room for a piece and the object that ends it, most often without growing.
        out.reserve(chunkBytes + chunkBytes / 4 + 64);
        const std::uint64_t placed = emit(out, std::max<std::size_t>(chunkBytes, 1), &place);
        if (!out.empty())
            place(placed, out);
        return placed + out.size();
    }

private:
    using Kind = BplistFlatList::Kind;
    using Ref = BplistFlatList::Ref;
    static constexpr std::uint32_t unnumbered = UINT32_MAX;

    const BplistFlatList& m_list;
    std::vector<std::uint32_t> m_scalarNumbers;
    std::vector<std::uint32_t> m_dataNumbers;
    std::vector<std::uint32_t> m_containerNumbers;
    const std::uint32_t* m_numbersByKind[8] = {};
    // The objects in the order they are written: room for every value of the
    // list taken at once and never cleared, as the numbering writes each place.
    struct Order {
        std::unique_ptr<Ref[]> refs;
        std::size_t used = 0;
        std::size_t room = 0;
        void reserve(std::size_t values)
        {
            refs = std::make_unique_for_overwrite<Ref[]>(values);
            room = values;
        }
        std::size_t size() const { return used; }
        Ref& operator[](std::size_t i) { return refs[i]; }
        const Ref& operator[](std::size_t i) const { return refs[i]; }
        const Ref* begin() const { return refs.get(); }
        const Ref* end() const { return refs.get() + used; }
        void push_back(Ref ref)
        {
            grow(used + 1);
            refs[used - 1] = ref;
        }
        // Each value is numbered once, so the room is enough; a list that holds
        // an array or data twice has it numbered twice, and gets more.
        void grow(std::size_t size)
        {
            if (size > room) {
                auto more = std::make_unique_for_overwrite<Ref[]>(std::max(size, 2 * room));
                std::copy(refs.get(), refs.get() + used, more.get());
                refs = std::move(more);
                room = std::max(size, 2 * room);
            }
            used = size;
        }
    };
    Order m_order;
    int m_refWidth = 1;
    // What the output will hold beyond a few bytes an object: references, and text and data.
    std::uint64_t m_references = 0;
    std::uint64_t m_textBytes = 0;
    // Per key run: whether its keys have been numbered.
    std::vector<bool> m_keysNumbered;
    // Per key run: where the bytes of its keys' numbers begin in m_keyBytes
    // (unwritten: not made yet). Keys are half a large archive's references, and
    // each run's are written for every dictionary of it.
    static constexpr std::uint64_t unwritten = UINT64_MAX;
    std::vector<std::uint64_t> m_keyBytesAt;
    std::vector<std::uint8_t> m_keyBytes;

    void number()
    {
        m_scalarNumbers.assign(m_list.m_scalars.size(), unnumbered);
        m_dataNumbers.assign(m_list.m_data.size(), unnumbered);
        m_containerNumbers.assign(m_list.m_containers.size(), unnumbered);
        m_numbersByKind[static_cast<int>(Kind::Scalar)] = m_scalarNumbers.data();
        m_numbersByKind[static_cast<int>(Kind::Data)] = m_dataNumbers.data();
        m_numbersByKind[static_cast<int>(Kind::Array)] = m_containerNumbers.data();
        m_numbersByKind[static_cast<int>(Kind::Dictionary)] = m_containerNumbers.data();
        // At most every value once: room taken once, not grown by copying.
        m_order.reserve(m_list.m_scalars.size() + m_list.m_data.size() + m_list.m_containers.size());
        m_keysNumbered.assign(m_list.m_keyRuns.size(), false);
        Whole whole {*this, m_references, m_textBytes, m_keysNumbered};
        walk(&m_list.m_root, 1, whole);
        m_refWidth = bplistWriterWidth(m_order.size());
    }

    // Writes the header, the objects, the offset table and the trailer into out;
    // with a placer, out is handed over and emptied whenever it holds chunkBytes.
    // Answers how many bytes were handed over before what out holds.
    std::uint64_t emit(std::vector<std::uint8_t>& out, std::size_t chunkBytes, const Placer* place)
    {
        const std::uint64_t count = m_order.size();
        // Bytes handed to the placer so far.
        std::uint64_t handed = 0;
        const auto handOver = [&] {
            if (place != nullptr && out.size() >= chunkBytes) {
                (*place)(handed, out);
                handed += out.size();
                out.clear();
            }
        };
        const std::uint8_t header[] = {'b', 'p', 'l', 'i', 's', 't', '0', '0'};
        out.insert(out.end(), std::begin(header), std::end(header));
        // Offsets only grow, and no object is 4 GB long, so the low 32 bits of
        // each are kept and the rest counted back as they wrap: half the memory
        // of a table that large archives have millions of entries in.
        std::vector<std::uint32_t> offsets;
        offsets.reserve(count);
        for (const BplistFlatList::Ref ref : m_order) {
            const std::uint64_t at = handed + out.size();
            offsets.push_back(static_cast<std::uint32_t>(at));
            writeObject(out, ref);
            if (handed + out.size() - at > UINT32_MAX)
                throw ArchiveError("an object too long for a binary property list");
            handOver();
        }
        const std::uint64_t tableAt = handed + out.size();
        const int offsetWidth = bplistWriterWidth(tableAt);
        std::uint64_t high = 0;
        std::uint32_t previous = 0;
        for (const std::uint32_t low : offsets) {
            if (low < previous)
                high += std::uint64_t {1} << 32;
            previous = low;
            bplistWriterBigEndian(out, high | low, offsetWidth);
            handOver();
        }
        out.insert(out.end(), 6, 0);
        out.push_back(static_cast<std::uint8_t>(offsetWidth));
        out.push_back(static_cast<std::uint8_t>(m_refWidth));
        bplistWriterBigEndian(out, count, 8);
        bplistWriterBigEndian(out, 0, 8);
        bplistWriterBigEndian(out, tableAt, 8);
        return handed;
    }

    // From this many objects a list's objects are written side by side on a few
    // threads, each straight into the objects' places in the file's bytes, and
    // handed on from there by each thread as it goes.
    static constexpr std::size_t sideBySideObjects = 65536;
    static constexpr std::size_t sideBySideParts = 8;
    // A thread's objects are written into a small buffer that stays in the
    // cache, then copied to their place this many bytes at a time.
    static constexpr std::size_t sideBySideBatchBytes = std::size_t {64} << 10;

    // A marker with a count, as bplistWriterMarker writes it.
    static std::uint64_t markerBytes(std::uint64_t count)
    {
        return count < 15 ? 1 : 2 + static_cast<std::uint64_t>(bplistWriterValueWidth(count));
    }

    // The bytes writeObject writes for ref.
    std::uint64_t objectBytes(Ref ref) const
    {
        using Type = BplistFlatList::ScalarType;
        const std::uint64_t index = BplistFlatList::indexOf(ref);
        const auto width = static_cast<std::uint64_t>(m_refWidth);
        switch (BplistFlatList::kindOf(ref)) {
        case Kind::Scalar: {
            const BplistFlatList::Scalar& scalar = m_list.m_scalars[index];
            switch (scalar.type) {
            case Type::Boolean:
                return 1;
            case Type::Integer:
                return 1 + static_cast<std::uint64_t>(bplistWriterValueWidth(scalar.bits));
            case Type::Real: {
                const auto real = std::bit_cast<double>(scalar.bits);
                return static_cast<double>(static_cast<float>(real)) == real ? 5 : 9;
            }
            case Type::String:
            case Type::Key: {
                const std::string_view text = m_list.textOf(scalar);
                if (bplistWriterIsAscii(text))
                    return markerBytes(text.size()) + text.size();
                std::vector<std::uint16_t> units;
                bplistWriterUtf16Units(text, units);
                return markerBytes(units.size()) + 2 * std::uint64_t {units.size()};
            }
            case Type::Uid:
                return 1 + static_cast<std::uint64_t>(bplistWriterValueWidth(static_cast<std::uint32_t>(scalar.bits)));
            }
            return 0;
        }
        case Kind::Data:
            return markerBytes(m_list.m_data[index].count) + m_list.m_data[index].count;
        case Kind::Array:
            return markerBytes(m_list.m_containers[index].count) + m_list.m_containers[index].count * width;
        case Kind::Dictionary:
            return markerBytes(m_list.m_containers[index].count) + 2 * m_list.m_containers[index].count * width;
        case Kind::Pending:
            break;
        }
        return 0;
    }

    // The same bytes as emit, put in whole or handed to place; answers the
    // file's size. Every object's size is known first (in eight parts taken by
    // the threads, an eighth of the objects each), so every object's place and
    // the offset table are too: the parts then write the objects, an eighth of
    // the bytes each, and the table's entries straight into their places (the
    // file's bytes when written whole, made once and neither joined nor
    // copied). Each part hands its bytes to place about chunkBytes at a time
    // as it writes them, from a piece of its own; the table and the trailer
    // are handed once all are written. Only the list, the
    // numbers and the keys' bytes (all made before) are shared, and only read.
    std::uint64_t emitSideBySide(std::size_t chunkBytes, const Placer* place, std::vector<std::uint8_t>* whole)
    {
        for (std::uint32_t run = 0; run < m_list.m_keyRuns.size(); ++run)
            keyBytesOf(run);
        const std::size_t count = m_order.size();
        const auto partFirst = [&](std::size_t k) { return count * k / sideBySideParts; };
        // Each object's place in its part's bytes, then in the file.
        const auto offsets = std::make_unique_for_overwrite<std::uint64_t[]>(count);
        std::uint64_t partBytes[sideBySideParts] = {};
        const auto measure = [&](std::size_t k) {
            std::uint64_t bytes = 0;
            for (std::size_t i = partFirst(k); i < partFirst(k + 1); ++i) {
                offsets[i] = bytes;
                const std::uint64_t size = objectBytes(m_order[i]);
                if (size > UINT32_MAX)
                    throw ArchiveError("an object too long for a binary property list");
                bytes += size;
            }
            partBytes[k] = bytes;
        };
        std::uint64_t partAt[sideBySideParts + 1] = {8};
        std::uint64_t tableAt = 0;
        int offsetWidth = 1;
        std::uint64_t fileBytes = 0;

        // The first object that begins at or past a place in the file.
        const auto firstFrom = [&](std::uint64_t at) {
            for (std::size_t k = 0; k < sideBySideParts; ++k) {
                if (at >= partAt[k + 1])
                    continue;
                const std::uint64_t* begin = offsets.get() + partFirst(k);
                const std::uint64_t* end = offsets.get() + partFirst(k + 1);
                return static_cast<std::size_t>(std::lower_bound(begin, end, at - std::min(at, partAt[k])) - offsets.get());
            }
            return count;
        };
        // The part an object is in.
        const auto partOf = [&](std::size_t i) {
            std::size_t k = 0;
            while (k + 1 < sideBySideParts && partFirst(k + 1) <= i)
                ++k;
            return k;
        };
        // The objects each thread writes, about an eighth of the bytes, and where they begin.
        std::size_t sliceFirst[sideBySideParts + 1] = {};
        std::uint64_t sliceAt[sideBySideParts + 1] = {8};
        // Written whole, the file's bytes; handed to place, the offset table and
        // the trailer alone, as the objects go from each thread's own piece.
        std::unique_ptr<std::uint8_t[]> tableAndTrailer;
        std::uint8_t* file = nullptr;
        std::uint8_t* table = nullptr;
        const std::uint8_t header[] = {'b', 'p', 'l', 'i', 's', 't', '0', '0'};
        // Once every object is measured: the places of the parts, the slices and the file.
        const auto lay = [&] {
            for (std::size_t k = 0; k < sideBySideParts; ++k)
                partAt[k + 1] = partAt[k] + partBytes[k];
            tableAt = partAt[sideBySideParts];
            offsetWidth = bplistWriterWidth(tableAt);
            fileBytes = tableAt + count * static_cast<std::uint64_t>(offsetWidth) + 32;
            for (std::size_t k = 1; k < sideBySideParts; ++k) {
                sliceFirst[k] = firstFrom(8 + (tableAt - 8) * k / sideBySideParts);
                sliceAt[k] = sliceFirst[k] < count ? partAt[partOf(sliceFirst[k])] + offsets[sliceFirst[k]] : tableAt;
            }
            sliceFirst[sideBySideParts] = count;
            sliceAt[sideBySideParts] = tableAt;
            if (whole != nullptr) {
                whole->resize(fileBytes);
                file = whole->data();
                std::memcpy(file, header, sizeof header);
                table = file + tableAt;
            } else {
                tableAndTrailer = std::make_unique_for_overwrite<std::uint8_t[]>(fileBytes - tableAt);
                table = tableAndTrailer.get();
            }
            return true;
        };
        const auto write = [&](std::size_t k) {
            const std::size_t first = sliceFirst[k];
            const std::size_t end = sliceFirst[k + 1];
            std::size_t part = partOf(first);
            // Written whole, the objects go through a small batch that stays in
            // the cache, copied to their place. Handed to place, the batch is the
            // piece handed, about chunkBytes, made again in the same memory: the
            // file's bytes were made whole first (64 MB for the 80 x 200 grid's
            // exchange file, memory the process cleared for every save), only to
            // be handed on from there.
            const std::size_t batchBytes =
                place != nullptr ? std::max(chunkBytes, sideBySideBatchBytes) : sideBySideBatchBytes;
            std::vector<std::uint8_t> batch;
            batch.reserve(batchBytes + 64);
            std::uint64_t batchAt = sliceAt[k];
            // The first thread's bytes take the header with them.
            if (place != nullptr && k == 0) {
                batch.insert(batch.end(), std::begin(header), std::end(header));
                batchAt = 0;
            }
            const std::uint64_t endAt = sliceAt[k + 1];
            std::uint8_t* entry = table + first * static_cast<std::uint64_t>(offsetWidth);
            // Nothing is handed that is empty.
            const auto flush = [&] {
                if (batchAt + batch.size() > endAt)
                    throw ArchiveError("an object of a property list longer than it was measured");
                if (place == nullptr)
                    std::memcpy(file + batchAt, batch.data(), batch.size());
                else if (!batch.empty())
                    (*place)(batchAt, batch);
                batchAt += batch.size();
                batch.clear();
            };
            for (std::size_t i = first; i < end; ++i) {
                while (part + 1 < sideBySideParts && partFirst(part + 1) <= i)
                    ++part;
                const std::uint64_t at = partAt[part] + offsets[i];
                if (batchAt + batch.size() != at)
                    throw ArchiveError("an object of a property list not the length it was measured");
                for (int shift = 8 * (offsetWidth - 1); shift >= 0; shift -= 8)
                    *entry++ = static_cast<std::uint8_t>(at >> shift);
                writeObject(batch, m_order[i]);
                if (batch.size() >= batchBytes)
                    flush();
            }
            flush();
            if (batchAt != endAt)
                throw ArchiveError("an object of a property list not the length it was measured");
        };
        // The objects measured, then written, by the same threads.
        SideBySide::inPhases(
            std::min<std::size_t>(sideBySideParts, std::max(1u, std::thread::hardware_concurrency())), sideBySideParts, 2,
            [&](std::size_t phase, std::size_t k) {
                if (phase == 0)
                    measure(k);
                else
                    write(k);
            },
            [&](std::size_t phase) { return phase != 0 || lay(); });
        std::vector<std::uint8_t> trailer;
        trailer.insert(trailer.end(), 6, 0);
        trailer.push_back(static_cast<std::uint8_t>(offsetWidth));
        trailer.push_back(static_cast<std::uint8_t>(m_refWidth));
        bplistWriterBigEndian(trailer, count, 8);
        bplistWriterBigEndian(trailer, 0, 8);
        bplistWriterBigEndian(trailer, tableAt, 8);
        std::memcpy(table + (fileBytes - tableAt) - 32, trailer.data(), 32);
        if (place != nullptr)
            (*place)(tableAt, std::span<const std::uint8_t>(table, static_cast<std::size_t>(fileBytes - tableAt)));
        return fileBytes;
    }

    std::uint32_t next()
    {
        if (m_order.size() >= unnumbered)
            throw ArchiveError("too many objects for a binary property list");
        return static_cast<std::uint32_t>(m_order.size());
    }

    // Numbers refs[0 .. count) and what they hold, depth first, each value
    // before its members, as the plist library does: an array, dictionary or
    // data whenever met, a scalar when into claims it (one met before keeps its
    // number). Into says where the numbers go: the whole list in one walk
    // (Whole), or a part of a long array numbered side by side (InPart), or
    // nowhere while such a part notes what it meets (Noting).
    template <typename Into>
    void walk(const Ref* refs, std::uint64_t count, Into& into)
    {
        for (std::uint64_t k = 0; k < count; ++k) {
            const Ref ref = refs[k];
            const std::uint64_t index = BplistFlatList::indexOf(ref);
            switch (BplistFlatList::kindOf(ref)) {
            case Kind::Scalar:
                // Most members are keys and values met before.
                if (into.claim(index)) {
                    into.textBytes += 2 * std::uint64_t {m_list.m_scalars[index].textSize};
                    into.take(m_scalarNumbers[index], ref);
                }
                break;
            case Kind::Data:
                into.textBytes += m_list.m_data[index].count;
                into.take(m_dataNumbers[index], ref);
                break;
            case Kind::Array:
            case Kind::Dictionary: {
                into.take(m_containerNumbers[index], ref);
                const BplistFlatList::Members& container = m_list.m_containers[index];
                if (into.numbersApart(ref, container)) {
                    into.references += container.count;
                    break;
                }
                // Dictionaries hold key, value pairs: keys and values are numbered in
                // that interleaved order, and written keys first.
                const Ref* keys = container.keys == BplistFlatList::noKeys ? nullptr : m_list.m_keyRuns[container.keys].at;
                into.references += keys == nullptr ? container.count : 2 * std::uint64_t {container.count};
                // Once a dictionary of a key run is numbered, so are the run's keys:
                // the next of that run (most of a large archive's) numbers its values alone.
                if (keys == nullptr || into.keysDone[container.keys]) {
                    walk(container.at, container.count, into);
                    break;
                }
                for (std::uint64_t m = 0; m < container.count; ++m) {
                    walk(keys + m, 1, into);
                    walk(container.at + m, 1, into);
                }
                into.keysDone[container.keys] = true;
                break;
            }
            case Kind::Pending:
                throw ArchiveError("a reference of the property list was never resolved");
            }
        }
    }

    // The whole list in one walk, numbered in the order met.
    struct Whole {
        Run& run;
        std::uint64_t& references;
        std::uint64_t& textBytes;
        std::vector<bool>& keysDone;
        bool claim(std::uint64_t scalar) const { return run.m_scalarNumbers[scalar] == unnumbered; }
        void take(std::uint32_t& number, Ref ref)
        {
            number = run.next();
            run.m_order.push_back(ref);
        }
        // An archive's list of every object holds nearly all of them.
        bool numbersApart(Ref ref, const BplistFlatList::Members& container)
        {
            return BplistFlatList::kindOf(ref) == Kind::Array && container.count >= sideBySideMembers &&
                   run.collectSideBySide(container);
        }
    };

    // A long array's members are numbered side by side in parts, as the walk
    // would: a value belongs to the first part that meets it (one numbered
    // before the array to none), and each part numbers its own in the order it
    // meets them, from where the parts before it end. So, in turn: each part
    // notes every value it meets, and counts the arrays, dictionaries and data
    // it meets; the notes are compared, each value left in the notes of the
    // part it belongs to alone, and counted, which gives each part its first
    // number; each part numbers what it meets in its notes, striking each off
    // as it goes. The notes are a part's own (a bit a value, small enough to
    // stay in a core's cache), so no part writes where another reads. The
    // parts are cut by the members' sizes (an archive's objects differ
    // fivefold), more than there are threads, so that a thread held up does
    // not hold up the rest. An array or data met twice (never in an archive's
    // list) has the array numbered by the walk instead, answering false.
    static constexpr std::uint64_t sideBySideMembers = 32768;
    static constexpr std::size_t numberingParts = 16;
    static constexpr std::size_t numberingThreads = 8;
    // Every this many members one is weighed, to cut the parts.
    static constexpr std::size_t weighedEvery = 64;

    // A bit for each value of a kind.
    struct Bits {
        std::unique_ptr<std::uint64_t[]> words;
        std::size_t count = 0;
        explicit Bits(std::size_t values)
            : words(std::make_unique<std::uint64_t[]>(values / 64 + 1)), count(values / 64 + 1) {}
        bool test(std::uint64_t i) const { return (words[i >> 6] >> (i & 63)) & 1; }
        void set(std::uint64_t i) { words[i >> 6] |= std::uint64_t {1} << (i & 63); }
        void clear(std::uint64_t i) { words[i >> 6] &= ~(std::uint64_t {1} << (i & 63)); }
    };
    struct Part {
        Part(const BplistFlatList& list, std::size_t from, std::size_t to)
            : scalars(list.m_scalars.size()), containers(list.m_containers.size()), data(list.m_data.size()),
              first(from), end(to)
        {
        }
        Bits scalars;
        Bits containers;
        Bits data;
        // Its members.
        std::size_t first = 0;
        std::size_t end = 0;
        // Arrays, dictionaries and data met.
        std::uint64_t holders = 0;
        // Where its numbers begin, then the next; where they end.
        std::uint64_t numbered = 0;
        std::uint64_t last = 0;
        std::uint64_t references = 0;
        std::uint64_t textBytes = 0;
        // Per key run: whether its keys were noted, then numbered, as m_keysNumbered.
        std::vector<bool> keysDone;
        // Of the words this part compares: values each part is left, and arrays,
        // dictionaries and data noted by any part.
        std::uint64_t owned[numberingParts] = {};
        std::uint64_t holdersNoted = 0;
    };

    // The parts' first members, each about as much of the array's members' entries.
    std::vector<std::size_t> numberingCuts(const BplistFlatList::Members& array) const
    {
        const std::size_t count = array.count;
        std::vector<std::uint64_t> weights;
        weights.reserve(count / weighedEvery + 1);
        std::uint64_t total = 0;
        for (std::size_t i = 0; i < count; i += weighedEvery) {
            const Ref ref = array.at[i];
            const Kind kind = BplistFlatList::kindOf(ref);
            total += 1 + (kind == Kind::Array || kind == Kind::Dictionary ? m_list.m_containers[BplistFlatList::indexOf(ref)].count : 0);
            weights.push_back(total);
        }
        std::vector<std::size_t> cuts(numberingParts + 1, count);
        cuts[0] = 0;
        for (std::size_t k = 1; k < numberingParts; ++k) {
            const auto at = std::lower_bound(weights.begin(), weights.end(), total * k / numberingParts);
            cuts[k] = std::max(cuts[k - 1], std::min(count, static_cast<std::size_t>(at - weights.begin()) * weighedEvery));
        }
        return cuts;
    }

    bool collectSideBySide(const BplistFlatList::Members& array)
    {
        const std::size_t scalars = m_list.m_scalars.size();
        const std::vector<std::size_t> cuts = numberingCuts(array);
        std::vector<Part> parts;
        parts.reserve(numberingParts);
        for (std::size_t k = 0; k < numberingParts; ++k)
            parts.emplace_back(m_list, cuts[k], cuts[k + 1]);
        Bits before(scalars);
        for (const Ref ref : m_order)
            if (BplistFlatList::kindOf(ref) == Kind::Scalar)
                before.set(BplistFlatList::indexOf(ref));
        const auto share = [&](std::size_t words, std::size_t k) {
            return std::pair {words * k / numberingParts, words * (k + 1) / numberingParts};
        };
        bool whole = true;
        const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
        SideBySide::inPhases(std::min<std::size_t>(numberingThreads, cores), numberingParts, 3, [&](std::size_t phase, std::size_t k) {
            Part& part = parts[k];
            if (phase == 0) {
                part.keysDone = m_keysNumbered;
                Noting noting {part};
                walk(array.at + part.first, part.end - part.first, noting);
                part.keysDone = m_keysNumbered;
                return;
            }
            if (phase == 1) {
                // Each value left to the first part that noted it.
                const auto [from, to] = share(before.count, k);
                for (std::size_t w = from; w < to; ++w) {
                    std::uint64_t free = ~before.words[w];
                    for (std::size_t n = 0; n < numberingParts; ++n) {
                        std::uint64_t& noted = parts[n].scalars.words[w];
                        noted &= free;
                        free &= ~noted;
                        part.owned[n] += static_cast<std::uint64_t>(std::popcount(noted));
                    }
                }
                const auto holdersIn = [&](Bits Part::*kind) {
                    const auto [first, end] = share((parts[0].*kind).count, k);
                    for (std::size_t w = first; w < end; ++w) {
                        std::uint64_t any = 0;
                        for (const Part& noted : parts)
                            any |= (noted.*kind).words[w];
                        part.holdersNoted += static_cast<std::uint64_t>(std::popcount(any));
                    }
                };
                holdersIn(&Part::containers);
                holdersIn(&Part::data);
                return;
            }
            InPart into {*this, part};
            walk(array.at + part.first, part.end - part.first, into);
        }, [&](std::size_t phase) {
            if (phase != 1)
                return true;
            std::uint64_t met = 0;
            std::uint64_t noted = 0;
            for (const Part& part : parts) {
                met += part.holders;
                noted += part.holdersNoted;
            }
            if (met != noted) {
                whole = false;
                return false;
            }
            std::uint64_t at = m_order.size();
            for (std::size_t k = 0; k < numberingParts; ++k) {
                Part& part = parts[k];
                part.numbered = at;
                at += part.holders;
                for (const Part& comparing : parts)
                    at += comparing.owned[k];
                part.last = at;
            }
            if (at >= unnumbered)
                throw ArchiveError("too many objects for a binary property list");
            m_order.grow(at);
            return true;
        });
        if (!whole)
            return false;
        for (const Part& part : parts) {
            if (part.numbered != part.last)
                throw ArchiveError("a part of the property list numbered other values than it met");
            m_references += part.references;
            m_textBytes += part.textBytes;
            for (std::size_t run = 0; run < m_keysNumbered.size(); ++run)
                if (part.keysDone[run])
                    m_keysNumbered[run] = true;
        }
        return true;
    }

    // A part of a long array noting every value it meets, numbering none.
    struct Noting {
        Part& part;
        std::uint64_t references = 0;
        std::uint64_t textBytes = 0;
        std::vector<bool>& keysDone = part.keysDone;
        bool claim(std::uint64_t scalar)
        {
            part.scalars.set(scalar);
            return false;
        }
        void take(std::uint32_t&, Ref ref)
        {
            (BplistFlatList::kindOf(ref) == Kind::Data ? part.data : part.containers).set(BplistFlatList::indexOf(ref));
            ++part.holders;
        }
        static bool numbersApart(Ref, const BplistFlatList::Members&) { return false; }
    };

    // A part of a long array: the values in its notes numbered from its first number.
    struct InPart {
        Run& run;
        Part& part;
        std::uint64_t& references = part.references;
        std::uint64_t& textBytes = part.textBytes;
        std::vector<bool>& keysDone = part.keysDone;
        // Another part's, one numbered before the array, or one this part has numbered: not in its notes.
        bool claim(std::uint64_t scalar)
        {
            if (!part.scalars.test(scalar))
                return false;
            part.scalars.clear(scalar);
            return true;
        }
        void take(std::uint32_t& number, Ref ref)
        {
            if (part.numbered >= part.last)
                throw ArchiveError("a part of the property list numbered other values than it met");
            number = static_cast<std::uint32_t>(part.numbered);
            run.m_order[part.numbered++] = ref;
        }
        static bool numbersApart(Ref, const BplistFlatList::Members&) { return false; }
    };

    // Looked up for every reference written: the numbers of each kind's values
    // by kind, without a branch.
    std::uint64_t numberOf(Ref ref) const
    {
        return m_numbersByKind[ref & 7][BplistFlatList::indexOf(ref)];
    }

    // Writes the numbers of refs[0], refs[step], ... (count of them).
    void writeRefs(std::vector<std::uint8_t>& out, const Ref* refs, std::uint64_t count, std::uint64_t step) const
    {
        const std::size_t at = out.size();
        out.resize(at + count * static_cast<std::size_t>(m_refWidth));
        std::uint8_t* to = out.data() + at;
        // A loop for each width, so that the common widths are unrolled.
        switch (m_refWidth) {
        case 1: writeRefsOfWidth<1>(to, refs, count, step); break;
        case 2: writeRefsOfWidth<2>(to, refs, count, step); break;
        case 3: writeRefsOfWidth<3>(to, refs, count, step); break;
        case 4: writeRefsOfWidth<4>(to, refs, count, step); break;
        default: writeRefsOfWidth<8>(to, refs, count, step); break;
        }
    }

    template <std::size_t width>
    void writeRefsOfWidth(std::uint8_t* to, const Ref* refs, std::uint64_t count, std::uint64_t step) const
    {
        for (std::uint64_t i = 0; i < count; ++i) {
            const std::uint64_t number = numberOf(refs[i * step]);
            for (std::size_t k = 0; k < width; ++k)
                to[k] = static_cast<std::uint8_t>(number >> (8 * (width - 1 - k)));
            to += width;
        }
    }

    static void writeText(std::vector<std::uint8_t>& out, std::string_view text)
    {
        if (bplistWriterIsAscii(text)) {
            bplistWriterMarker(out, bplistWriterAscii, text.size());
            out.insert(out.end(), text.begin(), text.end());
            return;
        }
        // UTF-16, big-endian.
        std::vector<std::uint16_t> units;
        bplistWriterUtf16Units(text, units);
        bplistWriterMarker(out, bplistWriterUtf16, units.size());
        for (const std::uint16_t unit : units)
            bplistWriterBigEndian(out, unit, 2);
    }

    // The numbers of a key run's keys as written, made the first time the run is.
    const std::uint8_t* keyBytesOf(std::uint32_t run)
    {
        if (m_keyBytesAt.empty())
            m_keyBytesAt.assign(m_list.m_keyRuns.size(), unwritten);
        if (m_keyBytesAt[run] == unwritten) {
            const BplistFlatList::Members& keys = m_list.m_keyRuns[run];
            m_keyBytesAt[run] = m_keyBytes.size();
            writeRefs(m_keyBytes, keys.at, keys.count, 1);
        }
        return m_keyBytes.data() + m_keyBytesAt[run];
    }

    void writeObject(std::vector<std::uint8_t>& out, Ref ref)
    {
        using Type = BplistFlatList::ScalarType;
        const std::uint64_t index = BplistFlatList::indexOf(ref);
        switch (BplistFlatList::kindOf(ref)) {
        case Kind::Scalar: {
            const BplistFlatList::Scalar& scalar = m_list.m_scalars[index];
            switch (scalar.type) {
            case Type::Boolean:
                out.push_back(scalar.bits != 0 ? bplistWriterTrue : bplistWriterFalse);
                break;
            case Type::Integer:
                bplistWriterInt(out, scalar.bits);
                break;
            case Type::Real: {
                const auto real = std::bit_cast<double>(scalar.bits);
                const auto single = static_cast<float>(real);
                if (static_cast<double>(single) == real) {
                    out.push_back(bplistWriterReal | 2);
                    bplistWriterBigEndian(out, std::bit_cast<std::uint32_t>(single), 4);
                } else {
                    out.push_back(bplistWriterReal | 3);
                    bplistWriterBigEndian(out, scalar.bits, 8);
                }
                break;
            }
            case Type::String:
            case Type::Key:
                writeText(out, m_list.textOf(scalar));
                break;
            case Type::Uid: {
                const std::uint64_t value = static_cast<std::uint32_t>(scalar.bits);
                const int width = bplistWriterValueWidth(value);
                out.push_back(static_cast<std::uint8_t>(bplistWriterUid | (width - 1)));
                bplistWriterBigEndian(out, value, width);
                break;
            }
            }
            return;
        }
        case Kind::Data: {
            const BplistFlatList::Container& bytes = m_list.m_data[index];
            bplistWriterMarker(out, bplistWriterData, bytes.count);
            const auto* from = reinterpret_cast<const std::uint8_t*>(m_list.m_text.data()) + bytes.begin;
            out.insert(out.end(), from, from + bytes.count);
            return;
        }
        case Kind::Array: {
            const BplistFlatList::Members& container = m_list.m_containers[index];
            bplistWriterMarker(out, bplistWriterArray, container.count);
            writeRefs(out, container.at, container.count, 1);
            return;
        }
        case Kind::Dictionary: {
            const BplistFlatList::Members& container = m_list.m_containers[index];
            bplistWriterMarker(out, bplistWriterDictionary, container.count);
            const std::uint8_t* keys = keyBytesOf(container.keys);
            out.insert(out.end(), keys, keys + container.count * static_cast<std::size_t>(m_refWidth));
            writeRefs(out, container.at, container.count, 1);
            return;
        }
        case Kind::Pending:
            break;
        }
    }
};

namespace {

// The flat list of a tree, each node in the tree's order.
BplistFlatList::Ref bplistWriterFlatten(BplistFlatList& list, const PropertyListNode& node)
{
    using Type = PropertyListNode::Type;
    switch (node.type) {
    case Type::Boolean:
        return list.boolean(node.bits != 0);
    case Type::Integer:
        return list.integer(node.bits);
    case Type::Real:
        return list.realNumber(node.real);
    case Type::String:
        return list.string(node.text);
    case Type::Data:
        return list.data(node.text.data(), node.text.size());
    case Type::Uid:
        return list.uid(node.bits);
    case Type::Array: {
        std::vector<BplistFlatList::Ref> items;
        items.reserve(node.items.size());
        for (const PropertyListNode& item : node.items)
            items.push_back(bplistWriterFlatten(list, item));
        return list.array(items);
    }
    case Type::Dictionary: {
        std::vector<BplistFlatList::Ref> entries;
        entries.reserve(2 * node.items.size());
        for (std::size_t i = 0; i < node.items.size(); ++i) {
            entries.push_back(list.key(node.keys[i]));
            entries.push_back(bplistWriterFlatten(list, node.items[i]));
        }
        return list.dictionary(entries);
    }
    }
    return list.uid(0);
}

}  // namespace

BinaryPropertyListWriter::FlatList::Ref BinaryPropertyListWriter::FlatList::realNumber(double value)
{
    return scalar(ScalarType::Real, std::bit_cast<std::uint64_t>(value), {});
}

BinaryPropertyListWriter::FlatList::Ref BinaryPropertyListWriter::FlatList::make(Kind kind, std::uint64_t index)
{
    if (index > maximumIndex)
        throw ArchiveError("too many values for a binary property list");
    return static_cast<Ref>((index << 3) | static_cast<std::uint64_t>(kind));
}

BinaryPropertyListWriter::FlatList::Ref BinaryPropertyListWriter::FlatList::scalar(ScalarType type, std::uint64_t bits,
                                                                                   std::string_view text)
{
    if (type == ScalarType::String || type == ScalarType::Key)
        return textScalar(type, text, false);
    if (type == ScalarType::Uid)
        return uid(bits);
    std::uint64_t hash = (bits ^ (static_cast<std::uint64_t>(type) << 59)) * 0x9E3779B97F4A7C15ULL;
    RecentNumber& recent = m_recentNumbers[(hash >> 40) & (m_recentNumbers.size() - 1)];
    if (recent.used && recent.bits == bits && recent.type == type)
        return recent.ref;
    const Ref ref = addScalar(type, bits, {});
    recent = {bits, ref, type, true};
    return ref;
}

BinaryPropertyListWriter::FlatList::Ref BinaryPropertyListWriter::FlatList::textScalar(ScalarType type, std::string_view text,
                                                                                 bool endsAtNul)
{
    // Text is most often the same literal again: known by its address, and
    // still compared, as a buffer may hold other text by then.
    const std::uint64_t place =
        ((reinterpret_cast<std::uintptr_t>(text.data()) ^ (text.size() << 7) ^ static_cast<std::size_t>(type)) *
         0x9E3779B97F4A7C15ULL) >>
        40;
    RecentText& recent = m_recentTexts[place & (m_recentTexts.size() - 1)];
    if (recent.at == text.data() && recent.size == text.size() && recent.type == type &&
        recent.endsAtNul == endsAtNul) {
        // The text as it was given then; a long one against the list's copy
        // (which a NUL cut short never matches).
        if (text.size() <= recentTextBytes ? bplistWriterSameText({recent.bytes, text.size()}, text)
                                           : textOf(m_scalars[indexOf(recent.ref)]) == text)
            return recent.ref;
    }
    const std::string_view kept = endsAtNul ? text.substr(0, text.find('\0')) : text;
    const Ref ref = addScalar(type, 0, kept);
    if (text.size() <= UINT32_MAX) {
        recent.at = text.data();
        recent.size = static_cast<std::uint32_t>(text.size());
        recent.ref = ref;
        recent.type = type;
        recent.endsAtNul = endsAtNul;
        std::copy_n(text.data(), std::min(text.size(), recentTextBytes), recent.bytes);
    }
    return ref;
}

BinaryPropertyListWriter::FlatList::Ref BinaryPropertyListWriter::FlatList::addScalar(ScalarType type, std::uint64_t bits,
                                                                                   std::string_view text)
{
    refuseIfReleased();
    if ((m_slotted + 1) * 2 > m_slots.size())
        growSlots();
    std::uint64_t hash = (bits ^ (static_cast<std::uint64_t>(type) << 56)) * 0x9E3779B97F4A7C15ULL;
    if (type == ScalarType::String || type == ScalarType::Key)
        hash ^= std::hash<std::string_view>()(text) * 0xC2B2AE3D27D4EB4FULL;
    hash ^= hash >> 29;
    const std::size_t mask = m_slots.size() - 1;
    for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
        Slot& slot = m_slots[at];
        if (slot.indexPlusOne == 0) {
            const std::uint64_t index = m_scalars.size();
            Scalar added;
            added.bits = bits;
            added.type = type;
            if (!text.empty()) {
                if (text.size() > UINT32_MAX)
                    throw ArchiveError("a string too long for a property list");
                added.textAt = m_text.size();
                added.textSize = static_cast<std::uint32_t>(text.size());
                m_text.append(text);
            }
            m_scalars.push_back(added);
            slot = {hash, static_cast<std::uint32_t>(index + 1), type};
            ++m_slotted;
            return make(Kind::Scalar, index);
        }
        if (slot.hash == hash && slot.type == type &&
            ((type != ScalarType::String && type != ScalarType::Key) ||
             textOf(m_scalars[slot.indexPlusOne - 1]) == text))
            return make(Kind::Scalar, slot.indexPlusOne - 1);
    }
}

BinaryPropertyListWriter::FlatList::Ref BinaryPropertyListWriter::FlatList::addUid(std::uint64_t value)
{
    refuseIfReleased();
    if (value >= (std::uint64_t {1} << 26))
        return addScalar(ScalarType::Uid, value, {});
    // Uids this small are found by index alone, never through the table.
    const Ref ref = make(Kind::Scalar, m_scalars.size());
    Scalar added;
    added.bits = value;
    added.type = ScalarType::Uid;
    m_scalars.push_back(added);
    if (value >= m_uids.size())
        m_uids.resize(std::max<std::size_t>(value + 1, 2 * m_uids.size()), noRef);
    m_uids[value] = ref;
    return ref;
}

BinaryPropertyListWriter::FlatList::Ref BinaryPropertyListWriter::FlatList::Absorbed::operator()(Ref ref) const
{
    const std::uint64_t index = indexOf(ref);
    switch (kindOf(ref)) {
    case Kind::Scalar:
        return scalars[index];
    case Kind::Data:
        return make(Kind::Data, index + dataOffset);
    case Kind::Array:
    case Kind::Dictionary:
        return make(kindOf(ref), index + containerOffset);
    case Kind::Pending:
        return pending(index + pendingOffset);
    }
    throw ArchiveError("a property list value of no kind");
}

// A large archive's slices are lists of their own, each of some 50,000
// dictionaries: copied value by value into this one they took as long again as
// their encoding, and touched fresh memory. Their members are rewritten where
// they lie instead, and their chunks become this list's.
BinaryPropertyListWriter::FlatList::Absorbed BinaryPropertyListWriter::FlatList::absorb(
    FlatList& from, std::span<const std::uint64_t> uids, std::uint64_t knownFrom, std::uint64_t pendingOffset)
{
    std::vector<TakenMembers> members;
    Absorbed absorbed = absorb(from, uids, knownFrom, pendingOffset, members);
    rewrite(absorbed, members);
    return absorbed;
}

void BinaryPropertyListWriter::FlatList::rewrite(const Absorbed& absorbed, std::span<const TakenMembers> later)
{
    for (const TakenMembers& members : later)
        for (std::size_t k = 0; k < members.count; ++k)
            members.at[k] = absorbed(members.at[k]);
}

// Taking a slice's scalars in must be done where this list is built, in order;
// rewriting its members, the larger part, can be done beside (see rewrite).
BinaryPropertyListWriter::FlatList::Absorbed BinaryPropertyListWriter::FlatList::absorb(
    FlatList& from, std::span<const std::uint64_t> uids, std::uint64_t knownFrom, std::uint64_t pendingOffset,
    std::vector<TakenMembers>& later)
{
    refuseIfReleased();
    from.refuseIfReleased();
    Absorbed absorbed;
    absorbed.pendingOffset = pendingOffset;
    absorbed.scalars.resize(from.m_scalars.size());
    const Ref none = uid(0);
    for (std::size_t i = 0; i < from.m_scalars.size(); ++i) {
        const Scalar& taken = from.m_scalars[i];
        Ref& made = absorbed.scalars[i];
        switch (taken.type) {
        case ScalarType::Boolean:
        case ScalarType::Integer:
            made = taken.bits < smallIntegers ? smallInteger(taken.bits, taken.type) : scalar(taken.type, taken.bits, {});
            break;
        case ScalarType::Real:
            made = scalar(taken.type, taken.bits, {});
            break;
        case ScalarType::String:
        case ScalarType::Key:
            made = addScalar(taken.type, 0, from.textOf(taken));
            break;
        case ScalarType::Uid:
            if (taken.bits >= knownFrom)
                made = uid(taken.bits - knownFrom);
            else if (taken.bits < uids.size() && uids[taken.bits] != UINT64_MAX)
                made = uid(uids[taken.bits]);
            else
                made = none;
            break;
        }
    }
    absorbed.dataOffset = m_data.size();
    for (const Container& bytes : from.m_data) {
        m_data.push_back({m_text.size(), bytes.count});
        m_text.append(from.m_text.data() + bytes.begin, bytes.count);
    }
    absorbed.containerOffset = m_containers.size();
    const std::size_t runOffset = m_keyRuns.size();
    if (m_containers.size() + from.m_containers.size() > maximumIndex ||
        m_keyRuns.size() + from.m_keyRuns.size() >= noKeys)
        throw ArchiveError("too many values for a binary property list");
    // Every member of a container or key run lies in a chunk; a chunk's
    // references never move, though the chunk itself becomes this list's.
    for (Chunk& chunk : from.m_chunks)
        if (chunk.used > 0)
            later.push_back({chunk.refs.get(), chunk.used});
    m_keyRuns.insert(m_keyRuns.end(), from.m_keyRuns.begin(), from.m_keyRuns.end());
    m_containers.reserve(m_containers.size() + from.m_containers.size());
    for (Members members : from.m_containers) {
        if (members.keys != noKeys)
            members.keys = static_cast<std::uint32_t>(members.keys + runOffset);
        m_containers.push_back(members);
    }
    // This list's last chunk stays last, for the members still to come.
    const auto at = m_chunks.empty() ? m_chunks.end() : m_chunks.end() - 1;
    m_chunks.insert(at, std::make_move_iterator(from.m_chunks.begin()), std::make_move_iterator(from.m_chunks.end()));
    from.m_chunks.clear();
    from.m_containers.clear();
    from.m_keyRuns.clear();
    from.m_lookupsReleased = true;
    return absorbed;
}

void BinaryPropertyListWriter::FlatList::refuseIfReleased() const
{
    if (m_lookupsReleased)
        throw ArchiveError("a value added to a property list already complete");
}

void BinaryPropertyListWriter::FlatList::releaseLookups()
{
    m_lookupsReleased = true;
    std::vector<Slot>().swap(m_slots);
    std::vector<Ref>().swap(m_uids);
    std::vector<std::uint64_t>().swap(m_keyMarks);
    std::unordered_multimap<std::uint64_t, std::uint32_t>().swap(m_keyRunsByHash);
    std::vector<Ref>().swap(m_scratch);
}

void BinaryPropertyListWriter::FlatList::growSlots()
{
    std::vector<Slot> previous(m_slots.empty() ? 1024 : m_slots.size() * 2);
    previous.swap(m_slots);
    const std::size_t mask = m_slots.size() - 1;
    for (const Slot& entry : previous) {
        if (entry.indexPlusOne == 0)
            continue;
        std::size_t at = entry.hash & mask;
        while (m_slots[at].indexPlusOne != 0)
            at = (at + 1) & mask;
        m_slots[at] = entry;
    }
}

BinaryPropertyListWriter::FlatList::Ref BinaryPropertyListWriter::FlatList::data(const void* bytes, std::size_t size)
{
    const std::uint64_t index = m_data.size();
    m_data.push_back({m_text.size(), size});
    m_text.append(static_cast<const char*>(bytes), size);
    return make(Kind::Data, index);
}

BinaryPropertyListWriter::FlatList::Ref BinaryPropertyListWriter::FlatList::array(std::span<const Ref> items)
{
    const std::uint64_t index = m_containers.size();
    m_containers.push_back(addMembers(items));
    return make(Kind::Array, index);
}

BinaryPropertyListWriter::FlatList::Ref BinaryPropertyListWriter::FlatList::dictionary(std::span<const Ref> entries)
{
    return dictionaryWithKeys(entries, keyRun(entries));
}

BinaryPropertyListWriter::FlatList::Ref BinaryPropertyListWriter::FlatList::dictionaryMerged(std::vector<Ref>& entries,
                                                                                         std::uint32_t& keysHint)
{
    refuseIfReleased();
    // A run's keys were merged when it was made, so keys equal to its repeat none.
    if (keysHint == noKeys || !hasKeys(keysHint, entries)) {
        mergeRepeatedKeys(entries);
        keysHint = keyRun(entries);
    }
    return dictionaryWithKeys(entries, keysHint);
}

bool BinaryPropertyListWriter::FlatList::hasKeys(std::uint32_t run, std::span<const Ref> entries) const
{
    if (run >= m_keyRuns.size())
        return false;
    const Members& keys = m_keyRuns[run];
    const std::size_t count = entries.size() / 2;
    if (keys.count != count)
        return false;
    for (std::size_t i = 0; i < count; ++i)
        if (keys.at[i] != entries[2 * i])
            return false;
    return true;
}

void BinaryPropertyListWriter::FlatList::reserve(std::size_t scalars, std::size_t containers)
{
    m_scalars.reserve(m_scalars.size() + scalars);
    m_containers.reserve(m_containers.size() + containers);
}

void BinaryPropertyListWriter::FlatList::reserveRoom(std::size_t members, std::size_t uids)
{
    m_uids.reserve(uids);
    m_keyMarks.reserve(uids + uids / 2);
    if (!m_chunks.empty() && m_chunks.back().size - m_chunks.back().used >= members)
        return;
    Chunk chunk;
    chunk.size = members;
    chunk.refs = std::make_unique_for_overwrite<Ref[]>(chunk.size);
    m_chunks.push_back(std::move(chunk));
}

BinaryPropertyListWriter::FlatList::Ref BinaryPropertyListWriter::FlatList::dictionaryWithKeys(std::span<const Ref> entries,
                                                                                           std::uint32_t keys)
{
    const std::uint64_t index = m_containers.size();
    const std::size_t count = entries.size() / 2;
    // The values go straight into the arena, not through a list of their own first.
    Members values = reserveMembers(count);
    Ref* to = const_cast<Ref*>(values.at);
    for (std::size_t i = 0; i < count; ++i)
        to[i] = entries[2 * i + 1];
    values.keys = keys;
    m_containers.push_back(values);
    return make(Kind::Dictionary, index);
}

std::uint32_t BinaryPropertyListWriter::FlatList::keyRun(std::span<const Ref> entries)
{
    refuseIfReleased();
    const std::size_t count = entries.size() / 2;
    std::uint64_t hash = count;
    for (std::size_t i = 0; i < count; ++i)
        hash = (hash ^ entries[2 * i]) * 0x9E3779B97F4A7C15ULL;
    const auto sameKeys = [&](const Members& run) {
        if (run.count != count)
            return false;
        for (std::size_t i = 0; i < count; ++i)
            if (run.at[i] != entries[2 * i])
                return false;
        return true;
    };
    const auto [first, last] = m_keyRunsByHash.equal_range(hash);
    for (auto found = first; found != last; ++found)
        if (sameKeys(m_keyRuns[found->second]))
            return found->second;
    m_scratch.clear();
    for (std::size_t i = 0; i < count; ++i)
        m_scratch.push_back(entries[2 * i]);
    if (m_keyRuns.size() >= noKeys)
        throw ArchiveError("too many values for a binary property list");
    const auto run = static_cast<std::uint32_t>(m_keyRuns.size());
    m_keyRuns.push_back(addMembers(m_scratch));
    m_keyRunsByHash.emplace(hash, run);
    return run;
}

BinaryPropertyListWriter::FlatList::Members BinaryPropertyListWriter::FlatList::reserveMembers(std::size_t count)
{
    if (count > UINT32_MAX)
        throw ArchiveError("too many values for a binary property list");
    if (m_chunks.empty() || m_chunks.back().size - m_chunks.back().used < count) {
        Chunk chunk;
        // Small archives (a clipboard's, an undo step's) take small chunks.
        const std::size_t grown = std::min(chunkSize, std::size_t {1024} << std::min<std::size_t>(m_chunks.size(), 16));
        chunk.size = std::max(grown, count);
        chunk.refs = std::make_unique_for_overwrite<Ref[]>(chunk.size);
        m_chunks.push_back(std::move(chunk));
    }
    Chunk& chunk = m_chunks.back();
    Ref* at = chunk.refs.get() + chunk.used;
    chunk.used += count;
    return {at, static_cast<std::uint32_t>(count)};
}

BinaryPropertyListWriter::FlatList::Members BinaryPropertyListWriter::FlatList::addMembers(std::span<const Ref> refs)
{
    const Members members = reserveMembers(refs.size());
    std::copy(refs.begin(), refs.end(), const_cast<Ref*>(members.at));
    return members;
}

void BinaryPropertyListWriter::FlatList::mergeRepeatedKeys(std::vector<Ref>& entries)
{
    if (m_keyMarks.size() < m_scalars.size())
        m_keyMarks.resize(m_scalars.size() + m_scalars.size() / 2, 0);
    if (++m_mergeStamp == 0) {
        std::fill(m_keyMarks.begin(), m_keyMarks.end(), 0);
        m_mergeStamp = 1;
    }
    const std::uint64_t stamp = std::uint64_t {m_mergeStamp} << 32;
    bool repeated = false;
    for (std::size_t i = 0; i + 1 < entries.size(); i += 2) {
        std::uint64_t& mark = m_keyMarks[indexOf(entries[i])];
        if ((mark & ~std::uint64_t {UINT32_MAX}) == stamp) {
            // The key's first place takes this value; this place is dropped.
            entries[(mark & UINT32_MAX) + 1] = entries[i + 1];
            entries[i] = pending(0);
            repeated = true;
        } else {
            mark = stamp | i;
        }
    }
    if (!repeated)
        return;
    std::size_t kept = 0;
    for (std::size_t i = 0; i + 1 < entries.size(); i += 2) {
        if (kindOf(entries[i]) == Kind::Pending)
            continue;
        entries[kept] = entries[i];
        entries[kept + 1] = entries[i + 1];
        kept += 2;
    }
    entries.resize(kept);
}

std::vector<std::uint8_t> BinaryPropertyListWriter::write(const FlatList& list)
{
    return Run(list).run();
}

std::uint64_t BinaryPropertyListWriter::write(const FlatList& list, const Placer& place, std::size_t chunkBytes)
{
    return Run(list).run(place, chunkBytes);
}

std::vector<std::uint8_t> BinaryPropertyListWriter::write(const PropertyListNode& root)
{
    FlatList list;
    list.setRoot(bplistWriterFlatten(list, root));
    return write(list);
}

std::vector<std::uint8_t> BinaryPropertyListWriter::write(void* root)
{
    return write(PropertyListNode::fromPlist(root));
}

}  // namespace tessarel
