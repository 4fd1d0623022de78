#pragma once

#include <cstdint>

#include "interaction/menus/MenuCommandTable.h"

namespace tessarel {

class ScoreView;

// What a menu of tagged items asks of the application: which score is the
// main one, running the command a tag names (the generic menu action) and
// whether a tag's item is enabled now.
class CommandMenus {
public:
    virtual ~CommandMenus() = default;

    virtual void setMainWindowScore(ScoreView* score) = 0;
    virtual void doMenuWith(int32_t tag) = 0;
    // Validating 3001, 3003 and 3015 retitles those items through `titles`.
    virtual bool validateMenuItem(int32_t tag, MenuCommandTable::Titles* titles) const = 0;
};

}  // namespace tessarel
