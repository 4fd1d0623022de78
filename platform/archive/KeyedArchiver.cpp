#include "platform/archive/KeyedArchiver.h"

#include "platform/archive/ArchivedData.h"
#include "platform/archive/ArchivedString.h"
#include "platform/archive/ArchivedValue.h"
#include "platform/archive/BinaryPropertyListWriter.h"
#include "platform/archive/ShortText.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstring>
#include <exception>
#include <iterator>
#include <memory>
#include <optional>
#include <system_error>
#include <thread>
#include <typeinfo>

namespace tessarel {

namespace {

constexpr int maximumDepth = 2000;

} // namespace

KeyedArchiver::KeyedArchiver(const ClassRegistry& registry) : m_registry(registry)
{
    m_objects.push_back(m_list.string("$null"));
    openFrame();
}

KeyedArchiver::~KeyedArchiver() = default;

std::vector<std::uint8_t> KeyedArchiver::archivedDataWithRootObject(const ArchivablePtr& root,
                                                                    const ClassRegistry& registry)
{
    KeyedArchiver archiver(registry);
    archiver.encodeRootObject(root);
    return archiver.finishEncoding();
}

void KeyedArchiver::reserve(std::size_t objects)
{
    m_reserved = objects;
    // A list encoded in slices brings its own table of the objects it numbered,
    // which becomes this one (see encodeInSlices): reserved here, the table would
    // only make each slice's look-up of the objects numbered before its list a
    // miss of the cache in a table mostly empty.
    if (m_slices <= 1)
        m_uids.reserve(m_uids.size() + objects);
    m_objects.reserve(m_objects.size() + objects);
    m_retained.reserve(m_retained.size() + objects);
    // Each object is a dictionary and brings about one scalar of its own (its
    // uid, numbers, text); some more for the lists among them.
    m_list.reserve(objects + objects / 4, objects + objects / 4);
}

std::optional<std::int32_t> KeyedArchiver::versionForClassName(std::string_view className) const
{
    return m_registry.version(className);
}

namespace {

// From this many objects held, what an archive's encoding held is let go beside
// the writing of its list; fewer (an undo step's, a clipboard's) cost less than a thread's start.
constexpr std::size_t keyedArchiverReleasedBeside = 65536;

// Joins the thread that lets go of what the encoding held, however the writing ends.
struct KeyedArchiverRelease {
    std::thread thread;
    ~KeyedArchiverRelease()
    {
        if (thread.joinable())
            thread.join();
    }
};

}  // namespace

std::vector<std::uint8_t> KeyedArchiver::finishEncoding()
{
    KeyedArchiverRelease release {releaseBeside(finishList())};
    return BinaryPropertyListWriter::write(m_list);
}

std::uint64_t KeyedArchiver::finishEncoding(const BinaryPropertyListWriter::Placer& place, std::size_t chunkBytes)
{
    KeyedArchiverRelease release {releaseBeside(finishList())};
    return BinaryPropertyListWriter::write(m_list, place, chunkBytes);
}

// Letting go of a large score's archive (some 800,000 objects held, those made
// only to be written freed with them, and the table of their addresses) took
// as long as a third of the list's numbering: it is done on a thread of its
// own while the list is numbered and written, and joined before the bytes are
// answered, so the score's objects are never let go after the save. The thread
// touches only what it lets go: the writing reads the list alone, which holds
// copies of its text and data, and the counts of owners it lowers are atomic.
std::thread KeyedArchiver::releaseBeside(Held&& held)
{
    if (held.retained.size() < keyedArchiverReleasedBeside)
        return {};
    try {
        return std::thread([held = std::move(held)]() mutable {
            std::vector<ArchivablePtr>().swap(held.retained);
            IdentityMap().swap(held.uids);
        });
    } catch (const std::system_error&) {
        // Without a thread what was held goes here, with the lambda.
    }
    return {};
}

KeyedArchiver::Held KeyedArchiver::finishList()
{
    if (m_finished || m_depth != 1)
        throw ArchiveError("keyed archive finished twice or inside an object");
    m_finished = true;

    std::vector<Ref>& top = m_frames.front().entries;
    m_list.mergeRepeatedKeys(top);
    const Ref topDictionary = m_list.dictionary(top);
    const Ref objects = m_list.array(m_objects);
    const Ref root[] = {m_list.key("$archiver"), m_list.string("NSKeyedArchiver"),
                        m_list.key("$version"),  m_list.integer(100000),
                        m_list.key("$top"),      topDictionary,
                        m_list.key("$objects"),  objects};
    m_list.setRoot(m_list.dictionary(root));
    if (!m_conditionalObjects.empty()) {
        m_list.resolvePending([this](std::uint64_t index) {
            const std::int32_t* uid = m_uids.find(m_conditionalObjects[static_cast<std::size_t>(index)]);
            return uid == nullptr ? std::uint64_t {0} : static_cast<std::uint64_t>(*uid);
        });
    }
    // Nothing is encoded any more, so no address can be taken again: what found
    // values again is freed for the writing to reuse, and what found objects
    // again is answered, to be let go beside the writing.
    m_list.releaseLookups();
    Held held;
    held.uids.swap(m_uids);
    held.retained.swap(m_retained);
    std::vector<Ref>().swap(m_objects);
    std::vector<const Archivable*>().swap(m_conditionalObjects);
    return held;
}

KeyedArchiver::Frame& KeyedArchiver::openFrame()
{
    if (m_depth == m_frames.size())
        m_frames.emplace_back();
    Frame& frame = m_frames[m_depth++];
    frame.entries.clear();
    frame.nextGroupKey = 0;
    frame.group.clear();
    frame.groupOpen = false;
    return frame;
}

void KeyedArchiver::set(std::string_view key, Ref value)
{
    if (m_finished)
        throw ArchiveError("keyed archive already finished");
    Frame& frame = m_frames[m_depth - 1];
    frame.entries.push_back(keyRef(frame, key));
    frame.entries.push_back(value);
}

KeyedArchiver::Ref KeyedArchiver::keyRef(Frame& frame, std::string_view key)
{
    // Keys and text go into the property list as C strings, as the platform's
    // archiver writes them: an embedded NUL ends them.
    if (key.empty() || key.size() > sizeof(Frame::KnownKey::bytes))
        return m_list.cStringKey(key);
    const std::size_t place = frame.entries.size() / 2;
    if (place >= frame.knownKeys.size())
        frame.knownKeys.resize(place + 1);
    Frame::KnownKey& known = frame.knownKeys[place];
    // The same address and the same bytes: the text as it was given then (a
    // buffer may hold other text by now), so the same key.
    if (known.at == key.data() && known.size == key.size() && sameShortText(known.bytes, key.data(), key.size()))
        return known.ref;
    known.ref = m_list.cStringKey(key);
    known.at = key.data();
    known.size = static_cast<std::uint32_t>(key.size());
    std::memcpy(known.bytes, key.data(), key.size());
    return known.ref;
}

void KeyedArchiver::encodeIntForKey(std::int32_t value, std::string_view key)
{
    set(key, m_list.integer(static_cast<std::uint64_t>(static_cast<std::int64_t>(value))));
}

void KeyedArchiver::encodeInt64ForKey(std::int64_t value, std::string_view key)
{
    set(key, m_list.integer(static_cast<std::uint64_t>(value)));
}

void KeyedArchiver::encodeFloatForKey(float value, std::string_view key) { set(key, m_list.realNumber(value)); }

void KeyedArchiver::encodeDoubleForKey(double value, std::string_view key) { set(key, m_list.realNumber(value)); }

void KeyedArchiver::encodeBoolForKey(bool value, std::string_view key) { set(key, m_list.boolean(value)); }

void KeyedArchiver::encodeObjectForKey(const ArchivablePtr& object, std::string_view key)
{
    set(key, reference(object, false));
}

void KeyedArchiver::encodeConditionalObjectForKey(const ArchivablePtr& object, std::string_view key)
{
    set(key, reference(object, true));
}

void KeyedArchiver::encodeBytesForKey(std::span<const std::uint8_t> bytes, std::string_view key)
{
    set(key, m_list.data(bytes.data(), bytes.size()));
}

void KeyedArchiver::encodeValueForKey(const ArchiveValue& value, std::string_view key)
{
    if (value.kind != ArchiveValue::Kind::Skipped)
        set(key, refFor(value, 0));
}

void KeyedArchiver::encodeObjectsForKey(const ObjectListView& objects, std::string_view key)
{
    // As a List of Object values goes (refFor): each entry referenced in turn,
    // its place in the table of objects fetched while the one before is written.
    // The frame may move as entries open frames of their own: it is found again each time.
    const std::size_t at = m_depth - 1;
    m_frames[at].list.clear();
    // A list of numbers or text is one small object an entry: splitting it costs
    // its threads' starts and brings nothing (a large score has one of 360).
    const Archivable* first = objects.count > 0 ? objects.address(0) : nullptr;
    const bool values = dynamic_cast<const ArchivedValue*>(first) != nullptr ||
                        dynamic_cast<const ArchivedString*>(first) != nullptr;
    if (m_slices > 1 && m_outer == nullptr && objects.count >= m_sliceMinimum && objects.count >= 2 && !values) {
        std::vector<Ref> entries = encodeInSlices(objects);
        set(key, m_list.array(entries));
        return;
    }
    for (std::size_t i = 0; i < objects.count; ++i) {
        if (i + 1 < objects.count)
            m_uids.prefetch(objects.address(i + 1));
        if (i + 2 < objects.count)
            objects.prefetch(i + 2);
        const Ref ref = reference(objects[i], false);
        m_frames[at].list.push_back(ref);
    }
    set(key, m_list.array(m_frames[at].list));
}

void KeyedArchiver::encodeListsInSlices(std::size_t minimumEntries, unsigned slices, SliceScope scope)
{
    m_sliceMinimum = minimumEntries;
    m_slices = slices;
    m_sliceScope = std::move(scope);
}

// A large score's measures, a list of voices, are most of its objects. Each
// slice of the list is encoded on a thread into an archive of its own that
// knows the objects numbered here before the list; the slices are then taken
// in order, each object of a slice not numbered here yet given the next uid.
// An object numbered already (by an earlier slice) brought along, as it was
// encoded, only objects numbered with it then or made only to be written, and
// none of them is taken. So the uids are those of one walk.
std::vector<KeyedArchiver::Ref> KeyedArchiver::encodeInSlices(const ObjectListView& objects)
{
    const std::size_t count = objects.count;
    const std::size_t threadCount = std::min<std::size_t>(m_slices, count);
    // More slices than threads, taken in turn: the saving thread takes in each
    // finished slice while the later ones are encoded, rather than all at the end.
    const std::size_t sliceCount = std::min<std::size_t>(count, threadCount * slicesPerThread);
    std::vector<std::unique_ptr<KeyedArchiver>> slices;
    std::vector<std::vector<Ref>> entries(sliceCount);
    std::vector<std::exception_ptr> failures(sliceCount);
    const auto done = std::make_unique<std::atomic<bool>[]>(sliceCount);
    std::atomic<std::size_t> next {0};
    for (std::size_t s = 0; s < sliceCount; ++s) {
        auto slice = std::make_unique<KeyedArchiver>(m_registry);
        slice->m_outer = this;
        slice->m_outerDepth = m_depth - 1;
        slice->m_locals.push_back({});
        // A large archive's memory is best taken here: the encoding's thread has
        // it made ready ahead (see LargePageHeap), a slice's thread would fault
        // each page of its own. The objects still to come are shared among the slices.
        if (m_reserved > m_objects.size()) {
            const std::size_t share = (m_reserved - m_objects.size()) / sliceCount;
            slice->reserve(share);
            slice->m_locals.reserve(share);
            // Most objects are dictionaries of a dozen members or so.
            slice->m_list.reserveRoom(16 * share, share);
        }
        slices.push_back(std::move(slice));
    }
    // Encodes the next slice not taken yet; false when none is left.
    const auto encodeNext = [&] {
        const std::size_t s = next.fetch_add(1);
        if (s >= sliceCount)
            return false;
        try {
            KeyedArchiver& slice = *slices[s];
            const std::size_t begin = count * s / sliceCount;
            const std::size_t end = count * (s + 1) / sliceCount;
            entries[s].reserve(end - begin);
            for (std::size_t i = begin; i < end; ++i)
                entries[s].push_back(slice.reference(objects[i], false));
        } catch (...) {
            failures[s] = std::current_exception();
            // The slices after a failure are not needed.
            next.store(sliceCount);
        }
        done[s].store(true, std::memory_order_release);
        done[s].notify_all();
        return true;
    };
    std::vector<std::thread> threads;
    for (std::size_t t = 1; t < threadCount; ++t) {
        try {
            threads.emplace_back([&] {
                const auto work = [&] {
                    while (encodeNext()) {
                    }
                };
                if (m_sliceScope)
                    m_sliceScope(work);
                else
                    work();
            });
        } catch (const std::system_error&) {
            // Without a thread its slices are taken by the others.
            break;
        }
    }
    // The members of the slices taken in are rewritten in order on a thread of
    // their own while the later slices are taken: about a third of taking one
    // in, and the thread needs nothing the taking changes. Once every slice is
    // taken in, this thread rewrites those the other has not begun (on a busy
    // machine it may not have run at all).
    struct Rewrite {
        List::Absorbed absorbed;
        std::vector<List::TakenMembers> members;
    };
    std::vector<Rewrite> rewrites(sliceCount);
    std::vector<char> merged(sliceCount, 0);
    const auto given = std::make_unique<std::atomic<bool>[]>(sliceCount);
    std::atomic<std::size_t> nextRewrite {0};
    std::exception_ptr rewriteFailures[2];
    // Rewrites the slices not begun yet, in order, each once it is given; no
    // slice is begun after one not taken in (a failure) or a failed rewrite.
    const auto rewriteNext = [&](std::exception_ptr& failed) {
        for (;;) {
            const std::size_t s = nextRewrite.fetch_add(1);
            if (s >= sliceCount)
                return;
            given[s].wait(false, std::memory_order_acquire);
            if (!merged[s]) {
                nextRewrite.store(sliceCount);
                return;
            }
            try {
                List::rewrite(rewrites[s].absorbed, rewrites[s].members);
            } catch (...) {
                failed = std::current_exception();
                nextRewrite.store(sliceCount);
                return;
            }
        }
    };
    const auto rewriteAll = [&] { rewriteNext(rewriteFailures[0]); };
    const auto give = [&](std::size_t s) {
        given[s].store(true, std::memory_order_release);
        given[s].notify_all();
    };
    // The slices' threads read the objects numbered here before the list, so
    // those taken from slices are known meanwhile by a table of their own, which
    // becomes this archive's once every slice is encoded (those numbered before
    // the list, far fewer, put in it then). Putting the list's objects in this
    // archive's table instead took as long again as the taking in, on another thread.
    IdentityMap taken;
    std::vector<Ref> list;
    list.reserve(count);
    std::thread rewriter;
    try {
        rewriter = std::thread(rewriteAll);
    } catch (const std::system_error&) {
        // Without a thread each slice's members are rewritten as it is taken in.
    }
    // Every slice before one taken was taken before it, so each waited for here
    // is being encoded; after a failure none is waited for.
    std::exception_ptr failure;
    for (std::size_t s = 0; s < sliceCount && !failure; ++s) {
        while (!done[s].load(std::memory_order_acquire)) {
            if (!encodeNext())
                done[s].wait(false, std::memory_order_acquire);
        }
        failure = failures[s];
        if (!failure) {
            try {
                // The table of objects taken is made as large as the first
                // slice's objects suggest all will need: grown as it fills, it
                // was built again time after time.
                if (s == 0)
                    taken.reserve(slices[0]->m_locals.size() * sliceCount + sliceCount + m_uids.size());
                rewrites[s].absorbed = mergeSlice(*slices[s], entries[s], list, taken, rewrites[s].members);
                if (!rewriter.joinable())
                    List::rewrite(rewrites[s].absorbed, rewrites[s].members);
                merged[s] = 1;
            } catch (...) {
                failure = std::current_exception();
                next.store(sliceCount);
            }
        }
        slices[s].reset();
        give(s);
    }
    for (std::size_t s = 0; s < sliceCount; ++s)
        if (!given[s].load(std::memory_order_acquire))
            give(s);
    if (rewriter.joinable() && !failure)
        rewriteNext(rewriteFailures[1]);
    for (std::thread& thread : threads)
        thread.join();
    if (rewriter.joinable())
        rewriter.join();
    if (failure)
        std::rethrow_exception(failure);
    for (const std::exception_ptr& rewriteFailure : rewriteFailures)
        if (rewriteFailure)
            std::rethrow_exception(rewriteFailure);
    m_uids.forEach([&taken](const void* object, std::int32_t uid) { taken.insert(object, uid); });
    m_uids.swap(taken);
    return list;
}

KeyedArchiver::List::Absorbed KeyedArchiver::mergeSlice(
    KeyedArchiver& slice, std::span<const Ref> entries, std::vector<Ref>& into, IdentityMap& taken,
    std::vector<List::TakenMembers>& later)
{
    constexpr std::uint64_t none = UINT64_MAX;
    const std::size_t count = slice.m_objects.size();
    std::vector<std::uint64_t> uids(count, none);
    uids[0] = 0;
    // The slice's objects to take, by their uid there.
    std::vector<std::uint32_t> kept;
    // A slice met an object numbered here before the list by its uid here, so
    // the objects it numbered itself can only have been numbered by an earlier
    // slice, as taken tells.
    const auto known = [&](const Archivable* object) { return taken.find(object); };
    // Their places in taken, each a miss of the cache, fetched a few objects ahead.
    constexpr std::size_t ahead = 8;
    const auto newUid = [&] {
        const std::uint64_t uid = m_objects.size();
        if (uid > static_cast<std::uint64_t>(INT32_MAX))
            throw ArchiveError("too many objects for a keyed archive");
        m_objects.push_back(m_list.uid(0));
        return uid;
    };
    for (std::size_t l = 1; l < count;) {
        if (l + ahead < count)
            taken.prefetch(slice.m_locals[l + ahead].object);
        const Local& local = slice.m_locals[l];
        if (local.className != nullptr) {
            if (auto found = m_classUids.find(*local.className); found != m_classUids.end()) {
                uids[l] = found->second;
            } else {
                uids[l] = newUid();
                m_classUids.emplace(*local.className, uids[l]);
                kept.push_back(static_cast<std::uint32_t>(l));
            }
            ++l;
            continue;
        }
        if (const std::int32_t* found = known(local.object)) {
            // Numbered by an earlier slice, with all it brought along: those
            // numbered then keep their uids, those made only to be written go.
            uids[l] = static_cast<std::uint64_t>(*found);
            for (std::size_t k = l + 1; k < local.end; ++k) {
                const Local& along = slice.m_locals[k];
                if (along.className != nullptr) {
                    if (auto named = m_classUids.find(*along.className); named != m_classUids.end())
                        uids[k] = named->second;
                } else if (const std::int32_t* alongUid = known(along.object)) {
                    uids[k] = static_cast<std::uint64_t>(*alongUid);
                }
            }
            l = std::max<std::size_t>(local.end, l + 1);
            continue;
        }
        uids[l] = newUid();
        taken.insert(local.object, static_cast<std::int32_t>(uids[l]));
        kept.push_back(static_cast<std::uint32_t>(l));
        ++l;
    }
    List::Absorbed absorbed = m_list.absorb(slice.m_list, uids, knownFrom, m_conditionalObjects.size(), later);
    for (const std::uint32_t l : kept)
        m_objects[uids[l]] = absorbed(slice.m_objects[l]);
    for (const Ref entry : entries)
        into.push_back(absorbed(entry));
    m_conditionalObjects.insert(m_conditionalObjects.end(), slice.m_conditionalObjects.begin(),
                                slice.m_conditionalObjects.end());
    // Objects are known by address: those of the slice stay alive with this archive's.
    m_retained.insert(m_retained.end(), std::make_move_iterator(slice.m_retained.begin()),
                      std::make_move_iterator(slice.m_retained.end()));
    slice.m_retained.clear();
    return absorbed;
}

KeyedArchiver::Ref KeyedArchiver::refFor(const ArchiveValue& value, int depth)
{
    using Kind = ArchiveValue::Kind;
    if (depth > 64)
        throw ArchiveError("keyed value nested too deeply");
    switch (value.kind) {
    case Kind::Integer:
        return m_list.integer(static_cast<std::uint64_t>(value.integer));
    case Kind::Real:
        return m_list.realNumber(value.real);
    case Kind::Boolean:
        return m_list.boolean(value.integer != 0);
    case Kind::Bytes:
        return m_list.data(value.text.data(), value.text.size());
    case Kind::CString:
    case Kind::Symbol:
        return m_list.cString(value.text);
    case Kind::Class:
        return m_list.cString(value.classDescription ? std::string_view(value.classDescription->name) : std::string_view());
    case Kind::Object:
        return reference(value.object, false);
    case Kind::List: {
        std::vector<Ref> items;
        const std::size_t count = value.items.size();
        items.reserve(count);
        for (std::size_t i = 0; i < count; ++i) {
            // A list of objects (a measure's notes) is looked up object by object
            // in a table too large for the cache: the next one's place is fetched
            // while this one is written.
            if (i + 1 < count && value.items[i + 1].kind == Kind::Object)
                m_uids.prefetch(value.items[i + 1].object.get());
            const ArchiveValue& item = value.items[i];
            if (item.kind != Kind::Skipped)
                items.push_back(refFor(item, depth + 1));
        }
        return m_list.array(items);
    }
    case Kind::Dictionary: {
        std::vector<Ref> entries;
        entries.reserve(value.items.size());
        for (std::size_t i = 0; i + 1 < value.items.size(); i += 2) {
            entries.push_back(m_list.cStringKey(value.items[i].text));
            entries.push_back(refFor(value.items[i + 1], depth + 1));
        }
        m_list.mergeRepeatedKeys(entries);
        return m_list.dictionary(entries);
    }
    case Kind::Nil:
    case Kind::Skipped:
        break;
    }
    return m_list.uid(0);
}

KeyedArchiver::Ref KeyedArchiver::reference(const ArchivablePtr& object, bool conditional)
{
    if (!object)
        return m_list.uid(0);
    if (const std::int32_t* found = m_uids.find(object.get()))
        return m_list.uid(static_cast<std::uint64_t>(*found));
    if (m_outer != nullptr)
        if (const std::int32_t* known = m_outer->m_uids.find(object.get()))
            return m_list.uid(static_cast<std::uint64_t>(*known) + knownFrom);
    // Objects are known by address; one made only to be written must stay alive so
    // that no later object takes its address and becomes a reference to it. One
    // known already was kept when it was first met.
    m_retained.push_back(object);
    if (conditional) {
        m_conditionalObjects.push_back(object.get());
        return List::pending(m_conditionalObjects.size() - 1);
    }
    return m_list.uid(uidFor(object));
}

std::uint64_t KeyedArchiver::uidFor(const ArchivablePtr& object)
{
    const Archivable* key = object.get();
    const std::uint64_t uid = m_objects.size();
    if (uid > static_cast<std::uint64_t>(INT32_MAX))
        throw ArchiveError("too many objects for a keyed archive");
    const std::optional<Ref> bare = bareRef(*key);
    m_uids.insert(key, static_cast<std::int32_t>(uid));
    if (m_outer != nullptr)
        m_locals.push_back({key, nullptr, static_cast<std::uint32_t>(uid + 1)});
    if (bare) {
        m_objects.push_back(*bare);
        return uid;
    }

    if (m_depth + m_outerDepth > maximumDepth)
        throw ArchiveError("object graph nested too deeply to archive");
    m_objects.push_back(m_list.uid(0));
    openFrame();
    try {
        object->encodeWithCoder(*this);
    } catch (...) {
        closeFrame();
        throw;
    }
    // Merging keeps a "$class" the object set itself in its place, with this value.
    Frame& frame = m_frames[m_depth - 1];
    const Ref classRef = m_list.uid(classUid(*object, frame));
    frame.entries.push_back(m_list.key("$class"));
    frame.entries.push_back(classRef);
    m_objects[uid] = m_list.dictionaryMerged(frame.entries, frame.keysHint);
    closeFrame();
    if (m_outer != nullptr)
        m_locals[uid].end = static_cast<std::uint32_t>(m_objects.size());
    return uid;
}

std::optional<KeyedArchiver::Ref> KeyedArchiver::bareRef(const Archivable& object)
{
    if (!mayBeBare(object))
        return std::nullopt;
    if (const auto* text = dynamic_cast<const ArchivedString*>(&object); text && !text->isMutable())
        return m_list.cString(text->string());
    if (const auto* data = dynamic_cast<const ArchivedData*>(&object); data && data->archiveClassName() == "NSData")
        return m_list.data(data->bytes().data(), data->bytes().size());
    if (const auto* number = dynamic_cast<const ArchivedValue*>(&object); number && number->isNumber()) {
        const std::string& type = number->objCType();
        if (type == "c" || type == "B")
            return m_list.boolean(number->int64Value() != 0);
        if (number->isRealNumber())
            return m_list.realNumber(number->doubleValue());
        return m_list.integer(static_cast<std::uint64_t>(number->int64Value()));
    }
    return std::nullopt;
}

bool KeyedArchiver::mayBeBare(const Archivable& object)
{
    const std::type_info& type = typeid(object);
    const std::size_t place = (std::hash<const void*>()(&type) * 0x9E3779B97F4A7C15ULL) >> 58;
    BareType& known = m_bareTypes[place];
    if (known.type != &type) {
        known.type = &type;
        known.mayBe = dynamic_cast<const ArchivedString*>(&object) != nullptr ||
                      dynamic_cast<const ArchivedData*>(&object) != nullptr ||
                      dynamic_cast<const ArchivedValue*>(&object) != nullptr;
    }
    return known.mayBe;
}

std::uint64_t KeyedArchiver::classUid(const Archivable& object, Frame& frame)
{
    const ClassDescription* description = object.archivedClassDescription();
    // A registered class is known by its name alone, and objects at one depth
    // are most often of the class of the one before.
    const bool named = description == nullptr;
    if (named && !frame.className.empty() && object.archiveClassName() == frame.className)
        return frame.classUid;
    const std::uint64_t uid = describedClassUid(object, description);
    if (named) {
        frame.className.assign(object.archiveClassName());
        frame.classUid = uid;
    }
    return uid;
}

std::uint64_t KeyedArchiver::describedClassUid(const Archivable& object, const ClassDescription* description)
{
    ClassDescriptionPtr registered;
    if (!description) {
        // A registered class's description bears its name: one met before is
        // known without asking the registry, which the slices share.
        if (auto found = m_classUids.find(object.archiveClassName()); found != m_classUids.end())
            return found->second;
        registered = m_registry.describe(object.archiveClassName());
        description = registered.get();
    }
    if (auto found = m_classUids.find(description->name); found != m_classUids.end())
        return found->second;
    std::vector<Ref> classes;
    for (const ClassDescription* link = description; link; link = link->superclass.get())
        classes.push_back(m_list.cString(link->name));
    const Ref entries[] = {m_list.key("$classname"), m_list.cString(description->name),
                           m_list.key("$classes"), m_list.array(classes)};
    std::uint64_t uid = m_objects.size();
    m_objects.push_back(m_list.dictionary(entries));
    const auto added = m_classUids.emplace(description->name, uid).first;
    if (m_outer != nullptr)
        m_locals.push_back({nullptr, &added->first, static_cast<std::uint32_t>(uid + 1)});
    return uid;
}

// Sequential values in a keyed archive: each group is one array under the next
// "$N" key of the object.

std::string KeyedArchiver::groupKey(int index)
{
    return std::string(1, '$').append(std::to_string(index));
}

KeyedArchiver::Ref KeyedArchiver::groupKeyRef(int index)
{
    const auto at = static_cast<std::size_t>(index);
    while (m_groupKeys.size() <= at)
        m_groupKeys.push_back(m_list.key(groupKey(static_cast<int>(m_groupKeys.size()))));
    return m_groupKeys[at];
}

void KeyedArchiver::beginEncodeGroup(std::string_view)
{
    Frame& frame = m_frames[m_depth - 1];
    if (frame.groupOpen)
        throw ArchiveError("groups cannot nest");
    frame.groupOpen = true;
    frame.group.clear();
}

void KeyedArchiver::endEncodeGroup()
{
    Frame& frame = m_frames[m_depth - 1];
    frame.groupOpen = false;
    const Ref key = groupKeyRef(frame.nextGroupKey++);
    const Ref group = m_list.array(frame.group);
    frame.entries.push_back(key);
    frame.entries.push_back(group);
    frame.group.clear();
}

void KeyedArchiver::add(Ref value)
{
    m_frames[m_depth - 1].group.push_back(value);
}

void KeyedArchiver::putInteger(char, std::int64_t value) { add(m_list.integer(static_cast<std::uint64_t>(value))); }

void KeyedArchiver::putReal(char, double value) { add(m_list.realNumber(value)); }

void KeyedArchiver::putString(char, const std::string* value)
{
    add(value ? m_list.cString(*value) : m_list.uid(0));
}

std::uint32_t KeyedArchiver::keysOf(const KeyedScalars& run)
{
    if (run.serial >= m_runKeysAt.size())
        m_runKeysAt.resize(std::max<std::size_t>(run.serial + 1, 2 * m_runKeysAt.size()), noRunKeys);
    std::uint32_t& at = m_runKeysAt[run.serial];
    if (at == noRunKeys) {
        at = static_cast<std::uint32_t>(m_runKeys.size());
        for (const std::string_view key : run.keys)
            m_runKeys.push_back(m_list.cStringKey(key));
        m_runValues.resize(m_runKeys.size());
    }
    return at;
}

void KeyedArchiver::putKeyedScalars(const KeyedScalars& run, const ScalarValue* values)
{
    using Kind = KeyedScalars::Kind;
    if (m_finished)
        throw ArchiveError("keyed archive already finished");
    const std::uint32_t at = keysOf(run);
    const Ref* keys = m_runKeys.data() + at;
    RunValue* last = m_runValues.data() + at;
    std::vector<Ref>& entries = m_frames[m_depth - 1].entries;
    const std::size_t count = run.keys.size();
    const std::size_t end = entries.size();
    entries.resize(end + 2 * count);
    Ref* to = entries.data() + end;
    for (std::size_t i = 0; i < count; ++i) {
        to[2 * i] = keys[i];
        // As encodeBoolForKey, encodeIntForKey, encodeFloatForKey and encodeDoubleForKey
        // take it; a field most often holds what it held in the last object of its class.
        const Kind kind = run.kinds[i];
        std::uint64_t bits = 0;
        switch (kind) {
        case Kind::Bool:
            bits = values[i].integer != 0 ? 1 : 0;
            break;
        case Kind::Int:
            bits = static_cast<std::uint64_t>(static_cast<std::int64_t>(static_cast<std::int32_t>(values[i].integer)));
            break;
        case Kind::Float:
            bits = std::bit_cast<std::uint64_t>(static_cast<double>(static_cast<float>(values[i].real)));
            break;
        case Kind::Double:
            bits = std::bit_cast<std::uint64_t>(values[i].real);
            break;
        }
        if (last[i].made && last[i].bits == bits) {
            to[2 * i + 1] = last[i].ref;
            continue;
        }
        Ref ref = 0;
        switch (kind) {
        case Kind::Bool:
            ref = m_list.boolean(bits != 0);
            break;
        case Kind::Int:
            ref = m_list.integer(bits);
            break;
        case Kind::Float:
        case Kind::Double:
            ref = m_list.realNumber(std::bit_cast<double>(bits));
            break;
        }
        last[i] = {bits, ref, true};
        to[2 * i + 1] = ref;
    }
}

void KeyedArchiver::putObject(const ArchivablePtr& object, bool conditional)
{
    // A new object fills a frame of its own, so the open group waits in this one.
    const Ref ref = reference(object, conditional);
    add(ref);
}

void KeyedArchiver::putClass(const ClassDescriptionPtr& description)
{
    add(description ? m_list.cString(description->name) : m_list.uid(0));
}

} // namespace tessarel
