// The controller's qlist panel choices, its OM text reader and the options a
// performance is built with.
#include "app/Controller.h"

#include "interaction/panels/PerformanceOptions.h"
#include "interaction/panels/QListPanelControls.h"
#include "interchange/OMConverter.h"

namespace tessarel {

// Built on first use from the controller's preferences; later calls return the same object, so its
// state lasts between calls.
QListPanelControls& Controller::qlistPanel()
{
    if (m_qlistPanel == nullptr)
        m_qlistPanel = std::make_unique<QListPanelControls>(m_preferences);
    return *m_qlistPanel;
}

// These go through qlistPanel() instead of the member, because a performance may ask for a choice
// before the panel object has been built, when the member is still null.
bool Controller::qlistWhatOutlet(std::size_t row) { return qlistPanel().qlistWhatOutlet(row); }
int32_t Controller::qlistTimeOutlet() { return qlistPanel().qlistTimeOutlet(); }
bool Controller::useScoreTempo() { return qlistPanel().useScoreTempo(); }
bool Controller::includeQListDelta() { return qlistPanel().includeQListDelta(); }
bool Controller::shouldGenerateExplode() { return qlistPanel().shouldGenerateExplode(); }

OMConverter& Controller::omConverter()
{
    if (m_omConverter == nullptr)
        m_omConverter = std::make_unique<OMConverter>();
    return *m_omConverter;
}

// Follows the same build-once pattern, again handing over the controller's preferences.
PerformanceOptions& Controller::performanceOptions()
{
    if (m_performanceOptions == nullptr)
        m_performanceOptions = std::make_unique<PerformanceOptions>(m_preferences);
    return *m_performanceOptions;
}

}  // namespace tessarel
