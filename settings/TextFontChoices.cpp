/*
 * Holds each slot's font together with the name and size shown for it, in arrays indexed by the
 * slot's number like the key table. Changes from the preferences, the font panel and the score all
 * pass through setFont, which keeps the three arrays in step. Saving reads the shown fields rather
 * than the fonts, and a change reaches the preferences only when storeIn is called.
 */
#include "settings/TextFontChoices.h"

#include <string>
#include <utility>

#include "settings/Preferences.h"

namespace tessarel {

namespace {

// Rows must follow the order of TextFontSlot, since a slot's number is its row. The edit numbers
// run in another order: 1 is the staff font, in the fifth row.
constexpr std::array<TextFontKeys, textFontSlotCount> keysBySlot { {
    { "TextFont", "TextFontSize", 0 },
    { "LyricFont", "LyricFontSize", 2 },
    { "PageNumberFont", "PageNumberSize", 3 },
    { "MeasureNumberFont", "MeasureNumberSize", 4 },
    { "StaffFont", "StaffFontSize", 1 },
    { "TablatureFont", "TablatureSize", -1 },
} };

} // namespace

const TextFontKeys& textFontKeys(TextFontSlot slot)
{
    return keysBySlot[static_cast<std::size_t>(slot)];
}

TextFontChoices::TextFontChoices() = default;

void TextFontChoices::setFont(TextFontSlot slot, FontSpec font)
{
    const std::size_t at = index(slot);
    // The fields are copied first because font is moved from afterwards.
    m_nameFields[at] = font.name;
    m_sizeFields[at] = font.size;
    m_fonts[at] = std::move(font);
}

void TextFontChoices::loadFrom(const Preferences& preferences)
{
    for (std::size_t at = 0; at < keysBySlot.size(); ++at) {
        const std::optional<PreferenceValue> name = preferences.displayedValueForKey(keysBySlot[at].nameKey);
        const std::optional<PreferenceValue> size = preferences.displayedValueForKey(keysBySlot[at].sizeKey);
        // A missing name, or one not held as a string, becomes empty and a missing size becomes 0,
        // replacing what the slot held.
        const std::string* held = name ? std::get_if<std::string>(&*name) : nullptr;
        setFont(static_cast<TextFontSlot>(at),
            { held != nullptr ? *held : std::string(), size ? static_cast<float>(preferenceNumber(*size)) : 0.0f });
    }
}

void TextFontChoices::storeIn(Preferences& preferences) const
{
    for (std::size_t at = 0; at < keysBySlot.size(); ++at) {
        preferences.setDisplayedValueForKey(keysBySlot[at].nameKey, m_nameFields[at]);
        preferences.setDisplayedValueForKey(keysBySlot[at].sizeKey, m_sizeFields[at]);
    }
}

std::string_view TextFontChoices::textPreferences(int field) const
{
    if (field < 1 || field > textFontSlotCount)
        return {};
    return m_nameFields[static_cast<std::size_t>(field - 1)];
}

float TextFontChoices::textSizes(int field) const
{
    if (field < 1 || field > textFontSlotCount)
        return 0.0f;
    return m_sizeFields[static_cast<std::size_t>(field - 1)];
}

void TextFontChoices::changeFont(const FontConverter& convert)
{
    for (std::size_t at = 0; at < keysBySlot.size(); ++at) {
        // The second test keeps a negative edit number from matching the tablature row's -1.
        if (keysBySlot[at].editNumber != m_editNumber || m_editNumber < 0)
            continue;
        const auto slot = static_cast<TextFontSlot>(at);
        change(slot, convert);
        if (slot == TextFontSlot::MeasureNumber && m_redrawMeasureNumbers)
            m_redrawMeasureNumbers();
        return;
    }
}

void TextFontChoices::change(TextFontSlot slot, const FontConverter& convert)
{
    // Calling an empty std::function would throw, so without a converter the font stays as it is.
    if (!convert)
        return;
    setFont(slot, convert(font(slot)));
}

void TextFontChoices::loadFontsFromScore(const ScoreTextFonts* score)
{
    if (!score)
        return;
    const std::pair<const std::optional<FontSpec>*, TextFontSlot> taken[] = {
        { &score->pageNumber, TextFontSlot::PageNumber },
        { &score->measureNumber, TextFontSlot::MeasureNumber },
        { &score->staffName, TextFontSlot::Staff },
        { &score->lyric, TextFontSlot::Lyric },
        { &score->text, TextFontSlot::Text },
    };
    for (const auto& [scoreFont, slot] : taken) {
        if (*scoreFont)
            setFont(slot, **scoreFont);
    }
    // Both redraws come after all slots are set, and run even when the score had none of the
    // fonts.
    if (m_redrawFontPreview)
        m_redrawFontPreview();
    if (m_redrawMeasureNumbers)
        m_redrawMeasureNumbers();
}

} // namespace tessarel
