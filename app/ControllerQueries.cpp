// The application controller's overview refreshes, the small settings other
// subsystems ask it for, the score-data file and the custom staff set-up.
#include "app/Controller.h"

#include "app/MeasureActions.h"
#include "document/score/ScoreView.h"
#include "document/files/ScoreDataFile.h"
#include "editing/commands/Editor.h"
#include "interaction/panels/SpatialTimeFields.h"
#include "interaction/panels/TimeSigViewModels.h"
#include "settings/SetupController.h"

namespace tessarel {

bool Controller::loadOverview()
{
    return m_panels != nullptr && m_panels->loadPanel(ShellPanel::Overview);
}

// Loads the overview panel if need be, and leaves the updater alone when there is no score.
void Controller::setOverviewScaleFrom(ScoreView* score)
{
    if (!loadOverview())
        return;
    if (m_overviewUpdater && score != nullptr)
        m_overviewUpdater(score);
}

void Controller::doOverview()
{
    // A refresh only: unlike setOverviewScaleFrom, it never loads the panel.
    if (m_panels == nullptr || !m_panels->panelExists(ShellPanel::Overview))
        return;
    if (m_overviewUpdater)
        m_overviewUpdater(scoreView());
}

int32_t Controller::setDensity(int32_t tag)
{
    m_density = MeasureActions::densityForTag(tag);
    return m_density;
}

float Controller::oddMarginOffset() const
{
    // oddEven0 holds the odd pages' offset and oddEven1 the even pages'; both are converted from
    // the preferences' current unit at each call.
    return MeasureActions::oddMarginOffset(m_pLayout.oddEven0, m_preferences.measurementUnit());
}

float Controller::evenMarginOffset() const
{
    return MeasureActions::evenMarginOffset(m_pLayout.oddEven1, m_preferences.measurementUnit());
}

bool Controller::loadScoreData(const std::filesystem::path& path, std::string* error)
{
    ScoreView* main = scoreView();
    if (main == nullptr) {
        // The error text is optional, so a null pointer is allowed and the result alone then tells
        // of the failure.
        if (error != nullptr)
            *error = "No score is open.";
        return false;
    }
    return ScoreDataFile::loadScoreData(*main, path, error);
}

bool Controller::saveScoreData(const std::filesystem::path& path, std::string* error) const
{
    const ScoreView* main = scoreView();
    if (main == nullptr) {
        if (error != nullptr)
            *error = "No score is open.";
        return false;
    }
    return ScoreDataFile::saveScoreData(*main, path, error);
}

bool Controller::updateNestedTuplet()
{
    ScoreView* main = scoreView();
    if (main == nullptr || main->editList().empty())
        return false;
    activateMainWindow();
    // A copy, taken after the window is activated, so that erasing and redrawing work on the same
    // notes even if the score's own list changes in between. The old drawing is erased before the
    // measures are redrawn.
    const auto selection = main->editList();
    Editor::setEraseRectInScore(selection, *main);
    Editor::setRedrawMeasuresInScore(selection, *main);
    return true;
}

void Controller::customizeScore()
{
    if (m_showCustomPanel)
        m_showCustomPanel(true);
}

void Controller::setCustomSystem(SetupController& setup)
{
    // The custom panel goes away first, then the set-up takes in the custom data, and only then is
    // the preview redrawn; an earlier redraw would show the old staves.
    if (m_showCustomPanel)
        m_showCustomPanel(false);
    setup.readCustomData();
    if (m_redrawSetupPreview)
        m_redrawSetupPreview();
}

void Controller::loadSpacing()
{
    m_staffSpacing.loadSpacing(scoreView());
}

bool Controller::setSpacing(const StaffSpacingTable::Cells& cells, int32_t how)
{
    // The main window is brought forward only when the table accepted the cells; a refusal leaves
    // the focus where it was.
    if (!m_staffSpacing.setSpacing(scoreView(), cells, how))
        return false;
    activateMainWindow();
    return true;
}

bool Controller::loadMaps()
{
    if (m_panels == nullptr)
        return false;
    // Both results are stored before they are combined. Written as one && expression, a failed
    // Spacing load would skip the MeterMap load.
    const bool spacing = m_panels->loadPanel(ShellPanel::Spacing);
    const bool meters = m_panels->loadPanel(ShellPanel::MeterMap);
    return spacing && meters;
}

bool Controller::showMeterMap()
{
    // The result is not used: a Spacing panel that fails to load does not keep the meter map from
    // being toggled.
    loadMaps();
    return togglePanel(ShellPanel::MeterMap);
}

int32_t Controller::createMeters()
{
    ScoreView* main = scoreView();
    if (main == nullptr)
        return 0;
    // The panel is hidden before the meters are applied, and the main window comes forward after.
    // With no score the call returns 0 earlier and the panel stays.
    if (m_panels != nullptr)
        m_panels->hidePanel(ShellPanel::MeterMap);
    const int32_t applied = m_meterMap.createMeters(m_formatter, *main);
    activateMainWindow();
    return applied;
}

SpatialTimeFields& Controller::spatialTimeView()
{
    // Made on the first request and kept, so every caller shares the same fields; timeSigViews
    // works likewise.
    if (!m_spatialTime)
        m_spatialTime = std::make_shared<SpatialTimeFields>();
    return *m_spatialTime;
}

TimeSigViewModels& Controller::timeSigViews()
{
    if (!m_timeSigViews)
        m_timeSigViews = std::make_shared<TimeSigViewModels>();
    return *m_timeSigViews;
}

}  // namespace tessarel
