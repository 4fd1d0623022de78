/*
 * Shows the page size in the current unit and hands the edited text back through hooks. Showing
 * the panel refills the fields, and OK passes on the trimmed text without parsing it. An empty
 * hook is tolerated: no page leaves the fields alone, and no unit counts as 1.0.
 */
#include "views/panels/DocSizePanel.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tessarel {

DocSizePanel::DocSizePanel(Hooks hooks, QWidget* parent) : QWidget(parent, Qt::Tool), m_hooks(std::move(hooks))
{
    setWindowTitle(QStringLiteral("Document Size"));
    setObjectName(QStringLiteral("DocSize"));
    m_width = new QLineEdit(this);
    m_width->setObjectName(QStringLiteral("widthOutlet"));
    m_height = new QLineEdit(this);
    m_height->setObjectName(QStringLiteral("heightOutlet"));
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Width:"), m_width);
    form->addRow(QStringLiteral("Height:"), m_height);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, [this] { changeDocSize(); });
    connect(buttons, &QDialogButtonBox::rejected, this, &QWidget::hide);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
}

void DocSizePanel::loadPageSize()
{
    const std::optional<Page> page = m_hooks.page ? m_hooks.page() : std::nullopt;
    const double unit = m_hooks.pointsPerUnit ? m_hooks.pointsPerUnit() : 1.0;
    // Written as a negated comparison so that a NaN unit is turned away along with zero and
    // negative ones before the divisions.
    if (!page || page->width == 0.0 || page->height == 0.0 || !(unit > 0.0))
        return;
    // A width of 612 points at 72 points per unit shows as 8.5; longer results are rounded to six
    // significant digits.
    m_width->setText(QString::number(page->width / unit, 'g', 6));
    m_height->setText(QString::number(page->height / unit, 'g', 6));
}

void DocSizePanel::changeDocSize()
{
    if (m_hooks.apply)
        m_hooks.apply(m_width->text().trimmed().toStdString(), m_height->text().trimmed().toStdString(),
            m_hooks.pointsPerUnit ? m_hooks.pointsPerUnit() : 1.0);
}

void DocSizePanel::showEvent(QShowEvent* event)
{
    loadPageSize();
    QWidget::showEvent(event);
}

}  // namespace tessarel
