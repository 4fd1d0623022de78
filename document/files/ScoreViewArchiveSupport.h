#pragma once

// Helpers both forms of the score file use to turn the document's lists,
// strings and fonts into archived objects and back, checking what they read.
#include <algorithm>
#include <array>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "layout/CustomBlock.h"
#include "model/core/LabelFont.h"
#include "platform/archive/ArchiveError.h"
#include "platform/archive/ArchivedArray.h"
#include "platform/archive/ArchivedFont.h"
#include "platform/archive/ArchiveGeometry.h"
#include "platform/archive/Coder.h"
#include "platform/graphics/Geometry.h"

namespace tessarel {

class ScoreSetup;
class TempoMap;

// What a score's reader gives the threads that decode its items ahead: each
// reads in the context this file is read in, and an item is taken only where
// this thread still reads in that context, outside any chain of signs (whose
// length so far bounds the chains read inside it).
struct ScoreArchiveAheadTerms {
    Coder::DecodingScope within;
    std::function<bool()> asRead;
};
ScoreArchiveAheadTerms scoreArchiveAheadTerms();

// The field being read, named in errors.
class ScoreArchiveItem {
public:
    void at(std::string name) { m_name = std::move(name); }
    void done() { m_name = "after the last field"; }
    const std::string& name() const { return m_name; }

private:
    std::string m_name = "version";
};

std::shared_ptr<ArchivedFont> scoreArchiveFont(const LabelFont& font);

// The document's frame in the file's single-precision rectangle, and back.
inline ArchiveRect scoreArchiveRect(const Rect& rect)
{
    return {{static_cast<float>(rect.x), static_cast<float>(rect.y)},
        {static_cast<float>(rect.width), static_cast<float>(rect.height)}};
}

inline Rect scoreArchiveRect(const ArchiveRect& rect)
{
    return {rect.origin.x, rect.origin.y, rect.size.width, rect.size.height};
}

template <class T>
std::shared_ptr<ArchivedArray> scoreArchiveList(const std::vector<std::shared_ptr<T>>& objects)
{
    return std::make_shared<ArchivedArray>(std::vector<ArchivablePtr>(objects.begin(), objects.end()), "NSMutableArray");
}

std::shared_ptr<ArchivedArray> scoreArchiveStringList(const std::vector<std::string>& texts);

// A string object's text; "" for nil. Any other object is a damaged field.
std::string scoreArchiveString(const ArchivablePtr& object, std::string_view what);
// The texts of a list of strings; empty for nil.
std::vector<std::string> scoreArchiveStrings(const ArchivablePtr& object, std::string_view what);

// The members of a list that must all be Ts (nil members stay null); empty for nil.
template <class T>
std::vector<std::shared_ptr<T>> scoreArchiveObjects(const ArchivablePtr& object, std::string_view what)
{
    std::vector<std::shared_ptr<T>> result;
    if (!object)
        return result;
    const auto* list = dynamic_cast<const ArchivedArray*>(object.get());
    if (list == nullptr)
        throw ArchiveError(std::string(what) + " is not a list");
    result.reserve(list->objects().size());
    for (const ArchivablePtr& member : list->objects()) {
        auto typed = std::dynamic_pointer_cast<T>(member);
        if (member && !typed)
            throw ArchiveError(std::string(what) + " holds an object of class " +
                               std::string(member->archiveClassName()) + " where another was expected");
        result.push_back(std::move(typed));
    }
    return result;
}

// The most a file's first page or measure number may be away from 0, and the
// highest image id it may have handed out: numbering adds page and measure
// counts to the first numbers and new objects count on from the id, all in
// 32 bits, so no file's number may come near the ends of that range.
inline constexpr int32_t scoreArchiveNumberLimit = 1'000'000;
inline constexpr int32_t scoreArchiveMasterIDLimit = 1 << 30;

// A number the document counts on from, refused (ArchiveError) outside low to high.
inline int32_t scoreArchiveBounded(int32_t value, int32_t low, int32_t high, std::string_view what)
{
    if (value < low || value > high)
        throw ArchiveError(std::string(what) + " " + std::to_string(value) + " is outside " + std::to_string(low) +
                           " to " + std::to_string(high));
    return value;
}

// The follower library's type list of files that had none: the number 0 once
// for every entry of the code list.
ArchivablePtr scoreArchiveZeroTypes(const ArchivablePtr& codeList);

// Label lists of files before they were kept: 80 first and third labels, 79
// second and fourth, each its text up to the first zero byte.
void scoreArchiveLabelsFromRecords(ScoreSetup& setup);

// The file keeps the 80 fixed-width labels as one block of 20 bytes each.
inline constexpr std::size_t scoreArchiveLabelBlockBytes = CustomBlock::labelCount * LMStaff::legacyLabelSize;
using ScoreArchiveLabelBlock = std::array<char, scoreArchiveLabelBlockBytes>;
ScoreArchiveLabelBlock scoreArchiveLabelBlock(const CustomBlock::Labels& labels);
// The slots the bytes cover (a block of 40 labels fills the first 40); the
// rest keep their text.
void scoreArchiveSetLabels(CustomBlock::Labels& labels, std::span<const char> bytes);

// The file's 80 brace and barline groups are the set-up's 40 followed by the
// custom block's further 40.
template <class T, std::size_t N, std::size_t M>
std::array<T, N + M> scoreArchiveJoin(const std::array<T, N>& first, const std::array<T, M>& second)
{
    std::array<T, N + M> joined {};
    std::copy(first.begin(), first.end(), joined.begin());
    std::copy(second.begin(), second.end(), joined.begin() + N);
    return joined;
}

template <class T, std::size_t N, std::size_t M>
void scoreArchiveSplit(const std::array<T, N + M>& joined, std::array<T, N>& first, std::array<T, M>& second)
{
    std::copy(joined.begin(), joined.begin() + N, first.begin());
    std::copy(joined.begin() + N, joined.end(), second.begin());
}

// The tempo map as the file keeps it: 120 rows of (measure, beat, tempo) and a
// note kind per row; rows past the map's are (0, 1, 0) with note kind 3.
inline constexpr std::size_t scoreArchiveTempoRows = 120;
using ScoreArchiveTempoControl = std::array<float, 3 * scoreArchiveTempoRows>;
using ScoreArchiveTempoNotes = std::array<int32_t, scoreArchiveTempoRows>;
ScoreArchiveTempoControl scoreArchiveEmptyTempoControl();
// Files that kept fewer rows: rows 20-39 (files of 20 rows), and rows
// 40-119 (files of 20 or 40 rows), back to the empty row (0, 1, 0).
void initExtendedTempoControl(ScoreArchiveTempoControl& control);
void initExtendedTempoControl2(ScoreArchiveTempoControl& control);
ScoreArchiveTempoNotes scoreArchiveEmptyTempoNotes();
void scoreArchiveTempoTables(const TempoMap& map, ScoreArchiveTempoControl& control, ScoreArchiveTempoNotes& notes);
// Row 0 always; further rows up to the first of measure 0, which ends the map.
void scoreArchiveSetTempoMap(
    TempoMap& map, const ScoreArchiveTempoControl& control, const ScoreArchiveTempoNotes& notes, bool on);
// The change kinds of the paths (path k leads into row k + 1): the map's for
// the rows it holds, the stored ones beyond them, which the map does not keep.
using ScoreArchiveTempoKinds = std::array<int32_t, scoreArchiveTempoRows>;
ScoreArchiveTempoKinds scoreArchiveTempoKinds(const TempoMap& map, const ScoreArchiveTempoKinds& stored);
void scoreArchiveSetTempoKinds(TempoMap& map, const ScoreArchiveTempoKinds& kinds);

}  // namespace tessarel
