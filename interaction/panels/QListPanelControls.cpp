#include "interaction/panels/QListPanelControls.h"

#include "settings/Preferences.h"

namespace tessarel {

QListPanelControls::QListPanelControls(Preferences& preferences)
    : m_preferences(preferences)
{
}

bool QListPanelControls::qlistWhatOutlet(std::size_t row) const
{
    return row < rows && m_settings.include[row];
}

void QListPanelControls::setQlistWhatOutlet(std::size_t row, bool on)
{
    if (row < rows)
        m_settings.include[row] = on;
}

int32_t QListPanelControls::qlistTimeOutlet() const
{
    return m_preferences.qlistInSeconds() ? Seconds : Milliseconds;
}

void QListPanelControls::setQlistTimeOutlet(int32_t tag)
{
    m_preferences.setQlistInSeconds(tag != Milliseconds);
}

bool QListPanelControls::useScoreTempo() const
{
    return m_preferences.useScoreTempo();
}

void QListPanelControls::setUseScoreTempo(bool on)
{
    m_preferences.setUseScoreTempo(on);
}

}  // namespace tessarel
