/*
 * Keeps the working state of a new score being set up and turns it into data that can be stored
 * with a score. Rows enter the ensemble through one gate that enforces the staff limit; changes to
 * rows, page or meter are then passed to an optional preview. Many values exist twice: a live
 * control value, which the panel edits, and a stored value, which is archived. snapshot() moves
 * live to stored and copies the result, while loadFromScore() goes the other way. Archiving reads
 * and writes the stored values and the rows through a single field table.
 */
#include "settings/QuickScoreController.h"

#include "platform/archive/ArchiveError.h"
#include "platform/archive/ArchivedArray.h"
#include "platform/archive/ClassRegistry.h"
#include "settings/SetupController.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace tessarel {

QuickScoreController::QuickScoreController()
{
    selectDefaultInstrument();
    updatePageSize();
}

QuickScoreController::~QuickScoreController() = default;

// The selection has to be reset with the category, because the old row index would point at an
// unrelated entry, or past the end, of the new list.
void QuickScoreController::changeCategory(std::int32_t category)
{
    m_whichCategory = category;
    selectDefaultInstrument();
}

std::int32_t QuickScoreController::numberOfRowsInTableView() const
{
    return static_cast<std::int32_t>(catalogueCategory(m_whichCategory).size());
}

std::string_view QuickScoreController::tableViewObjectValueForTableColumnRow(std::int32_t row) const
{
    // A row outside the list gives an empty text instead of an out-of-range access. The sign is
    // tested first, because a negative row cast to size_t would become a huge index.
    const auto entries = catalogueCategory(m_whichCategory);
    if (row < 0 || static_cast<std::size_t>(row) >= entries.size())
        return {};
    return entries[static_cast<std::size_t>(row)].listText;
}

void QuickScoreController::selectDefaultInstrument()
{
    // -1 means no selection and is used when the category has no entries.
    m_selectedRow = numberOfRowsInTableView() > 0 ? catalogueDefaultRow(m_whichCategory) : -1;
}

bool QuickScoreController::addInstrument()
{
    const bool added = addInstrumentToEnsemble(m_whichCategory, m_selectedRow);
    // The total and the preview are refreshed here because append() touches neither. Code that
    // calls addInstrumentToEnsemble() directly has to do both itself.
    countAllStaves();
    updateMiniPage();
    return added;
}

bool QuickScoreController::addInstrumentToEnsemble(std::int32_t category, std::int32_t catalogueRow)
{
    auto row = std::make_shared<InstrumentController>();
    // The new row's number is its future 1-based position, so it is taken before the row joins the
    // ensemble.
    row->setAttributesFor(static_cast<std::int32_t>(m_ensemble.size()) + 1, category, catalogueRow);
    return append(row);
}

bool QuickScoreController::addInstrumentToEnsembleUsingData(const InstrumentData& data)
{
    auto row = std::make_shared<InstrumentController>();
    row->setAttributesUsing(data, static_cast<std::int32_t>(m_ensemble.size()) + 1);
    return append(row);
}

// Common end of both ways to add a row. The limit is tested before anything changes, so a refused
// row leaves the ensemble as it was: 78 staves plus a two-staff instrument make 80 and pass, 79
// plus two make 81 and are refused.
bool QuickScoreController::append(const InstrumentControllerPtr& row)
{
    // The score and its page preview hold at most maxStaves staves.
    if (countStaves() + row->numStaves() > maxStaves) {
        m_message = "The score would have more than " + std::to_string(maxStaves) + " staves; \""
            + (row->data()->label().empty() ? std::string("the instrument") : row->data()->label())
            + "\" was not added.";
        return false;
    }
    // Success clears the text, so a reason left by an earlier refusal does not linger in
    // message().
    m_message.clear();
    row->setOwner(this);
    // Must come before push_back: the height of the rows present so far is the top edge of the new
    // one.
    row->view()->y = ensembleViewHeight();
    m_ensemble.push_back(row);
    return true;
}

void QuickScoreController::deleteInstrument(std::int32_t rowNumber)
{
    // Row numbers count from 1 here, while doEnsembleShift() takes an index from 0.
    if (rowNumber < 1 || static_cast<std::size_t>(rowNumber) > m_ensemble.size())
        return;
    m_ensemble.erase(m_ensemble.begin() + (rowNumber - 1));
    // The rows below the gap still carry their old number and position. After row 2 of 4 is
    // removed, the former rows 3 and 4 become 2 and 3 and move up one cell.
    resetInstruments();
    countAllStaves();
    updateMiniPage();
}

