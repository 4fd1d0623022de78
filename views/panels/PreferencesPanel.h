#pragma once

#include <QDialog>

#include <array>
#include <map>
#include <memory>
#include <string>

#include "settings/PreferencesPanelControls.h"

class QCheckBox;
class QDoubleSpinBox;
class QLineEdit;
class QSlider;
class QTabWidget;

namespace tessarel {

class DefaultsStore;
class Preferences;

// The preferences panel ("Prefs", frame name "PrefsPanel"): one control per
// row of the panel's transfer table, on tabbed pages, plus the compression
// and first-beat pairs, the measure-number location boxes and the six font
// fields. What the controls mean lives in PreferencesPanelControls; this only
// mirrors it. The owner (the application controller) creates it once and
// shows it with showPanel; OK saves to the defaults store given here.
class PreferencesPanel : public QDialog {
    Q_OBJECT
public:
    PreferencesPanel(Preferences& preferences, PreferencesPanelControls::FontExists fontExists, DefaultsStore* defaults,
        QWidget* parent = nullptr);
    ~PreferencesPanel() override;

    // Makes the panel the key window and brings it to the front.
    void showPanel();
    // Shows the committed values (setPreferences).
    void setPreferences();
    // OK and Cancel.
    void savePreferences();
    void revert();
    // Escape and the close box cancel too.
    void reject() override { revert(); }

    PreferencesPanelControls& controls() { return *m_controls; }
    // A control of the transfer table by its name (matrix cells as "name.n").
    QWidget* control(std::string_view name) const;
    QDoubleSpinBox* compressionOutlet() const { return m_compressionOutlet; }
    QSlider* compressionSlider() const { return m_compressionSlider; }
    QDoubleSpinBox* firstBeatPosOutlet() const { return m_firstBeatPosOutlet; }
    QSlider* firstBeatSlider() const { return m_firstBeatSlider; }
    QSlider* customViewSlider() const { return m_customViewSlider; }
    QCheckBox* prefMNLocation(int row) const;
    QLineEdit* textPreferences(int field) const;
    QDoubleSpinBox* textSizes(int field) const;

signals:
    // The save failed; the text to tell the user.
    void saveFailed(const QString& message);

private:
    void build();
    QWidget* makeControl(const PreferencesPanelControls::Control& row);
    void showControls();
    void setCompression(double value);
    void setFirstBeat(double value);

    std::unique_ptr<PreferencesPanelControls> m_controls;
    DefaultsStore* m_defaults = nullptr;
    bool m_showing = false;
    QTabWidget* m_pages = nullptr;
    std::map<std::string, QWidget*, std::less<>> m_widgets;
    QDoubleSpinBox* m_compressionOutlet = nullptr;
    QSlider* m_compressionSlider = nullptr;
    QDoubleSpinBox* m_firstBeatPosOutlet = nullptr;
    QSlider* m_firstBeatSlider = nullptr;
    QSlider* m_customViewSlider = nullptr;
    std::array<QCheckBox*, 3> m_mnLocation {};
    std::array<QLineEdit*, textFontSlotCount> m_fontNames {};
    std::array<QDoubleSpinBox*, textFontSlotCount> m_fontSizes {};
};

}  // namespace tessarel
