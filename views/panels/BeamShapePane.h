#pragma once

#include <QWidget>

#include <array>

#include "interaction/panels/BeamView.h"

class QPushButton;
class QSpinBox;
class QToolButton;

namespace tessarel {

class Drawer;
class SignaturePreview;

// The beam pane of the inspectors: the beam shape editor's picture of the
// current group, a row of gap fields, a row of partial-beam fields with their
// side buttons, and Change, Straighten, Clear and Next. The rules are the
// toolkit-free BeamView, which the pane shows and feeds.
class BeamShapePane : public QWidget {
    Q_OBJECT
public:
    BeamShapePane(BeamView& editor, Drawer& drawer, QWidget* parent = nullptr);
    ~BeamShapePane() override;

    BeamView& editor() { return m_editor; }
    QSpinBox* mainBeams(int gap) const { return m_gaps[static_cast<std::size_t>(gap)]; }
    QSpinBox* shortBeams(int note) const { return m_partials[static_cast<std::size_t>(note)]; }
    QToolButton* directionButtons(int note) const { return m_sides[static_cast<std::size_t>(note)]; }
    QWidget* preview() const;
    // The fields and the picture from the editor.
    void showEditor();

private:
    BeamView& m_editor;
    std::array<QSpinBox*, BeamView::gapFields> m_gaps {};
    std::array<QSpinBox*, BeamView::noteFields> m_partials {};
    std::array<QToolButton*, BeamView::noteFields> m_sides {};
    SignaturePreview* m_preview = nullptr;
    bool m_showing = false;
};

}  // namespace tessarel
