#pragma once

#include "settings/SetupSources.h"

namespace tessarel {

class ScoreView;
class SetupController;

// The set-up of an existing score as the set-up dialog copies it when New is
// chosen with a score open: its set-up record, the custom brace and barline
// groups (the score's 40 and the 40 more its file keeps), the custom gaps, the
// label lists and switches and the print settings.
class ScoreSetupCopy {
public:
    static SetupScoreRecord recordOf(const ScoreView& score);
    static void copySetupFrom(SetupController& setup, const ScoreView& score);
};

}  // namespace tessarel
