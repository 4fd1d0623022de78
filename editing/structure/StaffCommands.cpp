#include "editing/structure/StaffCommands.h"

#include <optional>
#include <vector>

#include "document/score/ScoreView.h"
#include "layout/Formatter.h"
#include "layout/SystemFitter.h"
#include "layout/VerticalSpacer.h"
#include "model/core/LMImage.h"
#include "model/measures/Measure.h"
#include "model/measures/MeasureMaster.h"
#include "model/pages/Page.h"
#include "model/pages/System.h"
#include "model/signs/LMClef.h"
#include "model/staves/LMStaff.h"
#include "settings/Preferences.h"

namespace tessarel {

namespace {

// A label font of the size; the staff's own face when it has one, else the
// score's label face.
LabelFont staffCommandsLabelFont(const std::optional<LabelFont>& own, const std::optional<LabelFont>& score, float size)
{
    const float points = size > 0.0f ? size : LabelFont::defaultSize;
    if (own)
        return LabelFont {own->name, points};
    return LabelFont {score ? score->name : std::string(), points};
}

float staffCommandsRatio(float oldSize, float newSize)
{
    // A staff read without a size has nothing to scale from: its objects stay.
    return oldSize > 0.0f ? newSize / oldSize : 1.0f;
}

}  // namespace

int32_t StaffCommands::staffTypeAt(int32_t menuIndex)
{
    if (menuIndex < 0 || menuIndex >= static_cast<int32_t>(staffTypes.size()))
        return -1;
    return staffTypes[static_cast<std::size_t>(menuIndex)];
}

LabelFont StaffCommands::labelFont(
    const std::optional<LabelFont>& own, const std::optional<LabelFont>& score, float size)
{
    return staffCommandsLabelFont(own, score, size);
}

StaffCommands::StaffCommands(Formatter& formatter, ScoreView& score)
    : m_formatter(formatter), m_score(score), m_context(LayoutContext::of(score))
{
}

template <class Action>
bool StaffCommands::forScope(int32_t scope, Action action)
{
    System* first = m_score.currentSystem();
    if (first == nullptr || (scope != 0 && scope != 1))
        return false;
    if (scope == 0) {
        action(*first);
        return true;
    }
    for (System* system = first; system != nullptr; system = m_score.nextSystem(system))
        action(*system);
    return true;
}

// ---- Size and kind ------------------------------------------------------------------------

void StaffCommands::resizeStaff(System& system, LMStaff& staff, float size)
{
    staff.setPointSize(size);
    const float y = Score::adjustToPointSize(staff.y1(), size);
    staff.setCoords(staff.x1(), y, staff.x2(), y);
    if (LMClef* clef = system.getClefObjAt(staff.staffNum()))
        clef->setPointSize(size);
}

void StaffCommands::recalcSystem(System& system)
{
    system.recalcBrace();
    system.recalcClefs();
    system.recalcBarlines();
    system.recalcSpine();
    system.recalcSystemButtons();
    system.recalcImages();
}

void StaffCommands::changeImagesOnStaffBy(System& system, const LMStaff& staff, float ratio)
{
    if (ratio == 1.0f)
        return;
    const MeasureMaster& store = m_score.measureMaster();
    for (int32_t measure = system.firstMeasure(); measure <= system.lastMeasure(); ++measure) {
        for (int32_t voice = 0; voice < store.voiceCount(); ++voice) {
            const Measure* notes = store.measureAt(voice, measure);
            if (notes == nullptr)
                continue;
            for (const auto& image : notes->noteList())
                if (image && image->staffAssoc() == &staff)
                    image->setPointSize(image->pointSize() * ratio);
        }
    }
    system.recalcImages();
}

void StaffCommands::alterStaffSizeInSystemToSize(int32_t index, System& system, bool allStaves, float size)
{
    std::vector<std::pair<LMStaff*, float>> ratios;
    if (allStaves) {
        for (const auto& staff : system.staffList())
            ratios.emplace_back(staff.get(), staffCommandsRatio(staff->pointSize(), size));
    } else if (LMStaff* staff = system.staffAt(index)) {
        ratios.emplace_back(staff, staffCommandsRatio(staff->pointSize(), size));
    }
    if (ratios.empty())
        return;
    for (const auto& [staff, ratio] : ratios)
        resizeStaff(system, *staff, size);
    recalcSystem(system);
    for (const auto& [staff, ratio] : ratios)
        changeImagesOnStaffBy(system, *staff, ratio);
}

void StaffCommands::alterStaffInSystemToSize(
    int32_t index, int32_t kind, System& system, const Labels& labels, float size, int32_t dotted)
{
    LMStaff* staff = system.staffAt(index);
    if (staff == nullptr)
        return;
    const float ratio = staffCommandsRatio(staff->pointSize(), size);
    staff->setRoutineCode(dotted != 0 ? kind + dottedOffset : kind);
    resizeStaff(system, *staff, size);
    if (!labels.main.empty()) {
        staff->setMainString(labels.main);
        staff->setMainFont(staffCommandsLabelFont(staff->mainFont(), m_score.setupFont(), labels.textSize));
    }
    if (!labels.second.empty()) {
        staff->setSecondString(labels.second);
        staff->setSecondFont(staffCommandsLabelFont(staff->secondFont(), m_score.setupFont(), labels.textSize));
    }
    recalcSystem(system);
    changeImagesOnStaffBy(system, *staff, ratio);
    SystemFitter(m_context).recalcAfterInsertion(system);
    system.recalcImages();
}

void StaffCommands::finishStaffChange(int32_t scope, System* first)
{
    if (first == nullptr)
        return;
    const bool autoFormat = m_context.preferences.autoFormat();
    if (scope == 0) {
        if (autoFormat) {
            m_formatter.formatTheSystem(m_context, *first);
        } else {
            m_score.clearCache();
            m_score.flushCache();
        }
        return;
    }
    m_score.clearCache();
    m_score.flushCache();
    const auto& pages = m_score.pageList();
    for (std::size_t p = static_cast<std::size_t>(m_score.cPage()) + 1; p < pages.size(); ++p)
        m_formatter.formatPage(m_context, *pages[p]);
}

void StaffCommands::changeStaffSize(int32_t staff, int32_t scope, bool allStaves, float size)
{
    System* first = m_score.currentSystem();
    const bool ran = forScope(scope, [&](System& system) {
        const int32_t index = system.findStaffWithGNum(staff);
        if (index >= 0)
            alterStaffSizeInSystemToSize(index, system, allStaves, size);
    });
    if (ran)
        finishStaffChange(scope, first);
}

void StaffCommands::changeStaff(
    int32_t kind, int32_t scope, int32_t staff, const Labels& labels, int32_t dotted, float size)
{
    System* first = m_score.currentSystem();
    const bool ran = forScope(scope, [&](System& system) {
        const int32_t index = system.findStaffWithGNum(staff);
        if (index >= 0)
            alterStaffInSystemToSize(index, kind, system, labels, size, dotted);
    });
    if (ran)
        finishStaffChange(scope, first);
}

// ---- New staves -------------------------------------------------------------------------------

void StaffCommands::finishStaffSet(int32_t scope, System* first, bool reposition)
{
    Page* page = first != nullptr ? m_score.findPageOfSystem(first) : nullptr;
    if (page == nullptr)
        return;
    const VerticalSpacer spacer(m_context);
    if (reposition)
        spacer.repositionSystems(*page);
    m_score.clearCache();
    m_score.flushCache();
    if (scope != 1)
        return;
    const auto& pages = m_score.pageList();
    bool after = false;
    for (const auto& each : pages) {
        if (after) {
            if (reposition)
                spacer.repositionSystems(*each);
            m_formatter.formatPage(m_context, *each);
        }
        after = after || each.get() == page;
    }
}

bool StaffCommands::addStaff(int32_t position, int32_t kind, int32_t scope, int32_t clef, float size,
    float textSize, const Labels& labels, int32_t dotted, bool inserting)
{
    System* first = m_score.currentSystem();
    if (first == nullptr || (scope != 0 && scope != 1) || kind < 0)
        return false;
    if (!m_score.acceptsNewStaff())
        return false;
    if (inserting && m_score.indexOfGNum(position) < 0)
        inserting = false;
    const int32_t gStaffNum = m_score.nextGStaff();
    if (!m_score.insertStaffDataBefore(gStaffNum, inserting ? position : ScoreView::appendStaff)) {
        m_score.setGlobalStaffCounter(gStaffNum - 1);
        return false;
    }
    m_score.addVoicesForNewStaff(gStaffNum);

    System::NewStaff setup;
    setup.pointSize = size;
    setup.clefIndex = clef;
    setup.staffKind = kind;
    setup.braceKind = m_formatter.braceItem();
    setup.barlineKind = m_formatter.barlineItem();
    setup.firstLabel = labels.main;
    setup.secondLabel = labels.second;
    setup.labelTextSize = textSize;
    setup.gStaffNum = gStaffNum;
    setup.dotted = dotted != 0;
    std::shared_ptr<LMStaff> made;
    forScope(scope, [&](System& system) {
        made = inserting ? system.insertStaffAtSize(system.staffAfterNum(gStaffNum), setup) : system.appendStaff(setup);
    });
    if (made)
        m_score.setStaffDataTemplate(std::static_pointer_cast<LMStaff>(made->copyWithZone()));
    finishStaffSet(scope, first, true);
    return true;
}

bool StaffCommands::appendStaff(int32_t position, int32_t kind, int32_t scope, int32_t clef, float size,
    float textSize, const Labels& labels, int32_t dotted)
{
    return addStaff(position, kind, scope, clef, size, textSize, labels, dotted, false);
}

bool StaffCommands::newStaff(int32_t position, int32_t kind, int32_t scope, int32_t clef, float size,
    float textSize, const Labels& labels, int32_t dotted)
{
    return addStaff(position, kind, scope, clef, size, textSize, labels, dotted, true);
}

bool StaffCommands::addNewStaff(int32_t typeIndex, int32_t scope, int32_t clef, const Labels& labels, float size,
    float textSize, int32_t dotted)
{
    const System* system = m_score.currentSystem();
    const int32_t position = system != nullptr ? system->staffCount() + 2 : 0;
    const bool added = appendStaff(position, staffTypeAt(typeIndex), scope, clef, size, textSize, labels, dotted);
    if (added)
        m_score.enableTracks(m_score.totalNumberOfStaves());
    return added;
}

bool StaffCommands::insertNewStaff(int32_t position, int32_t typeIndex, int32_t scope, int32_t clef, float size,
    float textSize, const Labels& labels, int32_t dotted)
{
    const int32_t kind = staffTypeAt(typeIndex);
    const bool added = m_score.globalStaffCounter() < position
        ? appendStaff(m_score.globalStaffCounter() + 1, kind, scope, clef, size, textSize, labels, dotted)
        : newStaff(position, kind, scope, clef, size, textSize, labels, dotted);
    if (added)
        m_score.enableTracks(m_score.totalNumberOfStaves());
    return added;
}

// ---- Hiding and showing -------------------------------------------------------------------------

void StaffCommands::hideStaff(bool reposition, int32_t scope, int32_t staff)
{
    System* first = m_score.currentSystem();
    const bool ran = forScope(scope, [&](System& system) {
        if (system.staffCount() > 1)
            system.hideStaffWithGNum(staff);
    });
    if (ran)
        finishStaffSet(scope, first, reposition);
}

void StaffCommands::hideThisStaff()
{
    if (System* system = m_score.currentSystem())
        system->hideStaffWithGNum(m_score.gStaffNumber());
    m_score.clearCache();
    m_score.flushCache();
}

void StaffCommands::showStaff(int32_t scope, int32_t staff, int32_t brace, int32_t barline)
{
    System* first = m_score.currentSystem();
    const bool ran = forScope(scope, [&](System& system) { system.showStaffWithGNum(staff, brace, barline); });
    if (ran)
        finishStaffSet(scope, first, true);
}

}  // namespace tessarel
