#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "settings/PreferenceKey.h"
#include "settings/TextFontChoices.h"

namespace tessarel {

class DefaultsStore;
class Preferences;

// What the preferences panel's controls hold, without the toolkit: one value
// per control of the transfer table (check boxes, choices, number fields,
// text fields, the cells of the velocity and duration rows), the compression
// and first-beat pairs, the three measure-number location boxes and the six
// font fields. Showing puts the committed values of the store into the
// controls through each control's limit; reading back puts every control into
// the edited values and commits. An edit made in a control reaches the edited
// values at once, so the program answers it before OK; Cancel discards the
// edits and shows the committed values again. The Qt panel mirrors its
// widgets into one of these. The store outlives this object.
class PreferencesPanelControls {
public:
    enum class Kind : uint8_t { check, choice, integer, real, text };

    // The limit a shown value passes: a value outside [low, high] is replaced
    // by `fallback` (compared as an unsigned number, so every negative value
    // falls back too), or, for `clamp`, cut to the nearer end.
    struct Limit {
        enum class Rule : uint8_t { none, fallback, clamp };
        Rule rule = Rule::none;
        double low = 0.0;
        double high = 0.0;
        double fallback = 0.0;
    };

    // One control of the panel: its name (a matrix cell is the matrix's name,
    // a dot and the column or row), the key it shows, its kind, for a choice
    // the number of cells (tags 0 to cells - 1), its limit and the page of
    // the panel it stands on.
    struct Control {
        std::string_view name;
        std::string_view key;
        Kind kind = Kind::check;
        int32_t cells = 0;
        Limit limit;
        std::string_view page;
    };
    static std::span<const Control> controls();
    static const Control* control(std::string_view name);
    // The value a control shows for a stored value, after its limit.
    static PreferenceValue limited(const Control& control, const PreferenceValue& stored);

    // A font the platform knows; showing falls back for the others.
    using FontExists = std::function<bool(const FontSpec&)>;
    // The fallback shown for each font slot whose stored font is unknown.
    static FontSpec fallbackFont(TextFontSlot slot);

    PreferencesPanelControls(Preferences& store, FontExists fontExists);

    // ---- Transfers ----
    // Shows the committed values (setPreferences).
    void setPreferences();
    // Reads every control into the edited values and commits (loadAllSettings).
    void loadAllSettings();
    // OK: reads back and saves the committed values; answers the text to tell
    // the user when the write-out failed.
    std::optional<std::string> savePreferences(DefaultsStore& defaults);
    // Cancel: discards the edits and shows the committed values again.
    void revert();

    Preferences& store() { return m_store; }

    // ---- Controls ----
    // The value a control shows; none for a name outside the table.
    std::optional<PreferenceValue> value(std::string_view name) const;
    // The user set a control: it shows the value (a choice without a cell of
    // that tag keeps its selection) and the edited values take it at once.
    void setValue(std::string_view name, const PreferenceValue& value);

    // The compression and first-beat pairs (field and slider show one value).
    // Setting either control of a pair with a value outside 0-1 puts the
    // pair's replacement (0.4, 0.6) into both; answers what they show.
    float compression() const { return m_compression; }
    float setCompression(float value);
    float firstBeat() const { return m_firstBeat; }
    float setFirstBeat(float value);
    // The slider beside "CustomViewSize": the field's value cut to an integer.
    int32_t customViewSlider() const;

    // The three boxes of the measure-number location, rows 0-2.
    bool mnLocationRow(int32_t row) const;
    void setMNLocationRow(int32_t row, bool on);

    // The font fields, 1-6 (text, lyrics, page numbers, measure numbers,
    // staff names, tablature); empty / 0 outside.
    std::string_view textPreferences(int32_t field) const;
    float textSizes(int32_t field) const;
    void setFontField(int32_t field, const FontSpec& font);

private:
    static int32_t fieldIndex(int32_t field) { return field - 1; }
    void showFonts();
    PreferenceValue* slot(std::string_view name);

    Preferences& m_store;
    FontExists m_fontExists;
    std::vector<PreferenceValue> m_values;
    float m_compression = 0.4f;
    float m_firstBeat = 0.6f;
    std::array<bool, 3> m_mnLocation {};
    std::array<FontSpec, textFontSlotCount> m_fonts;
};

}  // namespace tessarel
