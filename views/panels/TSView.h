#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>

#include "interaction/panels/TimeSigChoices.h"
#include "platform/graphics/Geometry.h"

namespace tessarel {

class Canvas;
class Drawer;
struct TimeSigViewModels;

// The ordinary time-signature view: a meter on a short staff, the common and
// cut signs for numerators 34 and 33. The meter lives in the model of its
// kind of view, so every open view of the kind shows and answers the same
// one. The panel owning the view keeps its controls: it hands their values
// to `drawTS` and shows what `controlsChanged` reports.
class TSView : public QWidget {
    Q_OBJECT
public:
    // `redrawSetup` draws the set-up's miniature page again after a choice.
    TSView(Drawer& drawer, TimeSigViewModels& models, std::function<void()> redrawSetup = {},
        QWidget* parent = nullptr);

    // The meter taken from the caller; the controls are told to show it: the
    // numerator as it is, the denominator as its exponent.
    virtual void setInitialValues(int numerator, int denominator);
    // The meter taken from the controls (the denominator as an exponent,
    // held to 0-6), then every view of the kind and the miniature page drawn.
    virtual void drawTS(int numeratorControl, int denominatorControl);
    // Both set the ordinary views' meter without drawing (the irrational
    // view inherits them as they are).
    void setNumerator(int numerator);
    void setDenominator(int denominator);
    virtual int numerator() const;
    virtual int denominator() const;

    // The controls `setInitialValues` shows the meter in, quietly (a spin
    // box or slider takes the number, a menu the item whose data it is, or
    // else the item at that index); none set, only `controlsChanged` tells.
    void setNumSlider1(QWidget* control) { m_numSlider1 = control; }
    void setDenomSlider1(QWidget* control) { m_denomSlider1 = control; }
    QWidget* numSlider1() const { return m_numSlider1; }
    QWidget* denomSlider1() const { return m_denomSlider1; }

signals:
    // The values the numerator and denominator controls should show.
    void controlsChanged(int numeratorShown, int denominatorShown);

protected:
    void paintEvent(QPaintEvent* event) override;
    // Every view of this kind drawn again.
    void redrawKind() const;
    // The two values into the controls and out through `controlsChanged`.
    void showControls(int numeratorShown, int denominatorShown);
    virtual void drawTimeSig(Drawer& drawer, Canvas& canvas, const Rect& bounds) const;

    Drawer& m_drawer;
    TimeSigViewModels& m_models;
    std::function<void()> m_redrawSetup;

private:
    QPointer<QWidget> m_numSlider1;
    QPointer<QWidget> m_denomSlider1;
};

}  // namespace tessarel
