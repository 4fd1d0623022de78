/*
 * Edits a SpatialTimeFields object in place and shows the result as a picture. Each control writes
 * its own field and then schedules a repaint of the preview, whose drawing function reads the
 * fields afresh. The update methods set the controls, not the fields, so values from code take the
 * same path as the user's. The fields object is held by reference and must outlive the view.
 */
#include "views/panels/SpatialTimeSettingsView.h"

#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QSpinBox>
#include <QVBoxLayout>

#include "interaction/panels/SpatialTimeFields.h"
#include "views/panels/SignaturePreview.h"

namespace tessarel {

namespace {

QSpinBox* spatialTimeStepper(int value, QWidget* parent)
{
    auto* field = new QSpinBox(parent);
    // The range must come before the value: a new QSpinBox allows 0 to 99, so -5 would be clamped
    // to 0.
    field->setRange(-20, 20);
    field->setValue(value);
    return field;
}

}  // namespace

SpatialTimeSettingsView::SpatialTimeSettingsView(SpatialTimeFields& fields, Drawer& drawer, QWidget* parent)
    : QWidget(parent), m_fields(fields)
{
    setObjectName(QStringLiteral("SpatialTimeView"));
    m_view = new SignaturePreview(
        drawer,
        [this](Drawer& drawing, Canvas& canvas, const Rect& bounds) { m_fields.draw(drawing, canvas, bounds); },
        QSize(240, 100), this);
    m_fontSize = new QDoubleSpinBox(this);
    m_fontSize->setObjectName(QStringLiteral("fontSizeOutlet"));
    m_fontSize->setRange(6.0, 96.0);
    m_fontSize->setDecimals(0);
    m_fontSize->setSuffix(QStringLiteral(" pt"));
    // The starting values are set before the connections are made, so building the view doesn't
    // write back to the fields. A field outside a control's range is shown clamped but keeps its
    // own value until the control changes.
    m_fontSize->setValue(m_fields.fontSizeOutlet);
    m_offsetX = spatialTimeStepper(m_fields.offsetXOutlet, this);
    m_offsetX->setObjectName(QStringLiteral("offsetXOutlet"));
    m_offsetY = spatialTimeStepper(m_fields.offsetYOutlet, this);
    m_offsetY->setObjectName(QStringLiteral("offsetYOutlet"));
    m_barline = spatialTimeStepper(m_fields.barlineOutlet, this);
    m_barline->setObjectName(QStringLiteral("barlineOutlet"));
    connect(m_fontSize, &QDoubleSpinBox::valueChanged, this, [this](double size) {
        m_fields.fontSizeOutlet = static_cast<float>(size);
        m_view->update();
    });
    // Connects one stepper to one field, named by a pointer to member so that the three steppers
    // share the code. The inner lambda copies that pointer because it runs long after this call
    // has returned.
    const auto follow = [this](QSpinBox* field, int32_t SpatialTimeFields::*member) {
        connect(field, &QSpinBox::valueChanged, this, [this, member](int value) {
            m_fields.*member = value;
            m_view->update();
        });
    };
    follow(m_offsetX, &SpatialTimeFields::offsetXOutlet);
    follow(m_offsetY, &SpatialTimeFields::offsetYOutlet);
    follow(m_barline, &SpatialTimeFields::barlineOutlet);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Size:"), m_fontSize);
    form->addRow(QStringLiteral("Across:"), m_offsetX);
    form->addRow(QStringLiteral("Height:"), m_offsetY);
    form->addRow(QStringLiteral("Barline:"), m_barline);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(m_view, 0, Qt::AlignTop);
    layout->addStretch(1);
}

// Goes through the control, which clamps to 6 to 96 and then writes the field. Setting the value
// already shown sends no signal, so neither field nor picture is touched.
void SpatialTimeSettingsView::updateFontSize(int size) { m_fontSize->setValue(size); }

// The stepper's limits apply here and in the two methods below: 25 units are stored as 20.
void SpatialTimeSettingsView::updateOffsetX(int units) { m_offsetX->setValue(units); }

void SpatialTimeSettingsView::updateOffsetY(int units) { m_offsetY->setValue(units); }

void SpatialTimeSettingsView::updateBarlineOffset(int units) { m_barline->setValue(units); }

}  // namespace tessarel
