#include "layout/Formatter.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "layout/ObjectReplacer.h"
#include "layout/SystemFitter.h"
#include "model/beams/BeamMember.h"
#include "model/beams/LMBeam.h"
#include "model/beams/LMTuplet.h"
#include "model/core/ImagePrefetch.h"
#include "model/core/Utilities.h"
#include "model/measures/Measure.h"
#include "model/measures/MeasureMaster.h"
#include "model/notes/LMNote.h"
#include "model/notes/LMRest.h"
#include "model/pages/Page.h"
#include "model/pages/MSpine.h"
#include "model/pages/System.h"
#include "model/staves/LMStaff.h"
#include "settings/Preferences.h"

namespace tessarel {

namespace {

bool formatterAutoFormat(const LayoutContext& context) { return context.preferences.autoFormat(); }

}  // namespace

// ---- Pages and scores ------------------------------------------------------------------------

void Formatter::formatAllPages(const LayoutContext& context)
{
    for (const auto& page : context.score.pageList()) {
        forceFormatPage(context, *page);
    }
}

void Formatter::formatAllOMPages(const LayoutContext& context)
{
    for (const auto& page : context.score.pageList()) {
        formatPage(context, *page);
    }
}

void Formatter::formatPage(const LayoutContext& context, Page& page)
{
    if (formatterAutoFormat(context)) {
        forceFormatPage(context, page);
    }
}

void Formatter::forceFormatPage(const LayoutContext& context, Page& page)
{
    for (const auto& system : page.systemList()) {
        singleFormatSystem(context, *system);
    }
}

void Formatter::formatPageToEnd(const LayoutContext& context, Page& page)
{
    if (formatterAutoFormat(context)) {
        forceFormatPageToEnd(context, page);
    }
}

void Formatter::forceFormatPageToEnd(const LayoutContext& context, Page& page)
{
    for (const auto& system : page.systemList()) {
        singleFormatSystemToEnd(context, *system);
    }
}

// ---- Runs of systems --------------------------------------------------------------------------

namespace {

// The pages after the given one, in order; none when the page is not the score's.
template <class Action>
void formatterForPagesAfter(const LayoutContext& context, const Page& current, Action action)
{
    const auto& pages = context.score.pageList();
    const auto at = std::find_if(pages.begin(), pages.end(), [&](const auto& page) { return page.get() == &current; });
    if (at == pages.end()) {
        return;
    }
    for (auto next = at + 1; next != pages.end(); ++next) {
        action(**next);
    }
}

// The systems of a page from an index to its end; the list is read again
// before each system, as formatting one may change the page.
template <class Action>
void formatterForSystemsFrom(Page& page, int32_t index, Action action)
{
    for (std::size_t i = static_cast<std::size_t>(std::max(index, 0)); i < page.systemList().size(); ++i) {
        action(*page.systemList()[i]);
    }
}

}  // namespace

void Formatter::forceFormatSystemsFrom(const LayoutContext& context, Page& current, int32_t index)
{
    formatterForSystemsFrom(current, index, [&](System& system) { forceFormatSystem(context, system); });
    formatterForPagesAfter(context, current, [&](Page& page) { forceFormatPage(context, page); });
}

void Formatter::formatSystemsFrom(const LayoutContext& context, Page& current, int32_t index)
{
    formatterForSystemsFrom(current, index, [&](System& system) { formatTheSystem(context, system); });
    formatterForPagesAfter(context, current, [&](Page& page) { formatPage(context, page); });
}

void Formatter::forceFormatSystemsToEndFrom(const LayoutContext& context, Page& current, int32_t index)
{
    forceFormatSystemsFrom(context, current, index);
}

void Formatter::formatSystemsToEndFrom(const LayoutContext& context, Page& current, int32_t index)
{
    if (formatterAutoFormat(context)) {
        forceFormatSystemsToEndFrom(context, current, index);
    }
}

void Formatter::formatSystemsNoRefreshFrom(const LayoutContext& context, Page& current, int32_t index)
{
    formatterForSystemsFrom(current, index, [&](System& system) { formatSystemNoRefresh(context, system); });
}

void Formatter::forceFormatSystemsFromTo(const LayoutContext& context, System& a, const System& b)
{
    for (System* system = &a; system != nullptr; system = context.score.nextSystem(system)) {
        forceFormatSystem(context, *system);
        if (system == &b) {
            return;
        }
    }
}

void Formatter::forceFormatSystemsFromUpTo(const LayoutContext& context, System& a, const System& b)
{
    for (System* system = &a; system != nullptr && system != &b; system = context.score.nextSystem(system)) {
        forceFormatSystem(context, *system);
    }
}

// ---- One system ----------------------------------------------------------------------------------

void Formatter::formatTheSystem(const LayoutContext& context, System& system)
{
    if (formatterAutoFormat(context)) {
        forceFormatSystem(context, system);
    }
}

void Formatter::singleFormatSystem(const LayoutContext& context, System& system) { formatSystem(context, system, {}); }

void Formatter::forceFormatSystem(const LayoutContext& context, System& system) { formatSystem(context, system, {}); }

void Formatter::formatSystemToEnd(const LayoutContext& context, System& system)
{
    if (formatterAutoFormat(context)) {
        forceFormatSystemToEnd(context, system);
    }
}

void Formatter::singleFormatSystemToEnd(const LayoutContext& context, System& system)
{
    forceFormatSystemToEnd(context, system);
}

void Formatter::forceFormatSystemToEnd(const LayoutContext& context, System& system)
{
    Pipeline pipeline;
    pipeline.testsLock = false;
    pipeline.justify = Justify::ToFullWidth;
    formatSystem(context, system, pipeline);
}

bool Formatter::isLastSystemOfScore(const LayoutContext& context, const System& system)
{
    const auto measures = static_cast<int32_t>(context.score.mInfoList().size());
    return system.mInSystem() > 0 && system.lastMeasure() + 1 >= measures;
}

bool Formatter::endsShortOfLine(const System& system)
{
    // In points: a barline set once reads back a little off.
    constexpr float raggedSlack = 0.5f;
    const LMStaff* top = system.topStaff();
    return top != nullptr && system.lastBarline() < top->x2() - (system.tsWidth() + system.ksWidth()) - raggedSlack;
}

bool Formatter::formatShortLastSystem(const LayoutContext& context)
{
    const auto& pages = context.score.pageList();
    if (pages.empty() || !pages.back() || pages.back()->systemList().empty())
        return false;
    System& last = *pages.back()->systemList().back();
    if (last.isLocked() || !isLastSystemOfScore(context, last))
        return false;
    Pipeline pipeline;
    pipeline.raggedWhenShort = true;
    formatSystem(context, last, pipeline);
    return m_ragged;
}

void Formatter::formatSystemNoRefresh(const LayoutContext& context, System& system)
{
    Pipeline pipeline;
    pipeline.needsAutoFormat = true;
    pipeline.redraw = Redraw::RecalcImages;
    formatSystem(context, system, pipeline);
}

void Formatter::formatMeasuresWithinSystem(const LayoutContext& context, System& system)
{
    Pipeline pipeline;
    pipeline.spacing = Spacing::WithinMeasures;
    formatSystem(context, system, pipeline);
}

void Formatter::refreshSystem(const LayoutContext& context, System& system)
{
    // The fixes moved beat points only: the objects follow them, the measures
    // take their rectangles again and the system is drawn anew.
    system.adjustImages();
    SystemFitter(context).recalcMeasureRects(system);
    const System::SystemRect& rect = system.systemRect();
    context.score.setNeedsDisplayInRect({rect.x, rect.y, rect.width, rect.height});
}

void Formatter::formatSystem(const LayoutContext& context, System& system, const Pipeline& pipeline)
{
    if ((pipeline.testsLock && system.isLocked()) || (pipeline.needsAutoFormat && !formatterAutoFormat(context))) {
        return;
    }
    // A pass over a system as the last pass left it starts where that one did,
    // its last barline too (the barline a pass sets can read back an ulp off).
    // A pass that ended the line elsewhere than the one before it began (a
    // format to the end, a ragged last system) left the barline the next pass
    // keeps: the replay starts from the earlier spacing, not its line end.
    const float leftBarline = system.lastBarline();
    for (const auto& spine : system.systemSpine())
        spine->beginSpacing();
    const float lastBarline
        = std::abs(system.lastBarline() - leftBarline) > 0.01f ? leftBarline : system.lastBarline();
    m_sung = false;
    const LMStaff* top = system.topStaff();
    m_lineEnd = pipeline.justify == Justify::ToFullWidth && top != nullptr
                    ? top->x2() - (system.tsWidth() + system.ksWidth())
                    : lastBarline;
    m_raggedAllowed = pipeline.raggedWhenShort && pipeline.spacing == Spacing::System && top != nullptr
                      && isLastSystemOfScore(context, system);
    m_ragged = false;
    const SystemFitter fitter(context);
    const auto space = [&] {
        if (pipeline.spacing == Spacing::System) {
            countSystemDensity(context, system);
            for (int32_t m = system.firstMeasure(); m <= system.lastMeasure(); ++m) {
                formatAllBeatsUsingIndex(context, m, m - system.firstMeasure());
            }
        } else {
            for (int32_t m = system.firstMeasure(); m <= system.lastMeasure(); ++m) {
                formatBeatsInMeasure(context, m);
            }
        }
        fitter.recalcSystem(system);
        if (m_ragged) {
            // The beats were written at their natural widths: the line ends
            // where they do.
            m_lineEnd = system.lastBarline();
            fitter.stretchMeasuresTo(system, m_lineEnd);
        } else if (pipeline.justify == Justify::ToFullWidth) {
            fitter.stretchMeasures(system);
        } else {
            fitter.stretchMeasuresTo(system, lastBarline);
        }
        // A refresh ends the pass with every object's full spine adjustment,
        // which measures the notes' bounds again from the places they then
        // hold, and nothing before it reads those bounds: here the notes are
        // only placed.
        if (pipeline.redraw == Redraw::Refresh) {
            system.placeImages();
        } else {
            system.adjustImages();
        }
        // Stretching moved the barlines the shown signatures stand after; they
        // follow, as the copies in the voices just did.
        system.keySigsFollowBarlines();
        system.checkAllTimeSigs();
    };
    space();
    // The signatures are in place: the first beats after them keep their distance.
    // The offsets that gives those beats belong to the spacing, so the system is
    // spaced once more with them, as any later formatting would space it: formatting
    // twice then leaves the system where formatting once did.
    if (clearSignatures(context, system)) {
        space();
        clearSignatures(context, system);
    }
    // A fix keeps its measure's barline, so the room it takes comes partly from
    // the gaps fixed before it: the checks run again on the re-placed objects
    // until nothing moves (a few rounds at most).
    const bool notes = context.preferences.shouldFormatNotes();
    const bool lyrics = pipeline.spacing == Spacing::System && context.preferences.shouldFormatLyrics();
    m_boundsAfterRounds = true;
    m_roundsFirstMeasure = system.firstMeasure();
    m_roundsLastMeasure = system.lastMeasure();
    m_lastMeasureBeforeFixes.reset();
    for (int32_t round = 0; round < collisionRounds && (notes || lyrics); ++round) {
        m_fixes = 0;
        m_columnPlaced.assign(static_cast<std::size_t>(std::max(system.mInSystem(), 0)), false);
        for (int32_t m = system.firstMeasure(); notes && m <= system.lastMeasure(); ++m) {
            if (pipeline.spacing == Spacing::System) {
                checkCollisions(context, m);
            } else {
                checkLocalCollisions(context, m);
            }
        }
        for (int32_t m = system.firstMeasure(); lyrics && m <= system.lastMeasure(); ++m) {
            checkLyricCollisons(context, m);
        }
        if (m_fixes == 0) {
            break;
        }
        // The next round reads places only; the refresh below gives the bounds.
        placeColumnsLeft(system);
    }
    m_boundsAfterRounds = false;
    m_columnPlaced.clear();
    // The fixes keep each measure's barline by taking room from every beat of
    // it, the last ones too: in a line fuller than its room they can push the
    // music of the system's last measure past its end. That measure then keeps
    // the spacing it had before them.
    if (m_lastMeasureBeforeFixes) {
        MSpine* last = context.score.spineFromMeasure(m_roundsLastMeasure);
        if (last != nullptr && farthestReach(*last, m_reaches) > std::max(m_reachBeforeFixes, 0.0f) + 0.25f)
            last->reinstateSpacing(std::move(*m_lastMeasureBeforeFixes));
        m_lastMeasureBeforeFixes.reset();
    }
    m_roundsLastMeasure = -1;
    if (pipeline.redraw == Redraw::Refresh) {
        refreshSystem(context, system);
    } else {
        system.recalcImages();
    }
    system.checkStaffBreaks();
    // Lines filed in another system that run into this one follow its spacing.
    const ObjectReplacer replacer(context);
    replacer.spineAdjustAllSplitGraphicsCrossingSystem(system);
    replacer.staffAdjustAllSplitGraphicsCrossingSystem(system);
    // The notes stand where they will stay: the slurs over them take their shape
    // again, and only those of this system.
    const System* placed[] = {&system};
    context.score.checkAllSmartSlurs(placed);
    placeNoteGroups(context, system);
    for (const auto& spine : system.systemSpine())
        spine->endSpacing();
    m_lineEnd = -1.0f;
    m_raggedAllowed = false;
}

void Formatter::reachesOf(const LayoutContext& context, const MSpine& spine, std::vector<Reach>& reaches)
{
    reaches.clear();
    const int32_t measure = spine.measureNum();
    for (const auto& voice : context.score.voices()) {
        const auto m = static_cast<std::size_t>(measure);
        if (measure < 0 || m >= voice.size() || !voice[m] || voice[m]->hidden())
            continue;
        for (const auto& image : voice[m]->noteList()) {
            const int32_t code = image->routineCode();
            const bool drawsOnLine = (isANoteOrRestOrCypher(code) && isAnyNoteOrRestNotWhole(code)) || isALyric(code);
            const float position = image->beatPos();
            if (!drawsOnLine || !(position >= 0.0f) || position > static_cast<float>(spine.numBeats()))
                continue;
            const Rect rect = isALyric(code) ? image->getImageRect() : spacingRect(*image);
            const float anchor = spine.staffX1() + spine.getBeatPos(position);
            reaches.push_back({position, static_cast<float>(rect.x + rect.width) - anchor});
        }
    }
}

float Formatter::farthestReach(const MSpine& spine, const std::vector<Reach>& reaches)
{
    const float barline = spine.endMeasure();
    float farthest = -1.0e9f;
    for (const Reach& reach : reaches)
        farthest = std::max(farthest, spine.staffX1() + spine.getBeatPos(reach.position) + reach.right - barline);
    return farthest;
}

void Formatter::setColumnPlaced(int32_t measure, bool placed)
{
    const int32_t index = measure - m_roundsFirstMeasure;
    if (m_boundsAfterRounds && index >= 0 && static_cast<std::size_t>(index) < m_columnPlaced.size()) {
        m_columnPlaced[static_cast<std::size_t>(index)] = placed;
    }
}

void Formatter::placeColumnsLeft(const System& system)
{
    // As System::placeImages(), voice by voice.
    if (system.score() == nullptr) {
        return;
    }
    const MeasureMaster& store = system.score()->measureMaster();
    for (int32_t voice = 0; voice < store.voiceCount(); ++voice) {
        for (int32_t i = 0; i < system.mInSystem(); ++i) {
            if (static_cast<std::size_t>(i) < m_columnPlaced.size() && m_columnPlaced[static_cast<std::size_t>(i)]) {
                continue;
            }
            if (Measure* measure = store.measureAt(voice, system.firstMeasure() + i)) {
                measure->placeImagesOnSpine();
            }
        }
    }
}

namespace {

template <typename Visit>
void formatterEachObject(const LayoutContext& context, const System& system, Visit&& visit)
{
    const MeasureMaster& store = context.score.measureMaster();
    for (int32_t voice = 0; voice < store.voiceCount(); ++voice) {
        for (int32_t m = system.firstMeasure(); m <= system.lastMeasure(); ++m) {
            if (const Measure* measure = store.measureAt(voice, m)) {
                for (const auto& entry : measure->noteList())
                    visit(*entry);
            }
        }
    }
}

}  // namespace

void Formatter::placeNoteGroups(const LayoutContext& context, const System& system)
{
    // Formatting moved the events of beams and tuplets: the brackets' ends and
    // the groups' areas follow them now, as a file being read finds them. An
    // event's area takes in its bracket and a bracket's area its first event's:
    // the ends first, then the beam groups, then the brackets' areas. The
    // groups are gathered in one walk, since opening a score runs this for
    // every system.
    std::vector<LMTuplet*> tuplets;
    std::vector<LMBeam*> beams;
    const auto gatherTuplet = [&tuplets](bool draws, const std::shared_ptr<LMTuplet>& tuplet) {
        if (draws && tuplet != nullptr)
            tuplets.push_back(tuplet.get());
    };
    // The system's objects are listed first and walked asking for each one's
    // memory a few entries ahead: a measure lists two objects or so, so a walk
    // of the measures waited for every object in turn.
    std::vector<LMImage*> objects;
    formatterEachObject(context, system, [&objects](LMImage& entry) { objects.push_back(&entry); });
    constexpr std::size_t lookAhead = 6;
    for (std::size_t i = 0; i < objects.size(); ++i) {
        if (i + lookAhead < objects.size())
            prefetchImage(objects[i + lookAhead]);
        const BeamMember member(objects[i]);
        if (!member.isUsable())
            continue;
        if (LMRest* rest = member.rest()) {
            gatherTuplet(rest->drawsTuplet(), rest->tupletImage());
            gatherTuplet(rest->drawsTuplet2(), rest->tupletImage2());
        } else if (LMNote* note = member.note()) {
            gatherTuplet(note->drawsTuplet(), note->tupletImage());
            gatherTuplet(note->drawsTuplet2(), note->tupletImage2());
        }
        if (member.isFirstNote() && member.beam())
            beams.push_back(member.beam().get());
    }
    for (LMTuplet* tuplet : tuplets)
        tuplet->getExtendedEraseRect();
    for (LMBeam* beam : beams) {
        for (LMImage* grouped : beam->noteList()) {
            if (grouped != nullptr)
                grouped->getExtendedEraseRect();
        }
    }
    for (LMTuplet* tuplet : tuplets)
        tuplet->getExtendedEraseRect();
}

}  // namespace tessarel
