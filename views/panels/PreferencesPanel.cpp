/*
 * Shows the preferences in a tabbed dialog and keeps the widgets and a PreferencesPanelControls
 * object in step. makeControl turns each row of that object's table into a widget; build and
 * buildExtras add the controls that need their own wiring, and setDrawer later adds the previews
 * that draw with music fonts. A user's edit goes from the widget's signal into m_controls or its
 * store, while showControls carries the values the other way. m_showing is set during that
 * filling, so the handlers do not take it for an edit. OK saves and hides; Cancel reverts and
 * hides.
 */
#include "views/panels/PreferencesPanel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QLineEdit>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include <cctype>
#include <limits>

#include "settings/Preferences.h"
#include "views/panels/FontView.h"
#include "views/panels/PrefMNumView.h"
#include "views/panels/PreferenceChoiceLabels.h"
#include "views/panels/SlurView.h"

namespace tessarel {
namespace {

using Kind = PreferencesPanelControls::Kind;

// "AutoSaveInterval" reads "Auto save interval"; a matrix cell adds its index.
QString labelOf(const PreferencesPanelControls::Control& row)
{
    // A fixed label wins; only keys without one are split into words below.
    const std::string_view known = PreferenceChoiceLabels::controlLabel(row.key);
    if (!known.empty())
        return QString::fromUtf8(known.data(), static_cast<int>(known.size()));
    std::string words;
    const std::string_view key = row.key;
    for (std::size_t at = 0; at < key.size(); ++at) {
        const char c = key[at];
        // A space goes in only where a capital follows a small letter, and that capital is
        // lowered. A run of capitals stays together, and the first letter keeps its case. The
        // casts to unsigned char are needed because the character functions are undefined for
        // negative values.
        const bool upper = std::isupper(static_cast<unsigned char>(c)) != 0;
        const bool afterLower = at > 0 && std::islower(static_cast<unsigned char>(key[at - 1])) != 0;
        if (upper && afterLower)
            words += ' ';
        words += at > 0 && upper && afterLower ? static_cast<char>(std::tolower(static_cast<unsigned char>(c))) : c;
    }
    return QString::fromStdString(words);
}

// Sliders hold whole numbers, so a share from 0 to 1 is kept in thousandths: 0.35 is position 350.
constexpr double sliderScale = 1000.0;
// Number fields shown again in a slider, with the slider's range.
struct SliderCopy {
    // The control's name in the table; the slider is stored in m_sliders under the same name.
    std::string_view field;
    int low, high;
};
constexpr SliderCopy sliderCopies[] {{"dashDashOutlet", 0, 8}, {"dashGapOutlet", 0, 8}, {"prefMNDist", 0, 40}, {"prefMNHorOff", -40, 40}};
constexpr const char* fontLabels[] {"Text", "Lyrics", "Page numbers", "Measure numbers", "Staff names", "Tablature"};
// The name and size fields of the six fonts, in the order of the labels.
constexpr const char* fontNameFields[] {"textPreferences1", "textPreferences2", "textPreferences3", "textPreferences4",
    "textPreferences5", "textPreferences6"};
// Indexed, like the two lists above, by field number less one, since font fields count from 1.
constexpr const char* fontSizeFields[] {"textSizes1", "textSizes2", "textSizes3", "textSizes4", "textSizes5", "textSizes6"};

}  // namespace

// fontExists is copied into m_fontExists and only then moved into the controls. Members are
// initialised in the order of their declaration, so m_fontExists has to be declared first to
// receive a usable function.
PreferencesPanel::PreferencesPanel(Preferences& preferences, PreferencesPanelControls::FontExists fontExists,
    DefaultsStore* defaults, QWidget* parent)
    : QDialog(parent)
    , m_fontExists(fontExists)
    , m_controls(std::make_unique<PreferencesPanelControls>(preferences, std::move(fontExists)))
    , m_defaults(defaults)
{
    setObjectName("PrefsPanel");
    setWindowTitle("Preferences");
    // The widgets must exist before setPreferences fills them. The signal that setPreferences
    // emits here reaches no outside listener, as nobody can have connected to an object still
    // being constructed.
    build();
    setPreferences();
}

PreferencesPanel::~PreferencesPanel() = default;

// Makes the widget for one table row, connects it to the setting of the same name and registers it
// for control(). The widget has no parent yet; the layout it is added to gives it one. What comes
// back is the widget itself, or a holder with slider and field when the row has a slider copy.
QWidget* PreferencesPanel::makeControl(const PreferencesPanelControls::Control& row)
{
    const std::string name(row.name);
    QWidget* widget = nullptr;
    switch (row.kind) {
    case Kind::check: {
        auto* box = new QCheckBox(labelOf(row));
        // The automatic matrix acts on the main score at once as well.
        const int autoRow = name.starts_with("autoOutlet.") ? std::stoi(name.substr(11)) : -1;
        // autoRow is the number after the 11 characters of "autoOutlet.", so "autoOutlet.2" gives
        // 2. Other check boxes have -1 and only store their value.
        connect(box, &QCheckBox::toggled, this, [this, name, autoRow](bool on) {
            // showControls ticks the box too; without this test, showing a value would store it
            // again.
            if (m_showing)
                return;
            m_controls->setValue(name, on);
            if (autoRow >= 0)
                alterAutoSettings(autoRow, on);
        });
        widget = box;
        break;
    }
    case Kind::choice: {
        // The items go in before the signal is connected, as the first one added changes the
        // current index. Tags run from 0 without gaps, so an item's index is its tag and can be
        // stored directly.
        auto* menu = new QComboBox;
        for (int tag = 0; tag < row.cells; ++tag)
            menu->addItem(QString::fromStdString(PreferenceChoiceLabels::labelOf(row.name, tag)), tag);
        // The music-font matrix redraws the pages in the chosen font at once.
        const bool musicFont = name == "fontOutlet";
        connect(menu, &QComboBox::currentIndexChanged, this, [this, name, musicFont](int index) {
            if (m_showing)
                return;
            // Stored before setDefaultFont announces the choice, so a listener that reads the
            // setting finds the new one.
            m_controls->setValue(name, index);
            if (musicFont)
                setDefaultFont(index);
        });
        widget = menu;
        break;
    }
    case Kind::integer: {
        auto* field = new QSpinBox;
        // A new spin box stops at 0 and 99, which would cut a larger or negative stored value.
        field->setRange(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
        connect(field, &QSpinBox::valueChanged, this, [this, name](int value) {
            if (m_showing)
                return;
            m_controls->setValue(name, value);
            // Looked up when the signal comes, because the slider is created only after this
            // connection is made.
            if (QSlider* copy = slider(name)) {
                // The slider may have a shorter range than the field. With a gap of 12, its slider
                // stops at 8; unblocked, it would send that 8 back and overwrite the 12.
                const QSignalBlocker block(copy);
                copy->setValue(value);
            }
        });
        widget = field;
        for (const SliderCopy& copy : sliderCopies) {
            if (copy.field != row.name)
                continue;
            auto* bar = new QSlider(Qt::Horizontal);
            bar->setRange(copy.low, copy.high);
            bar->setObjectName(QString::fromStdString(name + "Slider"));
            // The two measure-number sliders go through slots that also redraw the preview; the
            // dash sliders set the field directly. Either way the field's own handler stores the
            // value.
            if (copy.field == "prefMNDist")
                connect(bar, &QSlider::valueChanged, this, &PreferencesPanel::updateDistance);
            else if (copy.field == "prefMNHorOff")
                connect(bar, &QSlider::valueChanged, this, &PreferencesPanel::updateHorOffset);
            else
                connect(bar, &QSlider::valueChanged, field, &QSpinBox::setValue);
            m_sliders.emplace(name, bar);
        }
        break;
    }
    case Kind::real: {
        auto* field = new QDoubleSpinBox;
        field->setRange(-1.0e6, 1.0e6);
        field->setDecimals(3);
        connect(field, &QDoubleSpinBox::valueChanged, this, [this, name](double value) {
            if (m_showing)
                return;
            m_controls->setValue(name, static_cast<float>(value));
            // The controls work out the slider position from the value just stored, so this
            // follows setValue. The pointer is null until build makes the slider, which is after
            // this row's widget.
            if (name == "customViewOutlet" && m_customViewSlider != nullptr) {
                const QSignalBlocker block(m_customViewSlider);
                m_customViewSlider->setValue(m_controls->customViewSlider());
            }
        });
        widget = field;
        break;
    }
    case Kind::text: {
        auto* field = new QLineEdit;
        // textEdited comes from typing and not from setText, so filling the field does not store
        // it.
        connect(field, &QLineEdit::textEdited, this, [this, name](const QString& text) {
            if (!m_showing)
                m_controls->setValue(name, text.toStdString());
        });
        widget = field;
        break;
    }
    }
    widget->setObjectName(QString::fromStdString(name));
    // Registers the field itself, not the holder made below, so the casts on control()'s result
    // find the type they expect.
    m_widgets.emplace(name, widget);
    // Connected after the handler that stores the value. Qt calls slots in the order of
    // connection, so drawMNumber reads the new value from m_controls.
    if (name.starts_with("prefMN")) {
        if (auto* menu = qobject_cast<QComboBox*>(widget))
            connect(menu, &QComboBox::currentIndexChanged, this, &PreferencesPanel::drawMNumber);
        else if (auto* field = qobject_cast<QSpinBox*>(widget))
            connect(field, &QSpinBox::valueChanged, this, &PreferencesPanel::drawMNumber);
    }
    // Only an integer row can have put a slider under this name; all others return the bare
    // widget.
    if (QSlider* copy = slider(name)) {
        auto* pair = new QWidget;
        auto* row = new QHBoxLayout(pair);
        row->setContentsMargins(0, 0, 0, 0);
        row->addWidget(copy, 1);
        row->addWidget(widget);
        return pair;
    }
    return widget;
}

// Fills the tabs from the control table first, then adds the controls outside it. Everything
// showControls touches without a null test has to be created here or in buildExtras.
void PreferencesPanel::build()
{
    auto* layout = new QVBoxLayout(this);
    m_pages = new QTabWidget;
    layout->addWidget(m_pages);
    auto& forms = m_forms;
    // Finds a page's form or makes it, in a scrolling tab, on first request. The tabs therefore
    // stand in the order in which pages are first asked for, and asking twice adds rows to the
    // same tab.
    const auto formFor = [&](std::string_view page) {
        if (const auto found = forms.find(page); found != forms.end())
            return found->second;
        auto* inner = new QWidget;
        auto* form = new QFormLayout(inner);
        auto* scroll = new QScrollArea;
        scroll->setWidget(inner);
        scroll->setWidgetResizable(true);
        m_pages->addTab(scroll, QString::fromUtf8(page.data(), static_cast<int>(page.size())));
        forms.emplace(std::string(page), form);
        return form;
    };
    // The articulations' rows live in the drawer at the panel's foot: one
    // column per articulation, velocity above duration.
    m_velocityDrawer = new QGroupBox("Articulations: velocity and duration (%)");
    m_velocityDrawer->setObjectName("velocityDrawer");
    auto* drawerGrid = new QGridLayout(m_velocityDrawer);
    drawerGrid->addWidget(new QLabel("Velocity"), 1, 0);
    drawerGrid->addWidget(new QLabel("Duration"), 2, 0);
    // Starts closed, matching the unchecked button made further down.
    m_velocityDrawer->hide();
    for (const PreferencesPanelControls::Control& row : PreferencesPanelControls::controls()) {
        const std::string_view name = row.name;
        // The number after the dot is the articulation's index from 0. "velocityOutlet.3" goes to
        // grid column 4, as column 0 holds the row titles, under the heading "4".
        if (name.starts_with("velocityOutlet.") || name.starts_with("relDurOutlet.")) {
            const bool velocity = name.starts_with("velocityOutlet.");
            const int column = std::stoi(std::string(name.substr(name.find('.') + 1)));
            QWidget* cell = makeControl(row);
            // Replaces the full integer range set by makeControl. A spin box takes its width from
            // its range, so the columns also become narrower.
            if (auto* field = qobject_cast<QSpinBox*>(cell))
                field->setRange(-999, 999);
            // Only the velocity row writes the heading; the duration of the same column would put
            // a second one on top.
            if (velocity)
                drawerGrid->addWidget(new QLabel(QString::number(column + 1)), 0, column + 1, Qt::AlignHCenter);
            drawerGrid->addWidget(cell, velocity ? 1 : 2, column + 1);
            continue;
        }
        QFormLayout* form = formFor(row.page);
        QWidget* widget = makeControl(row);
        // A check box carries its own text and spans the row, so it gets no label beside it.
        if (row.kind == Kind::check)
            form->addRow(widget);
        else
            form->addRow(labelOf(row), widget);
    }

    QFormLayout* spacing = formFor("Spacing");
    // Builds a field and slider for one value and stores them through the two references. The
    // connected lambdas keep only this and the member function, not those references, which end
    // with the call. Position 350 applies 0.35; the field reaches from -10 to 10, while the slider
    // covers just 0 to 1.
    const auto pair = [&](const char* label, QDoubleSpinBox*& field, QSlider*& slider, auto apply) {
        field = new QDoubleSpinBox;
        field->setRange(-10.0, 10.0);
        field->setDecimals(3);
        field->setSingleStep(0.05);
        slider = new QSlider(Qt::Horizontal);
        slider->setRange(0, static_cast<int>(sliderScale));
        auto* row = new QHBoxLayout;
        row->addWidget(slider, 1);
        row->addWidget(field);
        spacing->addRow(label, row);
        connect(field, &QDoubleSpinBox::valueChanged, this, [this, apply](double value) {
            if (!m_showing)
                (this->*apply)(value);
        });
        connect(slider, &QSlider::valueChanged, this, [this, apply](int value) {
            if (!m_showing)
                (this->*apply)(value / sliderScale);
        });
    };
    pair("Compression", m_compressionOutlet, m_compressionSlider, &PreferencesPanel::setCompression);
    m_compressionOutlet->setObjectName("compressionOutlet");
    m_compressionSlider->setObjectName("compressionSlider");
    pair("First beat distance", m_firstBeatPosOutlet, m_firstBeatSlider, &PreferencesPanel::setFirstBeat);
    m_firstBeatPosOutlet->setObjectName("firstBeatPosOutlet");
    m_firstBeatSlider->setObjectName("firstBeatSlider");

    m_customViewSlider = new QSlider(Qt::Horizontal);
    m_customViewSlider->setObjectName("customViewSlider");
    m_customViewSlider->setRange(0, 1000);
    // Display only: it follows the "customViewOutlet" number and cannot be dragged.
    m_customViewSlider->setEnabled(false);
    formFor("General")->addRow("Custom view", m_customViewSlider);

    QFormLayout* numbers = formFor("Numbers");
    auto* locations = new QHBoxLayout;
    const char* locationLabels[] {"Top staff", "Bottom staff", "Every staff"};
    for (int row = 0; row < 3; ++row) {
        m_mnLocation[static_cast<std::size_t>(row)] = new QCheckBox(locationLabels[row]);
        m_mnLocation[static_cast<std::size_t>(row)]->setObjectName(QString("prefMNLocation.%1").arg(row));
        locations->addWidget(m_mnLocation[static_cast<std::size_t>(row)]);
        connect(m_mnLocation[static_cast<std::size_t>(row)], &QCheckBox::toggled, this, [this, row](bool on) {
            if (m_showing)
                return;
            // Stored first, since drawMNumber reads the three rows from m_controls and not from
            // the boxes.
            m_controls->setMNLocationRow(row, on);
            drawMNumber();
        });
    }
    numbers->addRow("Location", locations);

    QFormLayout* fonts = formFor("Fonts");
    // The fields count from 1 as the controls do, the arrays from 0, hence the field - 1
    // throughout.
    for (int field = 1; field <= textFontSlotCount; ++field) {
        auto* name = new QLineEdit;
        name->setObjectName(fontNameFields[field - 1]);
        auto* size = new QDoubleSpinBox;
        size->setObjectName(fontSizeFields[field - 1]);
        size->setRange(1.0, 400.0);
        auto* row = new QHBoxLayout;
        row->addWidget(name, 1);
        row->addWidget(size);
        fonts->addRow(fontLabels[field - 1], row);
        m_fontNames[static_cast<std::size_t>(field - 1)] = name;
        m_fontSizes[static_cast<std::size_t>(field - 1)] = size;
        // A font is stored as a whole, so a change to the name or the size sends both. The name
        // counts only when its edit ends, which keeps half-typed names out of the settings.
        const auto changed = [this, field, name, size] {
            if (!m_showing)
                m_controls->setFontField(field, {name->text().toStdString(), static_cast<float>(size->value())});
        };
        connect(name, &QLineEdit::editingFinished, this, changed);
        connect(size, &QDoubleSpinBox::valueChanged, this, changed);
    }

    buildExtras(formFor);
    // Added after the tabs and before the buttons, so the drawer opens between them.
    layout->addWidget(m_velocityDrawer);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    // The action role makes the button neither accept nor reject, so opening the drawer leaves the
    // dialog up.
    m_velocityButton = buttons->addButton("Articulations\u2026", QDialogButtonBox::ActionRole);
    m_velocityButton->setCheckable(true);
    connect(m_velocityButton, &QPushButton::toggled, this, [this](bool open) {
        if (open)
            showVelocityDrawer();
        else
            closeVelocityDrawer();
    });
    connect(buttons, &QDialogButtonBox::accepted, this, &PreferencesPanel::savePreferences);
    connect(buttons, &QDialogButtonBox::rejected, this, &PreferencesPanel::revert);
    layout->addWidget(buttons);
    resize(560, 640);
}

// Adds the controls that are not rows of the table and therefore have no entry in m_widgets; they
// are reached through their own members.
void PreferencesPanel::buildExtras(const std::function<QFormLayout*(std::string_view)>& formFor)
{
    QFormLayout* notation = formFor("Notation");
    m_flagOutlet = new QComboBox;
    m_flagOutlet->setObjectName("flagOutlet");
    for (int tag = 0; tag < PreferenceChoiceLabels::flagCells; ++tag)
        m_flagOutlet->addItem(QString::fromStdString(PreferenceChoiceLabels::labelOf("flagOutlet", tag)), tag);
    connect(m_flagOutlet, &QComboBox::currentIndexChanged, this, [this](int index) {
        // Takes the tag kept with the item rather than its position, matching the findData lookup
        // in showControls.
        if (!m_showing)
            changeFlagType(m_flagOutlet->itemData(index).toInt());
    });
    notation->addRow("Flag type", m_flagOutlet);

    auto* hairpins = new QHBoxLayout;
    m_hotButton129 = new QPushButton("Set opening of selected");
    m_hotButton129->setObjectName("hotButton129");
    m_hotButton132 = new QPushButton("Attach selected to staff");
    m_hotButton132->setObjectName("hotButton132");
    hairpins->addWidget(m_hotButton129);
    hairpins->addWidget(m_hotButton132);
    // Each button passes on its own number, and the object names carry the same one.
    connect(m_hotButton129, &QPushButton::clicked, this, [this] { doHotButton(129); });
    connect(m_hotButton132, &QPushButton::clicked, this, [this] { doHotButton(132); });
    notation->addRow("Hairpins", hairpins);

    m_paperSizeOutlet = new QComboBox;
    m_paperSizeOutlet->setObjectName("paperSizeOutlet");
    // A separator fills the place of each row without a label, so an item's index stays equal to
    // the paper row and can be stored as it is.
    for (int item = 0; item < PreferenceChoiceLabels::paperCells(); ++item) {
        const std::string label = PreferenceChoiceLabels::labelOf("paperSizeOutlet", item);
        if (label.empty())
            m_paperSizeOutlet->insertSeparator(item);
        else
            m_paperSizeOutlet->addItem(QString::fromStdString(label), item);
    }
    connect(m_paperSizeOutlet, &QComboBox::currentIndexChanged, this, [this](int index) {
        // Index -1 means no selection and is not a paper.
        if (!m_showing && index >= 0)
            m_controls->store().setDefaultPaperSize(index);
    });
    formFor("General")->addRow("Default paper", m_paperSizeOutlet);

    // Made without a drawer; setDrawer supplies one later.
    m_prefMNView = new PrefMNumView;
    formFor("Numbers")->addRow("Preview", m_prefMNView);
}

// A change of the field stores the value and redraws by itself. The call at the end also covers a
// slider move that leaves the field as it was, when the field sends no signal.
void PreferencesPanel::updateDistance(int value)
{
    if (auto* field = qobject_cast<QSpinBox*>(control("prefMNDist")))
        field->setValue(value);
    drawMNumber();
}

void PreferencesPanel::updateHorOffset(int value)
{
    if (auto* field = qobject_cast<QSpinBox*>(control("prefMNHorOff")))
        field->setValue(value);
    drawMNumber();
}

// Collects the preview's values from m_controls, so a caller must have stored its change first.
// Settings without a value use the fallbacks given with each one.
void PreferencesPanel::drawMNumber()
{
    // The measure-number rows are connected before buildExtras makes the preview.
    if (m_prefMNView == nullptr)
        return;
    PrefMNumView::Values values;
    const auto tagOf = [this](std::string_view control, int fallback) {
        const std::optional<PreferenceValue> value = m_controls->value(control);
        return value ? static_cast<int>(preferenceNumber(*value)) : fallback;
    };
    values.style = tagOf("prefMNStyle", 0);
    values.location = tagOf("prefMNBarline", 0);
    values.which = tagOf("prefMNWhich", 1);
    values.numberType = tagOf("prefMNType", 0);
    values.distance = tagOf("prefMNDist", 3);
    values.hOffset = tagOf("prefMNHorOff", 0);
    for (int row = 0; row < 3; ++row)
        values.locationRows[row] = m_controls->mnLocationRow(row);
    // Field 4 is the measure-number font, the fourth entry of fontLabels.
    const std::string_view fontName = m_controls->textPreferences(4);
    QFont font(QString::fromUtf8(fontName.data(), static_cast<int>(fontName.size())));
    font.setPointSizeF(m_controls->textSizes(4) > 0.0f ? m_controls->textSizes(4) : 10.0);
    // The name is handed over as a family, so the slant is read from the words in it and set
    // separately.
    font.setItalic(fontName.find("Oblique") != std::string_view::npos || fontName.find("Italic") != std::string_view::npos);
    m_prefMNView->drawMNumber(values, font);
}

void PreferencesPanel::showVelocityDrawer()
{
    m_velocityDrawer->show();
    // Called by the button or from elsewhere; the button is brought in line without its toggled
    // signal, which would lead straight back here.
    const QSignalBlocker block(m_velocityButton);
    m_velocityButton->setChecked(true);
}

// The counterpart of showVelocityDrawer; saving and reverting call it too, so the panel next opens
// with the drawer shut.
void PreferencesPanel::closeVelocityDrawer()
{
    m_velocityDrawer->hide();
    const QSignalBlocker block(m_velocityButton);
    m_velocityButton->setChecked(false);
}

// Copies all settings into the widgets. The flag is up during the filling, so the handlers store
// nothing; the previews are drawn after it is lowered, once all values are in place.
void PreferencesPanel::showControls()
{
    m_showing = true;
    for (const PreferencesPanelControls::Control& row : PreferencesPanelControls::controls()) {
        QWidget* widget = control(row.name);
        const std::optional<PreferenceValue> value = m_controls->value(row.name);
        // A row without a widget or without a value is left as it is.
        if (widget == nullptr || !value)
            continue;
        const double number = preferenceNumber(*value);
        if (auto* box = qobject_cast<QCheckBox*>(widget))
            box->setChecked(number != 0.0);
        else if (auto* menu = qobject_cast<QComboBox*>(widget))
            menu->setCurrentIndex(static_cast<int>(number));
        else if (auto* whole = qobject_cast<QSpinBox*>(widget)) {
            whole->setValue(static_cast<int>(number));
            if (QSlider* copy = slider(row.name))
                copy->setValue(static_cast<int>(number));
        }
        else if (auto* real = qobject_cast<QDoubleSpinBox*>(widget))
            real->setValue(number);
        else if (auto* text = qobject_cast<QLineEdit*>(widget))
            text->setText(QString::fromStdString(std::holds_alternative<std::string>(*value) ? std::get<std::string>(*value) : ""));
    }
    m_compressionOutlet->setValue(m_controls->compression());
    // Adding 0.5 rounds to the nearest position. A float 0.35 is slightly below that number and
    // scales to 349.99999, which the cast alone would cut to 349.
    m_compressionSlider->setValue(static_cast<int>(m_controls->compression() * sliderScale + 0.5));
    m_firstBeatPosOutlet->setValue(m_controls->firstBeat());
    m_firstBeatSlider->setValue(static_cast<int>(m_controls->firstBeat() * sliderScale + 0.5));
    m_customViewSlider->setValue(m_controls->customViewSlider());
    for (int row = 0; row < 3; ++row)
        m_mnLocation[static_cast<std::size_t>(row)]->setChecked(m_controls->mnLocationRow(row));
    // An unlisted flag type gives -1, and the menu keeps its present choice instead of going
    // blank.
    const int flagIndex = m_flagOutlet->findData(m_controls->store().flagType());
    if (flagIndex >= 0)
        m_flagOutlet->setCurrentIndex(flagIndex);
    const int paper = m_controls->store().defaultPaperSize();
    if (paper >= 0 && paper < m_paperSizeOutlet->count())
        m_paperSizeOutlet->setCurrentIndex(paper);
    for (int field = 1; field <= textFontSlotCount; ++field) {
        const std::string_view name = m_controls->textPreferences(field);
        m_fontNames[static_cast<std::size_t>(field - 1)]->setText(QString::fromUtf8(name.data(), static_cast<int>(name.size())));
        m_fontSizes[static_cast<std::size_t>(field - 1)]->setValue(m_controls->textSizes(field));
    }
    m_showing = false;
    drawMNumber();
    showSlur();
}

// The controls answer with the value to show, which need not be the one given, and field and
// slider both take it. m_showing is lowered at the end, not restored, so this must not run inside
// showControls; the callers in build test the flag first.
void PreferencesPanel::setCompression(double value)
{
    const float shown = m_controls->setCompression(static_cast<float>(value));
    m_showing = true;
    m_compressionOutlet->setValue(shown);
    m_compressionSlider->setValue(static_cast<int>(shown * sliderScale + 0.5f));
    m_showing = false;
}

// Works as setCompression does, for the first beat's distance. The flag keeps the two setValue
// calls from coming back here through their signals.
void PreferencesPanel::setFirstBeat(double value)
{
    const float shown = m_controls->setFirstBeat(static_cast<float>(value));
    m_showing = true;
    m_firstBeatPosOutlet->setValue(shown);
    m_firstBeatSlider->setValue(static_cast<int>(shown * sliderScale + 0.5f));
    m_showing = false;
}

// Showing alone does nothing for a panel already open behind other windows, so it is also raised
// and given the focus.
void PreferencesPanel::showPanel()
{
    show();
    raise();
    activateWindow();
}

// Lets the controls take up the preferences again before the widgets are filled from them, then
// announces the event-jump setting if it has a value.
void PreferencesPanel::setPreferences()
{
    m_controls->setPreferences();
    showControls();
    if (const std::optional<PreferenceValue> jumps = m_controls->value("eventJumpsOutlet"))
        emit setEventJumps(static_cast<int>(preferenceNumber(*jumps)));
}

void PreferencesPanel::savePreferences()
{
    if (m_defaults != nullptr) {
        // A failed save is reported by signal with its reason, and the panel closes all the same.
        if (const std::optional<std::string> failure = m_controls->savePreferences(*m_defaults))
            emit saveFailed(QString::fromStdString(*failure));
    } else {
        m_controls->loadAllSettings();
    }
    closeVelocityDrawer();
    // Hiding, unlike accept(), sends no accepted or finished signal, so an owner cannot wait for
    // those.
    hide();
}

void PreferencesPanel::revert()
{
    // The controls go back first; showControls then puts the restored values into the widgets for
    // the next time the panel opens.
    m_controls->revert();
    showControls();
    closeVelocityDrawer();
    hide();
}

// Knows the table's controls only, by their full name, such as "autoOutlet.2"; an unknown name
// gives null, and callers test for it.
QWidget* PreferencesPanel::control(std::string_view name) const
{
    const auto found = m_widgets.find(name);
    return found != m_widgets.end() ? found->second : nullptr;
}

QSlider* PreferencesPanel::slider(std::string_view field) const
{
    const auto found = m_sliders.find(field);
    return found != m_sliders.end() ? found->second : nullptr;
}

// Only rows 0 to 2 are announced. The setting itself was already stored by the check box's
// handler, for the other rows too.
void PreferencesPanel::alterAutoSettings(int tag, bool on)
{
    if (tag >= 0 && tag <= 2)
        emit autoSettingChanged(tag, on);
}

void PreferencesPanel::setDefaultFont(int font)
{
    emit musicFontChosen(font);
}

void PreferencesPanel::changePreferences()
{
    emit textFontsChanged();
}

// Without a stored tag it sends 2, the middle of the five openings.
void PreferencesPanel::changeCrescThickness()
{
    const std::optional<PreferenceValue> tag = m_controls->value("crescThicknessOutlet");
    emit crescThicknessChosen(tag ? static_cast<int>(preferenceNumber(*tag)) : 2);
}

void PreferencesPanel::associateToStaff()
{
    emit associateToStaffRequested();
}

void PreferencesPanel::toggleLyricButtons()
{
    emit lyricButtonsToggled();
}

void PreferencesPanel::doHotButton(int tag)
{
    emit hotButtonPressed(tag);
}

void PreferencesPanel::setFirstBeatInset()
{
    // In double, stored as a float.
    emit firstBeatInsetChosen(static_cast<float>(static_cast<double>(m_controls->firstBeat()) * 30.0 + 2.0));
}

// Goes straight to the store, as the flag menu is not a row of the control table.
void PreferencesPanel::changeFlagType(int type)
{
    m_controls->store().setFlagType(type);
}

// An index outside 0 to 4 becomes 2, the medium grade. Refilling the panel afterwards also redraws
// the slur sample.
void PreferencesPanel::setSlurThickness(int index)
{
    m_controls->setValue("slurView.thickness", index >= 0 && index <= 4 ? index : 2);
    showControls();
}

int PreferencesPanel::slurThicknessIndex() const
{
    const std::optional<PreferenceValue> index = m_controls->value("slurView.thickness");
    return index ? static_cast<int>(preferenceNumber(*index)) : 2;
}

// Rows count from 0 here, while the two font accessors below count fields from 1; outside the
// range all three give null.
QCheckBox* PreferencesPanel::prefMNLocation(int row) const
{
    return row >= 0 && row < 3 ? m_mnLocation[static_cast<std::size_t>(row)] : nullptr;
}

QLineEdit* PreferencesPanel::textPreferences(int field) const
{
    return field >= 1 && field <= textFontSlotCount ? m_fontNames[static_cast<std::size_t>(field - 1)] : nullptr;
}

QDoubleSpinBox* PreferencesPanel::textSizes(int field) const
{
    return field >= 1 && field <= textFontSlotCount ? m_fontSizes[static_cast<std::size_t>(field - 1)] : nullptr;
}

// Adds what can only be drawn with a Drawer: the font sample with its buttons, and the slur
// sample. The first call counts; later ones return at once, which keeps the rows from being added
// twice.
void PreferencesPanel::setDrawer(Drawer& drawer)
{
    if (m_fontView != nullptr)
        return;
    m_prefMNView->setDrawer(&drawer);

    // at() throws for a missing page; build has made both "Fonts" and "Notation" by the time the
    // constructor ends.
    QFormLayout* fonts = m_forms.at("Fonts");
    // The view keeps no fonts of the panel's: it asks fontOfKind for them and reports a choice to
    // changeFontOfKind.
    m_fontView = new FontView(
        drawer, [this](int kind) { return fontOfKind(kind); },
        [this](int kind, const FontSpec& font) { changeFontOfKind(kind, font); });
    auto* choose = new QGridLayout;
    for (int kind = 0; kind < FontPreview::kindCount; ++kind) {
        // The label lookup below needs a field from 1 to 6, so each kind under kindCount must map
        // to one.
        const int field = FontPreview::fieldOfKind(kind);
        auto* button = new QPushButton(QString::fromUtf8(fontLabels[field - 1]) + QStringLiteral("\u2026"));
        button->setObjectName(QStringLiteral("chooseFont.%1").arg(kind));
        connect(button, &QPushButton::clicked, this, [this, kind] { m_fontView->chooseFont(kind); });
        // Three buttons to a row: kind 4 lands in row 1, column 1.
        choose->addWidget(button, kind / 3, kind % 3);
    }
    fonts->addRow("Font panel", choose);
    fonts->addRow("Sample", m_fontView);

    QFormLayout* notation = m_forms.at("Notation");
    m_slurView = new SlurView(drawer);
    notation->addRow("Slur", m_slurView);
    // Connected after makeControl's handler, so showSlur finds the new thickness already stored.
    if (auto* thickness = qobject_cast<QComboBox*>(control("slurView.thickness")))
        connect(thickness, &QComboBox::currentIndexChanged, this, [this] { showSlur(); });
    if (auto* curve = qobject_cast<QDoubleSpinBox*>(control("slurView.curve")))
        connect(curve, &QDoubleSpinBox::valueChanged, this, [this] { showSlur(); });
    showSlur();
}

// Gives the font stored for a sample kind, or nothing when the kind has no field, the name is
// empty or the font is not found. Without a fontExists function, any named font passes.
std::optional<FontSpec> PreferencesPanel::fontOfKind(int kind) const
{
    const int field = FontPreview::fieldOfKind(kind);
    if (field == 0)
        return std::nullopt;
    const std::string_view name = m_controls->textPreferences(field);
    const FontSpec font {std::string(name), m_controls->textSizes(field)};
    // A font that is not installed has no sample.
    if (font.name.empty() || (m_fontExists && !m_fontExists(font)))
        return std::nullopt;
    return font;
}

void PreferencesPanel::changeFontOfKind(int kind, const FontSpec& font)
{
    const int field = FontPreview::fieldOfKind(kind);
    if (field == 0)
        return;
    // Stores the font itself and then fills the two fields under the flag; otherwise the size
    // field's signal would store the pair once more.
    m_controls->setFontField(field, font);
    m_showing = true;
    m_fontNames[static_cast<std::size_t>(field - 1)]->setText(QString::fromStdString(font.name));
    m_fontSizes[static_cast<std::size_t>(field - 1)]->setValue(font.size);
    m_showing = false;
    // Field 4 is the measure-number font, which the number preview is drawn in.
    if (field == 4)
        drawMNumber();
}

void PreferencesPanel::showSlur()
{
    // showControls calls this already from the constructor, before setDrawer has made the view.
    if (m_slurView == nullptr)
        return;
    m_slurView->setSlurThickness(slurThicknessIndex());
    const std::optional<PreferenceValue> curve = m_controls->value("slurView.curve");
    // With no stored curve, the view keeps the one it has.
    if (curve)
        m_slurView->setSlurCurve(static_cast<float>(preferenceNumber(*curve)));
    m_slurView->update();
}

}  // namespace tessarel
