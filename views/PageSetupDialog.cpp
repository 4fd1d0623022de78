/*
 * Lets the user edit paper, orientation, page position, scale and margins on private copies of the
 * print info and the layout accessory. A changed control acts on the LayoutView or the accessory,
 * and refresh() then carries the accessory into the print info and renews the view, its text and
 * the preview. The constructor settles the accessory, the scale and the view first, because the
 * controls take their starting values from them. Most signals are connected after the controls are
 * filled, so that filling them changes nothing.
 */
#include "views/PageSetupDialog.h"

#include <cmath>
#include <tuple>

#include <QButtonGroup>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPageSize>
#include <QPainter>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QVBoxLayout>

#include "platform/qt/QtPainterCanvas.h"

namespace tessarel {

namespace {

// Slider steps are quarters of the unit, as the fields keep them.
constexpr int pageSetupQuarters = 4;

// The order here is the order in the paper box. Qt gives the sizes of these papers upright, with
// the width below the height, which the matching in the constructor relies on.
const QPageSize::PageSizeId pageSetupPapers[] = {QPageSize::Letter, QPageSize::Legal, QPageSize::Tabloid,
    QPageSize::A3, QPageSize::A4, QPageSize::A5, QPageSize::B5};

}  // namespace

// The preview drawn by LayoutView through the Qt painter canvas.
class PageSetupDialog::Preview : public QWidget {
public:
    // A square whose middle falls on the view's centre: a centre of 90 gives 180 by 180 pixels.
    Preview(PageSetupDialog& dialog)
        : QWidget(&dialog)
        , m_dialog(dialog)
    {
        setFixedSize(2 * static_cast<int>(LayoutView::centre), 2 * static_cast<int>(LayoutView::centre));
    }

protected:
    // Keeps no drawing state of its own: it reads the dialog's view at each paint, so refresh()
    // needs no more than update() to renew it.
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Declared after the painter it draws through, so it is destroyed before it.
        QtPainterCanvas canvas(painter, height(), true);
        m_dialog.m_view.drawRect(canvas, m_dialog.m_drawer, {0, 0, static_cast<double>(width()), static_cast<double>(height())});
    }

private:
    PageSetupDialog& m_dialog;
};