// Direction 1 swaps the row with the one below, -1 with the one above. At either end, or for
// another direction, nothing moves, though the refresh still runs. The staff total needs no
// recount, since a swap does not change it.
void QuickScoreController::doEnsembleShift(std::int32_t rowIndex, std::int32_t direction)
{
    const auto count = static_cast<std::int32_t>(m_ensemble.size());
    if (rowIndex >= 0 && rowIndex < count) {
        if (direction == 1 && rowIndex + 1 < count)
            std::swap(m_ensemble[static_cast<std::size_t>(rowIndex)], m_ensemble[static_cast<std::size_t>(rowIndex) + 1]);
        else if (direction == -1 && rowIndex > 0)
            std::swap(m_ensemble[static_cast<std::size_t>(rowIndex)], m_ensemble[static_cast<std::size_t>(rowIndex) - 1]);
    }
    resetInstruments();
    updateMiniPage();
}

void QuickScoreController::resetInstruments()
{
    // Numbers count rows, not staves: a row after a two-staff instrument is still only one higher.
    // The vector's order is the authority, and numbers and cell positions are derived from it, so
    // this has to follow a removal or swap.
    for (std::size_t index = 0; index < m_ensemble.size(); ++index) {
        InstrumentController& row = *m_ensemble[index];
        row.setStaffNumTo(static_cast<std::int32_t>(index) + 1);
        if (EnsembleCell* cell = row.view())
            cell->y = EnsembleCell::height * static_cast<double>(index);
    }
}

std::int32_t QuickScoreController::countStaves() const
{
    std::int32_t staves = 0;
    for (const InstrumentControllerPtr& row : m_ensemble)
        staves += row->numStaves();
    return staves;
}

// Text flows from the cells to the instrument data only. Until this runs, a label changed in a
// cell is absent from the data.
void QuickScoreController::updateLabels()
{
    for (const InstrumentControllerPtr& row : m_ensemble) {
        if (row->data() && row->view()) {
            row->data()->setLabel(row->view()->label);
            row->data()->setAbbrev(row->view()->abbrev);
        }
    }
}

// Does not tell the preview; clearAll() does that after calling this.
void QuickScoreController::clearData()
{
    m_ensemble.clear();
    m_totalStaves = 0;
}

void QuickScoreController::setMeasureUnitFrom(int, int currentUnit)
{
    // Indexed by the unit's number, so the order of the labels must match the unit constants. The
    // check below keeps the index in range.
    static constexpr const char* labels[] = {"In.", "cm", "Point", "Picas"};
    if (!isMeasurementUnit(currentUnit))
        return;
    // The fields keep their lengths in points, so switching units back and forth
    // never shrinks them; only what they show changes.
    m_unit = currentUnit;
    m_unitLabel = labels[currentUnit];
    // The page fields are shown truncated to quarters of the unit.
    updatePageSize();
    if (m_preview)
        m_preview->setMeasureUnit();
}

bool QuickScoreController::setDocumentPaperSize(std::int32_t tag)
{
    // The range test comes first, so the separator test only sees rows that exist.
    if (tag < 0 || tag >= SetupController::paperRows || SetupController::isPaperSeparator(tag))
        return false;
    m_paperSelection = tag;
    // Choosing a paper also puts the print size back to 86 %. The selection must already be set,
    // because this call works out the page fields from it and then informs the preview.
    setPrintSizeTo(86.0f);
    return true;
}

void QuickScoreController::setPrintSizeTo(float percent)
{
    // Under 2 % the slider would hold 0 and the page would be infinite.
    percent = std::max(percent, 2.0f);
    // The slider holds half the percentage, cut to a whole number, and updatePageSize() scales by
    // the slider. So 86 gives 43 and a scale of 86 %, while 75 gives 37 and a scale of 74 % with
    // 75 in the percent field.
    m_printSlider = static_cast<std::int32_t>(0.5f * percent);
    m_percentField = static_cast<std::int32_t>(percent);
    updatePageSize();
    if (m_preview)
        m_preview->setDimensions();
    // In proportion to 24 at full size: 86 % gives 20.64.
    m_printViewPointSize = percent * 24.0f / 100.0f;
}

void QuickScoreController::setPrintSize(std::int32_t sliderValue)
{
    // The lowest position, 1, stands for 2 %, the same floor as in setPrintSizeTo().
    sliderValue = std::max(sliderValue, 1);
    m_printSlider = sliderValue;
    m_percentField = 2 * sliderValue;
    updatePageSize();
    m_printViewPointSize = static_cast<float>(2 * sliderValue) * 24.0f / 100.0f;
    if (m_preview)
        m_preview->setDimensions();
}

