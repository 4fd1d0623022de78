// The Lumora staff tools: accidentals, ledger lines and staff attachment of the
// legacy notes of an imported Lumora score. None records undo: each tool has
// its inverse.
#include <cmath>

#include "app/Controller.h"
#include "app/NotationActions.h"
#include "document/score/ScoreView.h"
#include "interaction/panels/ShellPanels.h"
#include "model/core/Utilities.h"
#include "model/notes/LMNote.h"
#include "model/pages/Page.h"
#include "model/staves/LMStaff.h"

namespace tessarel {

namespace {

constexpr int32_t lumoraHiddenAccidental = 8;

// The page holding a legacy note: a Lumora score keeps one measure per page.
Page* lumoraPageOf(const LMImage& note, const ScoreView& score)
{
    const auto& pages = score.pageList();
    const int32_t index = note.measureNum();
    if (index < 0 || index >= static_cast<int32_t>(pages.size()))
        return nullptr;
    return pages[static_cast<std::size_t>(index)].get();
}

}  // namespace

template <typename Change>
int NotationActions::lumoraTool(Change&& change)
{
    int changed = 0;
    run(
        [this, &change, &changed](ScoreView& s) {
            for (const auto& image : s.editList()) {
                const bool legacy = image && isALumoraNote(image->routineCode());
                auto* note = legacy ? dynamic_cast<LMNote*>(image.get()) : nullptr;
                if (note != nullptr && change(*note, s))
                    ++changed;
            }
            finish(s, false);
        },
        false);
    return changed;
}

int NotationActions::doLMAccidental(int32_t tag)
{
    return lumoraTool([tag](LMNote& note, ScoreView&) {
        if (tag == lumoraHiddenAccidental) {
            note.setAccOn(false);
        } else {
            note.setAccidental(tag);
            note.setAccOn(true);
        }
        return true;
    });
}

int NotationActions::doLMAccPos(int32_t tag)
{
    return lumoraTool([tag](LMNote& note, ScoreView&) {
        note.shiftAcc(tag);
        return true;
    });
}

int NotationActions::addLMLedgers()
{
    return lumoraTool([](LMNote& note, ScoreView&) {
        note.setLedgersOn(true);
        return true;
    });
}

int NotationActions::removeLMLedgers()
{
    return lumoraTool([](LMNote& note, ScoreView&) {
        note.setLedgersOn(false);
        return true;
    });
}

int NotationActions::nextLMStaff()
{
    return lumoraTool([](LMNote& note, ScoreView& score) {
        Page* page = lumoraPageOf(note, score);
        if (page == nullptr || note.staffAssoc() == nullptr)
            return false;
        note.setStaffAssoc(page->shiftToNextStaff(note.staffAssoc()));
        return true;
    });
}

int NotationActions::previousLMStaff()
{
    return lumoraTool([](LMNote& note, ScoreView& score) {
        Page* page = lumoraPageOf(note, score);
        if (page == nullptr || note.staffAssoc() == nullptr)
            return false;
        note.setStaffAssoc(page->shiftToPreviousStaff(note.staffAssoc()));
        return true;
    });
}

int NotationActions::findClosestLMStaff()
{
    return lumoraTool([](LMNote& note, ScoreView& score) {
        Page* page = lumoraPageOf(note, score);
        if (page == nullptr)
            return false;
        LMStaff* staff = page->findLMStaff(static_cast<int32_t>(std::trunc(note.y1())));
        if (staff == nullptr)
            return false;
        note.setStaffAssoc(staff);
        return true;
    });
}

bool NotationActions::doLMMenu(int32_t tag)
{
    switch (tag - lumoraMenuBase) {
    case 0:
    case 1:
    case 5: addLMLedgers(); return true;
    case 2: nextLMStaff(); return true;
    case 3: previousLMStaff(); return true;
    case 4: removeLMLedgers(); return true;
    case 6: findClosestLMStaff(); return true;
    default: return false;
    }
}

bool NotationActions::showLumoraPanel()
{
    PanelHost* panels = m_controller.panelHost();
    if (panels == nullptr)
        return false;
    if (panels->isPanelVisible(ShellPanel::LumoraPanel)) {
        panels->hidePanel(ShellPanel::LumoraPanel);
        return true;
    }
    return panels->showPanel(ShellPanel::LumoraPanel);
}

}  // namespace tessarel
