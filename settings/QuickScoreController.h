#pragma once

#include "platform/archive/Archivable.h"
#include "platform/archive/FieldTable.h"
#include "settings/InstrumentController.h"
#include "settings/MeasurementUnits.h"
#include "settings/QuickScorePreview.h"

#include <array>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tessarel {

class ClassRegistry;

// The new-score assistant's model: the instrument lists of the nine categories, the
// ensemble of rows (top staff first) and the values a score made from it keeps.
// The Qt panel shows and edits it. A copy of it, values and rows only, is the
// quick-score data every score made by the assistant writes into its file, so that
// the next score can be made like it.
class QuickScoreController final : public Archivable, public EnsembleOwner {
public:
    // A new score has at most this many staves.
    static constexpr std::int32_t maxStaves = 80;

    QuickScoreController();
    ~QuickScoreController() override;

    // The instrument list of the category shown.
    std::int32_t whichCategory() const { return m_whichCategory; }
    void changeCategory(std::int32_t category);
    std::int32_t numberOfRowsInTableView() const;
    std::string_view tableViewObjectValueForTableColumnRow(std::int32_t row) const;
    static double tableViewHeightOfRow() { return 16.0; }
    static bool tableViewShouldSelectRow() { return true; }
    std::int32_t selectedRow() const { return m_selectedRow; }
    void selectRow(std::int32_t row) { m_selectedRow = row; }
    void selectDefaultInstrument();

    // The ensemble. Adding refuses (false, with the reason in message()) an instrument
    // that would take the ensemble past maxStaves.
    bool addInstrument();
    bool addInstrumentToEnsemble(std::int32_t category, std::int32_t catalogueRow);
    bool addInstrumentToEnsembleUsingData(const InstrumentData& data);
    void deleteInstrument(std::int32_t rowNumber) override;
    void doEnsembleShift(std::int32_t rowIndex, std::int32_t direction) override;
    void resetInstruments();
    std::int32_t countStaves() const;
    std::int32_t totalStaves() const { return m_totalStaves; } // what the total field shows
    void countAllStaves() { m_totalStaves = countStaves(); }
    void updateLabels();
    void clearData();
    const std::vector<InstrumentControllerPtr>& ensemble() const { return m_ensemble; }
    double ensembleViewHeight() const { return EnsembleCell::height * static_cast<double>(m_ensemble.size()); }
    const std::string& message() const { return m_message; }

    // The panel's live controls, held in points where they show lengths (the unit only
    // changes what they show). The snapshot values below are taken from them when a
    // score is made.
    int measurementUnit() const { return m_unit; }
    // The unit labels ("In.", "cm", "Point", "Picas"); no field changes its length.
    void setMeasureUnitFrom(int previousUnit, int currentUnit);
    const std::string& unitLabel() const { return m_unitLabel; }
    // A paper row of the set-up's table (24 the custom size); a separator row or a
    // row outside the table is refused (false) and nothing changes.
    bool setDocumentPaperSize(std::int32_t tag);
    void setPrintSizeTo(float percent);
    void setPrintSize(std::int32_t sliderValue);
    std::int32_t printReduction() const { return m_percentField; } // the percent field
    std::int32_t printSlider() const { return m_printSlider; }
    float printViewPointSize() const { return m_printViewPointSize; }
    // 0 portrait, 1 landscape; other tags are refused.
    bool setPaperOrientation(std::int32_t tag);
    std::int32_t paperOrientation() const { return m_orientation; }
    // The paper as oriented in points, and the page fields: the paper enlarged by the
    // inverse of the print reduction, shown truncated to quarters of the unit (kept
    // in points). False, nothing changed, for a paper without size or a reduction of 0.
    bool updatePageSize();
    struct PaperSize {
        double width = 0.0;
        double height = 0.0;
    };
    PaperSize paperSize() const { return m_paperSize; }
    const LengthField& pageWidthField() const { return m_pageFields[0]; }
    const LengthField& pageHeightField() const { return m_pageFields[1]; }
    // The custom paper fields (row 24), portrait, in points whatever the unit shows.
    LengthField& customSizeField(std::size_t side) { return m_customSizeFields.at(side); }
    const LengthField& customSizeField(std::size_t side) const { return m_customSizeFields.at(side); }
    double customSizeWidth() const { return m_customSizeFields[0].points(); }
    double customSizeHeight() const { return m_customSizeFields[1].points(); }
    // Margin fields: what they show in the unit, and the margin in points.
    LengthField& pageMarginField(std::size_t side) { return m_marginFields.at(side); }
    float pageMarginT() const { return static_cast<float>(m_marginFields[0].points()); }
    float pageMarginB() const { return static_cast<float>(m_marginFields[1].points()); }
    float pageMarginL() const { return static_cast<float>(m_marginFields[2].points()); }
    float pageMarginR() const { return static_cast<float>(m_marginFields[3].points()); }
    // Margins in points at full size, shown as the page at the print reduction has them.
    void setMargins(float top, float bottom, float left, float right);
    // One margin field typed (0 top, 1 bottom, 2 left, 3 right; points). A margin
    // that leaves the page no usable height or width is refused (false, with the
    // reason in message()) and the field keeps its length.
    bool setPageMargin(std::size_t side, double points);
    // The preview fitted to the margins again.
    void changeMargins();
    void setKeySig(std::int32_t sliderValue);
    std::int32_t keySig() const { return m_keyView; }
    void setNumerator(std::int32_t sliderValue);
    void setDenominator(std::int32_t sliderValue);
    std::int32_t timeViewNumerator() const { return m_timeViewN; }
    std::int32_t timeViewDenominator() const { return m_timeViewD; }
    void setTransposeTag(std::int32_t tag) { m_transposeTag = tag; }
    bool isTransposed() const { return m_transposeTag == 0; }
    // The typed distance; the preview fits the page to it.
    void setStaffDistanceField(float spaces);
    float staffDistanceField() const { return m_distStaffField; }
    std::int32_t staffDistanceSlider() const { return static_cast<std::int32_t>(2.0f * m_distStaffField); }
    // The title and composer fields; a score made gets them as page texts. Neither
    // is kept in the snapshot.
    void setTitle(std::string_view text) { m_title = text; }
    const std::string& title() const { return m_title; }
    void setComposer(std::string_view text) { m_composer = text; }
    const std::string& composer() const { return m_composer; }
    void setSystemDivider(bool on) { m_systemDivider = on; }
    bool addSystemDivider() const { return m_systemDivider; }
    // Empties the ensemble and sets the key to none and the meter to 4/4.
    void clearAll();

