/*
 * Connects a performance panel to the preferences and to the selected pedal lines of a score.
 * Switches and velocities are read and written as displayed preference values, and saving commits
 * those before writing them to the store. The two pedal commands settle on a depth and share one
 * routine that records the undo step and changes the lines.
 */
#include "interaction/panels/PedalControl.h"

#include <memory>

#include "document/score/ScoreView.h"
#include "editing/commands/Editor.h"
#include "editing/undo/UndoKind.h"
#include "editing/undo/Undoer.h"
#include "interaction/panels/PerformanceOptions.h"
#include "model/lines/LMExtendedPedal.h"
#include "platform/RoutineCodes.h"
#include "settings/Preferences.h"

namespace tessarel {

namespace {

// The routine code rules out other images cheaply; the cast then decides, so an image with that
// code but another type also gives null.
LMExtendedPedal* pedalLineOf(const std::shared_ptr<LMImage>& image)
{
    if (image == nullptr || image->routineCode() != RoutineCode::ClosedFreeGraphic)
        return nullptr;
    return dynamic_cast<LMExtendedPedal*>(image.get());
}

// Indexed by the value of Switch, so the order must match that enum.
constexpr std::array<std::string_view, PedalControl::switchCount> pedalControlSwitchKeys {
    "PlaysDynamics", "PlaysTrill", "PlaysTremolo", "PlaysTremoloBeam", "PlaysGlissando"};

}  // namespace

std::string_view PedalControl::switchKey(Switch which)
{
    return pedalControlSwitchKeys.at(static_cast<std::size_t>(which));
}

std::string PedalControl::volumeKey(int32_t cell) { return "Volume" + std::to_string(cell); }

PedalControl::PedalControl(Preferences& preferences)
    : m_preferences(preferences)
{
}

bool PedalControl::switchState(Switch which) const
{
    const std::optional<PreferenceValue> value = m_preferences.displayedValueForKey(switchKey(which));
    if (!value)
        return false;
    // The preference may hold a flag or a number: 1 counts as on, 0 as off. A missing value or
    // another type reads as off.
    if (const bool* flag = std::get_if<bool>(&*value))
        return *flag;
    if (const int32_t* number = std::get_if<int32_t>(&*value))
        return *number != 0;
    return false;
}

void PedalControl::setSwitchState(Switch which, bool on) { m_preferences.setDisplayedValueForKey(switchKey(which), on); }

int32_t PedalControl::volumeMatrix(int32_t cell) const { return m_preferences.dynamicVolume(cell); }

void PedalControl::setVolumeMatrix(int32_t cell, int32_t velocity)
{
    if (cell < 0 || cell >= volumeCells)
        return;
    m_preferences.setDisplayedValueForKey(volumeKey(cell), velocity);
}

bool PedalControl::setPedalOffVelocities(ScoreView* score)
{
    return score != nullptr && alterPedalVelocities(*score, PerformanceOptions::pedalDepthFrom(m_pedalVelocityField));
}

bool PedalControl::zeroPedalOffVelocities(ScoreView* score)
{
    return score != nullptr && alterPedalVelocities(*score, 0);
}

bool PedalControl::alterPedalVelocities(ScoreView& score, int32_t depth)
{
    // A copy of the list, so that the check, the edit and the redraw all work on the same images.
    const ScoreView::ImageList selection = score.editList();
    bool anyPedal = false;
    for (const auto& image : selection)
        anyPedal = anyPedal || pedalLineOf(image) != nullptr;
    // No step for a selection without pedal lines: undo would show a change
    // that never happened.
    if (!anyPedal)
        return false;
    // The erase area is set before the lines change and the redraw after, so each call sees the
    // matching state.
    Editor::setEraseRectInScore(selection, score);
    Undoer& undoer = score.undoer();
    undoer.setUndoType(UndoKind::pedalOffVelocities);
    undoer.emptyCopyList();
    for (const auto& image : selection) {
        if (LMExtendedPedal* pedal = pedalLineOf(image)) {
            // The copy must be taken before the depth changes, or undo would restore the new
            // depth.
            undoer.saveCopy(image);
            pedal->alterPedalVelocitiesTo(depth);
        }
    }
    Editor::setRedrawMeasuresInScore(selection, score);
    return true;
}

std::optional<std::string> PedalControl::savePerformancePreferences(DefaultsStore& store)
{
    // Committing comes first so that the save includes values so far only displayed.
    m_preferences.commitDisplayedValues();
    return m_preferences.saveDefaults(store);
}

}  // namespace tessarel
