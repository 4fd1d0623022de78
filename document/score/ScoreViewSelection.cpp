// The score's selection: objects hit at a point, in a rectangle, or collected
// from score ranges. The selection belongs to this score alone.
#include "document/score/ScoreView.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <type_traits>
#include <utility>
#include <vector>

#include "layout/GNumArray.h"
#include "model/beams/LMTuplet.h"
#include "model/core/Utilities.h"
#include "model/lines/LMExtendedSlur.h"
#include "model/lines/LMGraphics.h"
#include "model/lines/LMSmartSlur.h"
#include "model/measures/Measure.h"
#include "model/measures/MeasureInfo.h"
#include "model/measures/MeasureMaster.h"
#include "model/notes/LMChord.h"
#include "model/notes/LMNote.h"
#include "model/notes/LMRest.h"
#include "model/notes/NoteCast.h"
#include "model/pages/Page.h"
#include "model/pages/System.h"
#include "model/signs/LMArticulation.h"
#include "model/signs/LMFermata.h"
#include "model/staves/LMStaff.h"
#include "model/staves/StaffData.h"
#include "model/text/LMText.h"

namespace tessarel {

namespace {

constexpr int32_t scoreViewSelectionSmartSlur = 160;
constexpr int32_t scoreViewSelectionExtendedSlur = 161;

// Turns a raw hit into shared ownership, so a selected object stays alive while it is listed.
// shared_from_this needs an object already held by a shared pointer and throws otherwise.
std::shared_ptr<LMImage> scoreViewSelectionHeld(LMImage* hit)
{
    return hit != nullptr ? hit->shared_from_this() : nullptr;
}

// The signs and tuplet marks a note or rest carries, in the order they are tested.
template <class Carrier>
void scoreViewSelectionSecondaries(const Carrier& carrier, bool articulation, bool fermatas, bool tuplets,
    const std::function<void(LMImage&)>& test)
{
    // Chosen at compile time, because the articulation calls need not exist on a carrier such as a
    // rest; a plain if would still have to compile them.
    if constexpr (std::is_base_of_v<LMNote, Carrier>) {
        if (articulation && carrier.hasArticulation() && carrier.articulation())
            test(*carrier.articulation());
    }
    // Fermatas form a chain through nextSymbol, and each link is tested, not just the first.
    if (fermatas && carrier.hasFermata())
        for (LMFermata* sign = carrier.fermata().get(); sign != nullptr; sign = sign->nextSymbol().get())
            test(*sign);
    if (tuplets) {
        if (carrier.tupletImage())
            test(*carrier.tupletImage());
        if (carrier.tupletImage2())
            test(*carrier.tupletImage2());
    }
}

// The handles a rectangle chose are saved with the score as well: each object
// of the selection whose handles differ from those it had before (none unless
// it was selected then) is given to `keep` with the handles it had, for the
// record of the command choosing them (a slur over rectangles). `before` is
// sorted by object, as a rectangle may add to a selection of the whole score.
template <class Keep>
void scoreViewSelectionKeepChosen(const std::vector<std::shared_ptr<LMImage>>& selection,
    const std::vector<std::pair<const LMImage*, uint64_t>>& before, Keep keep)
{
    for (const auto& image : selection) {
        if (!image)
            continue;
        // A binary search by address, which is right only while the list is sorted by the same
        // address. An object that is not found counts as having had no handles.
        const auto kept = std::lower_bound(before.begin(), before.end(), image.get(),
            [](const auto& mark, const LMImage* object) { return mark.first < object; });
        const uint64_t had = kept != before.end() && kept->first == image.get() ? kept->second : 0;
        if (image->selectedCP() != had)
            keep(image, had);
    }
}

}  // namespace

// Empties the selection and returns the area the caller still has to redraw. With several pages
// shown, each object has already asked for its own redraw and the returned area is empty.
Rect ScoreView::clearEditList()
{
    // Side by side pages each redraw their own objects; a single page is
    // redrawn once over all of them, by the caller.
    const bool eachOnItsPage = m_fields.multiPageDisplay;
    Rect covered;
    for (const auto& image : m_editList) {
        if (!image)
            continue;
        // The handles are saved with the score: the command clearing them
        // keeps them for undo (a click's own find keeps them itself).
        if (m_keepsClearedMarks && image->selectedCP() != 0)
            m_editing->keepClearedMark(image, image->selectedCP());
        // Comes after the handles were read above, because the undo record needs them as they were
        // before deselecting.
        image->setIsSelected(false);
        // Measuring the object again stores its area (a chord's and its
        // members' with it), which the file keeps: the areas it changes go
        // into the undo of the command clearing.
        std::vector<std::pair<std::shared_ptr<LMImage>, Rect>> areas;
        // Copies the area before the object is measured again. Locking the weak pointer passes
        // over an object that no shared pointer holds, where shared_from_this would throw.
        const auto keep = [&areas](LMImage& each) {
            if (auto held = each.weak_from_this().lock())
                areas.emplace_back(std::move(held), each.imageBounds());
        };
        auto* note = dynamic_cast<LMNote*>(image.get());
        // A selected member leads to its chord, and a chord may also be listed itself; both ways
        // lead to the chord and all its members, whose areas can change together.
        auto* chord = note != nullptr ? dynamic_cast<LMChord*>(note->chord()) : nullptr;
        if (chord == nullptr && isAChord(image->routineCode()))
            chord = dynamic_cast<LMChord*>(image.get());
        if (chord != nullptr) {
            keep(*chord);
            for (const auto& member : chord->noteList())
                if (member)
                    keep(*member);
        } else {
            keep(*image);
        }
        // Stores new areas as a side effect, so the old ones must be gathered before this call and
        // compared after it. Only areas that really changed go into the record.
        const Rect bounds = image->getExtendedEraseRect();
        for (const auto& [each, before] : areas)
            if (each->imageBounds() != before)
                m_editing->keepClearedArea(each, before);
        if (eachOnItsPage)
            setNeedsDisplayInRect(bounds);
        else
            covered = covered.united(bounds);
    }
    m_editList.clear();
    return eachOnItsPage ? Rect {} : covered;
}

// Nothing is drawn here in the multi-page case, as clearEditList then returns an empty area after
// redrawing object by object.
void ScoreView::clearEditListAndUpdate()
{
    const Rect covered = clearEditList();
    if (!covered.isEmpty())
        setNeedsDisplayInRect(covered);
}

namespace {

// The walk of the current page: every voice, every measure of the page that is
// not hidden, every object in list order.
template <class Visit>
void scoreViewSelectionPagePass(const ScoreView& score, Visit visit)
{
    const auto& pages = score.pageList();
    if (score.cPage() < 0 || static_cast<std::size_t>(score.cPage()) >= pages.size())
        return;
    const Page& page = *pages[static_cast<std::size_t>(score.cPage())];
    const int32_t first = std::max(page.firstMeasure(), 0);
    for (const auto& voice : score.voices()) {
        // Voices can be shorter than the page's range, so the end is cut to each voice's own size.
        // An empty voice gives -1 and the loop does not run.
        const int32_t last = std::min(page.lastMeasure(), static_cast<int32_t>(voice.size()) - 1);
        for (int32_t m = first; m <= last; ++m) {
            const Measure* measure = voice[static_cast<std::size_t>(m)].get();
            if (measure == nullptr || measure->hidden())
                continue;
            for (const auto& image : measure->noteList())
                if (image)
                    visit(image);
        }
    }
}

// Page texts shown on the current page, tested after the page's own objects.
template <class Test>
void scoreViewSelectionTitles(const ScoreView& score, Test test)
{
    for (const auto& title : score.titleList())
        if (title && title->routineCode() == LMText::pageTextCode && title->onPage() == score.cPage())
            test(*title);
}

}  // namespace

// Selects at most one object from those hit at the point, preferring a note. It gathers hits from
// the current page, headers and page texts, then tries the fallbacks one by one while nothing is
// found. Along the way m_marksBeforeFind collects the handles each touched object had before.
void ScoreView::findImage(const Point& point)
{
    m_marksBeforeFind.clear();
    const auto keepMark = [this](LMImage& image, uint64_t had) {
        // The first record of an object wins. Later calls for the same object carry handles the
        // find has already altered, which must not replace the original ones.
        for (const PointMark& kept : m_marksBeforeFind)
            if (kept.image.get() == &image)
                return;
        if (auto held = image.weak_from_this().lock())
            m_marksBeforeFind.push_back({std::move(held), had});
    };
    for (const auto& image : m_editList)
        if (image)
            keepMark(*image, image->selectedCP());
    // The marks of the old selection were just taken into m_marksBeforeFind, so clearing must not
    // record them a second time. The flag goes back on at once, because other commands rely on
    // clearEditList to record them.
    m_keepsClearedMarks = false;
    clearEditListAndUpdate();
    m_keepsClearedMarks = true;
    const auto test = [&](LMImage& image) {
        // Read before the test, since the hit check can change an object's handles even when it
        // reports no hit.
        const uint64_t had = image.selectedCP();
        auto hit = scoreViewSelectionHeld(image.checkCPAgainstPt(point));
        if (image.selectedCP() != had)
            keepMark(image, had);
        if (hit)
            m_editList.push_back(std::move(hit));
    };
    scoreViewSelectionPagePass(*this, [&](const std::shared_ptr<LMImage>& image) {
        // Chords are asked for first, and their members are tested in place of the chord itself,
        // so a click picks the single note under it.
        if (auto* chord = dynamic_cast<LMChord*>(image.get())) {
            for (const auto& member : chord->noteList())
                test(*member);
            scoreViewSelectionSecondaries(*chord, true, true, true, test);
        } else if (auto* note = dynamic_cast<LMNote*>(image.get())) {
            test(*note);
            scoreViewSelectionSecondaries(*note, true, true, true, test);
        } else if (auto* rest = dynamic_cast<LMRest*>(image.get())) {
            test(*rest);
            scoreViewSelectionSecondaries(*rest, false, true, true, test);
        } else {
            test(*image);
        }
    });
    for (const auto& header : m_headerList)
        if (header)
            test(*header);
    scoreViewSelectionTitles(*this, [&](LMText& title) {
        const uint64_t had = title.selectedCP();
        addObjectIfAbsent(scoreViewSelectionHeld(title.checkCPAgainstPt(point)), m_editList);
        if (title.selectedCP() != had)
            keepMark(title, had);
    });
    // A square of side 6 centred on the point: a click at (100, 50) covers 97 to 103 by 47 to 53.
    // Two of the fallbacks test an area rather than a point.
    const Rect square {point.x - 3.0, point.y - 3.0, 6.0, 6.0};
    if (m_editList.empty())
        checkBFPFromPreviousPageInRect(square);
    if (m_editList.empty())
        checkSmartSlursFromPreviousPageAtPoint(point);
    if (m_editList.empty())
        checkSplitImagesInRect(square);
    // Only marks that end up changed are given back.
    const auto settled = [this] {
        // Compares the handles as they are now, so it has to run after the winner is chosen and
        // the losers are cleared.
        std::erase_if(m_marksBeforeFind, [](const PointMark& kept) { return kept.image->selectedCP() == kept.mask; });
    };
    // With no hit or a single one there is nothing to choose between.
    if (m_editList.size() < 2) {
        settled();
        // A click that found nothing starts no drag, whose record would keep
        // the handles its find took (a stale one on an object it passed over,
        // the selection's): the next record keeps them, as it keeps those a
        // cursor click clears.
        if (m_editList.empty()) {
            for (const PointMark& kept : m_marksBeforeFind)
                m_editing->keepClearedMark(kept.image, kept.mask);
            m_marksBeforeFind.clear();
        }
        return;
    }
    // A note wins over the signs and lines drawn over it; otherwise the first hit.
    const auto note = std::find_if(m_editList.begin(), m_editList.end(),
        [](const std::shared_ptr<LMImage>& image) { return isAnyNote(image->routineCode()); });
    if (note != m_editList.end()) {
        const std::shared_ptr<LMImage> winner = *note;
        // Saved because the loop below clears the handles of every hit, the winner included; they
        // are put back afterwards.
        const uint64_t mask = winner->selectedCP();
        for (const auto& image : m_editList) {
            // A hit whose handles the test left unchanged has no record yet, so it is taken now,
            // before the clearing changes them.
            keepMark(*image, image->selectedCP());
            image->clearSelectedCP();
        }
        m_editList.clear();
        winner->setSelectedCP(mask);
        m_editList.push_back(winner);
        settled();
        return;
    }
    // Without a note the order of testing decides: page objects come before headers, and headers
    // before page texts.
    m_editList.resize(1);
    settled();
}

// Replaces the selection with what the rectangle touches. The old selection's handles are recorded
// while it is cleared, and those newly chosen at the end.
void ScoreView::findImageFromRect(const Rect& rect)
{
    clearEditListAndUpdate();
    const auto test = [&](LMImage& image) {
        if (auto hit = scoreViewSelectionHeld(image.checkCPAgainstRect(rect)))
            m_editList.push_back(std::move(hit));
    };
    scoreViewSelectionPagePass(*this, [&](const std::shared_ptr<LMImage>& image) {
        if (auto* chord = dynamic_cast<LMChord*>(image.get())) {
            for (const auto& member : chord->noteList())
                test(*member);
            // A chord's signs are reached only while nothing is selected yet.
            if (m_editList.empty())
                scoreViewSelectionSecondaries(*chord, true, true, true, test);
            return;
        }
        // The object itself is tested whatever was found before, but its signs only while the
        // selection is empty. A band over many notes thus picks the notes, and one drawn around a
        // lone fermata can still pick the fermata.
        test(*image);
        if (!m_editList.empty())
            return;
        if (auto* note = dynamic_cast<LMNote*>(image.get()))
            scoreViewSelectionSecondaries(*note, true, true, true, test);
        else if (auto* rest = dynamic_cast<LMRest*>(image.get()))
            scoreViewSelectionSecondaries(*rest, false, true, true, test);
    });
    // Header texts are left out of a rubber band: they sit outside the music.
    scoreViewSelectionTitles(*this, [&](LMText& title) {
        addObjectIfAbsent(scoreViewSelectionHeld(title.checkCPAgainstRect(rect)), m_editList);
    });
    // Slurs continued from an earlier page are tested even when other objects were hit, unlike in
    // findImage, where they are a fallback.
    checkSmartSlursFromPreviousPageInRect(rect);
    if (m_editList.empty())
        checkSplitImagesInRect(rect);
    if (m_editList.empty())
        checkBFPFromPreviousPageInRect(rect);
    // The earlier selection was cleared at the start, so nothing is passed as held before and
    // every chosen object is recorded as having had no handles.
    scoreViewSelectionKeepChosen(m_editList, {}, [this](const std::shared_ptr<LMImage>& image, uint64_t had) {
        m_editing->keepClearedMark(image, had);
    });
}

// Extends the selection instead of replacing it, so nothing is cleared first. Notes and other
// objects go in by position without duplicates, while the signs on them are appended.
void ScoreView::addImageFromRect(const Rect& rect)
{
    std::vector<std::pair<const LMImage*, uint64_t>> before;
    before.reserve(m_editList.size());
    for (const auto& image : m_editList)
        if (image)
            before.emplace_back(image.get(), image->selectedCP());
    // Pairs sort by their first part, the object's address, which is the order the binary search
    // in scoreViewSelectionKeepChosen needs.
    std::sort(before.begin(), before.end());
    const auto insert = [&](LMImage& image) {
        if (auto hit = scoreViewSelectionHeld(image.checkCPAgainstNextRect(rect)))
            insertInList(hit, m_editList);
    };
    const auto append = [&](LMImage& image) {
        if (auto hit = scoreViewSelectionHeld(image.checkCPAgainstNextRect(rect)))
            m_editList.push_back(std::move(hit));
    };
    scoreViewSelectionPagePass(*this, [&](const std::shared_ptr<LMImage>& image) {
        if (auto* chord = dynamic_cast<LMChord*>(image.get())) {
            for (const auto& member : chord->noteList())
                insert(*member);
            // Signs come in only if the selection was empty to begin with and nothing has been hit
            // so far. Tuplet marks are left out here, unlike in findImageFromRect.
            if (m_editList.empty())
                scoreViewSelectionSecondaries(*chord, true, true, false, append);
            return;
        }
        insert(*image);
        if (!m_editList.empty())
            return;
        if (auto* note = dynamic_cast<LMNote*>(image.get()))
            scoreViewSelectionSecondaries(*note, true, true, false, append);
        else if (auto* rest = dynamic_cast<LMRest*>(image.get()))
            scoreViewSelectionSecondaries(*rest, false, true, false, append);
    });
    scoreViewSelectionTitles(*this, [&](LMText& title) {
        addObjectIfAbsent(scoreViewSelectionHeld(title.checkCPAgainstNextRect(rect)), m_editList);
    });
    scoreViewSelectionKeepChosen(m_editList, before, [this](const std::shared_ptr<LMImage>& image, uint64_t had) {
        m_editing->keepClearedMark(image, had);
    });
}

// Adds at most one of the objects from splitGraphics, namely the first one hit whose span of
// measures touches the current page.
void ScoreView::checkSplitImagesInRect(const Rect& rect)
{
    if (m_cPage < 0 || static_cast<std::size_t>(m_cPage) >= m_pageList.size())
        return;
    const Page& page = *m_pageList[static_cast<std::size_t>(m_cPage)];
    for (LMImage* image : splitGraphics()) {
        const auto* graphic = dynamic_cast<const LMGraphics*>(image);
        // An object that is not an LMGraphics has no second measure and counts as lying in one. On
        // a page of measures 10 to 19, a line from 5 to 12 is tested, while one from 5 to 8 is
        // passed over.
        const int32_t second = graphic != nullptr ? graphic->measureNum2() : image->measureNum();
        if (second < page.firstMeasure() || image->measureNum() > page.lastMeasure())
            continue;
        if (auto hit = scoreViewSelectionHeld(image->checkCPAgainstRect(rect))) {
            m_editList.push_back(std::move(hit));
            return;
        }
    }
}

namespace {

// The first piece on the current page of a slur whose own measure lies on an
// earlier page; the chain of segments finds the piece on that page itself.
template <class Ask>
std::shared_ptr<LMImage> scoreViewSelectionContinuedSlur(const ScoreView& score, Ask ask)
{
    for (LMSmartSlur* slur : score.smartSlurs()) {
        // Without a next segment the slur has no further piece that could lie on the current page.
        if (slur->routineCode() != scoreViewSelectionSmartSlur || slur->nextSlur() == nullptr)
            continue;
        // Slurs beginning on the current page or later are skipped; only those carried over from
        // before are asked for a piece here.
        if (score.pageIndexOfMeasure(slur->measureNum()) >= score.cPage())
            continue;
        if (auto hit = scoreViewSelectionHeld(ask(*slur->nextSlur())))
            return hit;
    }
    return nullptr;
}

}  // namespace

void ScoreView::checkSmartSlursFromPreviousPageInRect(const Rect& rect)
{
    const int32_t page = m_cPage;
    if (auto hit = scoreViewSelectionContinuedSlur(
            *this, [&](LMExtendedSlur& piece) { return piece.checkCPAgainstRectOnPage(page, rect); }))
        m_editList.push_back(std::move(hit));
}

void ScoreView::checkSmartSlursFromPreviousPageAtPoint(const Point& point)
{
    const int32_t page = m_cPage;
    if (auto hit = scoreViewSelectionContinuedSlur(
            *this, [&](LMExtendedSlur& piece) { return piece.checkCPAgainstPtOnPage(page, point); }))
        m_editList.push_back(std::move(hit));
}

// Drops slurs from a list of two or more objects so that the rest take precedence. A slur alone in
// the list stays, but a list of several slurs and nothing else ends up empty.
void ScoreView::checkSmartSlurs(ImageList& list)
{
    if (list.size() <= 1)
        return;
    std::erase_if(list, [](const std::shared_ptr<LMImage>& image) {
        return image->routineCode() == scoreViewSelectionSmartSlur
            || image->routineCode() == scoreViewSelectionExtendedSlur;
    });
}

// Keeps the list ordered by measure and roughly by beat, ignoring null and objects already
// present. The duplicate check walks the whole list, so each insertion costs more as the selection
// grows.
void ScoreView::insertInList(const std::shared_ptr<LMImage>& image, ImageList& list)
{
    if (!image || std::find(list.begin(), list.end(), image) != list.end())
        return;
    const int32_t measure = image->measureNum();
    // Whole beats only: an object goes before later fractions of its own beat.
    const float whole = std::trunc(image->beatPos());
    // An object at beat 2.5 is placed by 2.0: in a list with beats 2.0, 2.25 and 3.0 it goes
    // before 2.25. When nothing comes later, the end of the list is the place.
    const auto at = std::find_if(list.begin(), list.end(), [&](const std::shared_ptr<LMImage>& other) {
        return other->measureNum() > measure || (other->measureNum() == measure && other->beatPos() > whole);
    });
    list.insert(at, image);
}

void ScoreView::addObjectIfAbsent(const std::shared_ptr<LMImage>& image, ImageList& list)
{
    if (image && std::find(list.begin(), list.end(), image) == list.end())
        list.push_back(image);
}

// A chord is never listed itself but as its members. There is no duplicate check, so callers
// should offer each object once.
void ScoreView::appendToEditList(const std::shared_ptr<LMImage>& image)
{
    if (!image)
        return;
    // A plain note is told by its class, not asked whether it is a chord: a
    // select-all of a large score lists every note here.
    if (const auto* chord = kindCast<LMChord>(static_cast<const LMImage*>(image.get()))) {
        for (const auto& member : chord->noteList())
            m_editList.push_back(member);
        return;
    }
    m_editList.push_back(image);
}

// Selects whole voices v1 to v2 between two points in the score, both included. The list runs
// voice by voice, not in order of time across voices. If v2 lies below v1 the selection is still
// cleared and stays empty.
void ScoreView::collectImagesBeginningEnding(int32_t m1, int32_t v1, float b1, int32_t m2, int32_t v2, float b2)
{
    clearEditListAndUpdate();
    if (v2 < v1)
        return;
    const auto& allVoices = voices();
    for (int32_t v = std::max(v1, 0); v <= v2 && v < static_cast<int32_t>(allVoices.size()); ++v) {
        const auto& voice = allVoices[static_cast<std::size_t>(v)];
        for (int32_t m = std::max(m1, 0); m <= m2 && m < static_cast<int32_t>(voice.size()); ++m) {
            const Measure* measure = voice[static_cast<std::size_t>(m)].get();
            if (measure == nullptr || measure->hidden())
                continue;
            for (const auto& image : measure->noteList()) {
                const float beat = image->beatPos();
                // The beat limits hold only in the end measures: from measure 3 beat 2 to measure
                // 5 beat 1, all of measure 4 is taken. When both ends are one measure, both limits
                // apply to it.
                if ((m == m1 && beat < b1) || (m == m2 && beat > b2))
                    continue;
                appendToEditList(image);
            }
        }
    }
}

// Turns the two x positions into beats and collects by staff instead of by voice. It expects m1
// not to come after m2, as the first and last measures are each taken with only one beat limit.
void ScoreView::collectImagesFromTo(int32_t m1, int32_t staff1, float x1, int32_t m2, int32_t staff2, float x2)
{
    const float b1 = getBeatPosFromXInMeasure(x1, m1);
    const float b2 = getBeatPosFromXInMeasure(x2, m2);
    clearEditListAndUpdate();
    if (m1 == m2) {
        appendImagesInMeasureFromTo(m1, staff1, b1, staff2, b2);
        return;
    }
    // The 1000 and -1000 act as open ends, wide enough that objects standing before beat 0 are
    // included as well.
    appendImagesInMeasureFromTo(m1, staff1, b1, staff2, 1000.0f);
    for (int32_t m = m1 + 1; m < m2; ++m)
        appendImagesInMeasureFromTo(m, staff1, -1000.0f, staff2, 1000.0f);
    appendImagesInMeasureFromTo(m2, staff1, -1000.0f, staff2, b2);
}

// Adds to the selection without clearing it, so callers can join several measures. Both beat
// limits are included.
void ScoreView::appendImagesInMeasureFromTo(int32_t measure, int32_t firstStaff, float fromBeat, int32_t lastStaff,
    float toBeat)
{
    for (const auto& voice : voices()) {
        if (measure < 0 || static_cast<std::size_t>(measure) >= voice.size())
            continue;
        const Measure* in = voice[static_cast<std::size_t>(measure)].get();
        if (in == nullptr || in->hidden())
            continue;
        for (const auto& image : in->noteList()) {
            // The staff is taken from the object, not worked out from its voice, which is why all
            // voices are walked. An object without a staff is left out.
            const LMStaff* staff = image->staffAssoc();
            if (staff == nullptr || !isValidStaff(staff->gStaffNum(), firstStaff, lastStaff))
                continue;
            if (image->beatPos() >= fromBeat && image->beatPos() <= toBeat)
                appendToEditList(image);
        }
    }
}

// Tells whether a staff lies between two others in the order of m_staffDataList, not by number.
// With staves listed as 0, 3, 1, 2 and a range of 3 to 1, staff 1 is inside, while 0 and 2 are
// outside.
bool ScoreView::isValidStaff(int32_t gStaff, int32_t firstStaff, int32_t lastStaff) const
{
    bool metFirst = false;
    for (const auto& data : m_staffDataList) {
        const int32_t number = data->globalNum();
        // The order of the three tests makes both ends count: the first staff is noted before the
        // match, and the match is made before the last staff ends the search.
        if (number == firstStaff)
            metFirst = true;
        if (number == gStaff)
            return metFirst;
        if (number == lastStaff)
            return false;
    }
    return false;
}

void ScoreView::collectImagesOnGStaff(int32_t gStaff, int32_t m1, int32_t m2, float b1, float b2)
{
    clearEditListAndUpdate();
    appendImagesOnGStaff(gStaff, m1, m2, b1, b2);
}

// Passes the one staff as both ends of the range, and splits the measures into first, middle and
// last as collectImagesFromTo does. The selection is not cleared, so staves can be added one after
// another.
void ScoreView::appendImagesOnGStaff(int32_t gStaff, int32_t m1, int32_t m2, float b1, float b2)
{
    if (m1 == m2) {
        appendImagesInMeasureFromTo(m1, gStaff, b1, gStaff, b2);
        return;
    }
    appendImagesInMeasureFromTo(m1, gStaff, b1, gStaff, 1000.0f);
    for (int32_t m = m1 + 1; m < m2; ++m)
        appendImagesInMeasureFromTo(m, gStaff, -1000.0f, gStaff, 1000.0f);
    appendImagesInMeasureFromTo(m2, gStaff, -1000.0f, gStaff, b2);
}

void ScoreView::collectImagesOnMultipleStaves(int32_t gStaff, int32_t count, int32_t m1, int32_t m2, float b1, float b2)
{
    clearEditListAndUpdate();
    appendImagesOnMultipleStaves(gStaff, count, m1, m2, b1, b2);
}

void ScoreView::appendImagesOnMultipleStaves(int32_t gStaff, int32_t count, int32_t m1, int32_t m2, float b1, float b2)
{
    int32_t staff = gStaff;
    // Stops early when nextGlobalStaff gives -1, so a count larger than the staves that remain
    // does no harm.
    for (int32_t i = 0; i < count && staff != -1; ++i) {
        appendImagesOnGStaff(staff, m1, m2, b1, b2);
        staff = nextGlobalStaff(staff);
    }
}

void ScoreView::selectEntireDocument()
{
    const int32_t last = m_measureMaster->measureCount() - 1;
    const MeasureInfo* info = measureInfo(last);
    // Starts at beat -1 to take in objects standing just before the first beat, and ends at the
    // last measure's beat count, which is itself included. Measures in between have no beat limit.
    collectImagesBeginningEnding(0, 0, -1.0f, last, maxVoices() - 1,
        info != nullptr ? static_cast<float>(info->numBeats()) : 0.0f);
}

// Asks the given page directly for a measure within its range and falls back on the score-wide
// search for any other.
MSpine* ScoreView::spineFromMeasureOnPage(int32_t measure, const Page& page) const
{
    if (measure >= page.firstMeasure() && measure <= page.lastMeasure())
        return page.getMSpine(measure);
    return spineFromMeasure(measure);
}

}  // namespace tessarel

