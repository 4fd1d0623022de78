/*
 * Keeps the irrational meter in the shared models and takes both control values as they come, with
 * no exponent step. Each change is stored before redrawKind, since painting reads the meter back
 * from the model.
 */
#include "views/panels/TS2View.h"

#include "interaction/panels/TimeSigViewModels.h"

namespace tessarel {

// TSView gets an empty redrawSetup, as drawTS here redraws no miniature page.
TS2View::TS2View(Drawer& drawer, TimeSigViewModels& models, QWidget* parent) : TSView(drawer, models, {}, parent)
{
    setObjectName(QStringLiteral("TS2View"));
}

void TS2View::setInitialValues(int numerator, int denominator)
{
    m_models.irrational = {numerator, denominator};
    showControls(numerator, denominator);
    redrawKind();
}

void TS2View::drawTS(int numeratorControl, int denominatorControl)
{
    m_models.irrational = {numeratorControl, denominatorControl};
    redrawKind();
}

int TS2View::numerator() const { return m_models.irrational.numerator; }

int TS2View::denominator() const { return m_models.irrational.denominator; }

void TS2View::drawTimeSig(Drawer& drawer, Canvas& canvas, const Rect& bounds) const
{
    TimeSigChoices::drawIrrational(drawer, canvas, bounds, m_models.irrational);
}

}  // namespace tessarel
