#pragma once

#include "app/AppBeamCommands.h"
#include "app/AppEntryTuplets.h"
#include "app/AppImageSizeChoice.h"
#include "app/AppLyricEntry.h"
#include "app/AppNotationCommands.h"
#include "app/AppNotationCopyTypes.h"
#include "app/AppNotationLumoraTools.h"
#include "app/AppNotationMainScore.h"
#include "app/AppNotationTransposition.h"
#include "app/AppRhythmCommands.h"

namespace tessarel {

class Controller;

// What the notation panels and the Notes and Rhythm menus act on, each
// answered by the controller: one of each, made with the application and
// handed to the panels as they are made.
class AppNotationServices {
public:
    explicit AppNotationServices(Controller& controller)
        : commands(controller)
        , mainScore(controller)
        , transposition(controller)
        , lumoraTools(controller)
        , copyTypes(controller)
        , tuplets(controller)
        , lyrics(controller)
        , imageSize(controller)
        , rhythm(controller)
        , beams(controller)
    {
    }

    AppNotationCommands commands;
    AppNotationMainScore mainScore;
    AppNotationTransposition transposition;
    AppNotationLumoraTools lumoraTools;
    AppNotationCopyTypes copyTypes;
    AppEntryTuplets tuplets;
    AppLyricEntry lyrics;
    AppImageSizeChoice imageSize;
    AppRhythmCommands rhythm;
    AppBeamCommands beams;
};

}  // namespace tessarel
