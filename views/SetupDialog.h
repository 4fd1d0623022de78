#pragma once

#include <QDialog>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "settings/SetupController.h"
#include "settings/SetupTemplateMenu.h"
#include "settings/TextFontChoices.h"

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QMenu;
class QRadioButton;
class QSlider;
class QSpinBox;
class QTableWidget;
class QTabWidget;

namespace tessarel {

class Drawer;
class ImageView;
class KeySigView;
class MiniPageWidget;
class QtFontPanel;
class ScoreView;
class SetupHost;
class StaffSizeView;
class TSView;
struct TimeSigViewModels;

// The new-score set-up dialog: a page of paper, page, system, meter, key, clef
// and grouping controls with the miniature page, and a custom page of per-staff
// clefs, gaps, brace and barline groups and labels. It only shows and edits the
// set-up it owns (`setup`), which keeps its values between scores; Done
// accepts the dialog and the caller builds the score from the set-up.
class SetupDialog : public QDialog {
    Q_OBJECT
public:
    // The drawer must outlive the dialog. The meter preview shares the
    // ordinary meter of the host's time-signature views (without a host, one
    // of the dialog's own).
    explicit SetupDialog(Drawer& drawer, SetupHost* host = nullptr, QWidget* parent = nullptr);
    ~SetupDialog() override;

    SetupController& setup() { return m_setup; }
    const SetupController& setup() const { return m_setup; }

    // Before New: the open score's set-up, or the built-in values when there is
    // none, in the preferences' unit with their default paper.
    void prepareForNew(const ScoreView* openScore, int32_t unit, int32_t defaultPaper);
    // The built-in values (the Revert button).
    void revertValues();
    // Every control from the set-up.
    void showValues();

    // A template into the set-up, whole or not at all; false with the reason.
    bool readTemplatePath(const std::filesystem::path& path, std::string* error = nullptr);
    bool saveTheTemplate(const std::filesystem::path& path, std::string* error = nullptr);
    // The Load and Save buttons: Qt's file dialogs, then the two above.
    void loadTemplate();
    void saveTemplate();
    // The custom page brought forward (or left for the main page), and the
    // controls and miniature page drawn again from the set-up.
    void showCustomPanel(bool show);
    void redrawPreview();

    // ---- The set-up panel and the font panel ----
    // The host the font panel's picks go to (none: they go nowhere).
    void setHost(SetupHost* host) { m_host = host; }
    // Label Font...: the panel takes the keyboard and the font panel opens on
    // the staff-label font, which becomes the font being changed.
    void setStaffFont();
    // A pick in the font panel, for the font being changed.
    void changeFont(const FontSpec& font);
    bool acceptsFirstResponder() const { return true; }
    QtFontPanel& fontPanel() const { return *m_fontPanel; }
    // The staff-size sample at the size the reduction prints.
    StaffSizeView* printView() const { return m_printView; }
    // The meter and key previews beside their controls, and the size new
    // objects of the score are entered with, beside the miniature page.
    TSView* timeSigViewOutlet() const { return m_timeSigView; }
    KeySigView* keySigViewOutlet() const { return m_keySigView; }
    QSpinBox* numeratorOutlet() const { return m_numerator; }
    QComboBox* denominatorOutlet() const { return m_denominator; }
    QSpinBox* keySigScrollOutlet() const { return m_key; }
    ImageView* imageView() const { return m_imageView; }
    // Told of every size chosen in the image-size view.
    void setImageSizeListener(std::function<void(ImageView&)> listener) { m_imageSizeListener = std::move(listener); }

signals:
    // Customize... and the custom page's confirm; the owner hands them to the
    // application's controller.
    void customizeScore();
    void setCustomSystem();

public:
    // The template menu as built from the template folders.
    const std::vector<SetupTemplateMenu::Item>& templateItems() const { return m_templateItems; }

private:
    QWidget* buildMainPage();
    QWidget* buildCustomPage();
    void buildTemplateMenu(QMenu& menu, const std::vector<SetupTemplateMenu::Item>& items);
    void connectControls();
    void pageChanged();
    void layoutChanged(bool fit);
    void readCustomRow(int row, int column);
    void reportTemplateFailure(const std::string& error);

    SetupController m_setup;
    Drawer& m_drawer;
    int32_t m_defaultPaper = 0;
    std::vector<SetupTemplateMenu::Item> m_templateItems;
    bool m_showing = false;

    QComboBox* m_paper = nullptr;
    QRadioButton* m_portrait = nullptr;
    QRadioButton* m_landscape = nullptr;
    QSpinBox* m_reduction = nullptr;
    QSlider* m_reductionSlider = nullptr;
    QLabel* m_pageSize = nullptr;
    QDoubleSpinBox* m_customWidth = nullptr;
    QDoubleSpinBox* m_customHeight = nullptr;
    std::vector<QDoubleSpinBox*> m_margins;
    QSpinBox* m_pages = nullptr;
    QSpinBox* m_systems = nullptr;
    QSpinBox* m_staves = nullptr;
    QSpinBox* m_measures = nullptr;
    QDoubleSpinBox* m_staffDistance = nullptr;
    QDoubleSpinBox* m_systemDistance = nullptr;
    QSpinBox* m_numerator = nullptr;
    QComboBox* m_denominator = nullptr;
    QSpinBox* m_key = nullptr;
    std::vector<QComboBox*> m_clefs;
    QComboBox* m_extraClef = nullptr;
    QComboBox* m_barlineScheme = nullptr;
    QComboBox* m_braceScheme = nullptr;
    QCheckBox* m_eachStaff = nullptr;
    QCheckBox* m_entireSystem = nullptr;
    QCheckBox* m_dividers = nullptr;
    QCheckBox* m_spatial = nullptr;
    QCheckBox* m_indent = nullptr;
    QCheckBox* m_abbreviated = nullptr;
    QTableWidget* m_custom = nullptr;
    QTabWidget* m_tabs = nullptr;
    MiniPageWidget* m_preview = nullptr;
    StaffSizeView* m_printView = nullptr;
    SetupHost* m_host = nullptr;
    QtFontPanel* m_fontPanel = nullptr;
    std::unique_ptr<TimeSigViewModels> m_ownMeters;
    TSView* m_timeSigView = nullptr;
    KeySigView* m_keySigView = nullptr;
    ImageView* m_imageView = nullptr;
    QSpinBox* m_imageSize = nullptr;
    std::function<void(ImageView&)> m_imageSizeListener;
};

}  // namespace tessarel
