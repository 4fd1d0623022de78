#pragma once

#include <cstddef>
#include <functional>
#include <optional>

#include <QImage>
#include <QWidget>

#include "interaction/display/GuideRulers.h"

namespace tessarel {

// One ruler along the pages of a score window (Qt has none): ticks and
// figures in the preferences' unit at the page's scale, the guide markers
// (12 x 20 points) and the mouse-tracking line. A press in the ruler drops a
// new guide where the button comes up; a press on a marker drags it along,
// and off the ruler it goes. The rulers' state is GuideRulers'; the window
// says where a page point lies along the ruler.
class RulerWidget : public QWidget {
    Q_OBJECT
public:
    // Page points of the rulers' client page to this widget's pixels along
    // the ruler, and back.
    using ToPixels = std::function<double(double pagePoints)>;
    using ToPoints = std::function<double(double pixels)>;

    static constexpr int thickness = 20;

    RulerWidget(GuideRulers& rulers, GuideRulers::Axis axis, QWidget* parent = nullptr);

    GuideRulers::Axis axis() const { return m_axis; }
    void setMapping(ToPixels toPixels, ToPoints toPoints, double pixelsPerPoint);
    // The page to redraw after a guide changed.
    void setGuidesChanged(std::function<void()> changed) { m_guidesChanged = std::move(changed); }

    // Where a page point of the client page lies along the ruler, in pixels.
    double pixelOf(double pagePoints) const { return m_toPixels ? m_toPixels(pagePoints) : pagePoints; }

    QSize sizeHint() const override;

    // The guide markers' images, made once for all rulers: on the horizontal
    // ruler a pointer 12 x 20 points (the size that tells a guide from another
    // client's marker), on the vertical ruler the same lying on its side.
    static const QImage& vGuideImage();
    static const QImage& hGuideImage();
    // A new guide dragged out of the ruler, not yet dropped.
    const std::optional<GuideRulers::Marker>& pendingMarker() const { return m_pending; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    double along(const QPointF& point) const;
    bool offTheRuler(const QPointF& point) const;

    GuideRulers& m_rulers;
    GuideRulers::Axis m_axis;
    ToPixels m_toPixels;
    ToPoints m_toPoints;
    double m_pixelsPerPoint = 1.0;
    std::function<void()> m_guidesChanged;
    // The marker being dragged, or a new one (none) while the button is down.
    std::optional<std::size_t> m_dragged;
    std::optional<GuideRulers::Marker> m_pending;
    bool m_pressed = false;
    double m_dragAt = 0.0;
};

}  // namespace tessarel
