#include "settings/QuickScoreController.h"

#include "platform/archive/ArchiveError.h"
#include "platform/archive/ArchivedArray.h"
#include "platform/archive/ClassRegistry.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace tessarel {

QuickScoreController::QuickScoreController()
{
    selectDefaultInstrument();
}

QuickScoreController::~QuickScoreController() = default;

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
    const auto entries = catalogueCategory(m_whichCategory);
    if (row < 0 || static_cast<std::size_t>(row) >= entries.size())
        return {};
    return entries[static_cast<std::size_t>(row)].listText;
}

void QuickScoreController::selectDefaultInstrument()
{
    m_selectedRow = numberOfRowsInTableView() > 0 ? catalogueDefaultRow(m_whichCategory) : -1;
}

bool QuickScoreController::addInstrument()
{
    const bool added = addInstrumentToEnsemble(m_whichCategory, m_selectedRow);
    countAllStaves();
    return added;
}

bool QuickScoreController::addInstrumentToEnsemble(std::int32_t category, std::int32_t catalogueRow)
{
    auto row = std::make_shared<InstrumentController>();
    row->setAttributesFor(static_cast<std::int32_t>(m_ensemble.size()) + 1, category, catalogueRow);
    return append(row);
}

bool QuickScoreController::addInstrumentToEnsembleUsingData(const InstrumentData& data)
{
    auto row = std::make_shared<InstrumentController>();
    row->setAttributesUsing(data, static_cast<std::int32_t>(m_ensemble.size()) + 1);
    return append(row);
}

bool QuickScoreController::append(const InstrumentControllerPtr& row)
{
    // The score and its page preview hold at most maxStaves staves.
    if (countStaves() + row->numStaves() > maxStaves) {
        m_message = "The score would have more than " + std::to_string(maxStaves) + " staves; \""
            + (row->data()->label().empty() ? std::string("the instrument") : row->data()->label())
            + "\" was not added.";
        return false;
    }
    m_message.clear();
    row->setOwner(this);
    row->view()->y = ensembleViewHeight();
    m_ensemble.push_back(row);
    return true;
}

void QuickScoreController::deleteInstrument(std::int32_t rowNumber)
{
    if (rowNumber < 1 || static_cast<std::size_t>(rowNumber) > m_ensemble.size())
        return;
    m_ensemble.erase(m_ensemble.begin() + (rowNumber - 1));
    resetInstruments();
    countAllStaves();
}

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
}

void QuickScoreController::resetInstruments()
{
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

void QuickScoreController::updateLabels()
{
    for (const InstrumentControllerPtr& row : m_ensemble) {
        if (row->data() && row->view()) {
            row->data()->setLabel(row->view()->label);
            row->data()->setAbbrev(row->view()->abbrev);
        }
    }
}

void QuickScoreController::clearData()
{
    m_ensemble.clear();
    m_totalStaves = 0;
}

void QuickScoreController::setMeasureUnitFrom(int, int currentUnit)
{
    static constexpr const char* labels[] = {"In.", "cm", "Point", "Picas"};
    if (!isMeasurementUnit(currentUnit))
        return;
    // The fields keep their lengths in points, so switching units back and forth
    // never shrinks them; only what they show changes.
    m_unit = currentUnit;
    m_unitLabel = labels[currentUnit];
}

void QuickScoreController::setDocumentPaperSize(std::int32_t tag)
{
    m_paperSelection = tag;
    setPrintSizeTo(86.0f);
}

void QuickScoreController::setPrintSizeTo(float percent)
{
    m_printSlider = static_cast<std::int32_t>(0.5f * percent);
    m_percentField = static_cast<std::int32_t>(percent);
    m_printViewPointSize = percent * 24.0f / 100.0f;
}

void QuickScoreController::setPrintSize(std::int32_t sliderValue)
{
    m_printSlider = sliderValue;
    m_percentField = 2 * sliderValue;
    m_printViewPointSize = static_cast<float>(2 * sliderValue) * 24.0f / 100.0f;
}

void QuickScoreController::setMargins(float top, float bottom, float left, float right)
{
    const float percent = static_cast<float>(m_percentField);
    const float margins[] = {top, bottom, left, right};
    for (std::size_t side = 0; side < m_marginFields.size(); ++side)
        m_marginFields[side].setPoints(std::round(margins[side] * percent / 100.0f));
}

void QuickScoreController::setDenominator(std::int32_t sliderValue)
{
    if (sliderValue >= 0 && sliderValue <= 6)
        m_timeViewD = 1 << sliderValue;
}

void QuickScoreController::clearAll()
{
    clearData();
    m_keyView = 0;
    m_timeViewN = 4;
    m_timeViewD = 4;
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
    m_ensemble.clear();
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
    setPrintSizeTo(static_cast<float>(m_printReduction));
    m_keyView = m_key;
    m_distStaffField = m_distStaff;
    const float margins[] = {m_marginTop, m_marginBottom, m_marginLeft, m_marginRight};
    for (std::size_t side = 0; side < m_marginFields.size(); ++side)
        m_marginFields[side].setPoints(margins[side]);
}

const FieldTable<QuickScoreController>& QuickScoreController::archiveFields()
{
    using F = FieldsOf<QuickScoreController>;
    using Q = QuickScoreController;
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
                     data.m_ensemble.clear();
                     if (!object)
                         return;
                     const auto array = std::dynamic_pointer_cast<ArchivedArray>(object);
                     if (!array)
                         throw ArchiveError("the ensemble is not an array");
                     for (const ArchivablePtr& element : array->objects()) {
                         auto row = std::dynamic_pointer_cast<InstrumentController>(element);
                         if (!row || !row->data())
                             throw ArchiveError("an ensemble row without an instrument");
                         row->setOwner(&data);
                         data.m_ensemble.push_back(std::move(row));
                     }
                 })
                .copiedBy([](const Q& from, Q& to) {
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
    archiveFields().decode(*this, coder);
}

void QuickScoreController::registerClass(ClassRegistry& registry)
{
    registry.registerClass<QuickScoreController>("QuickScoreController", 0, "NSObject");
    registry.setFieldLayout("QuickScoreController", archiveFields().layout());
}

} // namespace tessarel
