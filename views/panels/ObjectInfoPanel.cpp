/*
 * Fills read-only fields with the values of one object. Stepping or loading first changes
 * m_information, then showInformation copies its text into the fields, so the fields hold no state
 * of their own. The selection is fetched again at each step and handed straight to m_information,
 * which alone decides which object comes next.
 */
#include "views/panels/ObjectInfoPanel.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <utility>

namespace tessarel {

ObjectInfoPanel::ObjectInfoPanel(SelectionSource selection, QWidget* parent)
    : QWidget(parent, Qt::Tool)
    , m_selection(std::move(selection))
{
    setObjectName("ImageInfoPanel");
    setWindowTitle("Object Information");
    auto* layout = new QVBoxLayout(this);
    m_imageTypeOutlet = new QLineEdit;
    m_imageTypeOutlet->setReadOnly(true);
    layout->addWidget(m_imageTypeOutlet);

    // Stores the new fields in the array passed in, so a label's place must match the row that
    // ObjectInformation fills: row 0 of the object form is Measure, row 7 is Point size.
    const auto form = [](const char* title, const std::array<const char*, 8>& labels, std::array<QLineEdit*, 8>& cells) {
        auto* box = new QGroupBox(title);
        auto* rows = new QFormLayout(box);
        for (std::size_t row = 0; row < cells.size(); ++row) {
            cells[row] = new QLineEdit;
            cells[row]->setReadOnly(true);
            rows->addRow(labels[row], cells[row]);
        }
        return box;
    };
    auto* forms = new QHBoxLayout;
    forms->addWidget(form("Object", {"Measure", "Beat", "Voice", "Staff", "Staff steps", "x", "y", "Point size"}, m_imageForm));
    forms->addWidget(form("Note", {"MIDI key", "Velocity", "Duration", "Relative duration", "Dots", "Stem", "Accidental",
                                      "Offset"},
        m_noteForm));
    layout->addLayout(forms);
    auto* next = new QPushButton("Next Selected Object");
    connect(next, &QPushButton::clicked, this, &ObjectInfoPanel::findNextImage);
    layout->addWidget(next);
}

void ObjectInfoPanel::getFirstImage()
{
    // Calling an empty std::function throws, so a panel built without a source steps through an
    // empty list instead.
    m_information.getFirstImage(m_selection ? m_selection() : ObjectInformation::ImageList {});
    showInformation();
}

void ObjectInfoPanel::findNextImage()
{
    m_information.findNextImage(m_selection ? m_selection() : ObjectInformation::ImageList {});
    showInformation();
}

void ObjectInfoPanel::loadImageData(const LMImage* image)
{
    m_information.loadImageData(image);
    showInformation();
}

// One loop serves both forms because both have eight rows.
void ObjectInfoPanel::showInformation()
{
    m_imageTypeOutlet->setText(QString::fromStdString(m_information.imageTypeOutlet()));
    for (std::size_t row = 0; row < m_imageForm.size(); ++row) {
        m_imageForm[row]->setText(QString::fromStdString(ObjectInformation::cellText(m_information.imageForm()[row])));
        m_noteForm[row]->setText(QString::fromStdString(ObjectInformation::cellText(m_information.noteForm()[row])));
    }
}

QLineEdit* ObjectInfoPanel::imageForm(int row) const
{
    // The range is tested before the cast, as -1 would turn into a huge index. Rows outside 0 to 7
    // give null.
    return row >= 0 && row < 8 ? m_imageForm[static_cast<std::size_t>(row)] : nullptr;
}

QLineEdit* ObjectInfoPanel::noteForm(int row) const
{
    return row >= 0 && row < 8 ? m_noteForm[static_cast<std::size_t>(row)] : nullptr;
}

}  // namespace tessarel
