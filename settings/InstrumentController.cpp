/*
 * Joins one instrument's data to the cell that displays it as a row. The data comes from a
 * catalogue entry, a copy of another instrument or an archive; the first two routes end in show,
 * which copies the data into the cell. Deleting and moving are passed to the owner, with the
 * cell's staff number telling it which row is meant. A decoded row has no cell until show creates
 * one, so the other methods test for it first.
 */
#include "settings/InstrumentController.h"

#include "platform/archive/ArchiveError.h"
#include "platform/archive/ClassRegistry.h"
#include "platform/archive/Coder.h"

namespace tessarel {

InstrumentController::InstrumentController()
    : m_cell(EnsembleCell {})
    , m_data(std::make_shared<InstrumentData>())
{
}

// Sorts a transposition into five menu items: 13 and up gives 2, 1 to 12 gives 1, -11 to 0 gives
// 0, -23 to -12 gives -1, and anything lower -2. An exact octave, 12 or -12, thus lands on 1 or
// -1.
std::int32_t InstrumentController::octaveItemFor(std::int32_t semitones)
{
    if (semitones > 12)
        return 2;
    if (semitones >= 1)
        return 1;
    if (semitones >= -11)
        return 0;
    if (semitones >= -23)
        return -1;
    return -2;
}

void InstrumentController::setAttributesFor(std::int32_t rowNumber, std::int32_t category, std::int32_t catalogueRow)
{
    // Decoding can leave the row without data, so an object is made here before it is filled.
    if (!m_data)
        m_data = std::make_shared<InstrumentData>();
    m_data->getAttributesFrom(category, catalogueRow);
    show(rowNumber);
}

void InstrumentController::setAttributesUsing(const InstrumentData& data, std::int32_t rowNumber)
{
    m_data = data.copy();
    show(rowNumber);
}

// Reads m_data without a test, so callers must set it first, as both do.
void InstrumentController::show(std::int32_t rowNumber)
{
    if (!m_cell)
        m_cell.emplace();
    m_cell->staffNumber = rowNumber;
    m_cell->label = m_data->label();
    m_cell->abbrev = m_data->abbreviation();
    m_cell->keyMenu = m_data->key();
    m_cell->patchName = std::string(m_data->instrumentName());
    setTranspositionFrom(m_data->transposition());
}

void InstrumentController::setTranspositionFrom(std::int32_t semitones)
{
    if (m_cell)
        m_cell->octaveMenu = octaveItemFor(semitones);
}

void InstrumentController::setStaffNumTo(std::int32_t rowNumber)
{
    if (m_cell)
        m_cell->staffNumber = rowNumber;
}

void InstrumentController::doDelete()
{
    if (m_owner && m_cell)
        m_owner->deleteInstrument(m_cell->staffNumber);
}

void InstrumentController::shiftPosition(std::int32_t tag)
{
    // The staff number less 1 is passed here, so staff 3 is sent as 2, whereas doDelete passes the
    // number unchanged.
    if (m_owner && m_cell)
        m_owner->doEnsembleShift(m_cell->staffNumber - 1, tag);
}

// Tag 0 clears the label and any other tag the abbreviation. Only the cell's text changes; m_data
// keeps its own.
void InstrumentController::deleteLabel(std::int32_t tag)
{
    if (!m_cell)
        return;
    (tag == 0 ? m_cell->label : m_cell->abbrev).clear();
}

std::shared_ptr<InstrumentController> InstrumentController::copy() const
{
    // The new row starts with a fresh cell, so the staff number and the texts shown here are not
    // carried over.
    auto row = std::make_shared<InstrumentController>();
    if (m_data)
        row->m_data = m_data->copy();
    return row;
}

void InstrumentController::encodeWithCoder(Coder& coder)
{
    // Only the data is archived. initWithCoder makes the same keyed or unkeyed choice, and the two
    // must stay matched.
    if (coder.allowsKeyedCoding())
        coder.encodeObjectForKey(m_data, "data");
    else
        coder.encodeObject(m_data);
}

void InstrumentController::initWithCoder(Coder& coder)
{
    const ArchivablePtr object = coder.allowsKeyedCoding() ? coder.decodeObjectForKey("data") : coder.decodeObject();
    auto data = std::dynamic_pointer_cast<InstrumentData>(object);
    // A null object is accepted and leaves the row without data. An object of another class throws
    // before any member has changed.
    if (object && !data)
        throw ArchiveError("\"" + std::string(object->archiveClassName()) + "\" where an instrument was expected");
    m_data = std::move(data);
    // Drops any old cell, which would still show the previous data.
    m_cell.reset();
}

void InstrumentController::registerClass(ClassRegistry& registry)
{
    registry.registerClass("InstrumentController", 0, "NSObject",
        [] { return std::make_shared<InstrumentController>(InstrumentController::ReadFromArchive {}); });
}

} // namespace tessarel