    // The page preview, owned by the assistant (none for a snapshot). The preview
    // is told of every change that moves its layout.
    void setPreview(std::unique_ptr<QuickScorePreview> preview);
    QuickScorePreview* miniPageView() const { return m_preview.get(); }
    void updateMiniPage();

    // The values a score made from the assistant keeps.
    std::int32_t orientation() const { return m_orientation; }
    std::int32_t paperSelection() const { return m_paperSelection; }
    std::int32_t reduction() const { return m_printReduction; }
    std::int32_t key() const { return m_key; }
    std::int32_t timeN() const { return m_timeN; }
    std::int32_t timeD() const { return m_timeD; }
    bool transposed() const { return m_transposed; }
    float marginTop() const { return m_marginTop; }
    float marginBottom() const { return m_marginBottom; }
    float marginLeft() const { return m_marginLeft; }
    float marginRight() const { return m_marginRight; }
    float distStaff() const { return m_distStaff; }
    void setOrientation(std::int32_t value) { m_orientation = value; }
    void setPaperSelection(std::int32_t value) { m_paperSelection = value; }
    void setPrintReduction(std::int32_t value) { m_printReduction = value; }
    void setKey(std::int32_t value) { m_key = value; }
    void setNum(std::int32_t value) { m_timeN = value; }
    void setDenom(std::int32_t value) { m_timeD = value; }
    void setTransposed(bool value) { m_transposed = value; }
    void setMarginTop(float value) { m_marginTop = value; }
    void setMarginBottom(float value) { m_marginBottom = value; }
    void setMarginLeft(float value) { m_marginLeft = value; }
    void setMarginRight(float value) { m_marginRight = value; }
    void setDistStaff(float value) { m_distStaff = value; }

    // The snapshot a score keeps: the live values and a copy of every row, nothing else.
    std::shared_ptr<QuickScoreController> snapshot();
    // Fills the ensemble, the values and the controls from a score's quick-score data
    // (nothing without it).
    void loadFromScore(const QuickScoreController* data);

    std::string_view archiveClassName() const override { return "QuickScoreController"; }
    void encodeWithCoder(Coder& coder) override;
    void initWithCoder(Coder& coder) override;
    void releaseReferences() override { m_ensemble.clear(); }
    static void registerClass(ClassRegistry& registry);

private:
    static const FieldTable<QuickScoreController>& archiveFields();
    bool append(const InstrumentControllerPtr& row);
    bool marginsLeaveRoom() const;

    std::int32_t m_whichCategory = 0;
    std::int32_t m_selectedRow = -1;
    std::vector<InstrumentControllerPtr> m_ensemble;
    std::int32_t m_totalStaves = 0;
    std::string m_message;

    std::int32_t m_orientation = 0;
    std::int32_t m_paperSelection = 0;
    std::int32_t m_printReduction = 86;
    std::int32_t m_key = 0;
    std::int32_t m_timeN = 4;
    std::int32_t m_timeD = 4;
    bool m_transposed = true;
    float m_marginTop = 0.0f;
    float m_marginBottom = 0.0f;
    float m_marginLeft = 0.0f;
    float m_marginRight = 0.0f;
    float m_distStaff = 0.0f;

    int m_unit = MeasurementUnit::Inches;
    std::string m_unitLabel = "In.";
    std::int32_t m_percentField = 86;
    std::int32_t m_printSlider = 43;
    float m_printViewPointSize = 86.0f * 24.0f / 100.0f;
    std::array<LengthField, 4> m_marginFields {LengthField(72.0), LengthField(72.0), LengthField(54.0), LengthField(36.0)};
    PaperSize m_paperSize {612.0, 792.0};
    std::array<LengthField, 2> m_pageFields {LengthField(711.0), LengthField(918.0)};
    std::array<LengthField, 2> m_customSizeFields {LengthField(612.0), LengthField(792.0)};
    std::unique_ptr<QuickScorePreview> m_preview;
    std::int32_t m_keyView = 0;
    std::int32_t m_timeViewN = 4;
    std::int32_t m_timeViewD = 4;
    std::int32_t m_transposeTag = 0;
    float m_distStaffField = 7.0f;
    bool m_systemDivider = false;
    std::string m_title;
    std::string m_composer;
};

using QuickScoreControllerPtr = std::shared_ptr<QuickScoreController>;

} // namespace tessarel
