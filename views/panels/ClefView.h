#pragma once

#include <QWidget>

#include <functional>

#include "interaction/panels/ClefPreview.h"

namespace tessarel {

class Drawer;

// The clef pane's sample: ClefPreview drawn through the drawing service.
// Choosing a clef gives the main window back the keyboard through the
// function given.
class ClefView : public QWidget {
    Q_OBJECT
public:
    ClefView(Drawer& drawer, std::function<void()> activateMainWindow, QWidget* parent = nullptr);

    int clefType() const { return m_preview.clefType(); }
    void drawClef(int kind) { m_preview.drawClef(kind); }

    QSize sizeHint() const override { return {100, 60}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Drawer& m_drawer;
    ClefPreview m_preview;
};

}  // namespace tessarel