bool QuickScoreController::setPaperOrientation(std::int32_t tag)
{
    if (tag != 0 && tag != 1)
        return false;
    m_orientation = tag;
    // The page fields are brought up to date before the preview is told, so that it can read the
    // new page from here.
    updatePageSize();
    if (m_preview)
        m_preview->changeDimensions();
    return true;
}

// Derives the page from the paper, orientation, slider and unit, so it has to run again after any
// of them changes.
bool QuickScoreController::updatePageSize()
{
    double width = customSizeWidth();
    double height = customSizeHeight();
    if (m_paperSelection != SetupController::customPaperRow) {
        const SetupController::PaperRow row = SetupController::paperRow(m_paperSelection);
        width = row.width;
        height = row.height;
    }
    const double unit = isMeasurementUnit(m_unit) ? measureDiv[static_cast<std::size_t>(m_unit)] : 72.0;
    const double reduction = static_cast<double>(m_printSlider) * 2.0 / 100.0;
    // Written as negated comparisons so that NaN is rejected too. The return comes before any
    // member is assigned, which keeps the previous page intact.
    if (!(width > 0.0) || !(height > 0.0) || !(reduction > 0.0) || !std::isfinite(width) || !std::isfinite(height))
        return false;
    // Sizes are held in portrait, so landscape only exchanges the sides, for custom paper as well.
    if (m_orientation == 1)
        std::swap(width, height);
    m_paperSize = {width, height};
    // The fields show the page before reduction, to a quarter of the unit.
    m_pageFields[0].setPoints(truncateToQuarter(width / reduction / unit) * unit);
    // For example, 792 points at 86 % are about 920.9 points; with a unit of 72 points that is
    // 12.79 units, cut to 12.75 and stored as 918 points.
    m_pageFields[1].setPoints(truncateToQuarter(height / reduction / unit) * unit);
    return true;
}

// Scales by the percent field and rounds to whole points: 72 at 86 % is 61.92 and becomes 62.
// Neither the room on the page is checked nor the preview told; changeMargins() does the latter.
void QuickScoreController::setMargins(float top, float bottom, float left, float right)
{
    const float percent = static_cast<float>(m_percentField);
    const float margins[] = {top, bottom, left, right};
    for (std::size_t side = 0; side < m_marginFields.size(); ++side)
        m_marginFields[side].setPoints(std::round(margins[side] * percent / 100.0f));
}

bool QuickScoreController::marginsLeaveRoom() const
{
    // The comparison is strict, so margins that add up to exactly the page size count as leaving
    // no room.
    return pageMarginT() + pageMarginB() < m_pageFields[1].points()
        && pageMarginL() + pageMarginR() < m_pageFields[0].points();
}

bool QuickScoreController::setPageMargin(std::size_t side, double points)
{
    if (side >= m_marginFields.size() || !std::isfinite(points) || points < 0.0) {
        m_message = "A margin must be a length of 0 or more.";
        return false;
    }
    // The new length is tried in the field itself, because both the preview and marginsLeaveRoom()
    // judge what the fields hold. The old one is kept for the way back.
    const double before = m_marginFields[side].points();
    m_marginFields[side].setPoints(points);
    // The preview knows the page it fits the systems on; without it the page fields do.
    bool fits = marginsLeaveRoom();
    if (m_preview) {
        // Fitting has to come first, since leavesRoom() reports on the last fitting. Its answer
        // replaces the one from the page fields.
        m_preview->fitOnPage();
        fits = m_preview->leavesRoom();
    }
    // After the old length is restored the preview is fitted once more, otherwise it would still
    // show the refused margin.
    if (!fits) {
        m_marginFields[side].setPoints(before);
        if (m_preview)
            m_preview->fitOnPage();
        m_message = "The margins would leave no room on the page for the music.";
        return false;
    }
    m_message.clear();
    return true;
}

void QuickScoreController::changeMargins()
{
    if (m_preview)
        m_preview->fitOnPage();
}

void QuickScoreController::setKeySig(std::int32_t sliderValue)
{
    // A key signature has at most seven sharps or flats, hence the limits on both sides of 0.
    m_keyView = std::clamp(sliderValue, -7, 7);
    if (m_preview) {
        m_preview->setKeySig(m_keyView);
        m_preview->drawMiniPage();
    }
}

void QuickScoreController::setNumerator(std::int32_t sliderValue)
{
    // Taken without a clamp, as the preview gives 33 and 34 a meaning of their own.
    m_timeViewN = sliderValue;
    if (m_preview) {
        m_preview->setNumerator(sliderValue);
        m_preview->drawMiniPage();
    }
}

