/*
 * Builds the glissando tool window, whose buttons forward to the functions in m_handlers. Two
 * radio columns keep the chosen line and type as button ids, read only when an action runs:
 * joining takes the type from the palette button and the line from its column, while changing
 * takes the type from the other column. An action whose handler was not given does nothing but
 * still calls refocus.
 */
#include "views/panels/GlissandoPanel.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <array>
#include <utility>

namespace tessarel {

namespace {

// The position is the type number sent to the handlers, so the order matters: "Wavy" is 3. A title
// missing from the end would leave a null pointer.
constexpr std::array<const char*, GlissandoPanel::typeCount> glissandoPanelTypeTitles {
    "Thin", "Medium", "Thick", "Wavy", "Wide wavy", "Dotted", "Double dotted", "Fine dotted"};
constexpr std::array<const char*, GlissandoPanel::lineTypeCount> glissandoPanelLineTitles {
    "Straight", "Curve up", "Curve down", "Bend"};

// A column of radio buttons whose ids are their tags; the first is chosen.
QButtonGroup* glissandoPanelMatrix(QWidget* owner, QGridLayout* grid, int column, const char* title,
    const char* const* titles, int count)
{
    // Made without a parent; adding it to the grid hands it to the grid's widget, while the button
    // group belongs to the owner.
    auto* box = new QGroupBox(title);
    auto* layout = new QVBoxLayout(box);
    auto* group = new QButtonGroup(owner);
    for (int tag = 0; tag < count; ++tag) {
        auto* cell = new QRadioButton(titles[tag]);
        group->addButton(cell, tag);
        layout->addWidget(cell);
    }
    // A button group is exclusive by default, so with one cell checked from the start checkedId()
    // always finds a choice. This needs at least one title.
    group->button(0)->setChecked(true);
    grid->addWidget(box, 0, column);
    return group;
}

}  // namespace

GlissandoPanel::GlissandoPanel(Handlers handlers, QWidget* parent)
    : QWidget(parent, Qt::Tool)
    , m_handlers(std::move(handlers))
{
    setObjectName("GlissPanel");
    setWindowTitle("Glissandi");
    auto* grid = new QGridLayout(this);

    // The palette: one button per type, joining the selection with it.
    auto* palette = new QGroupBox("Join notes");
    auto* paletteLayout = new QVBoxLayout(palette);
    for (int32_t type = 0; type < typeCount; ++type) {
        auto* button = new QPushButton(glissandoPanelTypeTitles[static_cast<std::size_t>(type)]);
        connect(button, &QPushButton::clicked, this, [this, type] { doGlissWith(type); });
        paletteLayout->addWidget(button);
    }
    grid->addWidget(palette, 0, 0);
    m_lineType = glissandoPanelMatrix(this, grid, 1, "Line", glissandoPanelLineTitles.data(), lineTypeCount);
    m_type = glissandoPanelMatrix(this, grid, 2, "Change to", glissandoPanelTypeTitles.data(), typeCount);

    auto* change = new QPushButton("Change Type");
    auto* remove = new QPushButton("Remove");
    connect(change, &QPushButton::clicked, this, &GlissandoPanel::changeGlissType);
    connect(remove, &QPushButton::clicked, this, &GlissandoPanel::removeGliss);
    grid->addWidget(change, 1, 2);
    grid->addWidget(remove, 1, 1);

    auto* shifts = new QGridLayout;
    shifts->addWidget(new QLabel("Start"), 0, 0);
    shifts->addWidget(new QLabel("End"), 1, 0);
    // Column 0 holds the row labels.
    int column = 1;
    for (const int32_t step : shiftSteps) {
        // Each step gives a pair of columns, minus first: a step of 5 would make "−5" and "+5".
        // The title shows the positive amount behind a true minus sign, while the handlers get the
        // signed value.
        for (const int32_t units : {-step, step}) {
            const QString title = units < 0 ? QString("\u2212%1").arg(-units) : QString("+%1").arg(units);
            auto* start = new QPushButton(title);
            auto* end = new QPushButton(title);
            connect(start, &QPushButton::clicked, this, [this, units] { shiftGlissStart(units); });
            connect(end, &QPushButton::clicked, this, [this, units] { shiftGlissEnd(units); });
            shifts->addWidget(start, 0, column);
            shifts->addWidget(end, 1, column);
            ++column;
        }
    }
    grid->addLayout(shifts, 2, 0, 1, 3);
}

void GlissandoPanel::doGlissWith(int32_t type)
{
    if (m_handlers.glissNotes)
        m_handlers.glissNotes(type, m_lineType->checkedId());
    refocus();
}

void GlissandoPanel::changeGlissType()
{
    if (m_handlers.changeGliss)
        m_handlers.changeGliss(m_type->checkedId());
    refocus();
}

void GlissandoPanel::removeGliss()
{
    if (m_handlers.removeGliss)
        m_handlers.removeGliss();
    refocus();
}

void GlissandoPanel::shiftGlissStart(int32_t units)
{
    if (m_handlers.shiftStart)
        m_handlers.shiftStart(units);
    refocus();
}

void GlissandoPanel::shiftGlissEnd(int32_t units)
{
    if (m_handlers.shiftEnd)
        m_handlers.shiftEnd(units);
    refocus();
}

void GlissandoPanel::refocus()
{
    if (m_handlers.refocus)
        m_handlers.refocus();
}

}  // namespace tessarel
