/*
 * Relays tuplet button reads and changes to the controller's entry state, so no copy of a button's
 * state is kept here that could drift from it.
 */
#include "app/AppEntryTuplets.h"

#include <utility>

#include "app/Controller.h"
#include "app/EntryStateActions.h"

namespace tessarel {

bool AppEntryTuplets::tupletButton(int32_t tag) const
{
    return m_controller.entryState().tupletButton(tag);
}

void AppEntryTuplets::setTuplet(int32_t tag, bool state, ScoreWindowControls* window)
{
    m_controller.entryState().setTuplet(tag, state, window);
}

void AppEntryTuplets::clearTuplets(ScoreWindowControls* window)
{
    m_controller.entryState().clearTuplets(window);
}

void AppEntryTuplets::setTupletView(std::function<void()> show)
{
    // The callback arrives by value, so it can be moved on without another copy.
    m_controller.entryState().setTupletView(std::move(show));
}

}  // namespace tessarel
