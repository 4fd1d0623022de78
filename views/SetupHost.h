#pragma once

#include "settings/Preferences.h"

namespace tessarel {

class ScoreView;
struct TimeSigViewModels;

// What the new-score set-up asks of the application: the time-signature views
// whose ordinary meter its preview shares, the main score its key views read,
// and the staff-label font its font panel edits.
class SetupHost {
public:
    virtual ~SetupHost() = default;

    virtual TimeSigViewModels& timeSigViews() = 0;
    virtual const ScoreView* mainScore() const = 0;
    // Label Font...: the staff-label font becomes the font being changed;
    // answers it.
    virtual Preferences::FontChoice selectStaffFont() = 0;
    // The font panel's pick, for the font being changed.
    virtual void changeFont(const Preferences::FontChoice& font) = 0;
};

}  // namespace tessarel
