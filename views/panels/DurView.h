#pragma once

#include <QWidget>

#include "interaction/panels/DurationPreview.h"

namespace tessarel {

class Drawer;

// The tuplet calculator's note-value chooser: the value of DurationPreview
// drawn through the drawing service, stepped by the calculator's buttons.
class DurView : public QWidget {
    Q_OBJECT
public:
    explicit DurView(Drawer& drawer, QWidget* parent = nullptr);

    const DurationPreview& preview() const { return m_preview; }
    void incrementDuration() { m_preview.incrementDuration(); }
    void decrementDuration() { m_preview.decrementDuration(); }
    int currentDuration() const { return m_preview.currentDuration(); }
    void setNewDuration(int duration) { m_preview.setNewDuration(duration); }
    void alterDuration() { m_preview.alterDuration(); }

    QSize sizeHint() const override { return {60, 40}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Drawer& m_drawer;
    DurationPreview m_preview;
};

}  // namespace tessarel
