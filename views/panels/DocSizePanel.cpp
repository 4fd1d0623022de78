#include "views/panels/DocSizePanel.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>

#include <cmath>

#include "settings/MeasurementUnits.h"

namespace tessarel {

namespace {

constexpr double docSizeInch = 72.0;

QString docSizeNumber(double value)
{
    return QString::number(value, 'f', 2);
}

}  // namespace

DocSizePanel::DocSizePanel(Handlers handlers, QWidget* parent)
    : QWidget(parent, Qt::Tool)
    , m_handlers(std::move(handlers))
{
    setObjectName(QStringLiteral("DocSizePanel"));
    setWindowTitle(QStringLiteral("Document Size"));
    auto* form = new QFormLayout(this);
    const auto row = [this, form](const QString& label, QLineEdit*& field, QSlider*& slider, bool width) {
        field = new QLineEdit(this);
        slider = new QSlider(Qt::Horizontal, this);
        slider->setRange(sliderSteps, 200 * sliderSteps);
        auto* line = new QHBoxLayout;
        line->addWidget(field);
        line->addWidget(slider, 1);
        form->addRow(label, line);
        connect(slider, &QSlider::valueChanged, this, [this, width] { width ? newWidth(true) : newHeight(true); });
        connect(field, &QLineEdit::textEdited, this, [this, width] { width ? newWidth(false) : newHeight(false); });
    };
    row(QStringLiteral("Width:"), m_width, m_widthSlider, true);
    row(QStringLiteral("Height:"), m_height, m_heightSlider, false);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    form->addRow(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, [this] { changeDocSize(); });
}

double DocSizePanel::pointsPerUnit() const
{
    const double points = m_handlers.pointsPerUnit ? m_handlers.pointsPerUnit() : docSizeInch;
    return points > 0.0 ? points : docSizeInch;
}

void DocSizePanel::showValues()
{
    const std::optional<Size> page = m_handlers.pageSize ? m_handlers.pageSize() : std::nullopt;
    if (!page || page->width == 0.0 || page->height == 0.0)
        return;
    const double unit = pointsPerUnit();
    m_width->setText(docSizeNumber(page->width / unit));
    m_height->setText(docSizeNumber(page->height / unit));
    newWidth(false);
    newHeight(false);
}

void DocSizePanel::newWidth(bool fromSlider)
{
    couple(*m_width, *m_widthSlider, fromSlider);
}

void DocSizePanel::newHeight(bool fromSlider)
{
    couple(*m_height, *m_heightSlider, fromSlider);
}

void DocSizePanel::couple(QLineEdit& field, QSlider& slider, bool fromSlider)
{
    // Each side sets the other: the echo of that setting must not come back.
    if (m_coupling)
        return;
    m_coupling = true;
    const double unit = pointsPerUnit();
    if (fromSlider) {
        const double inches = static_cast<double>(slider.value()) / sliderSteps;
        field.setText(docSizeNumber(truncateToQuarter(inches * docSizeInch / unit)));
    } else {
        bool number = false;
        const double typed = field.text().toDouble(&number);
        if (number && std::isfinite(typed))
            slider.setValue(static_cast<int>(std::lround(typed * unit / docSizeInch * sliderSteps)));
    }
    m_coupling = false;
}

void DocSizePanel::changeDocSize()
{
    if (m_handlers.apply)
        m_handlers.apply(m_width->text().toStdString(), m_height->text().toStdString());
}

void DocSizePanel::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    showValues();
}

}  // namespace tessarel
