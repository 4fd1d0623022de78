#pragma once

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QSlider>

#include <functional>
#include <unordered_map>
#include <vector>

namespace tessarel {

class LMImportSound;
class VolumeSlider;

// The volume sliders of the sound-file boxes a page view shows: one small
// vertical slider of the window system per box, laid over the page at the
// box's slider frame. The model's slider keeps the value; a move of the
// control hands it over at once (the volume follows while the knob moves).
// Sliders of boxes no longer shown are hidden and dropped.
class VolumeSliderLayer : public QObject {
    Q_OBJECT
public:
    explicit VolumeSliderLayer(QWidget* host);
    ~VolumeSliderLayer() override;

    struct Shown {
        LMImportSound* sound = nullptr;
        QRect rect;
    };
    // The boxes shown now, each slider at its rectangle in the host's pixels.
    void show(const std::vector<Shown>& shown);
    // The control of a model slider; null when it is not shown.
    QSlider* controlFor(const VolumeSlider* slider) const;
    // Runs when the user takes a knob, before its first move (an undo step).
    void setDragStarted(std::function<void(LMImportSound&)> started) { m_dragStarted = std::move(started); }
    // Runs after every move the model took.
    void setMoved(std::function<void(LMImportSound&)> moved) { m_moved = std::move(moved); }

private:
    struct Control {
        LMImportSound* sound = nullptr;
        QPointer<QSlider> slider;
    };
    QSlider* makeControl(const VolumeSlider* key);

    QWidget* m_host;
    std::unordered_map<const VolumeSlider*, Control> m_controls;
    std::function<void(LMImportSound&)> m_dragStarted;
    std::function<void(LMImportSound&)> m_moved;
};

}  // namespace tessarel