void QuickScoreController::setDenominator(std::int32_t sliderValue)
{
    if (sliderValue < 0 || sliderValue > 6)
        return;
    // The slider holds the power of two: 0 to 6 give 1 to 64, and 2 gives a quarter-note meter.
    // The preview receives the resulting denominator, not the slider value.
    m_timeViewD = 1 << sliderValue;
    if (m_preview) {
        m_preview->setDenominator(m_timeViewD);
        m_preview->drawMiniPage();
    }
}

void QuickScoreController::setStaffDistanceField(float spaces)
{
    m_distStaffField = spaces;
    if (m_preview)
        m_preview->fitOnPage();
}

void QuickScoreController::clearAll()
{
    // Paper, print size and margins are left alone. The stored key and meter keep their old values
    // until the next snapshot().
    clearData();
    m_keyView = 0;
    m_timeViewN = 4;
    m_timeViewD = 4;
    if (m_preview) {
        m_preview->updateDisplayWith(m_ensemble);
        m_preview->setKeySig(0);
        m_preview->setNumerator(4);
        m_preview->setDenominator(4);
        m_preview->drawMiniPage();
    }
}

void QuickScoreController::setPreview(std::unique_ptr<QuickScorePreview> preview)
{
    m_preview = std::move(preview);
    if (m_preview) {
        // A new preview has missed the earlier changes, so it is given the current state here,
        // with the ensemble last, once the page size is known. A null pointer simply removes the
        // preview.
        m_preview->setKeySig(m_keyView);
        m_preview->setNumerator(m_timeViewN);
        m_preview->setDenominator(m_timeViewD);
        m_preview->setDimensions();
        m_preview->updateDisplayWith(m_ensemble);
    }
}

void QuickScoreController::updateMiniPage()
{
    if (m_preview)
        m_preview->updateDisplayWith(m_ensemble);
}

std::shared_ptr<QuickScoreController> QuickScoreController::snapshot()
{
    // The live values first become the assistant's own.
    m_printReduction = m_percentField;
    m_key = m_keyView;
    m_timeN = m_timeViewN;
    m_timeD = m_timeViewD;
    m_transposed = isTransposed();
    m_marginTop = pageMarginT();
    m_marginBottom = pageMarginB();
    m_marginLeft = pageMarginL();
    m_marginRight = pageMarginR();
    m_distStaff = m_distStaffField;
    // The copy starts with default controls and no preview; only stored values and rows are
    // carried over. loadFromScore() later sets a panel's controls from them.
    auto data = std::make_shared<QuickScoreController>();
    data->setOrientation(m_orientation);
    data->setPrintReduction(m_printReduction);
    data->setPaperSelection(m_paperSelection);
    data->setNum(m_timeN);
    data->setDenom(m_timeD);
    data->setTransposed(m_transposed);
    data->setKey(m_key);
    data->setMarginTop(m_marginTop);
    data->setMarginBottom(m_marginBottom);
    data->setMarginLeft(m_marginLeft);
    data->setMarginRight(m_marginRight);
    data->setDistStaff(m_distStaff);
    for (const InstrumentControllerPtr& row : m_ensemble) {
        // Rows are copied, not shared, so later edits in the assistant do not reach the snapshot.
        // The copy's owner must be the snapshot too, or its row requests would go to this
        // controller.
        auto copied = row->copy();
        copied->setOwner(data.get());
        data->m_ensemble.push_back(std::move(copied));
    }
    data->resetInstruments();
    return data;
}

