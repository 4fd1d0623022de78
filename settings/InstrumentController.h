#pragma once

#include "platform/archive/Archivable.h"
#include "settings/InstrumentData.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace tessarel {

class ClassRegistry;

// What a row of the ensemble asks of the assistant holding it.
class EnsembleOwner {
public:
    virtual ~EnsembleOwner() = default;
    virtual void deleteInstrument(std::int32_t rowNumber) = 0;
    virtual void doEnsembleShift(std::int32_t rowIndex, std::int32_t direction) = 0;
};

// The controls of one ensemble row as the assistant's panel shows them: its number
// in the ensemble, the editable staff label and abbreviation, the patch name and the
// two pop-ups that only show the key and the octave of the transposition.
struct EnsembleCell {
    static constexpr double width = 600.0;
    static constexpr double height = 60.0;

    std::int32_t staffNumber = 0;
    std::string label;
    std::string abbrev;
    std::string patchName;
    std::int32_t keyMenu = 0;
    std::int32_t octaveMenu = 0;
    double y = 0.0; // top of the row in the ensemble view
};

// One row of the new-score assistant's ensemble: an instrument's description and
// the cell that shows it. The cell is where the user edits the labels; the
// assistant copies them into the description when it makes the score. A row read
// from an archive carries the description alone, without a cell.
class InstrumentController final : public Archivable {
public:
    // A row with its cell and a new description.
    InstrumentController();

    // The octave pop-up's item for a transposition in semitones (-2 to 2).
    static std::int32_t octaveItemFor(std::int32_t semitones);

    void setOwner(EnsembleOwner* owner) { m_owner = owner; }

    void setAttributesFor(std::int32_t rowNumber, std::int32_t category, std::int32_t catalogueRow);
    void setAttributesUsing(const InstrumentData& data, std::int32_t rowNumber);
    void setTranspositionFrom(std::int32_t semitones);
    void setStaffNumTo(std::int32_t rowNumber);
    std::int32_t numStaves() const { return m_data ? m_data->numStaves() : 0; }

    // The cell's buttons.
    void doDelete();
    void shiftPosition(std::int32_t tag); // 1 down, -1 up
    void deleteLabel(std::int32_t tag);   // 0 the label, else the abbreviation

    void setData(const InstrumentData& data) { m_data = data.copy(); }
    const InstrumentDataPtr& data() const { return m_data; }
    bool hasView() const { return m_cell.has_value(); }
    EnsembleCell* view() { return m_cell ? &*m_cell : nullptr; }
    const EnsembleCell* view() const { return m_cell ? &*m_cell : nullptr; }
    std::string* labelOutlet() { return m_cell ? &m_cell->label : nullptr; }
    std::string* abbrevOutlet() { return m_cell ? &m_cell->abbrev : nullptr; }

    // A new row with a cell of its own and a copy of the description; the ensemble
    // that takes it in becomes its owner.
    std::shared_ptr<InstrumentController> copy() const;

    std::string_view archiveClassName() const override { return "InstrumentController"; }
    void encodeWithCoder(Coder& coder) override;
    void initWithCoder(Coder& coder) override;
    static void registerClass(ClassRegistry& registry);

    // A row as an archive reads it: the description and no cell.
    struct ReadFromArchive {};
    explicit InstrumentController(ReadFromArchive) {}

private:
    void show(std::int32_t rowNumber);

    std::optional<EnsembleCell> m_cell;
    InstrumentDataPtr m_data;
    EnsembleOwner* m_owner = nullptr;
};

using InstrumentControllerPtr = std::shared_ptr<InstrumentController>;

} // namespace tessarel
