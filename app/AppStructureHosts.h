#pragma once

#include "app/AppLayoutHost.h"
#include "app/AppMeasureHost.h"
#include "app/AppPartHost.h"
#include "app/AppSignatureHost.h"
#include "app/AppStaffHost.h"

namespace tessarel {

class Controller;

// What the panes and panels on the main score's structure act on (meters,
// keys and barlines; measures, pages and numbers; layout and spacing;
// staves; part clean-up), each answered by the application controller. Made
// once with the controller and kept as long as the panels it is given to.
struct AppStructureHosts {
    explicit AppStructureHosts(Controller& controller)
        : signatures(controller)
        , measures(controller)
        , layout(controller)
        , staves(controller)
        , parts(controller)
    {
    }

    AppSignatureHost signatures;
    AppMeasureHost measures;
    AppLayoutHost layout;
    AppStaffHost staves;
    AppPartHost parts;
};

}  // namespace tessarel
