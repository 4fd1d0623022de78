/*
 * Shows an ordinary meter and ties it to a pair of controls. setInitialValues takes a meter in and
 * pushes it out to the controls, and drawTS brings their values back. Both write the shared model
 * before redrawing the views of the kind, because painting reads the meter from there.
 */
#include "views/panels/TSView.h"

#include <QAbstractSlider>
#include <QApplication>
#include <QComboBox>
#include <QPainter>
#include <QSignalBlocker>
#include <QSpinBox>

#include "interaction/panels/TimeSigViewModels.h"
#include "model/core/Utilities.h"
#include "platform/qt/QtPainterCanvas.h"

namespace tessarel {

namespace {

void tsViewShow(QWidget* control, int value)
{
    if (control == nullptr)
        return;
    // Signals are blocked so that a value shown here does not come back as a new choice.
    const QSignalBlocker quiet(control);
    if (auto* box = qobject_cast<QSpinBox*>(control)) {
        box->setValue(value);
    } else if (auto* slider = qobject_cast<QAbstractSlider*>(control)) {
        slider->setValue(value);
    } else if (auto* menu = qobject_cast<QComboBox*>(control)) {
        // findData gives -1 when no item carries the value, which then counts as an index: 2 picks
        // the third item.
        const int item = menu->findData(value);
        menu->setCurrentIndex(item >= 0 ? item : value);
    }
}

}  // namespace

TSView::TSView(Drawer& drawer, TimeSigViewModels& models, std::function<void()> redrawSetup, QWidget* parent)
    : QWidget(parent), m_drawer(drawer), m_models(models), m_redrawSetup(std::move(redrawSetup))
{
    setObjectName(QStringLiteral("TSView"));
    setFixedSize(96, 72);
}

void TSView::setInitialValues(int numerator, int denominator)
{
    m_models.ordinary = {numerator, denominator};
    // The model holds the denominator itself and the control its exponent, so 8 is shown as 3.
    showControls(numerator, denomSlider(denominator));
    redrawKind();
}

void TSView::showControls(int numeratorShown, int denominatorShown)
{
    tsViewShow(m_numSlider1, numeratorShown);
    tsViewShow(m_denomSlider1, denominatorShown);
    emit controlsChanged(numeratorShown, denominatorShown);
}

void TSView::drawTS(int numeratorControl, int denominatorControl)
{
    // The reverse of the step in setInitialValues: exponent 3 is stored as 8.
    m_models.ordinary = {numeratorControl, TimeSigChoices::denominatorOfExponent(denominatorControl)};
    redrawKind();
    if (m_redrawSetup)
        m_redrawSetup();
}

void TSView::setNumerator(int numerator) { m_models.ordinary.numerator = numerator; }

void TSView::setDenominator(int denominator) { m_models.ordinary.denominator = denominator; }

int TSView::numerator() const { return m_models.ordinary.numerator; }

int TSView::denominator() const { return m_models.ordinary.denominator; }

void TSView::redrawKind() const
{
    // Views of one kind share their meter: each one open shows the change.
    for (QWidget* widget : QApplication::allWidgets()) {
        // The cast also accepts subclasses such as TS2View, so comparing meta-objects keeps to the
        // exact class. Comparing addresses leaves out views over another set of models.
        if (auto* view = qobject_cast<TSView*>(widget);
            view != nullptr && &view->m_models == &m_models && view->metaObject() == metaObject())
            view->update();
    }
}

void TSView::drawTimeSig(Drawer& drawer, Canvas& canvas, const Rect& bounds) const
{
    TimeSigChoices::drawOrdinary(drawer, canvas, bounds, m_models.ordinary);
}

void TSView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QtPainterCanvas canvas(painter, height(), true);
    drawTimeSig(m_drawer, canvas, {0.0, 0.0, static_cast<double>(width()), static_cast<double>(height())});
}

}  // namespace tessarel