// The header declares m_info and m_accessory before m_view, so both copies exist when the view is
// built from them. Keep that order.
PageSetupDialog::PageSetupDialog(const PrintInfo& info, const PageLayoutController& accessory, int32_t unit,
    const ScoreView* score, Drawer& drawer, QWidget* parent)
    : QDialog(parent)
    , m_info(info)
    , m_accessory(accessory)
    , m_view(m_info, m_accessory, score)
    , m_drawer(drawer)
{
    setWindowTitle(QStringLiteral("Page Setup"));
    // The accessory starts from its built-in values in the user's unit, as
    // each page setup reloads it; the page position and scale carry over.
    const int32_t position = m_accessory.pagePosition;
    const float scale = m_accessory.scalingFactor;
    m_accessory.awakeFromNib(unit);
    m_accessory.pagePosition = position;
    m_accessory.scalingFactor = scale;
    // Taken after the saved scaling factor is put back; earlier it would give the scale of the
    // accessory's built-in values.
    m_info.scalingFactor = m_accessory.getPrintScale();
    m_view.setSizeAndOrientationWith(m_info);

    auto* layout = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    layout->addLayout(left);
    m_preview = new Preview(*this);
    left->addWidget(m_preview);
    m_textOutlet = new QLabel(this);
    m_textOutlet->setObjectName(QStringLiteral("textOutlet"));
    left->addWidget(m_textOutlet);
    left->addStretch();

    auto* grid = new QGridLayout;
    layout->addLayout(grid);
    int row = 0;
    grid->addWidget(new QLabel(QStringLiteral("Paper:"), this), row, 0);
    m_paperOutlet = new QComboBox(this);
    m_paperOutlet->setObjectName(QStringLiteral("paperOutlet"));
    // Stays -1 until a listed paper matches the print info's page.
    int chosen = -1;
    for (QPageSize::PageSizeId id : pageSetupPapers) {
        const QSizeF points = QPageSize::size(id, QPageSize::Point);
        m_paperOutlet->addItem(QPageSize::name(id), static_cast<int>(id));
        // The print info's size is already turned for landscape, so it is turned back before
        // comparing: a landscape page of 842 by 595 is looked up as 595 by 842.
        const bool portrait = m_info.orientation == PrintInfo::Orientation::Portrait;
        const double width = portrait ? m_info.paperSize.width : m_info.paperSize.height;
        const double height = portrait ? m_info.paperSize.height : m_info.paperSize.width;
        // Less than one point of difference on each side counts as a match, as Qt's sizes are
        // rounded: 595.28 by 841.89 is still A4 at 595 by 842.
        if (std::abs(points.width() - width) < 1.0 && std::abs(points.height() - height) < 1.0)
            chosen = m_paperOutlet->count() - 1;
    }
    // A page of another size gets an entry of its own with the data -1, so the box does not show a
    // paper the score does not have.
    if (chosen < 0) {
        m_paperOutlet->addItem(QStringLiteral("The score's page"), -1);
        chosen = m_paperOutlet->count() - 1;
    }
    m_paperOutlet->setCurrentIndex(chosen);
    grid->addWidget(m_paperOutlet, row++, 1, 1, 3);

    m_orientation = new QButtonGroup(this);
    m_portraitOutlet = new QRadioButton(QStringLiteral("Portrait"), this);
    m_landscapeOutlet = new QRadioButton(QStringLiteral("Landscape"), this);
    // The button ids are the orientation values the view uses, 0 for portrait and 1 for landscape,
    // and go to setPaperOrientation() unchanged.
    m_orientation->addButton(m_portraitOutlet, 0);
    m_orientation->addButton(m_landscapeOutlet, 1);
    (m_view.orientation() == 0 ? m_portraitOutlet : m_landscapeOutlet)->setChecked(true);
    grid->addWidget(m_portraitOutlet, row, 1);
    grid->addWidget(m_landscapeOutlet, row++, 2);

    grid->addWidget(new QLabel(QStringLiteral("Page position:"), this), row, 0);
    m_pagePositionOutlet = new QButtonGroup(this);
    // The index is the button's id and also the accessory's pagePosition, so the order must not
    // change. A position outside 0 to 2 would leave no button checked.
    const char* positions[] = {"Centred", "Top left corner", "At the margins"};
    for (int tag = 0; tag < 3; ++tag) {
        auto* button = new QRadioButton(QString::fromLatin1(positions[tag]), this);
        m_pagePositionOutlet->addButton(button, tag);
        button->setChecked(tag == m_accessory.pagePosition);
        grid->addWidget(button, row, 1 + tag);
    }
    ++row;

    grid->addWidget(new QLabel(QStringLiteral("Scale (%):"), this), row, 0);
    m_scaleOutlet = new QSpinBox(this);
    m_scaleOutlet->setObjectName(QStringLiteral("scaleOutlet"));
    // The range comes before the value because setValue() clamps: in a spin box's default range of
    // 0 to 99 a scale of 150 would turn into 99.
    m_scaleOutlet->setRange(10, 400);
    m_scaleOutlet->setValue(m_view.scale());
    grid->addWidget(m_scaleOutlet, row, 1);
    m_scaleSlider = new QSlider(Qt::Horizontal, this);
    m_scaleSlider->setRange(10, 400);
    m_scaleSlider->setValue(m_view.scale());
    grid->addWidget(m_scaleSlider, row++, 2, 1, 2);

    // Each row ties one accessory field, which is shown, to the view action that is called when
    // the user changes it.
    std::tie(m_tMarginOutlet, m_topMarginSlider) = addLength(
        *grid, row++, QStringLiteral("Top margin:"), &PageLayoutController::topMargin, &LayoutView::doTopMargin);
    std::tie(m_lMarginOutlet, m_leftMarginSlider) = addLength(
        *grid, row++, QStringLiteral("Left margin:"), &PageLayoutController::leftMargin, &LayoutView::doLeftMargin);
    std::tie(m_oddPagesOutlet, m_oddPagesSlider) = addLength(
        *grid, row++, QStringLiteral("Odd pages:"), &PageLayoutController::oddEven0, &LayoutView::doOddPages);
    std::tie(m_evenPagesOutlet, m_evenPagesSlider) = addLength(
        *grid, row++, QStringLiteral("Even pages:"), &PageLayoutController::oddEven1, &LayoutView::doEvenPages);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    grid->addWidget(buttons, row, 0, 1, 4);
    // The accessory goes into the print info before accept(), so a caller that reads printInfo()
    // once the dialog has closed finds the final values.
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        m_accessory.updatePrintInfoWith(m_info);
        accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    connect(m_paperOutlet, &QComboBox::currentIndexChanged, this, [this](int index) {
        const int id = m_paperOutlet->itemData(index).toInt();
        // The entry for the score's own page names no paper, so choosing it leaves the current
        // size alone.
        if (id < 0)
            return;
        const QSizeF points = QPageSize::size(static_cast<QPageSize::PageSizeId>(id), QPageSize::Point);
        const bool portraitPaper = m_view.orientation() == 0;
        // Qt's upright size is turned to suit the orientation: Letter, 612 by 792 points, goes in
        // as 792 by 612 in landscape.
        m_view.setLayoutPaperSize(portraitPaper ? Size {points.width(), points.height()}
                                                : Size {points.height(), points.width()});
        refresh();
    });
    // idClicked comes from clicks and not from setChecked(), so checking a button in code does not
    // run this.
    connect(m_orientation, &QButtonGroup::idClicked, this, [this](int tag) {
        m_view.setPaperOrientation(tag);
        refresh();
    });
    connect(m_pagePositionOutlet, &QButtonGroup::idClicked, this, [this](int tag) {
        m_accessory.pagePosition = tag;
        refresh();
    });
    // Spin box and slider set each other, and the circle ends because setting an equal value emits
    // nothing. A slider moved to 150 sets the spin box, whose slot sets the slider to the 150 it
    // already has and changes the scale once.
    connect(m_scaleOutlet, &QSpinBox::valueChanged, this, [this](int value) {
        m_scaleSlider->setValue(value);
        m_view.changeScale(value);
        refresh();
    });
    connect(m_scaleSlider, &QSlider::valueChanged, m_scaleOutlet, &QSpinBox::setValue);
    refresh();
}

