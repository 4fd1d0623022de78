#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>

#include "platform/graphics/Geometry.h"

namespace tessarel {

class Canvas;
class Drawer;
class ScoreView;

// The key-signature view: a key on a short treble staff, -7 to 7 flats or
// sharps, 8 the main score's first custom key signature and any higher value
// its second (nothing after the clef without a score).
class KeySigView : public QWidget {
    Q_OBJECT
public:
    using MainScore = std::function<const ScoreView*()>;
    // `redrawSetup` draws the set-up's miniature page again after a choice.
    KeySigView(Drawer& drawer, MainScore mainScore, std::function<void()> redrawSetup = {}, QWidget* parent = nullptr);

    // Sets the key without drawing.
    void setKeyTo(int key) { m_keySig = key; }
    int keySig() const { return m_keySig; }
    // The key chosen in a control: drawn, then the miniature page.
    virtual void drawKeySig(int key);
    // The control choosing the key (a spin box or a slider): each value it
    // takes is drawn with `drawKeySig`.
    void setKeySigOutlet(QWidget* control);
    QWidget* keySigOutlet() const { return m_keySigOutlet; }

protected:
    void paintEvent(QPaintEvent* event) override;
    virtual void drawPicture(Drawer& drawer, Canvas& canvas, const Rect& bounds) const;

    Drawer& m_drawer;
    MainScore m_mainScore;

private:
    std::function<void()> m_redrawSetup;
    QPointer<QWidget> m_keySigOutlet;
    int m_keySig = 0;
};

}  // namespace tessarel
