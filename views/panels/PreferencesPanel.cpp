#include "views/panels/PreferencesPanel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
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

namespace tessarel {
namespace {

using Kind = PreferencesPanelControls::Kind;

// "AutoSaveInterval" reads "Auto save interval"; a matrix cell adds its index.
QString labelOf(const PreferencesPanelControls::Control& row)
{
    std::string words;
    const std::string_view key = row.key;
    for (std::size_t at = 0; at < key.size(); ++at) {
        const char c = key[at];
        const bool upper = std::isupper(static_cast<unsigned char>(c)) != 0;
        const bool afterLower = at > 0 && std::islower(static_cast<unsigned char>(key[at - 1])) != 0;
        if (upper && afterLower)
            words += ' ';
        words += at > 0 && upper && afterLower ? static_cast<char>(std::tolower(static_cast<unsigned char>(c))) : c;
    }
    return QString::fromStdString(words);
}

constexpr double sliderScale = 1000.0;
// Number fields shown again in a slider, with the slider's range.
struct SliderCopy {
    std::string_view field;
    int low, high;
};
constexpr SliderCopy sliderCopies[] {{"dashDashOutlet", 0, 8}, {"dashGapOutlet", 0, 8}, {"prefMNDist", 0, 40}, {"prefMNHorOff", -40, 40}};
constexpr const char* fontLabels[] {"Text", "Lyrics", "Page numbers", "Measure numbers", "Staff names", "Tablature"};

}  // namespace

PreferencesPanel::PreferencesPanel(Preferences& preferences, PreferencesPanelControls::FontExists fontExists,
    DefaultsStore* defaults, QWidget* parent)
    : QDialog(parent)
    , m_controls(std::make_unique<PreferencesPanelControls>(preferences, std::move(fontExists)))
    , m_defaults(defaults)
{
    setObjectName("PrefsPanel");
    setWindowTitle("Preferences");
    build();
    setPreferences();
}

PreferencesPanel::~PreferencesPanel() = default;

QWidget* PreferencesPanel::makeControl(const PreferencesPanelControls::Control& row)
{
    const std::string name(row.name);
    QWidget* widget = nullptr;
    switch (row.kind) {
    case Kind::check: {
        auto* box = new QCheckBox(labelOf(row));
        connect(box, &QCheckBox::toggled, this, [this, name](bool on) {
            if (!m_showing)
                m_controls->setValue(name, on);
        });
        widget = box;
        break;
    }
    case Kind::choice: {
        auto* menu = new QComboBox;
        for (int tag = 0; tag < row.cells; ++tag)
            menu->addItem(QString::number(tag), tag);
        connect(menu, &QComboBox::currentIndexChanged, this, [this, name](int index) {
            if (!m_showing)
                m_controls->setValue(name, index);
        });
        widget = menu;
        break;
    }
    case Kind::integer: {
        auto* field = new QSpinBox;
        field->setRange(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
        connect(field, &QSpinBox::valueChanged, this, [this, name](int value) {
            if (m_showing)
                return;
            m_controls->setValue(name, value);
            if (QSlider* copy = slider(name)) {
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
        connect(field, &QLineEdit::textEdited, this, [this, name](const QString& text) {
            if (!m_showing)
                m_controls->setValue(name, text.toStdString());
        });
        widget = field;
        break;
    }
    }
    widget->setObjectName(QString::fromStdString(name));
    m_widgets.emplace(name, widget);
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

void PreferencesPanel::build()
{
    auto* layout = new QVBoxLayout(this);
    m_pages = new QTabWidget;
    layout->addWidget(m_pages);
    std::map<std::string, QFormLayout*, std::less<>> forms;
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
    for (const PreferencesPanelControls::Control& row : PreferencesPanelControls::controls()) {
        QFormLayout* form = formFor(row.page);
        QWidget* widget = makeControl(row);
        if (row.kind == Kind::check)
            form->addRow(widget);
        else
            form->addRow(labelOf(row), widget);
    }

    QFormLayout* spacing = formFor("Spacing");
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
            if (!m_showing)
                m_controls->setMNLocationRow(row, on);
        });
    }
    numbers->addRow("Location", locations);

    QFormLayout* fonts = formFor("Fonts");
    for (int field = 1; field <= textFontSlotCount; ++field) {
        auto* name = new QLineEdit;
        name->setObjectName(QString("textPreferences%1").arg(field));
        auto* size = new QDoubleSpinBox;
        size->setObjectName(QString("textSizes%1").arg(field));
        size->setRange(1.0, 400.0);
        auto* row = new QHBoxLayout;
        row->addWidget(name, 1);
        row->addWidget(size);
        fonts->addRow(fontLabels[field - 1], row);
        m_fontNames[static_cast<std::size_t>(field - 1)] = name;
        m_fontSizes[static_cast<std::size_t>(field - 1)] = size;
        const auto changed = [this, field, name, size] {
            if (!m_showing)
                m_controls->setFontField(field, {name->text().toStdString(), static_cast<float>(size->value())});
        };
        connect(name, &QLineEdit::editingFinished, this, changed);
        connect(size, &QDoubleSpinBox::valueChanged, this, changed);
    }

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &PreferencesPanel::savePreferences);
    connect(buttons, &QDialogButtonBox::rejected, this, &PreferencesPanel::revert);
    layout->addWidget(buttons);
    resize(560, 640);
}

void PreferencesPanel::showControls()
{
    m_showing = true;
    for (const PreferencesPanelControls::Control& row : PreferencesPanelControls::controls()) {
        QWidget* widget = control(row.name);
        const std::optional<PreferenceValue> value = m_controls->value(row.name);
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
    m_compressionSlider->setValue(static_cast<int>(m_controls->compression() * sliderScale + 0.5));
    m_firstBeatPosOutlet->setValue(m_controls->firstBeat());
    m_firstBeatSlider->setValue(static_cast<int>(m_controls->firstBeat() * sliderScale + 0.5));
    m_customViewSlider->setValue(m_controls->customViewSlider());
    for (int row = 0; row < 3; ++row)
        m_mnLocation[static_cast<std::size_t>(row)]->setChecked(m_controls->mnLocationRow(row));
    for (int field = 1; field <= textFontSlotCount; ++field) {
        const std::string_view name = m_controls->textPreferences(field);
        m_fontNames[static_cast<std::size_t>(field - 1)]->setText(QString::fromUtf8(name.data(), static_cast<int>(name.size())));
        m_fontSizes[static_cast<std::size_t>(field - 1)]->setValue(m_controls->textSizes(field));
    }
    m_showing = false;
}

void PreferencesPanel::setCompression(double value)
{
    const float shown = m_controls->setCompression(static_cast<float>(value));
    m_showing = true;
    m_compressionOutlet->setValue(shown);
    m_compressionSlider->setValue(static_cast<int>(shown * sliderScale + 0.5f));
    m_showing = false;
}

void PreferencesPanel::setFirstBeat(double value)
{
    const float shown = m_controls->setFirstBeat(static_cast<float>(value));
    m_showing = true;
    m_firstBeatPosOutlet->setValue(shown);
    m_firstBeatSlider->setValue(static_cast<int>(shown * sliderScale + 0.5f));
    m_showing = false;
}

void PreferencesPanel::showPanel()
{
    show();
    raise();
    activateWindow();
}

void PreferencesPanel::setPreferences()
{
    m_controls->setPreferences();
    showControls();
}

void PreferencesPanel::savePreferences()
{
    if (m_defaults != nullptr) {
        if (const std::optional<std::string> failure = m_controls->savePreferences(*m_defaults))
            emit saveFailed(QString::fromStdString(*failure));
    } else {
        m_controls->loadAllSettings();
    }
    hide();
}

void PreferencesPanel::revert()
{
    m_controls->revert();
    showControls();
    hide();
}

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

void PreferencesPanel::changeFlagType(int type)
{
    m_controls->store().setFlagType(type);
}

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

}  // namespace tessarel
