/*
 * Keeps the object lists of one undo step and answers cheaply whether an object is already in
 * them. The object list has two ways to answer: a number written on each listed object, or a table
 * of addresses built from the list once marks can't be relied on. Copies get a table on demand,
 * while removed and structure objects fill theirs as they are added. Methods that change a list
 * must keep its table or mark state in step, since later once-rule answers rest on it. The tables
 * hold plain addresses; the lists own the objects.
 */
#include "editing/undo/UndoRecord.h"

#include <algorithm>
#include <atomic>
#include <iterator>

#include "editing/commands/KeptBeam.h"

#include "model/core/ImagePrefetch.h"
#include "model/core/LMImage.h"
#include "model/core/Utilities.h"
#include "model/notes/LMChord.h"

namespace tessarel {

std::vector<float> UndoRecord::KeptStem::memberEndsOf(const LMImage& image)
{
    std::vector<float> ends;
    if (!isAChord(image.routineCode()))
        return ends;
    const auto* chord = dynamic_cast<const LMChord*>(&image);
    if (chord == nullptr)
        return ends;
    ends.reserve(chord->noteList().size());
    for (const auto& member : chord->noteList())
        ends.push_back(member->x2());
    return ends;
}

namespace {

// Lets a list's objects go first to last, as clearing it does, with the
// counts of those a few entries ahead asked for: a select-all's record lets
// go of 64,000 objects far apart in memory.
void undoRecordLetGo(UndoRecord::ImageList& list)
{
    constexpr std::size_t ahead = 8;
    for (std::size_t i = 0; i < list.size(); ++i) {
        // The bound stops the look-ahead near the end: with 10 entries, only i = 0 and 1 ask
        // ahead, for entries 8 and 9.
        if (i + ahead < list.size())
            prefetchImageCount(list[i + ahead].get());
        list[i].reset();
    }
    list.clear();
}

// Marks are never reused: a record that starts marking again takes a new one.
std::atomic<uint64_t> undoRecordLastMark {0};
// The mark of the record that marked objects last.
std::atomic<uint64_t> undoRecordMarking {0};

}  // namespace

// Clears first because an exchange leaves the table with the former list's addresses. An object
// listed twice takes one place in the table.
void UndoRecord::makeImageSet() const
{
    m_imageSetDue = false;
    m_imageSet.clear();
    m_imageSet.reserve(m_imageList.size());
    for (const auto& image : m_imageList)
        m_imageSet.insert(image.get());
}

// Not a plain question: finding that another record has marked since switches this one to its
// table for good. If this record took mark 1 and another then took 2, objects in both may now
// carry 2, so the test 2 == 1 fails and the table is built from the list.
bool UndoRecord::marksImages() const
{
    if (!m_marking)
        return false;
    if (undoRecordMarking.load(std::memory_order_relaxed) == m_mark)
        return true;
    keepImageSet();
    return false;
}

// Needs no clearing first: marking starts only with an empty table, and nothing is inserted while
// it lasts.
void UndoRecord::keepImageSet() const
{
    if (!m_marking)
        return;
    m_imageSet.reserve(m_imageList.size());
    for (const auto& image : m_imageList)
        m_imageSet.insert(image.get());
    m_marking = false;
}

// Callers list the object before pushing it, because marking can start only while the list is
// still empty. Settling comes first so that leftover entries from an exchange don't count as held
// objects.
void UndoRecord::listed(LMImage& image)
{
    settleImageSet();
    markIfEmpty();
    if (marksImages())
        image.setListMark(m_mark);
    else
        m_imageSet.insert(&image);
}

void UndoRecord::markIfEmpty()
{
    if (!m_imageList.empty() || m_imageSet.size() != 0)
        return;
    m_marking = true;
    // The atomic add gives each caller its own number, starting at 1. Relaxed order is enough for
    // that, as the counter guards no other data.
    m_mark = undoRecordLastMark.fetch_add(1, std::memory_order_relaxed) + 1;
    undoRecordMarking.store(m_mark, std::memory_order_relaxed);
}

void UndoRecord::settleListingApart()
{
    settleImageSet();
    markIfEmpty();
    // A record another one has marked since keeps its table from here on.
    marksImages();
}

// Doesn't check whether another record has marked since, so the answer holds only after
// settleListingApart and while no other record starts marking.
bool UndoRecord::holdsApart(const LMImage& image) const
{
    return m_marking ? image.listMark() == m_mark : m_imageSet.contains(&image);
}

// Does nothing when the record uses its table; those objects enter it in appendListedApart, and
// holdsApart doesn't see them until then.
void UndoRecord::markApart(const LMImage& image) const
{
    if (m_marking)
        image.setListMark(m_mark);
}

void UndoRecord::appendListedApart(std::vector<std::shared_ptr<LMImage>>& images)
{
    if (!m_marking)
        for (const auto& image : images)
            m_imageSet.insert(image.get());
    m_imageList.insert(
        m_imageList.end(), std::make_move_iterator(images.begin()), std::make_move_iterator(images.end()));
    images.clear();
}

void UndoRecord::appendCopiesListedOnce(std::vector<std::shared_ptr<LMImage>>& copies)
{
    if (m_copySetKept)
        for (const auto& copy : copies)
            m_copySet.insert(copy.get());
    m_copyList.insert(
        m_copyList.end(), std::make_move_iterator(copies.begin()), std::make_move_iterator(copies.end()));
    copies.clear();
}

// May build the table despite being const, so threads working side by side must use holdsApart
// instead.
bool UndoRecord::holdsImage(const LMImage& image) const
{
    settleImageSet();
    if (marksImages())
        return image.listMark() == m_mark;
    return m_imageSet.contains(&image);
}

UndoRecord::~UndoRecord()
{
    // Objects taken out of the score may refer to each other (a chord and its
    // notes); the lists go in a fixed order so their teardown is the same each time.
    emptyImageList();
    emptyCopyList();
    emptyStructureList();
    emptyRemovedList();
}

bool UndoRecord::keepsChord(const LMChord& chord) const
{
    return std::any_of(m_formedChords.begin(), m_formedChords.end(),
               [&chord](const FormedChord& formed) { return formed.chord.get() == &chord; })
        || std::any_of(m_joinedChords.begin(), m_joinedChords.end(),
            [&chord](const JoinedChord& joined) { return joined.chord.get() == &chord; });
}

void UndoRecord::saveImage(std::shared_ptr<LMImage> image)
{
    if (!image)
        return;
    listed(*image);
    m_imagesMayRepeat = true;
    m_imageList.push_back(std::move(image));
}

void UndoRecord::appendCopy(std::shared_ptr<LMImage> copy)
{
    if (!copy)
        return;
    if (m_copySetKept)
        m_copySet.insert(copy.get());
    m_copyList.push_back(std::move(copy));
}

void UndoRecord::replaceImageList(ImageList images)
{
    m_marking = false;
    m_imageSetDue = false;
    m_imageSet.clear();
    // The table is filled at once, before the list is moved from the parameter.
    for (const auto& image : images)
        m_imageSet.insert(image.get());
    m_imageList = std::move(images);
    m_imagesMayRepeat = true;
}

void UndoRecord::replaceCopyList(ImageList copies)
{
    if (m_copySetKept) {
        m_copySet.clear();
        for (const auto& copy : copies)
            m_copySet.insert(copy.get());
    }
    m_copyList = std::move(copies);
}

void UndoRecord::exchangeImageAndCopyLists()
{
    m_imageList.swap(m_copyList);
    m_marking = false;
    m_imageSetDue = true;
    m_imagesMayRepeat = true;
    // The copies' table is made again from the list on the next once-rule.
    m_copySet.clear();
    m_copySetKept = false;
}

void UndoRecord::reserve(std::size_t count)
{
    m_imageList.reserve(m_imageList.size() + count);
    m_copyList.reserve(m_copyList.size() + count);
    reserveImages(count);
}

void UndoRecord::reserveImages(std::size_t count)
{
    // An empty list will mark its objects and needs no table.
    settleImageSet();
    // An overtaken record builds its table inside marksImages, and the room is then added to it.
    if (!m_imageList.empty() && !marksImages())
        m_imageSet.reserve(m_imageSet.size() + count);
    m_imageList.reserve(m_imageList.size() + count);
}

void UndoRecord::reserveCopySet(std::size_t count)
{
    if (!m_copySetKept) {
        for (const auto& kept : m_copyList)
            m_copySet.insert(kept.get());
        m_copySetKept = true;
    }
    m_copySet.reserve(m_copySet.size() + count);
}

void UndoRecord::keepArea(KeptArea area)
{
    // The index stores positions, so entries of m_keptAreas must keep their order. An early area
    // kept again as late ends with both flags set and its first bounds.
    const auto [at, added] = m_keptAreaIndex.try_emplace(area.image.get(), m_keptAreas.size());
    if (added) {
        m_keptAreas.push_back(std::move(area));
        return;
    }
    KeptArea& found = m_keptAreas[at->second];
    found.early = found.early || area.early;
    found.late = found.late || area.late;
}

bool UndoRecord::keepsSpine(int32_t measure) const
{
    return m_keptSpineMeasures.contains(measure);
}

bool UndoRecord::addImageOnce(const std::shared_ptr<LMImage>& image)
{
    if (!image || holdsImage(*image))
        return false;
    listed(*image);
    m_imageList.push_back(image);
    return true;
}

bool UndoRecord::addCopyOnce(const std::shared_ptr<LMImage>& copy)
{
    // The table is made even when the copy is null, and takes in copies appended earlier without
    // the once-rule.
    if (!m_copySetKept) {
        for (const auto& kept : m_copyList)
            m_copySet.insert(kept.get());
        m_copySetKept = true;
    }
    if (!copy || !m_copySet.insert(copy.get()))
        return false;
    m_copyList.push_back(copy);
    return true;
}

bool UndoRecord::addRemovedOnce(const std::shared_ptr<LMImage>& image)
{
    return addRemovedOnceFrom(image, -1);
}

bool UndoRecord::addRemovedOnceFrom(const std::shared_ptr<LMImage>& image, int32_t place)
{
    // A repeated object is turned away before either push, which keeps list and places index for
    // index: added with place 3, then with 5, it keeps 3.
    if (!image || !m_removedSet.insert(image.get()))
        return false;
    m_removedList.push_back(image);
    m_removedPlaces.push_back(place);
    return true;
}

bool UndoRecord::addStructureOnce(const std::shared_ptr<Archivable>& object)
{
    if (!object || !m_structureSet.insert(object.get()))
        return false;
    m_structureList.push_back(object);
    return true;
}

void UndoRecord::emptyImageList()
{
    undoRecordLetGo(m_imageList);
    m_imagesMayRepeat = false;
    m_imageSetDue = false;
    // Addresses must not outlast the list, or a new object at a freed address would seem to be
    // held already.
    m_imageSet.clear();
    m_marking = false;
}

void UndoRecord::emptyCopyList()
{
    undoRecordLetGo(m_copyList);
    m_copySet.clear();
    m_copySetKept = false;
}

void UndoRecord::emptyRemovedList()
{
    undoRecordLetGo(m_removedList);
    m_removedPlaces.clear();
    m_removedSet.clear();
}

void UndoRecord::emptyStructureList()
{
    m_structureList.clear();
    m_structureSet.clear();
}

void UndoRecord::savePositions(int32_t measure, int32_t page, int32_t staff, float beat, int32_t gStaff)
{
    m_measureNum = measure;
    m_pageNum = page;
    m_staffNum = staff;
    m_beatPos = beat;
    m_gStaffNum = gStaff;
}

// Shares the page and measure fields with savePositions, so the later call wins. Page comes before
// measure here but after it there, and the compiler won't notice a swap.
void UndoRecord::setButtonLocations(int32_t page, int32_t measure, int32_t marker, float location)
{
    m_pageNum = page;
    m_measureNum = measure;
    m_beatMarker = marker;
    m_buttonLocation = location;
}

}  // namespace tessarel
