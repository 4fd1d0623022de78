#pragma once

#include <QDialog>

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "settings/PreferencesPanelControls.h"

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QFormLayout;
class QPushButton;
class QLineEdit;
class QSlider;
class QTabWidget;

namespace tessarel {

class DefaultsStore;
class Drawer;
class FontView;
class PrefMNumView;
class SlurView;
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

    // Does nothing: the fonts are shown with the other values.
    void setupFonts() {}

    // ---- Actions that reach outside the panel at once ----
    // Each is announced by a signal the application controller connects to
    // the main score or the drawing service; with no main score it ignores it.
    // The automatic matrix: tag 0 beaming, 1 formatting, 2 layout buttons.
    void alterAutoSettings(int tag, bool on);
    // The music-font matrix: the drawing service loads that font at 30 points.
    void setDefaultFont(int font);
    // The six font fields go to the score (staff names, lyrics, measure and
    // page numbers).
    void changePreferences();
    void changeCrescThickness();
    void associateToStaff();
    void toggleLyricButtons();
    void doHotButton(int tag);
    void setFirstBeatInset();
    void changeFlagType(int type);
    // The slur view's thickness (0-4, else 2) and its index.
    void setSlurThickness(int index);
    int slurThicknessIndex() const;

    QDialog* prefsPanel() { return this; }
    PreferencesPanelControls& controls() { return *m_controls; }
    // A control of the transfer table by its name (matrix cells as "name.n").
    QWidget* control(std::string_view name) const;
    QDoubleSpinBox* compressionOutlet() const { return m_compressionOutlet; }
    QSlider* compressionSlider() const { return m_compressionSlider; }
    QDoubleSpinBox* firstBeatPosOutlet() const { return m_firstBeatPosOutlet; }
    QSlider* firstBeatSlider() const { return m_firstBeatSlider; }
    QSlider* customViewSlider() const { return m_customViewSlider; }
    // The sliders beside "DashDash", "DashGap", "MNDistance" and "MNHorOff".
    QSlider* dashDashSlider() const { return slider("dashDashOutlet"); }
    QSlider* dashGapSlider() const { return slider("dashGapOutlet"); }
    QSlider* prefMNDistSlider() const { return slider("prefMNDist"); }
    QSlider* prefMNHorSlider() const { return slider("prefMNHorOff"); }
    QCheckBox* prefMNLocation(int row) const;
    // The measure-number preview, redrawn from the measure-number controls
    // whenever one changes and after showing.
    PrefMNumView* prefMNView() const { return m_prefMNView; }
    void drawMNumber();
    // The distance and offset sliders: the value into its field, then the
    // preview drawn again.
    void updateDistance(int value);
    void updateHorOffset(int value);
    // The drawer at the panel's foot holding the articulations' velocities
    // and durations; OK and Cancel close it.
    QWidget* velocityDrawer() const { return m_velocityDrawer; }
    void showVelocityDrawer();
    void closeVelocityDrawer();
    // The two buttons that run hot-button commands 129 (the hairpin opening)
    // and 132 (hairpins to the staff above).
    QPushButton* hotButton129() const { return m_hotButton129; }
    QPushButton* hotButton132() const { return m_hotButton132; }
    // The flag style (tags 0 glyphs, 1 line-drawn) and the default paper (the
    // item at the stored position, separators included); both set their
    // program-wide value at once.
    QComboBox* flagOutlet() const { return m_flagOutlet; }
    QComboBox* paperSizeOutlet() const { return m_paperSizeOutlet; }
    QLineEdit* textPreferences(int field) const;
    QDoubleSpinBox* textSizes(int field) const;

    // The samples that draw through the drawing service: the measure-number
    // preview's drawer, the font sample with its six font-panel buttons and
    // the slur sample following the slur controls. Once.
    void setDrawer(Drawer& drawer);
    FontView* fontView() const { return m_fontView; }
    SlurView* slurView() const { return m_slurView; }

signals:
    // The save failed; the text to tell the user.
    void saveFailed(const QString& message);
    void autoSettingChanged(int tag, bool on);
    void musicFontChosen(int font);
    void textFontsChanged();
    void crescThicknessChosen(int tag);
    void associateToStaffRequested();
    void lyricButtonsToggled();
    void hotButtonPressed(int tag);
    // The first-beat inset in points (distance x 30 + 2) for every first
    // spine button of the main score.
    void firstBeatInsetChosen(float inset);
    // Showing hands the event-jump count to the player's network connection.
    void setEventJumps(int jumps);

private:
    void build();
    void buildExtras(const std::function<QFormLayout*(std::string_view)>& formFor);
    QSlider* slider(std::string_view field) const;
    QWidget* makeControl(const PreferencesPanelControls::Control& row);
    void showControls();
    void setCompression(double value);
    void setFirstBeat(double value);

    std::optional<FontSpec> fontOfKind(int kind) const;
    void changeFontOfKind(int kind, const FontSpec& font);
    void showSlur();

    PreferencesPanelControls::FontExists m_fontExists;
    std::unique_ptr<PreferencesPanelControls> m_controls;
    DefaultsStore* m_defaults = nullptr;
    bool m_showing = false;
    QTabWidget* m_pages = nullptr;
    std::map<std::string, QWidget*, std::less<>> m_widgets;
    std::map<std::string, QSlider*, std::less<>> m_sliders;
    QDoubleSpinBox* m_compressionOutlet = nullptr;
    QSlider* m_compressionSlider = nullptr;
    QDoubleSpinBox* m_firstBeatPosOutlet = nullptr;
    QSlider* m_firstBeatSlider = nullptr;
    QSlider* m_customViewSlider = nullptr;
    std::array<QCheckBox*, 3> m_mnLocation {};
    PrefMNumView* m_prefMNView = nullptr;
    QWidget* m_velocityDrawer = nullptr;
    QPushButton* m_velocityButton = nullptr;
    QPushButton* m_hotButton129 = nullptr;
    QPushButton* m_hotButton132 = nullptr;
    QComboBox* m_flagOutlet = nullptr;
    QComboBox* m_paperSizeOutlet = nullptr;
    std::array<QLineEdit*, textFontSlotCount> m_fontNames {};
    std::array<QDoubleSpinBox*, textFontSlotCount> m_fontSizes {};
    std::map<std::string, QFormLayout*, std::less<>> m_forms;
    FontView* m_fontView = nullptr;
    SlurView* m_slurView = nullptr;
};

}  // namespace tessarel
