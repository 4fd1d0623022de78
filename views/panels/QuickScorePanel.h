#pragma once

#include <QWidget>

#include <array>
#include <functional>
#include <memory>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QScrollArea;
class QSlider;
class QSpinBox;
class QVBoxLayout;

namespace tessarel {

class Drawer;
class KeySigView;
class MiniPageView2;
class QuickScoreController;
class StaffSizeView;
class TSView;
struct TimeSigViewModels;

// Draws the assistant's miniature page (MiniPageView2 draws it).
class QuickScorePageWidget : public QWidget {
    Q_OBJECT
public:
    QuickScorePageWidget(Drawer& drawer, QWidget* parent = nullptr);
    void setPreview(MiniPageView2* preview);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Drawer& m_drawer;
    MiniPageView2* m_preview = nullptr;
};

// The new-score assistant's panel ("QuickScore"): the nine instrument lists, the
// ensemble rows with their labels, paper, print size, margins, staff distance,
// meter, key, transposed or concert pitch, title and composer, and the page
// preview. It shows and edits the toolkit-free assistant it is given; Create
// hands the assistant to the owner, which builds the score.
class QuickScorePanel : public QWidget {
    Q_OBJECT
public:
    // The drawer must outlive the panel; so must the time-signature views'
    // meters when given (the meter preview shares the ordinary one), else
    // the panel keeps its own.
    QuickScorePanel(Drawer& drawer, TimeSigViewModels* meters = nullptr, QWidget* parent = nullptr);
    ~QuickScorePanel() override;

    // The assistant shown from now on (shared: the panel keeps it alive while a
    // Create runs), its values put into the controls.
    void setAssistant(std::shared_ptr<QuickScoreController> assistant);
    QuickScoreController* assistant() const { return m_assistant.get(); }
    // Create: the owner builds the score from the assistant.
    void setCreateAction(std::function<void(QuickScoreController&)> create) { m_create = std::move(create); }

    // ---- Actions ----
    void changeCategory(int tag);
    void addInstrument();
    void deleteInstrument(int rowNumber);
    void doEnsembleShift(int rowIndex, int direction);
    void clearAll();
    void cancelScore();
    void createScore();
    void openDrawer();
    void closeDrawer();
    // Shows every value of the assistant again.
    void showValues();

    // ---- Outlets ----
    QWidget* quickScorePanel() { return this; }
    QLineEdit* titleOutlet() const { return m_title; }
    QLineEdit* composerOutlet() const { return m_composer; }
    QButtonGroup* categoryMatrix() const { return m_categories; }
    QListWidget* instrumentTable() const { return m_instruments; }
    QWidget* ensembleView() const { return m_ensembleView; }
    QScrollArea* scrollView() const { return m_scrollView; }
    QLineEdit* totalStavesOutlet() const { return m_totalStaves; }
    QButtonGroup* transposeMatrix() const { return m_transpose; }
    QLabel* pageDataOutlet(int row) const { return m_pageData.at(static_cast<std::size_t>(row)); }
    QRadioButton* portraitButton() const { return m_portrait; }
    QRadioButton* landscapeButton() const { return m_landscape; }
    QComboBox* paperPopUp() const { return m_paper; }
    QSpinBox* printDisplayOutlet() const { return m_printDisplay; }
    QSlider* printSlider() const { return m_printSlider; }
    QLabel* printViewOutlet() const { return m_printView; }
    // The staff-size sample at the size the print reduction gives.
    StaffSizeView* staffSizeView() const { return m_staffSizeView; }
    QLabel* inchOutlet(int index) const { return m_unitLabels.at(static_cast<std::size_t>(index)); }
    QDoubleSpinBox* customSizeMatrix(int index) const { return m_customSize.at(static_cast<std::size_t>(index)); }
    QuickScorePageWidget* miniPageViewOutlet() const { return m_miniPage; }
    // The meter and key previews; each names what it shows in its tool tip.
    TSView* timeView() const { return m_timeView; }
    KeySigView* keyView() const { return m_keyView; }
    QSlider* numeratorSlider() const { return m_numerator; }
    QSlider* denominatorSlider() const { return m_denominator; }
    QSlider* keySigSlider() const { return m_keySig; }
    QWidget* drawer() const { return m_drawer; }
    QDoubleSpinBox* pageMarginOutlet(int side) const { return m_margins.at(static_cast<std::size_t>(side)); }
    QCheckBox* systemDividerCheckBox() const { return m_systemDivider; }
    QDoubleSpinBox* distStaffOutlet() const { return m_distStaff; }
    QSlider* distStaffSlider() const { return m_distStaffSlider; }
    QLabel* messageOutlet() const { return m_message; }

private:
    void buildEnsembleRows();
    void showPage();
    void showMeter();
    void showMessage();
    int unit() const;

    Drawer& m_musicDrawer;
    std::shared_ptr<QuickScoreController> m_assistant;
    std::function<void(QuickScoreController&)> m_create;
    bool m_showing = false;

    QLineEdit* m_title = nullptr;
    QLineEdit* m_composer = nullptr;
    QButtonGroup* m_categories = nullptr;
    QListWidget* m_instruments = nullptr;
    QWidget* m_ensembleView = nullptr;
    QVBoxLayout* m_ensembleRows = nullptr;
    QScrollArea* m_scrollView = nullptr;
    QLineEdit* m_totalStaves = nullptr;
    QButtonGroup* m_transpose = nullptr;
    std::array<QLabel*, 2> m_pageData {};
    QRadioButton* m_portrait = nullptr;
    QRadioButton* m_landscape = nullptr;
    QComboBox* m_paper = nullptr;
    QSpinBox* m_printDisplay = nullptr;
    QSlider* m_printSlider = nullptr;
    QLabel* m_printView = nullptr;
    StaffSizeView* m_staffSizeView = nullptr;
    std::array<QLabel*, 7> m_unitLabels {};
    std::array<QDoubleSpinBox*, 2> m_customSize {};
    QuickScorePageWidget* m_miniPage = nullptr;
    std::unique_ptr<TimeSigViewModels> m_ownMeters;
    TSView* m_timeView = nullptr;
    KeySigView* m_keyView = nullptr;
    QSlider* m_numerator = nullptr;
    QSlider* m_denominator = nullptr;
    QSlider* m_keySig = nullptr;
    QWidget* m_drawer = nullptr;
    std::array<QDoubleSpinBox*, 4> m_margins {};
    QCheckBox* m_systemDivider = nullptr;
    QDoubleSpinBox* m_distStaff = nullptr;
    QSlider* m_distStaffSlider = nullptr;
    QLabel* m_message = nullptr;
};

}  // namespace tessarel
