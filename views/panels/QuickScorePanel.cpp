/*
 * Builds the window for setting up a new score and keeps its controls in step with a
 * QuickScoreController, which holds the values. An edit in most controls runs a setter on the
 * controller, after which showValues reads the controller back into the window, so values it
 * derives show up in the other controls. While m_showing is set, the signals raised by filling the
 * controls are ignored. The ensemble rows work differently: they are deleted and rebuilt at each
 * refresh, and their text fields write straight into the row's strings. The page picture is
 * redrawn through a callback installed and removed together with the assistant.
 */
#include "views/panels/QuickScorePanel.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>
#include <QVBoxLayout>

#include <cmath>
#include <string>

#include "drawing/MiniPageView2.h"
#include "interaction/panels/TimeSigViewModels.h"
#include "platform/qt/QtPainterCanvas.h"
#include "settings/InstrumentController.h"
#include "settings/InstrumentData.h"
#include "settings/MeasurementUnits.h"
#include "settings/QuickScoreController.h"
#include "settings/SetupController.h"
#include "views/panels/KeySigView.h"
#include "views/panels/StaffSizeView.h"
#include "views/panels/TSView.h"

namespace tessarel {

namespace {

QString quickScoreText(std::string_view text)
{
    // The length is passed along because a string_view need not end in a zero byte.
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Shared by the custom paper sizes and the margins. The box rounds what it is given to two
// decimals, so 8.268 is held as 8.27; showValues must therefore not let the box write its value
// back.
QDoubleSpinBox* quickScoreLength(QWidget* parent)
{
    auto* box = new QDoubleSpinBox(parent);
    box->setRange(0.0, 10000.0);
    box->setDecimals(2);
    box->setSingleStep(0.25);
    return box;
}

// The sign chooses the word and the absolute value the count: -3 gives "3 flats", 1 gives "1
// sharp".
QString quickScoreKeyName(int key)
{
    if (key == 0)
        return QStringLiteral("no accidentals");
    return QStringLiteral("%1 %2").arg(std::abs(key)).arg(key > 0 ? (std::abs(key) == 1 ? "sharp" : "sharps")
                                                                  : (std::abs(key) == 1 ? "flat" : "flats"));
}

QString quickScoreMeterName(int numerator, int denominator)
{
    // Two marker values of the numerator stand for the symbol meters. They are tested before the
    // plain fraction, and the denominator is ignored for them; otherwise 6 and 8 give "6/8".
    if (numerator == SetupController::typedCommonTime)
        return QStringLiteral("common time");
    if (numerator == SetupController::typedCutTime)
        return QStringLiteral("cut time");
    return QStringLiteral("%1/%2").arg(numerator).arg(denominator);
}

}  // namespace

// ---- The page preview ----------------------------------------------------------------------

QuickScorePageWidget::QuickScorePageWidget(Drawer& drawer, QWidget* parent) : QWidget(parent), m_drawer(drawer)
{
    setObjectName(QStringLiteral("miniPageViewOutlet"));
    setFixedSize(static_cast<int>(MiniPageView::side), static_cast<int>(MiniPageView::side));
}

// The callback captures this widget, so it must be taken off the preview before the widget goes.
// Passing null only makes this widget forget the preview; the old preview keeps its callback until
// someone clears it, as setAssistant and the panel's destructor do.
void QuickScorePageWidget::setPreview(MiniPageView2* preview)
{
    m_preview = preview;
    if (m_preview)
        m_preview->setRedrawRequest([this] { update(); });
    update();
}

void QuickScorePageWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Without a preview the square is filled with plain gray, so the widget can be painted before
    // an assistant is set.
    if (m_preview == nullptr) {
        painter.fillRect(rect(), QColor(217, 217, 217));
        return;
    }
    QtPainterCanvas canvas(painter, MiniPageView::side, true);
    m_preview->draw(canvas, m_drawer);
}

// ---- The panel -----------------------------------------------------------------------------

QuickScorePanel::QuickScorePanel(Drawer& drawer, TimeSigViewModels* meters, QWidget* parent)
    : QWidget(parent, Qt::Window)
    , m_musicDrawer(drawer)
{
    // The meter view further down takes the meters by reference, so a set must exist before it is
    // built; the panel's own one is made only when the caller gives none.
    if (meters == nullptr) {
        m_ownMeters = std::make_unique<TimeSigViewModels>();
        meters = m_ownMeters.get();
    }
    setObjectName(QStringLiteral("quickScorePanel"));
    setWindowTitle(QStringLiteral("New Score from Instruments"));
    auto* outer = new QHBoxLayout(this);
    auto* main = new QVBoxLayout;
    outer->addLayout(main, 1);

    // Title and composer.
    auto* names = new QFormLayout;
    m_title = new QLineEdit(this);
    m_title->setObjectName(QStringLiteral("titleOutlet"));
    m_composer = new QLineEdit(this);
    m_composer->setObjectName(QStringLiteral("composerOutlet"));
    names->addRow(QStringLiteral("Title:"), m_title);
    names->addRow(QStringLiteral("Composer:"), m_composer);
    main->addLayout(names);

    // Categories and their instruments.
    auto* choice = new QHBoxLayout;
    auto* categoryBox = new QVBoxLayout;
    // The group's ids are the category numbers. A click therefore delivers the category directly,
    // and showValues finds the button to check by the same number.
    m_categories = new QButtonGroup(this);
    m_categories->setObjectName(QStringLiteral("categoryMatrix"));
    m_categories->setExclusive(true);
    for (int32_t category = 0; category < instrumentCategoryCount; ++category) {
        std::string name(catalogueCategoryName(category));
        // The name is copied into a string so that its first letter can be raised. The cast to
        // unsigned char is needed because toupper is undefined for negative char values.
        if (!name.empty())
            name[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
        auto* button = new QPushButton(quickScoreText(name), this);
        button->setCheckable(true);
        m_categories->addButton(button, category);
        categoryBox->addWidget(button);
    }
    categoryBox->addStretch();
    choice->addLayout(categoryBox);
    m_instruments = new QListWidget(this);
    m_instruments->setObjectName(QStringLiteral("instrumentTable"));
    m_instruments->setMinimumHeight(180);
    choice->addWidget(m_instruments, 1);
    auto* addBox = new QVBoxLayout;
    auto* add = new QPushButton(QStringLiteral("Add"), this);
    add->setObjectName(QStringLiteral("addButton"));
    auto* clear = new QPushButton(QStringLiteral("Clear All"), this);
    clear->setObjectName(QStringLiteral("clearAllButton"));
    auto* more = new QPushButton(QStringLiteral("Page..."), this);
    more->setObjectName(QStringLiteral("drawerButton"));
    addBox->addWidget(add);
    addBox->addWidget(clear);
    addBox->addWidget(more);
    addBox->addStretch();
    choice->addLayout(addBox);
    main->addLayout(choice);

    // The ensemble.
    m_ensembleView = new QWidget;
    m_ensembleView->setObjectName(QStringLiteral("ensembleView"));
    m_ensembleRows = new QVBoxLayout(m_ensembleView);
    m_ensembleRows->setContentsMargins(0, 0, 0, 0);
    m_ensembleRows->setSpacing(0);
    // This stretch stays the last item of the layout and pushes the rows to the top.
    // buildEnsembleRows counts on it: it removes items until one is left and inserts new rows in
    // front of it.
    m_ensembleRows->addStretch();
    m_scrollView = new QScrollArea(this);
    m_scrollView->setObjectName(QStringLiteral("scrollView"));
    m_scrollView->setWidget(m_ensembleView);
    m_scrollView->setWidgetResizable(true);
    m_scrollView->setMinimumSize(static_cast<int>(EnsembleCell::width) + 20, 200);
    main->addWidget(m_scrollView, 1);

    // Staves, meter, key, notation.
    auto* settings = new QGridLayout;
    m_totalStaves = new QLineEdit(QStringLiteral("0"), this);
    m_totalStaves->setObjectName(QStringLiteral("totalStavesOutlet"));
    m_totalStaves->setReadOnly(true);
    m_totalStaves->setMaximumWidth(50);
    settings->addWidget(new QLabel(QStringLiteral("Staves:"), this), 0, 0);
    settings->addWidget(m_totalStaves, 0, 1);
    m_transpose = new QButtonGroup(this);
    m_transpose->setObjectName(QStringLiteral("transposeMatrix"));
    auto* transposed = new QRadioButton(QStringLiteral("Transposed score"), this);
    auto* concert = new QRadioButton(QStringLiteral("Concert pitch"), this);
    // Id 0 is the transposed score and 1 is concert pitch. The same numbers go to setTransposeTag
    // and are chosen again from isTransposed in showValues.
    m_transpose->addButton(transposed, 0);
    m_transpose->addButton(concert, 1);
    settings->addWidget(transposed, 0, 2);
    settings->addWidget(concert, 0, 3);
    m_timeView = new TSView(m_musicDrawer, *meters, {}, this);
    m_timeView->setObjectName(QStringLiteral("timeView"));
    m_numerator = new QSlider(Qt::Horizontal, this);
    m_numerator->setObjectName(QStringLiteral("numeratorSlider"));
    m_numerator->setRange(1, 34);
    m_denominator = new QSlider(Qt::Horizontal, this);
    m_denominator->setObjectName(QStringLiteral("denominatorSlider"));
    m_denominator->setRange(0, 5);
    // The view is given both sliders here because showMeter sets only the view and leaves it to
    // the view to position them.
    m_timeView->setNumSlider1(m_numerator);
    m_timeView->setDenomSlider1(m_denominator);
    settings->addWidget(new QLabel(QStringLiteral("Meter:"), this), 1, 0);
    settings->addWidget(m_timeView, 1, 1);
    settings->addWidget(m_numerator, 1, 2);
    settings->addWidget(m_denominator, 1, 3);
    m_keyView = new KeySigView(m_musicDrawer, {}, {}, this);
    m_keyView->setObjectName(QStringLiteral("keyView"));
    m_keySig = new QSlider(Qt::Horizontal, this);
    m_keySig->setObjectName(QStringLiteral("keySigSlider"));
    // Negative values are flats and positive ones sharps, as in quickScoreKeyName.
    m_keySig->setRange(-7, 7);
    settings->addWidget(new QLabel(QStringLiteral("Key:"), this), 2, 0);
    settings->addWidget(m_keyView, 2, 1);
    settings->addWidget(m_keySig, 2, 2, 1, 2);
    main->addLayout(settings);

    m_message = new QLabel(this);
    m_message->setObjectName(QStringLiteral("messageOutlet"));
    m_message->setWordWrap(true);
    main->addWidget(m_message);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    auto* create = new QPushButton(QStringLiteral("Create"), this);
    create->setObjectName(QStringLiteral("createButton"));
    create->setDefault(true);
    buttons->addWidget(cancel);
    buttons->addWidget(create);
    main->addLayout(buttons);

    // The drawer: paper, print size, margins, distances and the preview.
    m_drawer = new QWidget(this);
    m_drawer->setObjectName(QStringLiteral("drawer"));
    m_drawer->setFixedWidth(240);
    auto* side = new QVBoxLayout(m_drawer);
    m_miniPage = new QuickScorePageWidget(m_musicDrawer, m_drawer);
    side->addWidget(m_miniPage, 0, Qt::AlignHCenter);
    auto* page = new QFormLayout;
    m_paper = new QComboBox(m_drawer);
    m_paper->setObjectName(QStringLiteral("paperPopUp"));
    for (int32_t row = 0; row < SetupController::paperRows; ++row) {
        if (SetupController::isPaperSeparator(row)) {
            m_paper->insertSeparator(m_paper->count());
            continue;
        }
        const SetupController::PaperRow paper = SetupController::paperRow(row);
        const QString name = row == SetupController::customPaperRow
            ? QStringLiteral("Custom")
            : QStringLiteral("%1 (%2 × %3)").arg(quickScoreText(paper.name)).arg(paper.width).arg(paper.height);
        // Each choice carries its row number as item data. The activated handler reads it from
        // there and showPage searches for it, so neither depends on the position in the list.
        m_paper->addItem(name, row);
    }
    page->addRow(QStringLiteral("Paper:"), m_paper);
    auto* custom = new QHBoxLayout;
    // Index 0 and 1 here are the indices given to customSizeField, both when a box is edited and
    // when it is filled.
    for (std::size_t index = 0; index < m_customSize.size(); ++index) {
        m_customSize[index] = quickScoreLength(m_drawer);
        m_customSize[index]->setObjectName(QStringLiteral("customSizeMatrix%1").arg(index));
        custom->addWidget(m_customSize[index]);
    }
    page->addRow(QStringLiteral("Custom:"), custom);
    auto* orientation = new QHBoxLayout;
    // The two radio buttons are in no button group; they exclude each other because they share
    // m_drawer as parent. Another radio button with that parent would join them unless it got a
    // group of its own.
    m_portrait = new QRadioButton(QStringLiteral("Portrait"), m_drawer);
    m_portrait->setObjectName(QStringLiteral("portraitButton"));
    m_landscape = new QRadioButton(QStringLiteral("Landscape"), m_drawer);
    m_landscape->setObjectName(QStringLiteral("landscapeButton"));
    orientation->addWidget(m_portrait);
    orientation->addWidget(m_landscape);
    page->addRow(QStringLiteral("Orientation:"), orientation);
    auto* print = new QHBoxLayout;
    m_printDisplay = new QSpinBox(m_drawer);
    m_printDisplay->setObjectName(QStringLiteral("printDisplayOutlet"));
    // The percentage box and the slider have different scales, 2 to 200 and 1 to 100, and go to
    // different setters, setPrintSizeTo and setPrintSize. Their values must not be exchanged
    // directly.
    m_printDisplay->setRange(2, 200);
    m_printDisplay->setSuffix(QStringLiteral(" %"));
    m_printSlider = new QSlider(Qt::Horizontal, m_drawer);
    m_printSlider->setObjectName(QStringLiteral("printSlider"));
    m_printSlider->setRange(1, 100);
    print->addWidget(m_printDisplay);
    print->addWidget(m_printSlider);
    page->addRow(QStringLiteral("Print size:"), print);
    m_printView = new QLabel(m_drawer);
    m_printView->setObjectName(QStringLiteral("printViewOutlet"));
    page->addRow(QStringLiteral("Staff size:"), m_printView);
    m_staffSizeView = new StaffSizeView(m_musicDrawer, m_drawer);
    page->addRow(QString(), m_staffSizeView);
    auto* pageSize = new QHBoxLayout;
    for (std::size_t row = 0; row < m_pageData.size(); ++row) {
        m_pageData[row] = new QLabel(m_drawer);
        m_pageData[row]->setObjectName(QStringLiteral("pageDataOutlet%1").arg(row));
        pageSize->addWidget(m_pageData[row]);
    }
    m_unitLabels[0] = new QLabel(m_drawer);
    pageSize->addWidget(m_unitLabels[0]);
    page->addRow(QStringLiteral("Page:"), pageSize);
    // Top, bottom, left, right is a fixed order: the index goes to setPageMargin, and showPage
    // lists the controller's margins in the same sequence.
    static constexpr const char* marginNames[] = {"Top:", "Bottom:", "Left:", "Right:"};
    for (std::size_t sideIndex = 0; sideIndex < m_margins.size(); ++sideIndex) {
        auto* row = new QHBoxLayout;
        m_margins[sideIndex] = quickScoreLength(m_drawer);
        m_margins[sideIndex]->setObjectName(QStringLiteral("pageMarginOutlet%1").arg(sideIndex));
        // Label 0 belongs to the page size, so the margins use labels 1 to 4.
        m_unitLabels[sideIndex + 1] = new QLabel(m_drawer);
        row->addWidget(m_margins[sideIndex]);
        row->addWidget(m_unitLabels[sideIndex + 1]);
        page->addRow(QString::fromLatin1(marginNames[sideIndex]), row);
    }
    auto* distance = new QHBoxLayout;
    m_distStaff = new QDoubleSpinBox(m_drawer);
    m_distStaff->setObjectName(QStringLiteral("distStaffOutlet"));
    m_distStaff->setRange(0.0, 40.0);
    m_distStaff->setSingleStep(0.5);
    m_distStaffSlider = new QSlider(Qt::Horizontal, m_drawer);
    m_distStaffSlider->setObjectName(QStringLiteral("distStaffSlider"));
    // The slider counts half steps: 0 to 80 covers the box's 0.0 to 40.0, so position 17 means
    // 8.5.
    m_distStaffSlider->setRange(0, 80);
    distance->addWidget(m_distStaff);
    distance->addWidget(m_distStaffSlider);
    page->addRow(QStringLiteral("Staff distance:"), distance);
    // The last two labels are in no layout and stay hidden. They must still exist, since the
    // naming loop below and showPage go through all seven entries without a null check.
    m_unitLabels[5] = new QLabel(m_drawer);
    m_unitLabels[6] = new QLabel(m_drawer);
    m_unitLabels[5]->hide();
    m_unitLabels[6]->hide();
    for (std::size_t index = 0; index < m_unitLabels.size(); ++index)
        m_unitLabels[index]->setObjectName(QStringLiteral("inch%1Outlet").arg(index + 1));
    m_systemDivider = new QCheckBox(QStringLiteral("System dividers"), m_drawer);
    m_systemDivider->setObjectName(QStringLiteral("systemDividerCheckBox"));
    page->addRow(m_systemDivider);
    side->addLayout(page);
    side->addStretch();
    outer->addWidget(m_drawer);

    // Every control edits the assistant; what it changes elsewhere is shown again.
    const auto act = [this](auto&& change) {
        return [this, change](auto... values) {
            if (m_showing || !m_assistant)
                return;
            change(values...);
            showValues();
        };
    };
    connect(m_categories, &QButtonGroup::idClicked, this, act([this](int tag) { changeCategory(tag); }));
    connect(m_instruments, &QListWidget::currentRowChanged, this,
        act([this](int row) { m_assistant->selectRow(row); }));
    // These slots go without the wrapper because the panel's actions check for an assistant and
    // refresh by themselves.
    connect(m_instruments, &QListWidget::itemDoubleClicked, this, [this] { addInstrument(); });
    connect(add, &QPushButton::clicked, this, [this] { addInstrument(); });
    connect(clear, &QPushButton::clicked, this, [this] { clearAll(); });
    connect(more, &QPushButton::clicked, this, [this] { openDrawer(); });
    connect(cancel, &QPushButton::clicked, this, [this] { cancelScore(); });
    connect(create, &QPushButton::clicked, this, [this] { createScore(); });
    // textEdited reports only the user's typing, not the setText calls made by showValues.
    connect(m_title, &QLineEdit::textEdited, this,
        act([this](const QString& text) { m_assistant->setTitle(text.toStdString()); }));
    connect(m_composer, &QLineEdit::textEdited, this,
        act([this](const QString& text) { m_assistant->setComposer(text.toStdString()); }));
    // The miniature page is updated explicitly after the tag has been set, so that it is brought
    // up to date with the new choice.
    connect(m_transpose, &QButtonGroup::idClicked, this, act([this](int tag) {
        m_assistant->setTransposeTag(tag);
        m_assistant->updateMiniPage();
    }));
    connect(m_numerator, &QSlider::valueChanged, this, act([this](int value) { m_assistant->setNumerator(value); }));
    connect(m_denominator, &QSlider::valueChanged, this, act([this](int value) { m_assistant->setDenominator(value); }));
    connect(m_keySig, &QSlider::valueChanged, this, act([this](int value) { m_assistant->setKeySig(value); }));
    // activated comes only from a choice by the user, so setCurrentIndex in showPage does not
    // trigger it.
    connect(m_paper, &QComboBox::activated, this,
        act([this](int index) { m_assistant->setDocumentPaperSize(m_paper->itemData(index).toInt()); }));
    for (std::size_t index = 0; index < m_customSize.size(); ++index) {
        connect(m_customSize[index], &QDoubleSpinBox::valueChanged, this, act([this, index](double value) {
            // The value is taken in the unit now shown. When the custom row is the selected paper,
            // the present print reduction is then set once more, after the new size is in place;
            // with another paper the size is just stored.
            m_assistant->customSizeField(index).setShown(value, unit());
            if (m_assistant->paperSelection() == SetupController::customPaperRow)
                m_assistant->setPrintSizeTo(static_cast<float>(m_assistant->printReduction()));
        }));
    }
    connect(m_portrait, &QRadioButton::clicked, this, act([this](bool) { m_assistant->setPaperOrientation(0); }));
    connect(m_landscape, &QRadioButton::clicked, this, act([this](bool) { m_assistant->setPaperOrientation(1); }));
    connect(m_printDisplay, &QSpinBox::valueChanged, this,
        act([this](int value) { m_assistant->setPrintSizeTo(static_cast<float>(value)); }));
    connect(m_printSlider, &QSlider::valueChanged, this, act([this](int value) { m_assistant->setPrintSize(value); }));
    for (std::size_t sideIndex = 0; sideIndex < m_margins.size(); ++sideIndex) {
        connect(m_margins[sideIndex], &QDoubleSpinBox::valueChanged, this, act([this, sideIndex](double value) {
            // Margins are held undivided: the shown number is multiplied by the unit's divisor
            // here and divided by it in showPage. With a divisor of 10, for example, a typed 1.5
            // would be passed on as 15.
            m_assistant->setPageMargin(sideIndex, value * static_cast<double>(measureDiv[static_cast<std::size_t>(unit())]));
        }));
    }
    connect(m_distStaff, &QDoubleSpinBox::valueChanged, this,
        act([this](double value) { m_assistant->setStaffDistanceField(static_cast<float>(value)); }));
    // Half of the slider position is the distance, the counterpart of its 0 to 80 range: 17 is
    // passed on as 8.5.
    connect(m_distStaffSlider, &QSlider::valueChanged, this,
        act([this](int value) { m_assistant->setStaffDistanceField(static_cast<float>(value) / 2.0f); }));
    connect(m_systemDivider, &QCheckBox::toggled, this, act([this](bool on) { m_assistant->setSystemDivider(on); }));
}

QuickScorePanel::~QuickScorePanel()
{
    // The preview may outlive the panel with its assistant: it must not ask a
    // widget that is gone for a redraw.
    m_miniPage->setPreview(nullptr);
    // Clearing the preview on the widget does not remove the callback, so it is replaced by an
    // empty one on the preview itself, reached through the assistant.
    if (m_assistant)
        if (auto* preview = dynamic_cast<MiniPageView2*>(m_assistant->miniPageView()))
            preview->setRedrawRequest({});
}

// The result indexes measureDiv, so it must be a valid unit. Inches stand in when there is no
// assistant or its unit is out of range.
int QuickScorePanel::unit() const
{
    const int current = m_assistant ? m_assistant->measurementUnit() : MeasurementUnit::Inches;
    return isMeasurementUnit(current) ? current : MeasurementUnit::Inches;
}

void QuickScorePanel::setAssistant(std::shared_ptr<QuickScoreController> assistant)
{
    // The callback is taken off the old preview before the new one is attached. In this order,
    // setting the same assistant again still ends with a working callback; the other way round it
    // would be cleared. A null assistant leaves the page picture gray.
    if (m_assistant)
        if (auto* preview = dynamic_cast<MiniPageView2*>(m_assistant->miniPageView()))
            preview->setRedrawRequest({});
    m_assistant = std::move(assistant);
    m_miniPage->setPreview(m_assistant ? dynamic_cast<MiniPageView2*>(m_assistant->miniPageView()) : nullptr);
    showValues();
}

void QuickScorePanel::changeCategory(int tag)
{
    if (!m_assistant)
        return;
    m_assistant->changeCategory(tag);
    showValues();
}

// Adds whatever category and list row the assistant has selected; the panel passes nothing. The
// scroll request comes after showValues, which rebuilds the rows and sets their new minimum
// height, and aims at the lower end of the rows.
void QuickScorePanel::addInstrument()
{
    if (!m_assistant)
        return;
    m_assistant->addInstrument();
    showValues();
    m_scrollView->ensureVisible(0, static_cast<int>(m_assistant->ensembleViewHeight()));
}

// The row number counts from 1, unlike the index in doEnsembleShift: the third row is deleted as 3
// but moved as 2.
void QuickScorePanel::deleteInstrument(int rowNumber)
{
    if (!m_assistant)
        return;
    m_assistant->deleteInstrument(rowNumber);
    showValues();
}

// The index counts from 0. The arrows of a row pass -1 for up and 1 for down.
void QuickScorePanel::doEnsembleShift(int rowIndex, int direction)
{
    if (!m_assistant)
        return;
    m_assistant->doEnsembleShift(rowIndex, direction);
    showValues();
}

void QuickScorePanel::clearAll()
{
    if (!m_assistant)
        return;
    m_assistant->clearAll();
    showValues();
}

// Only hides the window. The assistant and the values entered so far stay as they are.
void QuickScorePanel::cancelScore()
{
    hide();
}

void QuickScorePanel::createScore()
{
    if (!m_assistant)
        return;
    // The assistant lives until the score is made, whatever the owner drops.
    const std::shared_ptr<QuickScoreController> keep = m_assistant;
    // The labels are updated before the owner's action runs, so the action receives the assistant
    // in that state. If no action has been set, the panel simply closes.
    keep->updateLabels();
    if (m_create)
        m_create(*keep);
    hide();
}

// Toggles rather than just opens. isVisible is also false while the whole panel is hidden, so a
// call made then leaves the column shown.
void QuickScorePanel::openDrawer()
{
    m_drawer->setVisible(!m_drawer->isVisible());
}

void QuickScorePanel::closeDrawer()
{
    m_drawer->hide();
}

void QuickScorePanel::showMessage()
{
    m_message->setText(m_assistant ? quickScoreText(m_assistant->message()) : QString());
}

// Needs an assistant, since it is dereferenced unchecked, and must run with m_showing set because
// nearly every call here can raise a change signal. showValues provides both.
void QuickScorePanel::showPage()
{
    const QuickScoreController& a = *m_assistant;
    const int current = unit();
    const QString label = quickScoreText(a.unitLabel());
    for (QLabel* unitLabel : m_unitLabels)
        unitLabel->setText(label);
    m_pageData[0]->setText(QString::fromStdString(a.pageWidthField().shownText(current)));
    m_pageData[1]->setText(QString::fromStdString(a.pageHeightField().shownText(current)));
    // If no item carries the selected row, findData gives -1 and the box shows no choice.
    m_paper->setCurrentIndex(m_paper->findData(a.paperSelection()));
    // Both calls are needed. Qt refuses to uncheck the checked button of an exclusive pair, so for
    // landscape the first call has no effect and checking the second button is what releases the
    // first.
    m_portrait->setChecked(a.paperOrientation() == 0);
    m_landscape->setChecked(a.paperOrientation() != 0);
    m_printDisplay->setValue(a.printReduction());
    m_printSlider->setValue(a.printSlider());
    // One decimal is shown: 19.84 appears as "19.8 pt".
    m_printView->setText(QStringLiteral("%1 pt").arg(static_cast<double>(a.printViewPointSize()), 0, 'f', 1));
    m_staffSizeView->setPtSizeFloat(a.printViewPointSize());
    m_customSize[0]->setValue(a.customSizeField(0).shown(current));
    m_customSize[1]->setValue(a.customSizeField(1).shown(current));
    const double div = measureDiv[static_cast<std::size_t>(current)];
    const float margins[] = {a.pageMarginT(), a.pageMarginB(), a.pageMarginL(), a.pageMarginR()};
    for (std::size_t sideIndex = 0; sideIndex < m_margins.size(); ++sideIndex)
        m_margins[sideIndex]->setValue(truncateToQuarter(static_cast<double>(margins[sideIndex]) / div));
    m_distStaff->setValue(a.staffDistanceField());
    m_distStaffSlider->setValue(a.staffDistanceSlider());
    m_systemDivider->setChecked(a.addSystemDivider());
}

// Like showPage, it needs an assistant and m_showing set, because the sliders report the values
// put into them.
void QuickScorePanel::showMeter()
{
    const QuickScoreController& a = *m_assistant;
    // The meter preview puts the meter into both sliders.
    m_timeView->setInitialValues(a.timeViewNumerator(), a.timeViewDenominator());
    m_timeView->setToolTip(quickScoreMeterName(a.timeViewNumerator(), a.timeViewDenominator()));
    m_keyView->setKeyTo(a.keySig());
    m_keyView->setToolTip(quickScoreKeyName(a.keySig()));
    m_keyView->update();
    m_keySig->setValue(a.keySig());
}

void QuickScorePanel::buildEnsembleRows()
{
    // Takes out everything but the closing stretch. The widget is deleted separately because a
    // layout item does not own its widget.
    while (m_ensembleRows->count() > 1) {
        QLayoutItem* item = m_ensembleRows->takeAt(0);
        delete item->widget();
        delete item;
    }
    const auto& rows = m_assistant->ensemble();
    for (std::size_t index = 0; index < rows.size(); ++index) {
        InstrumentController& row = *rows[index];
        const EnsembleCell* cell = row.view();
        // A row without a cell is skipped, but the index still counts it, so the buttons of later
        // rows keep the positions the assistant uses.
        if (cell == nullptr)
            continue;
        auto* view = new QWidget(m_ensembleView);
        view->setObjectName(QStringLiteral("ensembleRow%1").arg(cell->staffNumber));
        view->setFixedSize(static_cast<int>(EnsembleCell::width), static_cast<int>(EnsembleCell::height));
        auto* layout = new QHBoxLayout(view);
        layout->setContentsMargins(4, 2, 4, 2);
        layout->addWidget(new QLabel(QString::number(cell->staffNumber), view));
        auto* label = new QLineEdit(quickScoreText(cell->label), view);
        label->setObjectName(QStringLiteral("labelOutlet"));
        auto* abbrev = new QLineEdit(quickScoreText(cell->abbrev), view);
        abbrev->setObjectName(QStringLiteral("abbrevOutlet"));
        abbrev->setMaximumWidth(70);
        layout->addWidget(label, 2);
        layout->addWidget(abbrev, 1);
        const InstrumentDataPtr& data = row.data();
        QString detail = quickScoreText(cell->patchName);
        // Only a transposition other than zero is added to the name. The plus sign is written
        // here, while a negative number brings its own minus: 2 gives " (+2)" and -3 gives "
        // (-3)".
        if (data && data->transposition() != 0)
            detail += QStringLiteral(" (%1%2)").arg(data->transposition() > 0 ? "+" : "").arg(data->transposition());
        layout->addWidget(new QLabel(detail, view), 2);
        auto* up = new QPushButton(QStringLiteral("↑"), view);
        auto* down = new QPushButton(QStringLiteral("↓"), view);
        auto* remove = new QPushButton(QStringLiteral("✕"), view);
        for (QPushButton* button : {up, down, remove})
            button->setFixedWidth(28);
        layout->addWidget(up);
        layout->addWidget(down);
        layout->addWidget(remove);
        const int rowIndex = static_cast<int>(index);
        // The text handlers keep this bare pointer, so the row's controller must live as long as
        // the widgets made here.
        InstrumentController* held = &row;
        // Typing goes straight into the row's string, without a refresh. A call to showValues here
        // would delete the very field being typed in. Text is dropped when the row has no string
        // to hold it.
        connect(label, &QLineEdit::textEdited, this, [held](const QString& text) {
            if (std::string* outlet = held->labelOutlet())
                *outlet = text.toStdString();
        });
        connect(abbrev, &QLineEdit::textEdited, this, [held](const QString& text) {
            if (std::string* outlet = held->abbrevOutlet())
                *outlet = text.toStdString();
        });
        connect(up, &QPushButton::clicked, this, [this, rowIndex] { doEnsembleShift(rowIndex, -1); });
        connect(down, &QPushButton::clicked, this, [this, rowIndex] { doEnsembleShift(rowIndex, 1); });
        // Deleting counts rows from 1, hence the added one; shifting takes the plain index.
        connect(remove, &QPushButton::clicked, this, [this, rowIndex] { deleteInstrument(rowIndex + 1); });
        // Inserting at count minus one puts the row just before the stretch, which keeps the
        // ensemble's order from top to bottom.
        m_ensembleRows->insertWidget(m_ensembleRows->count() - 1, view);
    }
    // The scroll area resizes this widget to its own viewport, but not below the minimum; the
    // height set here is what makes a long ensemble scroll.
    m_ensembleView->setMinimumHeight(static_cast<int>(m_assistant->ensembleViewHeight()));
}

// The one path from the assistant to the controls; run it after any change made to the assistant
// from elsewhere. It returns at once without an assistant, leaving the controls as they were, and
// when a refresh is already under way.
void QuickScorePanel::showValues()
{
    if (!m_assistant || m_showing)
        return;
    m_showing = true;
    // Emptying and refilling the list moves its current row. The blocker holds back the list's
    // signals until the end of this method.
    const QSignalBlocker blockList(m_instruments);
    QuickScoreController& a = *m_assistant;
    if (QAbstractButton* button = m_categories->button(a.whichCategory()))
        button->setChecked(true);
    m_instruments->clear();
    for (int32_t row = 0; row < a.numberOfRowsInTableView(); ++row)
        m_instruments->addItem(quickScoreText(a.tableViewObjectValueForTableColumnRow(row)));
    // The row is selected only after the list has been filled, since clearing it also drops the
    // selection.
    m_instruments->setCurrentRow(a.selectedRow());
    m_title->setText(QString::fromStdString(a.title()));
    m_composer->setText(QString::fromStdString(a.composer()));
    if (QAbstractButton* button = m_transpose->button(a.isTransposed() ? 0 : 1))
        button->setChecked(true);
    buildEnsembleRows();
    // The staves are counted before the total is read, so the number shown belongs to the present
    // ensemble.
    a.countAllStaves();
    m_totalStaves->setText(QString::number(a.totalStaves()));
    showPage();
    showMeter();
    showMessage();
    m_miniPage->update();
    // Released only after all controls are filled; any earlier, a rounded or clamped value could
    // be written back to the assistant as if the user had entered it.
    m_showing = false;
}

}  // namespace tessarel
