#pragma once

#include "interaction/panels/TimeSigChoices.h"

namespace tessarel {

// The meters the time-signature views show and answer, held once per kind
// of view rather than per view: every ordinary view shows and answers one
// meter, every irrational view another and every additive view a third; the
// kinds share nothing. The application controller keeps one set for the run.
struct TimeSigViewModels {
    TimeSigChoices::Meter ordinary;
    TimeSigChoices::Meter irrational;
    TimeSigChoices::Additive additive;
};

}  // namespace tessarel
