/*
 * Draws a key signature and follows the control that chooses it. A new value goes to drawKeySig,
 * which stores it, schedules a repaint and then asks for the set-up page to be redrawn. The later
 * paintEvent prepares the canvas and leaves the picture to the virtual drawPicture, so a subclass
 * can replace that part alone.
 */
#include "views/panels/KeySigView.h"

#include <QAbstractSlider>
#include <QPainter>
#include <QSpinBox>

#include "interaction/panels/CustomKeySigEditor.h"
#include "platform/qt/QtPainterCanvas.h"

namespace tessarel {

KeySigView::KeySigView(Drawer& drawer, MainScore mainScore, std::function<void()> redrawSetup, QWidget* parent)
    : QWidget(parent), m_drawer(drawer), m_mainScore(std::move(mainScore)), m_redrawSetup(std::move(redrawSetup))
{
    setObjectName(QStringLiteral("KeySigView"));
    setFixedSize(144, 72);
}

void KeySigView::drawKeySig(int key)
{
    m_keySig = key;
    update();
    if (m_redrawSetup)
        m_redrawSetup();
}

void KeySigView::setKeySigOutlet(QWidget* control)
{
    // Without this the previous control would go on choosing the key. The QPointer is null if that
    // control has been deleted meanwhile.
    if (m_keySigOutlet != nullptr)
        disconnect(m_keySigOutlet, nullptr, this, nullptr);
    // A widget that is neither a spin box nor a slider is stored but drives nothing.
    m_keySigOutlet = control;
    if (auto* box = qobject_cast<QSpinBox*>(control))
        connect(box, &QSpinBox::valueChanged, this, &KeySigView::drawKeySig);
    else if (auto* slider = qobject_cast<QAbstractSlider*>(control))
        connect(slider, &QAbstractSlider::valueChanged, this, &KeySigView::drawKeySig);
}

void KeySigView::drawPicture(Drawer& drawer, Canvas& canvas, const Rect& bounds) const
{
    // The score is looked up at each paint, and an empty function counts as no score.
    CustomKeySigEditor::drawKeySigView(drawer, canvas, bounds, m_keySig, m_mainScore ? m_mainScore() : nullptr);
}

void KeySigView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QtPainterCanvas canvas(painter, height(), true);
    drawPicture(m_drawer, canvas, {0.0, 0.0, static_cast<double>(width()), static_cast<double>(height())});
}

}  // namespace tessarel
