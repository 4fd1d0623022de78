/*
 * Serves lyric entry from several parts of the controller: verse and leading from the entry state,
 * fonts from the notation actions and preferences, and redrawing from the shell host.
 */
#include "app/AppLyricEntry.h"

#include "app/Controller.h"
#include "app/EntryStateActions.h"
#include "app/NotationActions.h"

namespace tessarel {

const ScoreView* AppLyricEntry::mainScore() const
{
    // Null when there is no main score, so callers must test it.
    return m_controller.scoreView();
}

int32_t AppLyricEntry::verseForm() const
{
    return m_controller.entryState().verseForm();
}

void AppLyricEntry::setVerse(int32_t verse)
{
    m_controller.entryState().setVerse(verse);
}

float AppLyricEntry::setLeading(float value, bool fromSlider)
{
    return m_controller.entryState().setLeading(value, fromSlider);
}

void AppLyricEntry::redrawMainScore()
{
    ScoreView* main = m_controller.scoreView();
    // Either the score or the shell host may be absent; the redraw is then skipped.
    if (main != nullptr && m_controller.shellHost() != nullptr)
        m_controller.shellHost()->redrawScore(*main);
}

void AppLyricEntry::changeTheLyricFont()
{
    m_controller.notationActions().changeTheLyricFont();
}

Preferences::FontChoice AppLyricEntry::selectLyricFont()
{
    return m_controller.notationActions().selectLyricFont();
}

void AppLyricEntry::changeFont(const Preferences::FontChoice& font)
{
    // The controller's newFont() is passed along with the font picked by the caller.
    m_controller.getPreferences().changeFont(m_controller.newFont(), font);
}

}  // namespace tessarel
