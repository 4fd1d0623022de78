#pragma once

#include <QWidget>

#include "drawing/MiniPageView.h"

namespace tessarel {

class Drawer;
class SetupController;

// Shows the set-up's miniature page; the drawing is MiniPageView's.
class MiniPageWidget : public QWidget {
    Q_OBJECT
public:
    // The set-up and the drawer must outlive the widget.
    MiniPageWidget(SetupController& setup, Drawer& drawer, QWidget* parent = nullptr);

    MiniPageView& preview() { return m_preview; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    MiniPageView m_preview;
    Drawer& m_drawer;
};

}  // namespace tessarel
