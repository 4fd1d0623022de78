#include "views/VolumeSliderLayer.h"

#include <QSignalBlocker>

#include <unordered_set>

#include "model/graphics/LMImportSound.h"
#include "model/graphics/VolumeSlider.h"

namespace tessarel {

VolumeSliderLayer::VolumeSliderLayer(QWidget* host) : QObject(host), m_host(host) {}

VolumeSliderLayer::~VolumeSliderLayer() = default;

QSlider* VolumeSliderLayer::makeControl(const VolumeSlider* key)
{
    auto* control = new QSlider(Qt::Vertical, m_host);
    control->setObjectName(QStringLiteral("volumeSlider"));
    control->setRange(VolumeSlider::minValue, VolumeSlider::maxValue);
    control->setTracking(true);
    control->setTickPosition(QSlider::TicksRight);
    control->setTickInterval((VolumeSlider::maxValue - VolumeSlider::minValue) / (VolumeSlider::tickMarks - 1));
    control->setAttribute(Qt::WA_MacSmallSize);
    control->setFocusPolicy(Qt::NoFocus);
    // The model slider is looked up again at each signal: a box gone since
    // the last paint has no control in the map and is left alone.
    connect(control, &QSlider::sliderPressed, this, [this, key] {
        const auto found = m_controls.find(key);
        if (found != m_controls.end() && m_dragStarted)
            m_dragStarted(*found->second.sound);
    });
    connect(control, &QSlider::valueChanged, this, [this, key](int value) {
        const auto found = m_controls.find(key);
        if (found == m_controls.end() || found->second.sound->volumeSlider() != key)
            return;
        found->second.sound->volumeSlider()->setValueFromControl(value);
        if (m_moved)
            m_moved(*found->second.sound);
    });
    return control;
}

void VolumeSliderLayer::show(const std::vector<Shown>& shown)
{
    std::unordered_set<const VolumeSlider*> present;
    for (const Shown& item : shown) {
        VolumeSlider* slider = item.sound != nullptr ? item.sound->volumeSlider() : nullptr;
        if (slider == nullptr)
            continue;
        present.insert(slider);
        Control& control = m_controls[slider];
        control.sound = item.sound;
        if (control.slider.isNull())
            control.slider = makeControl(slider);
        QSlider& widget = *control.slider;
        if (widget.geometry() != item.rect)
            widget.setGeometry(item.rect);
        if (widget.value() != slider->intValue() && !widget.isSliderDown()) {
            const QSignalBlocker quiet(&widget);
            widget.setValue(slider->intValue());
        }
        if (!widget.isVisible())
            widget.show();
    }
    for (auto it = m_controls.begin(); it != m_controls.end();) {
        if (present.count(it->first) != 0) {
            ++it;
            continue;
        }
        if (!it->second.slider.isNull())
            it->second.slider->deleteLater();
        it = m_controls.erase(it);
    }
}

QSlider* VolumeSliderLayer::controlFor(const VolumeSlider* slider) const
{
    const auto found = m_controls.find(slider);
    return found != m_controls.end() ? found->second.slider.data() : nullptr;
}

}  // namespace tessarel