void QuickScoreController::loadFromScore(const QuickScoreController* data)
{
    if (data == nullptr)
        return;
    // The source must be another object: loading from itself would empty the rows before they are
    // read.
    m_ensemble.clear();
    // Rows are rebuilt from their data through append(), so they get fresh numbers, this
    // controller as owner and the same staff limit. Rows without data are skipped.
    for (const InstrumentControllerPtr& row : data->m_ensemble)
        if (row->data())
            addInstrumentToEnsembleUsingData(*row->data());
    countAllStaves();
    m_printReduction = data->m_printReduction;
    m_paperSelection = data->m_paperSelection;
    m_transposed = data->m_transposed;
    m_key = data->m_key;
    m_orientation = data->m_orientation;
    m_timeN = data->m_timeN;
    m_timeD = data->m_timeD;
    m_distStaff = data->m_distStaff;
    m_marginTop = data->m_marginTop;
    m_marginBottom = data->m_marginBottom;
    m_marginLeft = data->m_marginLeft;
    m_marginRight = data->m_marginRight;
    // What the controls show.
    m_transposeTag = m_transposed ? 0 : 1;
    m_timeViewN = m_timeN;
    m_timeViewD = m_timeD;
    // Needs the paper and orientation assigned above, as it recomputes the page from them.
    setPrintSizeTo(static_cast<float>(m_printReduction));
    m_keyView = m_key;
    m_distStaffField = m_distStaff;
    const float margins[] = {m_marginTop, m_marginBottom, m_marginLeft, m_marginRight};
    // Stored margins came from these fields in snapshot(), already at the print size, so they go
    // back as they are. Passing them through setMargins() would reduce them a second time.
    for (std::size_t side = 0; side < m_marginFields.size(); ++side)
        m_marginFields[side].setPoints(margins[side]);
    if (m_preview) {
        m_preview->setNumerator(m_timeN);
        m_preview->setDenominator(m_timeD);
        m_preview->setKeySig(m_key);
    }
    updatePageSize();
    if (m_preview) {
        // Comes after the margins and staff distance are in place, so that the page is fitted with
        // the loaded values.
        m_preview->changeDimensions();
        m_preview->updateDisplayWith(m_ensemble);
    }
}

const FieldTable<QuickScoreController>& QuickScoreController::archiveFields()
{
    using F = FieldsOf<QuickScoreController>;
    using Q = QuickScoreController;
    // Built once on first use and shared by encoding, decoding and the registered layout, which
    // keeps the three in step. Live controls are not listed, so they reach an archive only by way
    // of snapshot().
    static const FieldTable<QuickScoreController> table {"quick score",
        {
            F::integer<&Q::m_orientation>(0, "orientation"),
            F::integer<&Q::m_paperSelection>(0, "paperSelection"),
            F::integer<&Q::m_printReduction>(0, "printReduction"),
            F::integer<&Q::m_key>(0, "key"),
            F::integer<&Q::m_timeN>(0, "timeN"),
            F::integer<&Q::m_timeD>(0, "timeD"),
            F::flag<&Q::m_transposed>(0, "transposed"),
            F::real<&Q::m_marginTop>(1, "marginTop"),
            F::real<&Q::m_marginBottom>(1, "marginBottom"),
            F::real<&Q::m_marginLeft>(1, "marginLeft"),
            F::real<&Q::m_marginRight>(1, "marginRight"),
            F::real<&Q::m_distStaff>(1, "distStaff"),
            F::objectVia(
                 2, "ensembleArray",
                 [](const Q& data) -> ArchivablePtr {
                     std::vector<ArchivablePtr> rows(data.m_ensemble.begin(), data.m_ensemble.end());
                     return std::make_shared<ArchivedArray>(std::move(rows), "NSMutableArray");
                 },
                 [](Q& data, const ArchivablePtr& object) {
                     // Clearing first means that an absent array yields an empty ensemble and not
                     // leftover rows.
                     data.m_ensemble.clear();
                     if (!object)
                         return;
                     const auto array = std::dynamic_pointer_cast<ArchivedArray>(object);
                     if (!array)
                         throw ArchiveError("the ensemble is not an array");
                     for (const ArchivablePtr& element : array->objects()) {
                         auto row = std::dynamic_pointer_cast<InstrumentController>(element);
                         // Other methods, such as countStaves(), use rows without a null check, so
                         // an element of another class or without data must not get in.
                         if (!row || !row->data())
                             throw ArchiveError("an ensemble row without an instrument");
                         row->setOwner(&data);
                         data.m_ensemble.push_back(std::move(row));
                     }
                 })
                .copiedBy([](const Q& from, Q& to) {
                    // Copying the pointers alone would make both objects share rows that still
                    // name the source as their owner.
                    to.m_ensemble.clear();
                    for (const InstrumentControllerPtr& row : from.m_ensemble) {
                        to.m_ensemble.push_back(row->copy());
                        to.m_ensemble.back()->setOwner(&to);
                    }
                }),
        }};
    return table;
}

void QuickScoreController::encodeWithCoder(Coder& coder)
{
    archiveFields().encode(*this, coder);
}

void QuickScoreController::initWithCoder(Coder& coder)
{
    // Fills the stored values and the rows only; the controls stay as they are until
    // loadFromScore() is given the decoded object.
    archiveFields().decode(*this, coder);
}

void QuickScoreController::registerClass(ClassRegistry& registry)
{
    // The name is the one archiveClassName() returns, and both calls here have to use it.
    registry.registerClass<QuickScoreController>("QuickScoreController", 0, "NSObject");
    registry.setFieldLayout("QuickScoreController", [] { return archiveFields().layout(); });
}

} // namespace tessarel
