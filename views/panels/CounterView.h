#pragma once

#include <array>
#include <cstdint>

#include <QWidget>

#include "interaction/panels/TimeCounter.h"

namespace tessarel {

class CounterArtwork;

// The time readout of a performance in the style of a liquid-crystal display:
// hours digit, minutes, seconds and tenths, drawn entirely from the shared
// cell pictures. Every cell is drawn at every pass (a blank cell where there
// is no digit), so nothing from before shows through.
class CounterView : public QWidget {
    Q_OBJECT
public:
    explicit CounterView(QWidget* parent = nullptr);

    // Redrawn at the next drawing pass.
    void setTime(int32_t hours, int32_t minutes, float seconds);
    // Redrawn at once.
    void setSeconds(float seconds);
    void setMinutes(int32_t minutes);

    const TimeCounter& counter() const { return m_counter; }
    int32_t minutes() const { return m_counter.minutes(); }
    float seconds() const { return m_counter.seconds(); }
    // "2:05.5", as the cells read.
    QString text() const;

    QSize sizeHint() const override { return minimumSizeHint(); }
    QSize minimumSizeHint() const override;

protected:
    struct Layout {
        std::array<int, TimeCounter::cellCount> x {};
        int clockFace = -1;
        int width = 0;
        int height = 0;
    };
    CounterView(const Layout& layout, const CounterArtwork& artwork, QWidget* parent);

    void paintEvent(QPaintEvent* event) override;

private:
    Layout m_layout;
    const CounterArtwork& m_artwork;
    TimeCounter m_counter;
};

}  // namespace tessarel
