/*
 * Holds the parts of a performance, merges their events into one time-ordered list and turns the
 * parts into a MIDI file. A part and its score point at each other, so adding, inserting and
 * removing keep the part list and the part's back reference in step. The merged list shares its
 * events with the parts and is only ever appended to by the two build methods, then sorted as a
 * whole. The file is written straight from the parts, so it needs no merged list.
 */
#include "playback/RBScore.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "playback/RBMidiFileWriter.h"
#include "playback/RBOpenFileStreamForWriting.h"

namespace tessarel {

RBScore::RBScore()
{
    m_parts.reserve(4);
}

RBScore::~RBScore()
{
    // Parts are shared and can outlive the score, so their back references are cleared before the
    // score's address becomes invalid.
    for (const std::shared_ptr<RBPart>& part : m_parts)
        part->unsetScore();
}

void RBScore::addPart(const std::shared_ptr<RBPart>& part)
{
    if (part == nullptr)
        return;
    // The move comes before the search because it can change which list holds the part; the search
    // then goes by what this list holds now.
    part->setScore(this);
    if (std::find(m_parts.begin(), m_parts.end(), part) == m_parts.end())
        m_parts.push_back(part);
}

void RBScore::removePart(const RBPart* part)
{
    if (part == nullptr)
        return;
    // Back references go first, since the erase below may drop the last owner of the part. A part
    // that is not listed keeps its own reference untouched.
    for (const std::shared_ptr<RBPart>& listed : m_parts)
        if (listed.get() == part)
            listed->unsetScore();
    std::erase_if(m_parts, [part](const std::shared_ptr<RBPart>& listed) { return listed.get() == part; });
}

void RBScore::insertPartAtIndex(const std::shared_ptr<RBPart>& part, std::size_t index)
{
    if (part == nullptr)
        return;
    // The part leaves its old place before the index is limited, so the index counts the list
    // without it. With A, B, C and A inserted at 3, two parts remain, the index becomes 2 and the
    // result is B, C, A.
    part->setScore(nullptr);
    std::erase(m_parts, part);
    m_parts.insert(m_parts.begin() + static_cast<std::ptrdiff_t>(std::min(index, m_parts.size())), part);
    part->setScore(this);
}

void RBScore::removeAllParts()
{
    for (const std::shared_ptr<RBPart>& part : m_parts)
        part->unsetScore();
    m_parts.clear();
}

void RBScore::replacePartAtWith(std::size_t index, const std::shared_ptr<RBPart>& part)
{
    if (index < m_parts.size() && part != nullptr)
        m_parts[index] = part;
}

namespace {

// Sorts as a stable sort with RBNote::compare would, so that events alike in
// time and tag magnitude keep the order they stand in (part order, when the
// parts were appended in turn). The keys are sorted in one block of plain
// values, their position breaking ties, which keeps a large performance's
// sort from chasing every event through its pointer at each comparison.
void rbScoreSortMerged(RBPart::NoteList& list)
{
    struct SortKey {
        bool unordered;
        double time;
        int32_t rank;
        uint32_t position;
    };
    std::vector<SortKey> keys;
    keys.reserve(list.size());
    for (std::size_t index = 0; index < list.size(); ++index) {
        const RBNote& note = *list[index];
        // NaN compares false with everything, which would break the strict ordering std::sort
        // requires. Such events are flagged, given time 0.0 and placed after all others.
        const bool unordered = std::isnan(note.timeTag());
        // The tag is widened before its magnitude is taken, so -32768 gives 32768, which 16 bits
        // could not hold.
        keys.push_back({unordered, unordered ? 0.0 : note.timeTag(), std::abs(static_cast<int32_t>(note.orderTag())),
            static_cast<uint32_t>(index)});
    }
    // Positions are unique, so no two keys tie and the unstable std::sort has just one possible
    // result. Tags 3 and -3 at time 4.0 have equal rank, and the one standing earlier in the list
    // stays first.
    std::sort(keys.begin(), keys.end(), [](const SortKey& a, const SortKey& b) {
        if (a.unordered != b.unordered)
            return b.unordered;
        if (a.time != b.time)
            return a.time < b.time;
        if (a.rank != b.rank)
            return a.rank < b.rank;
        return a.position < b.position;
    });
    RBPart::NoteList sorted;
    sorted.reserve(list.size());
    // Each position occurs once among the keys, so no pointer is moved out twice.
    for (const SortKey& key : keys)
        sorted.push_back(std::move(list[key.position]));
    list = std::move(sorted);
}

}  // namespace

void RBScore::buildNoteList()
{
    std::size_t total = m_noteList.size();
    for (const std::shared_ptr<RBPart>& part : m_parts)
        total += part->noteCount();
    m_noteList.reserve(total);
    for (const std::shared_ptr<RBPart>& part : m_parts)
        m_noteList.insert(m_noteList.end(), part->notes().begin(), part->notes().end());
    rbScoreSortMerged(m_noteList);
}

void RBScore::buildNoteListWith(const std::array<std::uint8_t, trackSwitches>& flags)
{
    // The upper bound also protects the flag lookup: part 17 reads flags[16], the last entry.
    for (std::size_t index = 0; index < m_parts.size() && index <= trackSwitches; ++index) {
        if (index > 0 && flags[index - 1] == 0)
            continue;
        const RBPart::NoteList& notes = m_parts[index]->notes();
        m_noteList.insert(m_noteList.end(), notes.begin(), notes.end());
    }
    rbScoreSortMerged(m_noteList);
}

void RBScore::writeMidifileStream(std::vector<std::uint8_t>& data)
{
    // Each call replaces the writer, so a pointer taken from midiFileWriter() before it is no
    // longer valid.
    m_midiFileWriter = std::make_unique<RBMidiFileWriter>();
    RBMidiFileWriter& writer = *m_midiFileWriter;
    const bool named = m_infoNote != nullptr;
    writer.writeHeader(data);
    writer.writeTrackStart(data, named ? &m_infoNote->message() : nullptr);
    // Without events in part 0 nothing else is written; the first track is
    // still ended, so that the file stays whole whatever its name.
    if (m_parts.empty() || m_parts.front()->isEmpty()) {
        writer.writeTrackEnd(data, 0.0);
        writer.writeFileEnd(data);
        return;
    }
    // Needs a part with events, because the track's end time is read from the last one. That is
    // the latest time only if the part is sorted.
    const auto writePart = [&writer, &data](const RBPart& part) {
        const int32_t channel = RBMidiFileWriter::defaultChannelOf(part);
        for (const std::shared_ptr<RBNote>& note : part.notes())
            writer.writeNoteToMidifile(data, *note, channel);
        writer.writeTrackEnd(data, part.notes().back()->timeTag());
    };
    writePart(*m_parts.front());
    for (std::size_t index = 1; index < m_parts.size(); ++index) {
        const RBPart& part = *m_parts[index];
        if (part.isEmpty())
            continue;
        const std::shared_ptr<RBNote>& info = part.infoNote();
        // Static, so that the address handed to the writer refers to a lasting string.
        static const std::string unnamed;
        writer.writeTrackStart(
            data, info != nullptr && info->noteType() == RBNote::trackNameType ? &info->message() : &unnamed);
        writePart(part);
    }
    writer.writeFileEnd(data);
}

bool RBScore::writeMidifile(const std::filesystem::path& path, std::string* error)
{
    // The whole file is built in memory before the path is touched.
    std::vector<std::uint8_t> data;
    writeMidifileStream(data);
    return RBOpenFileStreamForWriting(path, "mid", data, error);
}

}  // namespace tessarel
