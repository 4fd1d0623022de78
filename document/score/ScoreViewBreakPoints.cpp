// Break-point functions and follower action texts, whose ends may lie pages
// after the measure they are filed under: the score's list of functions, the
// pieces later pages continue, the selection of a function by its end, and the
// links between loop texts and the stop texts that end them.
#include <algorithm>
#include <utility>

#include "document/follower/GFWDController.h"
#include "document/score/ScoreView.h"
#include "model/lines/LMImportBPF.h"
#include "model/measures/MeasureInfo.h"
#include "model/pages/MSpine.h"
#include "model/pages/Page.h"
#include "model/text/LMFwdText.h"
#include "model/text/LMGFwdText.h"
#include "model/text/LMKillFwdText.h"
#include "model/text/LMLFwdText.h"

namespace tessarel {

// `measure` is both input and result: a position past the score's end is pulled back to the last
// measure, and x becomes that measure's closing edge. With 12 measures `last` is 11, so a
// `measure` of 12 comes back as 11, with x at the full beat count of measure 11. If its spine or
// info is missing, the editor's x is returned although `measure` has already been changed.
float ScoreView::calcXPositionStartingAt(int32_t& measure, float beat, float duration) const
{
    const float x = m_editing->calcXPositionStartingAt(measure, beat, duration, *this);
    // The editor repeats the last measure past the end; a bar stops there.
    const int32_t last = static_cast<int32_t>(mInfoList().size()) - 1;
    if (measure > last && last >= 0) {
        measure = last;
        const MSpine* spine = spineFromMeasure(last);
        const MeasureInfo* info = measureInfo(last);
        if (spine != nullptr && info != nullptr)
            return spine->getBeatPos(static_cast<float>(info->numBeats()));
    }
    return x;
}

// ---- The list of functions ----------------------------------------------------------------------

void ScoreView::addBPF(LMImportBPF& function)
{
    // Entries are weak and don't keep a function alive, so dead ones are swept out here before the
    // search for a duplicate.
    std::erase_if(m_bpfList, [](const std::weak_ptr<LMImportBPF>& entry) { return entry.expired(); });
    const bool listed = std::any_of(m_bpfList.begin(), m_bpfList.end(),
        [&function](const std::weak_ptr<LMImportBPF>& entry) { return entry.lock().get() == &function; });
    if (listed)
        return;
    // The function must already be owned by a shared pointer; on an object without an owner, such
    // as one still in its constructor, shared_from_this throws.
    auto held = std::dynamic_pointer_cast<LMImportBPF>(function.shared_from_this());
    m_bpfList.push_back(held);
}

void ScoreView::removeFromBPFList(const LMImportBPF& function)
{
    // Matching is by address. A function that is being destroyed can no longer be locked, so its
    // entry goes out through the null test instead.
    std::erase_if(m_bpfList, [&function](const std::weak_ptr<LMImportBPF>& entry) {
        const auto held = entry.lock();
        return held == nullptr || held.get() == &function;
    });
}

// Gives a snapshot in list order, so a caller's loop doesn't depend on m_bpfList staying
// unchanged. The raw pointers carry no ownership and hold good only while something else owns the
// functions.
std::vector<LMImportBPF*> ScoreView::bpfList() const
{
    std::vector<LMImportBPF*> list;
    for (const auto& entry : m_bpfList)
        if (const auto held = entry.lock())
            list.push_back(held.get());
    return list;
}

void ScoreView::quickBPFCheck()
{
    for (LMImportBPF* function : bpfList()) {
        // The list can also hold functions with another routine code; their ends are left as they
        // are.
        if (function->routineCode() != LMImportBPF::bpfCode)
            continue;
        function->setX2FromBeatPos();
        function->setY2FromHeight();
    }
}

void ScoreView::checkBFPFromPreviousPageInRect(const Rect& rect)
{
    if (m_cPage < 0 || static_cast<std::size_t>(m_cPage) >= m_pageList.size())
        return;
    const Page& page = *m_pageList[static_cast<std::size_t>(m_cPage)];
    for (LMImportBPF* function : bpfList()) {
        // Keeps only functions that begin before the current page and end on it. For a page of
        // measures 9 to 16, one from 7 to 10 is tested, while 9 to 12 begins here and 7 to 20 ends
        // later, so both are skipped.
        if (function->measureNum() >= page.firstMeasure() || function->measureNum2() < page.firstMeasure()
            || function->measureNum2() > page.lastMeasure())
            continue;
        // The first function hit wins, and at most one image joins the edit list per call.
        if (LMImage* hit = function->checkCP2AgainstRect(rect)) {
            m_editList.push_back(hit->shared_from_this());
            return;
        }
    }
}

// ---- Pieces continued on later pages -------------------------------------------------------------

std::vector<LMImportBPF*> ScoreView::checkBPFsCrossingPage(int32_t page) const
{
    std::vector<LMImportBPF*> reaching;
    if (page < 0 || static_cast<std::size_t>(page) >= m_pageList.size())
        return reaching;
    const int32_t first = m_pageList[static_cast<std::size_t>(page)]->firstMeasure();
    // Unlike the selection test above, this has no upper bound, so a function that passes right
    // over the page counts too. With a first measure of 9, spans 7 to 9 and 3 to 40 are taken, 7
    // to 8 and 9 to 12 are not.
    for (LMImportBPF* function : bpfList())
        if (function->routineCode() == LMImportBPF::bpfCode && function->measureNum() < first
            && first <= function->measureNum2())
            reaching.push_back(function);
    return reaching;
}

std::vector<LMFwdText*> ScoreView::checkFWDsCrossingPage(int32_t page) const
{
    std::vector<LMFwdText*> reaching;
    if (page < 0 || static_cast<std::size_t>(page) >= m_pageList.size())
        return reaching;
    const int32_t first = m_pageList[static_cast<std::size_t>(page)]->firstMeasure();
    for (const auto& text : m_textList) {
        // A null entry gets code 0; even if that matched a code, the cast below would yield null
        // and drop it.
        const int32_t code = text ? text->routineCode() : 0;
        if (code != LMFwdText::fwdTextCode && code != LMFwdText::gFwdTextCode && code != LMFwdText::lFwdTextCode)
            continue;
        auto* timed = dynamic_cast<LMFwdText*>(text.get());
        if (timed != nullptr && timed->barCrossesInto(first))
            reaching.push_back(timed);
    }
    return reaching;
}

// ---- Loops and their stop texts --------------------------------------------------------------------

void ScoreView::findKillForwardWith(std::string_view loopText, int32_t& measure, float& beat) const
{
    const LMLFwdText::LoopName loop = LMLFwdText::stripLFWDName(loopText);
    // Written as a negation so that a NaN period is refused as well. On this return `measure` and
    // `beat` keep the caller's values, so they need to be set before the call.
    if (!(loop.period > 0.0f))
        return;
    for (const auto& text : m_textList) {
        if (!text || text->routineCode() != LMFwdText::killFwdTextCode)
            continue;
        // Where several stop texts share the loop's name, the first in m_textList order is used,
        // whatever its place in the score.
        if (LMKillFwdText::stripGFWDName(text->string()) == loop.name) {
            measure = text->measureNum();
            beat = text->beatPos();
            return;
        }
    }
    // No stop text: the loop runs to the end of the score.
    measure = std::max(static_cast<int32_t>(mInfoList().size()) - 1, 0);
    // In a score of 20 measures whose last has 4 beats, the result is measure 19, beat 4. Without
    // info for the measure the beat is 0.
    const MeasureInfo* info = measureInfo(measure);
    beat = info != nullptr ? static_cast<float>(info->numBeats()) : 0.0f;
}

void ScoreView::checkKillFwdMove(std::string_view stopText)
{
    // The reverse of findKillForwardWith: from the stop text's name back to the loop it ends. Both
    // names are stripped before they are compared, and only the first matching loop is redrawn.
    const std::string name = LMKillFwdText::stripGFWDName(stopText);
    for (const auto& text : m_textList) {
        if (!text || text->routineCode() != LMFwdText::lFwdTextCode)
            continue;
        auto* loop = dynamic_cast<LMLFwdText*>(text.get());
        if (loop == nullptr || LMLFwdText::stripLFWDName(loop->string()).name != name)
            continue;
        loop->forceRedraw();
        return;
    }
}

void ScoreView::lockThisObject(const LMText& edited)
{
    // `edited` is const, so the lock is set through the list's own pointer to the same object. A
    // text that isn't in the list, or has neither of the two codes below, changes nothing.
    for (auto it = m_textList.rbegin(); it != m_textList.rend(); ++it) {
        if (it->get() != &edited)
            continue;
        const int32_t code = edited.routineCode();
        if (code != LMFwdText::gFwdTextCode && code != LMFwdText::lFwdTextCode)
            continue;
        if (auto* group = dynamic_cast<LMGFwdText*>(it->get())) {
            group->setIsLocked(true);
            return;
        }
    }
}

float ScoreView::gfwdDurationOf(std::string_view name) const
{
    // Without a controller or library the duration is 0, the same value for every name.
    const GFWDController* library = m_controller != nullptr ? m_controller->gfwdController() : nullptr;
    return library != nullptr ? library->calculateDurationOf(name) : 0.0f;
}

void ScoreView::syncToGFWDEditor()
{
    // Passes the score's stored entries to the editor's library; syncFromGFWDEditor goes the other
    // way.
    if (GFWDController* library = m_controller != nullptr ? m_controller->gfwdController() : nullptr)
        library->syncWithScore(m_fields.gfwdData);
}

void ScoreView::syncFromGFWDEditor()
{
    const GFWDController* library = m_controller != nullptr ? m_controller->gfwdController() : nullptr;
    if (library == nullptr)
        return;
    FollowerLibrary taken = library->scoreLibrary();
    // An empty editor over a score with no entries hands back nothing: the
    // score keeps what it stores (no lists at all, as a new score has) and
    // reads the same.
    if (taken.dataCount == 0 && m_fields.gfwdData.dataCount == 0)
        return;
    // Also reached when the editor is empty but the score still has entries, so deleting the last
    // one in the editor clears it from the score too.
    m_fields.gfwdData = std::move(taken);
}

void ScoreView::updateGFWDsThisPage()
{
    // Runs ahead of the page test, so the editor's entries are stored even when no valid page is
    // current.
    syncFromGFWDEditor();
    if (m_cPage < 0 || static_cast<std::size_t>(m_cPage) >= m_pageList.size())
        return;
    const Page& page = *m_pageList[static_cast<std::size_t>(m_cPage)];
    for (const auto& text : m_textList) {
        const int32_t code = text ? text->routineCode() : 0;
        if (code != LMFwdText::gFwdTextCode && code != LMFwdText::lFwdTextCode)
            continue;
        if (text->measureNum() < page.firstMeasure() || text->measureNum() > page.lastMeasure())
            continue;
        if (auto* group = dynamic_cast<LMGFwdText*>(text.get()))
            group->forceRedraw();
    }
}

}  // namespace tessarel
