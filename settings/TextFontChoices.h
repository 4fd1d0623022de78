#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace tessarel {

class Preferences;

// A text font as the preferences keep it: a name as fonts are named (a family or a
// PostScript name, see FontManager::fontNamed) and a size in points.
struct FontSpec {
    std::string name;
    float size = 0.0f;
    friend bool operator==(const FontSpec&, const FontSpec&) = default;
};

// The six text fonts of the preferences, in the order of their fields.
enum class TextFontSlot { Text, Lyric, PageNumber, MeasureNumber, Staff, Tablature };
inline constexpr int textFontSlotCount = 6;

// The stored keys of a slot's name and size, and the edit number the font panel
// changes it under (-1: no edit number leads to it).
struct TextFontKeys {
    std::string_view nameKey;
    std::string_view sizeKey;
    int editNumber;
};
const TextFontKeys& textFontKeys(TextFontSlot slot);

// The text fonts of scores that the preferences may take over.
struct ScoreTextFonts {
    std::optional<FontSpec> pageNumber, measureNumber, staffName, lyric, text;
};

// The preferences panel's six text fonts: each a font object, shown as a name field
// (textPreferences1-6) and a size field (textSizes1-6). The font panel changes the
// font of the current edit number; what it answers is the font manager's conversion of
// the font handed to it. The lead's preferences store loads the fonts with setFont and
// saves what the fields show.
class TextFontChoices {
public:
    // Applies the user's change in the font panel (family or size) to a font.
    using FontConverter = std::function<FontSpec(const FontSpec&)>;

    TextFontChoices();

    const FontSpec& font(TextFontSlot slot) const { return m_fonts[index(slot)]; }
    // Sets the font object and shows it.
    void setFont(TextFontSlot slot, FontSpec font);

    // Shows the six fonts the preferences hold (their edited values).
    void loadFrom(const Preferences& preferences);
    // Puts what the name and size fields show into the preferences' edited values
    // under each slot's keys.
    void storeIn(Preferences& preferences) const;

    // Fields, 1-6 in the table order (1 text ... 6 tablature); empty/0 outside it.
    std::string_view textPreferences(int field) const;
    float textSizes(int field) const;

    // Which font the font panel changes: 0 text, 1 staff names, 2 lyrics, 3 page
    // numbers, 4 measure numbers. The application's font buttons set it.
    int editNumber() const { return m_editNumber; }
    void setEditNumber(int editNumber) { m_editNumber = editNumber; }

    // A choice in the font panel: changes the font of the edit number; the measure-
    // number font also redraws the measure-number previews. Other numbers do nothing.
    void changeFont(const FontConverter& convert);
    void changeTextFont(const FontConverter& convert) { change(TextFontSlot::Text, convert); }
    void changeTheStaffFont(const FontConverter& convert) { change(TextFontSlot::Staff, convert); }
    void changeTheLyric(const FontConverter& convert) { change(TextFontSlot::Lyric, convert); }
    void changePNumFont(const FontConverter& convert) { change(TextFontSlot::PageNumber, convert); }
    void changeMNumFont(const FontConverter& convert) { change(TextFontSlot::MeasureNumber, convert); }
    void changeTabFont(const FontConverter& convert) { change(TextFontSlot::Tablature, convert); }

    // Takes the main score's page-number, measure-number, staff-name, lyric and text
    // fonts, each one it has; not the tablature font. No score: nothing happens.
    // Redraws the previews afterwards.
    void loadFontsFromScore(const ScoreTextFonts* score);

    // Runs when the measure-number previews or the font preview must redraw.
    void setRedrawMeasureNumberPreviews(std::function<void()> redraw) { m_redrawMeasureNumbers = std::move(redraw); }
    void setRedrawFontPreview(std::function<void()> redraw) { m_redrawFontPreview = std::move(redraw); }

private:
    static std::size_t index(TextFontSlot slot) { return static_cast<std::size_t>(slot); }
    void change(TextFontSlot slot, const FontConverter& convert);

    std::array<FontSpec, textFontSlotCount> m_fonts;
    std::array<std::string, textFontSlotCount> m_nameFields;
    std::array<float, textFontSlotCount> m_sizeFields {};
    int m_editNumber = 0;
    std::function<void()> m_redrawMeasureNumbers;
    std::function<void()> m_redrawFontPreview;
};

} // namespace tessarel