namespace tessarel {

// Returns the beat of the next clef on the staff that differs from the given one, with its measure
// in foundMeasure. Without such a change the end of the score is given: for 8 measures with 4
// beats in the last, measure 7 and beat 4.
float ScoreView::findNextClefChange(int32_t clef, int32_t gStaff, int32_t measure, int32_t& foundMeasure, float beat) const
{
    const int32_t count = m_measureMaster->measureCount();
    for (int32_t m = std::max(measure, 0); m < count; ++m) {
        const MeasureInfo& info = *measureInfo(m);
        // The starting beat holds only in the first measure searched; later ones are searched from
        // their beginning.
        const float from = m == measure ? beat : 0.0f;
        if (info.hasOtherClefAfter(clef, gStaff, from)) {
            foundMeasure = m;
            return info.findOtherClefAfter(clef, gStaff, from);
        }
    }
    foundMeasure = count - 1;
    const MeasureInfo* last = measureInfo(count - 1);
    return last != nullptr ? static_cast<float>(last->numBeats()) : 0.0f;
}

// Puts one clef on a staff from measure from up to, but not including, measure to, and then up to
// the given beat within to. The end is a measure and a beat, the same kind of pair
// findNextClefChange gives.
void ScoreView::forceNewClefFromTo(int32_t clef, int32_t gStaff, int32_t from, int32_t to, float beat)
{
    // A system draws its own clef at its start, so it is replaced only when the measure opens its
    // system; elsewhere that clef belongs to earlier music.
    const auto startOfSystemGetsClef = [&](int32_t m) {
        if (System* system = findSystemFromMeasure(m); system != nullptr && system->firstMeasure() == m)
            system->replaceClefOnWith(gStaff, clef);
    };
    for (int32_t m = std::max(from, 0); m < to; ++m) {
        MeasureInfo* info = measureInfo(m);
        if (info == nullptr)
            break;
        info->forceClefOn(clef, gStaff);
        // Clef signs are removed from the staff's first voice only, whose index is the staff
        // number times voicesPerStaff. The removal goes with forceClefOn, so no old clef sign
        // contradicts the new one.
        if (Measure* first = m_measureMaster->measureAt(gStaff * voicesPerStaff, m))
            first->removeAllClefs();
        startOfSystemGetsClef(m);
    }
    // A beat of 0 or less means the change ends at the barline, so the closing measure is left
    // untouched.
    if (beat <= 0.0f)
        return;
    // When from is not before to, the loop above did nothing and the part before the beat is
    // changed in measure from itself.
    const int32_t last = from >= to ? from : to;
    MeasureInfo* info = measureInfo(last);
    if (info == nullptr)
        return;
    // Only the part before the beat changes: clefs from there on keep their place, both in the
    // measure's info and among the signs.
    info->forceClefOnBefore(clef, gStaff, beat);
    if (Measure* first = m_measureMaster->measureAt(gStaff * voicesPerStaff, last))
        first->removeClefsBefore(beat);
    startOfSystemGetsClef(last);
}

}  // namespace tessarel