PageSetupDialog::~PageSetupDialog() = default;

std::pair<QDoubleSpinBox*, QSlider*> PageSetupDialog::addLength(QGridLayout& grid, int row, const QString& title,
    float PageLayoutController::*field, void (LayoutView::*action)(double))
{
    grid.addWidget(new QLabel(title, this), row, 0);
    auto* value = new QDoubleSpinBox(this);
    // Named by its row, so the dialog can be worked without a person.
    value->setObjectName(title);
    value->setDecimals(2);
    value->setSingleStep(0.25);
    // Set before the value, which would otherwise be clamped to the spin box's default range.
    value->setRange(0.0, m_accessory.sliderMaximum);
    value->setValue(m_accessory.*field);
    grid.addWidget(value, row, 1);
    auto* slider = new QSlider(Qt::Horizontal, this);
    slider->setRange(0, static_cast<int>(std::lround(m_accessory.sliderMaximum * pageSetupQuarters)));
    slider->setValue(static_cast<int>(std::lround(m_accessory.*field * pageSetupQuarters)));
    grid.addWidget(slider, row, 2);
    grid.addWidget(new QLabel(QString::fromStdString(m_accessory.unitLabel()), this), row, 3);
    // Runs when the typing ends, not at each digit. The field is read back after the action, so
    // the box shows what the accessory holds then, even if that is not the number typed.
    connect(value, &QDoubleSpinBox::editingFinished, this, [this, value, slider, field, action] {
        (m_view.*action)(value->value());
        value->setValue(m_accessory.*field);
        // Without the blocker the slider would answer with its rounded step: a typed 1.30 puts it
        // on step 5, and its slot would then send 1.25 over the typed value.
        const QSignalBlocker quiet(slider);
        slider->setValue(static_cast<int>(std::lround(m_accessory.*field * pageSetupQuarters)));
        refresh();
    });
    // Dividing by a double keeps the fraction: step 7 becomes 1.75, where whole numbers would give
    // 1.
    connect(slider, &QSlider::valueChanged, this, [this, value, field, action](int quarters) {
        (m_view.*action)(quarters / static_cast<double>(pageSetupQuarters));
        const QSignalBlocker quiet(value);
        value->setValue(m_accessory.*field);
        refresh();
    });
    return {value, slider};
}

// Called after each change, and the order matters: the print info takes the accessory's values
// first, the view is updated next, and the layout text is made just before it is read.
void PageSetupDialog::refresh()
{
    m_accessory.updatePrintInfoWith(m_info);
    m_view.updateWith();
    m_view.setLayoutText();
    m_textOutlet->setText(QString::fromStdString(m_view.layoutText()));
    m_preview->update();
}

}  // namespace tessarel
