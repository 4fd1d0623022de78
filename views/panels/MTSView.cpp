#include "views/panels/MTSView.h"

#include "interaction/panels/TimeSigViewModels.h"

namespace tessarel {

MTSView::MTSView(Drawer& drawer, TimeSigViewModels& models, QWidget* parent) : TSView(drawer, models, {}, parent)
{
    setObjectName(QStringLiteral("MTSView"));
    setFixedSize(112, 72);
}

void MTSView::setInitialValues(int numeratorCode, int denominatorCode)
{
    m_models.additive.setInitialValues(numeratorCode, denominatorCode);
    emit partsChanged();
    redrawKind();
}

void MTSView::setCheck(int tag, bool on)
{
    m_models.additive.setCheck(tag, on);
    emit partsChanged();
    redrawKind();
}

bool MTSView::partOn(int part) const { return m_models.additive.partOn(part); }

TimeSigChoices::Meter MTSView::part(int part) const { return m_models.additive.part(part); }

void MTSView::drawParts(const std::array<int, 3>& numerators, const std::array<int, 3>& exponents)
{
    for (int index = 0; index < 3; ++index) {
        const auto at = static_cast<std::size_t>(index);
        m_models.additive.setPart(index, numerators[at], TimeSigChoices::denominatorOfExponent(exponents[at]));
    }
    redrawKind();
}

void MTSView::drawTS(int numeratorControl, int denominatorControl)
{
    m_models.additive.setPart(0, numeratorControl, TimeSigChoices::denominatorOfExponent(denominatorControl));
    redrawKind();
}

int MTSView::numerator() const { return m_models.additive.numerator(); }

int MTSView::denominator() const { return m_models.additive.denominator(); }

void MTSView::drawTimeSig(Drawer& drawer, Canvas& canvas, const Rect& bounds) const
{
    TimeSigChoices::drawAdditive(drawer, canvas, bounds, m_models.additive);
}

}  // namespace tessarel
