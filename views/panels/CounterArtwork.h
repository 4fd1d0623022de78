#pragma once

#include <array>

#include <QImage>

#include "interaction/panels/CounterGlyph.h"

namespace tessarel {

// The pictures of one size of liquid-crystal readout, drawn once: a
// seven-segment digit for 0 to 9 (the blank cell is the same cell with no
// segment lit), and the separator, decimal point, minute and second marks,
// measure sign, note sign and clock face. Each sign is drawn at the width of
// the cell it fills, all at the readout's height.
class CounterArtwork {
public:
    struct Widths {
        int digit = 10;
        int separator = 4;
        int point = 4;
        int minuteMark = 4;
        int secondMark = 8;
        int measureSign = 16;
        int noteSign = 12;
        int clockFace = 14;
    };

    CounterArtwork(int height, const Widths& widths);

    int height() const { return m_height; }
    const QImage& image(const CounterGlyph& glyph) const;

    // The readouts' colours: the dark glass, lit and unlit segments.
    static QColor glass();
    static QColor lit();
    static QColor unlit();

private:
    QImage digit(int value, int width) const;
    QImage sign(CounterGlyph::Kind kind, int width) const;

    int m_height;
    std::array<QImage, 10> m_digits;
    QImage m_blank;
    QImage m_separator;
    QImage m_point;
    QImage m_minuteMark;
    QImage m_secondMark;
    QImage m_measureSign;
    QImage m_noteSign;
    QImage m_clockFace;
};

}  // namespace tessarel
