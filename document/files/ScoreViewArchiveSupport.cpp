/*
 * Converts between the in-memory forms of a score's fonts, strings, staff labels and tempo map and
 * the objects and flat tables that an archive holds. Most helpers come in pairs, one building the
 * archived form and the other filling the model from it. The tempo tables keep three floats to a
 * row, measure, beat and tempo, with a parallel table of note kinds, and a row whose measure is 0
 * ends the map on reading. Change kinds travel in a table of their own, applied to rows the map
 * already has.
 */
#include "document/files/ScoreViewArchiveSupport.h"

#include "layout/ScoreSetup.h"
#include "model/core/ArchiveContext.h"
#include "model/signs/LMFermata.h"
#include "playback/TempoMap.h"
#include "platform/archive/ArchivedString.h"
#include "platform/archive/ArchivedValue.h"

namespace tessarel {

ScoreArchiveAheadTerms scoreArchiveAheadTerms()
{
    // Copied by value into both closures, because they may run when another context is current.
    const ArchiveContext context = ArchiveContext::current();
    return {[context](const std::function<void()>& decode) {
                ArchiveContextScope scope(context);
                decode();
            },
        [context] {
            // True only while the current context still matches the captured one in these three
            // fields and no fermata chain is being read.
            const ArchiveContext& now = ArchiveContext::current();
            return now.activity == context.activity && now.readVersion == context.readVersion &&
                   now.importFromIPad == context.importFromIPad && !LMFermata::readingChain();
        }};
}

std::shared_ptr<ArchivedFont> scoreArchiveFont(const LabelFont& font)
{
    return std::make_shared<ArchivedFont>(font.name, font.size);
}

std::shared_ptr<ArchivedArray> scoreArchiveStringList(const std::vector<std::string>& texts)
{
    std::vector<ArchivablePtr> objects;
    objects.reserve(texts.size());
    for (const std::string& text : texts)
        objects.push_back(std::make_shared<ArchivedString>(text));
    return std::make_shared<ArchivedArray>(std::move(objects), "NSMutableArray");
}

std::string scoreArchiveString(const ArchivablePtr& object, std::string_view what)
{
    // A null object reads as an empty string, while an object of another class throws with its
    // class name in the message.
    if (!object)
        return {};
    const auto* text = dynamic_cast<const ArchivedString*>(object.get());
    if (text == nullptr)
        throw ArchiveError(std::string(what) + " is an object of class " + std::string(object->archiveClassName()) +
                           ", not a string");
    return text->string();
}

std::vector<std::string> scoreArchiveStrings(const ArchivablePtr& object, std::string_view what)
{
    std::vector<std::string> texts;
    // A null member becomes an empty string rather than being skipped, so later strings keep their
    // positions.
    for (const auto& member : scoreArchiveObjects<ArchivedString>(object, what))
        texts.push_back(member ? member->string() : std::string());
    return texts;
}

ArchivablePtr scoreArchiveZeroTypes(const ArchivablePtr& codeList)
{
    std::vector<ArchivablePtr> zeros;
    // The cast gives null for a missing list or another class, and the result is then an empty
    // array.
    if (const auto* codes = dynamic_cast<const ArchivedArray*>(codeList.get())) {
        for (std::size_t k = 0; k < codes->objects().size(); ++k)
            zeros.push_back(ArchivedValue::numberWithInt(0));
    }
    return std::make_shared<ArchivedArray>(std::move(zeros), "NSMutableArray");
}

void scoreArchiveLabelsFromRecords(ScoreSetup& setup)
{
    const CustomBlock& block = setup.cCustomBlock;
    const CustomBlockExtra& extra = setup.cCustomBlockExtra;
    setup.mainStrings.clear();
    setup.secondStrings.clear();
    setup.mainAbbrevStrings.clear();
    setup.secondAbbrevStrings.clear();
    for (std::size_t k = 0; k < CustomBlock::labelCount; ++k) {
        setup.mainStrings.push_back(CustomBlock::labelText(block.firstLabels, k));
        setup.mainAbbrevStrings.push_back(CustomBlock::labelText(extra.thirdLabels, k));
        // The second lists end up one entry shorter than the main ones.
        if (k + 1 < CustomBlock::labelCount) {
            setup.secondStrings.push_back(CustomBlock::labelText(block.secondLabels, k));
            setup.secondAbbrevStrings.push_back(CustomBlock::labelText(extra.fourthLabels, k));
        }
    }
}

ScoreArchiveLabelBlock scoreArchiveLabelBlock(const CustomBlock::Labels& labels)
{
    ScoreArchiveLabelBlock bytes {};
    // Label k starts at byte k times the slot size, so a label must not be longer than its slot.
    for (std::size_t k = 0; k < labels.size(); ++k)
        std::copy(labels[k].begin(), labels[k].end(), bytes.begin() + k * LMStaff::legacyLabelSize);
    return bytes;
}

void scoreArchiveSetLabels(CustomBlock::Labels& labels, std::span<const char> bytes)
{
    // Counts whole slots only: bytes for two and a half slots fill two labels, and the remaining
    // labels keep their contents.
    const std::size_t slots = std::min(labels.size(), bytes.size() / LMStaff::legacyLabelSize);
    for (std::size_t k = 0; k < slots; ++k)
        std::copy_n(bytes.begin() + k * LMStaff::legacyLabelSize, LMStaff::legacyLabelSize, labels[k].begin());
}

ScoreArchiveTempoControl scoreArchiveEmptyTempoControl()
{
    ScoreArchiveTempoControl control {};
    // Indexes 1, 4, 7 and so on are the beats, so an empty row is 0, 1, 0.
    for (std::size_t k = 0; k < control.size(); ++k)
        control[k] = k % 3 == 1 ? 1.0f : 0.0f;
    return control;
}

namespace {

// The row at last is excluded, and the range is cut at the table's end.
void scoreArchiveEmptyTempoRows(ScoreArchiveTempoControl& control, std::size_t first, std::size_t last)
{
    for (std::size_t row = first; row < last && row < scoreArchiveTempoRows; ++row) {
        control[3 * row] = 0.0f;
        control[3 * row + 1] = 1.0f;
        control[3 * row + 2] = 0.0f;
    }
}

}  // namespace

void initExtendedTempoControl(ScoreArchiveTempoControl& control)
{
    // Resets rows 20 to 39, which are floats 60 to 119; earlier rows stay as they are.
    scoreArchiveEmptyTempoRows(control, 20, 40);
}

void initExtendedTempoControl2(ScoreArchiveTempoControl& control)
{
    scoreArchiveEmptyTempoRows(control, 40, scoreArchiveTempoRows);
}

ScoreArchiveTempoNotes scoreArchiveEmptyTempoNotes()
{
    ScoreArchiveTempoNotes notes {};
    notes.fill(3);
    return notes;
}

void scoreArchiveTempoTables(const TempoMap& map, ScoreArchiveTempoControl& control, ScoreArchiveTempoNotes& notes)
{
    // Both tables are emptied first, so rows past the map's end hold measure 0, where reading
    // stops. Map rows beyond the table's size are not written.
    control = scoreArchiveEmptyTempoControl();
    notes = scoreArchiveEmptyTempoNotes();
    const auto& rows = map.rows();
    for (std::size_t k = 0; k < rows.size() && k < scoreArchiveTempoRows; ++k) {
        control[3 * k] = static_cast<float>(rows[k].measure);
        control[3 * k + 1] = rows[k].beat;
        control[3 * k + 2] = rows[k].tempo;
        notes[k] = rows[k].noteKind;
    }
}

void scoreArchiveSetTempoMap(
    TempoMap& map, const ScoreArchiveTempoControl& control, const ScoreArchiveTempoNotes& notes, bool on)
{
    std::vector<TempoMap::Row> rows;
    for (std::size_t k = 0; k < scoreArchiveTempoRows; ++k) {
        // Row 0 is kept whatever its measure, while a NaN in a later row fails both comparisons
        // and ends the map.
        const float measure = control[3 * k];
        // Measures are whole numbers from 1; anything else (0 included) ends the map.
        if (k > 0 && !(measure >= 1.0f && measure < 1.0e6f))
            break;
        // The range is tested before the cast because converting an out-of-range float to an
        // integer is undefined. In row 0, -1 or NaN becomes 0, and 12.7 becomes 12.
        const auto number = measure >= 0.0f && measure < 1.0e6f ? static_cast<int32_t>(measure) : 0;
        rows.push_back({number, control[3 * k + 1], control[3 * k + 2], notes[k]});
    }
    map.setRows(std::move(rows));
    map.setOn(on);
}

ScoreArchiveTempoKinds scoreArchiveTempoKinds(const TempoMap& map, const ScoreArchiveTempoKinds& stored)
{
    // Starting from the stored kinds preserves the entries the map has no row for. Row 0 has no
    // kind, so entries are shifted by one: a map of three rows replaces only entries 0 and 1.
    ScoreArchiveTempoKinds kinds = stored;
    for (std::size_t row = 1; row < map.rows().size() && row < scoreArchiveTempoRows; ++row)
        kinds[row - 1] = map.rows()[row].changeKind;
    return kinds;
}

void scoreArchiveSetTempoKinds(TempoMap& map, const ScoreArchiveTempoKinds& kinds)
{
    // The bound comes from the map's own rows, so they must be set before the kinds; on an empty
    // or one-row map this does nothing.
    for (std::size_t row = 1; row < map.rows().size() && row < scoreArchiveTempoRows; ++row)
        map.setMapPath(static_cast<int32_t>(row) - 1, kinds[row - 1]);
}

}  // namespace tessarel
