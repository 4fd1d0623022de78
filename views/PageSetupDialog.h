#pragma once

#include <utility>

#include <QDialog>

#include "interaction/print/LayoutView.h"
#include "platform/graphics/PrintInfo.h"
#include "settings/PageLayoutController.h"

class QButtonGroup;
class QComboBox;
class QDoubleSpinBox;
class QGridLayout;
class QLabel;
class QRadioButton;
class QSlider;
class QSpinBox;

namespace tessarel {

class Drawer;
class ScoreView;

// Page Setup: Qt's paper choice (size and orientation) beside the program's
// accessory (page position, scale, margins, odd and even page offsets in the
// user's unit) and its preview. The dialog edits copies; accepted, the caller
// takes printInfo() and accessory().
class PageSetupDialog : public QDialog {
    Q_OBJECT
public:
    PageSetupDialog(const PrintInfo& info, const PageLayoutController& accessory, int32_t unit,
        const ScoreView* score, Drawer& drawer, QWidget* parent = nullptr);
    ~PageSetupDialog() override;

    const PrintInfo& printInfo() const { return m_info; }
    const PageLayoutController& accessory() const { return m_accessory; }
    const LayoutView& layoutView() const { return m_view; }

private:
    class Preview;

    // A length field with its slider and unit label on a row of the grid.
    std::pair<QDoubleSpinBox*, QSlider*> addLength(QGridLayout& grid, int row, const QString& title,
        float PageLayoutController::*field, void (LayoutView::*action)(double));
    void refresh();

    PrintInfo m_info;
    PageLayoutController m_accessory;
    LayoutView m_view;
    Drawer& m_drawer;
    Preview* m_preview = nullptr;
    QLabel* m_textOutlet = nullptr;
    QComboBox* m_paperOutlet = nullptr;
    QButtonGroup* m_orientation = nullptr;
    QRadioButton* m_portraitOutlet = nullptr;
    QRadioButton* m_landscapeOutlet = nullptr;
    QButtonGroup* m_pagePositionOutlet = nullptr;
    QSpinBox* m_scaleOutlet = nullptr;
    QSlider* m_scaleSlider = nullptr;
    QDoubleSpinBox* m_tMarginOutlet = nullptr;
    QSlider* m_topMarginSlider = nullptr;
    QDoubleSpinBox* m_lMarginOutlet = nullptr;
    QSlider* m_leftMarginSlider = nullptr;
    QDoubleSpinBox* m_oddPagesOutlet = nullptr;
    QSlider* m_oddPagesSlider = nullptr;
    QDoubleSpinBox* m_evenPagesOutlet = nullptr;
    QSlider* m_evenPagesSlider = nullptr;
};

}  // namespace tessarel
