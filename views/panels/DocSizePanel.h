#pragma once

#include <QWidget>

#include <functional>
#include <optional>
#include <string>

#include "platform/graphics/Geometry.h"

class QLineEdit;
class QSlider;

namespace tessarel {

// The document-size panel ("DocSizePanel"): the main score's page width and
// height in the preferences' unit, each beside a slider in inches that moves
// with it, and OK to give the score a page of that size.
class DocSizePanel : public QWidget {
    Q_OBJECT
public:
    struct Handlers {
        // The main score's page in points; nothing without a main score.
        std::function<std::optional<Size>()> pageSize;
        // Points per unit of the preferences' measurement unit.
        std::function<double()> pointsPerUnit;
        // OK: the two fields as typed; the score takes them or says why not.
        std::function<void(const std::string& width, const std::string& height)> apply;
    };
    // A slider step is a hundredth of an inch; the sliders reach the 1 to 200
    // inches a page may have.
    static constexpr int sliderSteps = 100;

    explicit DocSizePanel(Handlers handlers, QWidget* parent = nullptr);

    // The fields take the main score's page, in the unit; a page with a side
    // of 0, or no main score, leaves them as they are.
    void showValues();
    // A slider moved: its field shows its inches in the unit, cut to a quarter.
    // A field edited: its slider takes the field's value in inches as it is.
    void newWidth(bool fromSlider);
    void newHeight(bool fromSlider);
    void changeDocSize();

    QLineEdit* widthOutlet() const { return m_width; }
    QLineEdit* heightOutlet() const { return m_height; }
    QSlider* newWidthSlider() const { return m_widthSlider; }
    QSlider* newHeightSlider() const { return m_heightSlider; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void couple(QLineEdit& field, QSlider& slider, bool fromSlider);
    double pointsPerUnit() const;

    Handlers m_handlers;
    QLineEdit* m_width = nullptr;
    QLineEdit* m_height = nullptr;
    QSlider* m_widthSlider = nullptr;
    QSlider* m_heightSlider = nullptr;
    bool m_coupling = false;
};

}  // namespace tessarel
