#pragma once

#include <QWidget>

#include <array>
#include <cstdint>

#include "platform/graphics/Geometry.h"

namespace tessarel {

class Clavier;

// One octave of piano keys that reports presses and releases to the
// keyboard: 7 white keys of two rectangles each (a full-width lower part and
// a narrow upper part between the black keys) and 5 black keys. The
// rectangles are in view points with y growing upwards, computed once from
// the size the control is made with.
class PianoOctave : public QWidget {
    Q_OBJECT
public:
    static constexpr int rectCount = 19;
    using KeyRects = std::array<Rect, rectCount>;
    // The first rectangle of each key 0-11 (a white key's second follows it).
    static constexpr std::array<int, 12> keyToRect {0, 14, 2, 15, 4, 6, 16, 8, 17, 10, 18, 12};
    // The key of each rectangle.
    static constexpr std::array<int, rectCount> rectToKey {0, 0, 2, 2, 4, 4, 5, 5, 7, 7, 9, 9, 11, 11, 1, 3, 6, 8, 10};

    PianoOctave(Clavier& target, int tag, QSize size, QWidget* parent = nullptr);

    static KeyRects keyRectsFor(double width, double height);
    // The key under a point (y up): the first rectangle 0-18 that holds it,
    // each holding its left and bottom edges but not its right and top ones;
    // -1 for none.
    static int keyAt(const KeyRects& rects, Point point);
    static bool isWhiteKey(int key);

    const KeyRects& keyRects() const { return m_keyRects; }
    int intValue() const { return m_value; }
    int64_t state() const { return m_theState; }
    int tag() const { return m_tag; }
    void setKeyNum(int key) { m_keyNum = key; }
    int keyNum() const { return m_keyNum; }
    // Draws one key (0-11) pressed or released; other keys do nothing.
    void setKeyToState(int key, bool pressed);
    // The pressing and releasing of a point in view points, y up.
    void pressAt(Point point);
    void release();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    Clavier& m_target;
    int m_tag;
    KeyRects m_keyRects {};
    int m_value = -1;
    int64_t m_theState = 0;
    int m_keyNum = 0;
    int m_pressedKey = -1;
};

}  // namespace tessarel
