#pragma once

#include <QWidget>

#include <vector>

#include "interaction/window/TempView.h"

namespace tessarel {

class PageView;

// The score window's mode palette on screen: it holds up to four palettes
// and shows one at a time, swapped with the tool mode and playback by the
// score (jumpViewTo). It paints the inspector grey with a thin dark-grey frame
// and keeps the arrow cursor over the whole of it. The rules are the
// toolkit-free TempView it holds.
class ModePaletteView : public QWidget {
    Q_OBJECT
public:
    explicit ModePaletteView(QWidget* parent = nullptr);

    // The owning score's window; only kept.
    void setQVScore(QWidget* score) { m_score = score; }
    QWidget* score() const { return m_score; }
    // Appends a palette (the view takes it, hidden until jumped to); false
    // when four are held already.
    bool addView(QWidget* palette);
    // Shows palette i in place of the one shown; nothing for the index shown
    // or one past the last palette.
    void jumpViewTo(int index);
    int currentView() const { return m_rules.currentView(); }
    QWidget* viewAt(int index) const;

    // The arrow cursor over the whole view.
    void resetCursorRects();
    // Sent by every page view after its drawing pass; the palette has nothing
    // to redraw for it.
    void updateRectFromPageView(const QRect&, PageView*) {}

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    TempView m_rules;
    std::vector<QWidget*> m_viewArray;
    QWidget* m_score = nullptr;
};

}  // namespace tessarel
