/*
 * Ties a score's pages, measure store, staves, lyrics and tuplets together and answers lookups
 * among them. Contents are found by id or measure number through the measure store, and places on
 * the page through the measure index, which is built on demand from the page list. After objects
 * are read, linkNotesToBeams joins beams, ties and tuplets again before anything is measured.
 * Redraw marks gather in one pending rectangle until it is taken, unless a RedrawCapture on the
 * thread keeps them aside. Without a controller the score still works, on default preferences and
 * an idle activity.
 */
#include "document/score/ScoreView.h"
#include "document/score/RedrawCapture.h"

#include "model/beams/BeamMember.h"

#include <algorithm>

#include "model/beams/LMBeam.h"
#include "model/beams/LMTuplet.h"
#include "model/core/ArchiveContext.h"
#include "model/core/ImagePrefetch.h"
#include "model/notes/LMRest.h"
#include "model/lines/LMGraphics.h"
#include "model/signs/LMLyric.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "document/ProgramServices.h"
#include "document/entry/EntryContext.h"
#include "document/playback/TrackDrawer.h"
#include "document/playback/TrackTable.h"
#include "layout/Formatter.h"
#include "layout/LayoutContext.h"
#include "model/measures/KeySigType.h"
#include "model/measures/Measure.h"
#include "model/measures/MeasureInfo.h"
#include "model/measures/MeasureMaster.h"
#include "model/notes/LMNote.h"
#include "model/pages/LMSystemBarline.h"
#include "model/pages/LMSystemBrace.h"
#include "model/pages/MSpine.h"
#include "model/pages/Page.h"
#include "model/pages/System.h"
#include "model/staves/StaffData.h"
#include "platform/SystemLog.h"
#include "settings/Preferences.h"

namespace tessarel {

// The entry context, the editing and the track drawer are handed this score while it is still
// being built. The store learns its score last, in the body; a store brought in later learns it in
// setMeasureMaster.
ScoreView::ScoreView(ProgramServices* controller)
    : m_controller(controller), m_measureMaster(std::make_shared<MeasureMaster>()),
      m_entryContext(std::make_unique<EntryContext>(*this)),
      m_editing(ScoreEditing::make(*this, controller)), m_trackTable(std::make_unique<TrackTable>()),
      m_trackDrawer(std::make_unique<TrackDrawer>(*this, *m_trackTable))
{
    m_measureMaster->setQVScore(this);
}

ScoreView::~ScoreView()
{
    // Contents give up their links to one another before anything is freed,
    // while the objects that edits took out of the score still live in the undo
    // records: a live note or slur may still name one of them (a tie's start, a
    // slur's note), and letting go of those links reads it.
    m_measureMaster->release();
    m_editing.reset();
}

void ScoreView::spineWillChange(int32_t measure)
{
    m_editing->keepSpineBeats(measure);
}

void ScoreView::setController(ProgramServices* controller)
{
    m_controller = controller;
    m_editing->setServices(controller);
}

// A null store is ignored and the present one stays, as the lookups here use the store without a
// test. The old store lets go of its links before it is replaced.
void ScoreView::setMeasureMaster(std::shared_ptr<MeasureMaster> store)
{
    if (!store)
        return;
    m_measureMaster->release();
    m_measureMaster = std::move(store);
    m_measureMaster->setQVScore(this);
}

const std::vector<std::vector<std::shared_ptr<Measure>>>& ScoreView::voices() const
{
    return m_measureMaster->voiceList();
}

const std::vector<std::shared_ptr<MeasureInfo>>& ScoreView::mInfoList() const
{
    return m_measureMaster->measureInfoList();
}

// The starting place has no effect on the answer: the store looks the id up directly.
LMNote* ScoreView::findNoteImageWithID(int32_t id, int32_t beginningAt) const
{
    (void)beginningAt;
    return m_measureMaster->findNoteWithID(id);
}

LMImage* ScoreView::findImageWithID(int32_t id, int32_t measure, int32_t voice) const
{
    // Ids are unique in a score: the index answers wherever the search would begin.
    (void)measure;
    (void)voice;
    return m_measureMaster->findImageWithID(id);
}

// Keeps a weak link only, so the list never keeps a lyric alive. The lyric must already be owned
// by a shared_ptr, or the link is empty and lyricList passes over it.
void ScoreView::addLyric(LMLyric& lyric)
{
    m_lyricList.push_back(lyric.weak_from_this());
}

// Links whose lyric is gone are passed over but stay in the list. The pointers answered own
// nothing, so they hold only while something else keeps the lyrics alive.
std::vector<LMLyric*> ScoreView::lyricList() const
{
    std::vector<LMLyric*> lyrics;
    lyrics.reserve(m_lyricList.size());
    for (const auto& entry : m_lyricList) {
        if (const auto image = entry.lock())
            if (auto* lyric = dynamic_cast<LMLyric*>(image.get()))
                lyrics.push_back(lyric);
    }
    return lyrics;
}

// The staff is compared by address, so an equal copy of it would match no lyric. The lyrics move
// first, since the pedal lines are then placed by them.
void ScoreView::adjustLyricsInTo(const LMStaff& staff, float y)
{
    for (LMLyric* lyric : lyricList())
        if (lyric->staffAssoc() == &staff)
            lyric->sety1(y);
    // A pedal line split over systems hangs below the lyrics of its staff.
    for (LMImage* graphic : splitGraphics())
        if (graphic->routineCode() == LMGraphics::pedalLineCode)
            graphic->adjustToStaff();
}

// Clears every dash that ends at this lyric, so that no other lyric still points to it. Dashes
// that start from it are left as they are.
void ScoreView::checkDashFrom(const LMLyric& lyric)
{
    for (LMLyric* other : lyricList()) {
        if (other->dashTo() == &lyric) {
            other->setHasDash(false);
            other->setDashTo(nullptr);
        }
    }
}

void ScoreView::linkNotesToBeams()
{
    linkNotesToBeams(voiceObjectsInOrder());
}

// Works in three steps whose order matters: beams, ties, glissandos and tremolos for each event,
// then the tuplets, then the measuring of groups, which needs the complete member lists. The kept
// events are plain pointers, so the objects must stay alive throughout.
void ScoreView::linkNotesToBeams(std::span<const VoiceObjectAt> objects)
{
    const auto eachEvent = [objects](auto&& visit) {
        for (std::size_t i = 0; i < objects.size(); ++i) {
            // Asks for an object some steps ahead, so that its memory may have arrived when its
            // turn comes; near the end of the span there is none to ask for.
            if (i + voiceObjectLookAhead < objects.size())
                prefetchImage(objects[i + voiceObjectLookAhead].image);
            const BeamMember member(objects[i].image);
            if (member.isUsable())
                visit(member);
        }
    };
    // A beam group is read with its first member only: it finds the others by
    // their saved ids and hands itself to them. The notes and rests met are
    // kept for the tuplets' pass, which then need not tell each object's kind
    // again.
    struct Event {
        LMRest* rest;
        LMNote* note;
    };
    std::vector<Event> events;
    eachEvent([&events](const BeamMember& member) {
        if (member.isFirstNote() && member.beam()) {
            member.beam()->rebuildNoteList();
            member.beam()->copyBeamToAll();
        }
        if (LMNote* note = member.note(); note != nullptr) {
            note->findTies();
            note->findGlisses();
            note->findTremoloBeam();
        }
        if (member.rest() != nullptr || member.note() != nullptr)
            events.push_back({member.rest(), member.note()});
    });
    // A tuplet is read with the event that draws it, like a beam group. Linking
    // one sets which of its members draw it: each flag is asked in turn.
    for (const Event& member : events) {
        // An entry with a rest is handled as a rest, and its note is looked at only when there is
        // none.
        if (LMRest* rest = member.rest; rest != nullptr) {
            if (rest->drawsTuplet())
                relinkTuplet(rest->tupletImage());
            if (rest->drawsTuplet2())
                relinkTuplet(rest->tupletImage2());
        } else if (LMNote* note = member.note; note != nullptr) {
            if (note->drawsTuplet())
                relinkTuplet(note->tupletImage());
            if (note->drawsTuplet2())
                relinkTuplet(note->tupletImage2());
        }
    }
    // Every group and tuplet holds its events now: brackets and areas are
    // measured as formatting measures them.
    for (const auto& page : m_pageList) {
        // Measures every system of every page, even when the span passed in held only some of the
        // objects.
        for (const auto& system : page->systemList())
            Formatter::placeNoteGroups(LayoutContext::of(*this), *system);
    }
}

// An event may be flagged as drawing a tuplet and yet hold none, so null is let through. Relinking
// a tuplet again adds no second entry, because addTuplet looks for it first.
void ScoreView::relinkTuplet(const std::shared_ptr<LMTuplet>& tuplet)
{
    if (!tuplet)
        return;
    tuplet->setQVScore(this);
    tuplet->rebuildNoteList();
    tuplet->copyTupletToAll();
    addTuplet(tuplet);
}

void ScoreView::addTuplet(const std::shared_ptr<LMTuplet>& tuplet)
{
    if (tuplet && std::find(m_tupletList.begin(), m_tupletList.end(), tuplet) == m_tupletList.end())
        m_tupletList.push_back(tuplet);
}

// Compares addresses only and never reads through the pointer. Erasing gives up this list's share;
// the tuplet lives on while an event or another holder keeps it.
void ScoreView::removeTupletFromList(const LMTuplet* tuplet)
{
    std::erase_if(m_tupletList, [tuplet](const std::shared_ptr<LMTuplet>& entry) { return entry.get() == tuplet; });
}

// The defaults are one static object shared by all scores without a controller, which lets a
// reference be answered in either case.
const Preferences& ScoreView::preferences() const
{
    static const Preferences defaults;
    return m_controller != nullptr ? m_controller->getPreferences() : defaults;
}

int32_t ScoreView::activity() const
{
    return m_controller != nullptr ? m_controller->activity() : Idle;
}

// Performance mode turns the colours off only while this score is being played; either condition
// alone leaves them on.
bool ScoreView::shouldColourVoices() const
{
    if (m_controller == nullptr) {
        return false;
    }
    const Preferences& preferences = m_controller->getPreferences();
    if (!preferences.colourVoices()) {
        return false;
    }
    return !(preferences.inPerformanceMode() && m_beingPlayed);
}


// Numbers count from 1: number 1 is slot 0, while 0, a negative number or one past the list gives
// null. A slot in range may hold null as well.
std::shared_ptr<CustomStaff> ScoreView::customStaff(int32_t number) const
{
    if (number < 1 || number > static_cast<int32_t>(m_customStaff.size())) {
        return nullptr;
    }
    return m_customStaff[static_cast<std::size_t>(number - 1)];
}

// Replaces a slot that exists; the list never grows here, and a number out of range changes
// nothing.
void ScoreView::setCustomStaff(int32_t number, std::shared_ptr<CustomStaff> staff)
{
    if (number >= 1 && number <= static_cast<int32_t>(m_customStaff.size())) {
        m_customStaff[static_cast<std::size_t>(number - 1)] = std::move(staff);
    }
}

// Counts from 1 in the same way as customStaff, with null for a number out of range.
std::shared_ptr<CustomKeySig> ScoreView::customKeySig(int32_t number) const
{
    if (number < 1 || number > static_cast<int32_t>(m_customKeySig.size())) {
        return nullptr;
    }
    return m_customKeySig[static_cast<std::size_t>(number - 1)];
}

void ScoreView::setCustomKeySig(int32_t number, std::shared_ptr<CustomKeySig> signature)
{
    if (number >= 1 && number <= static_cast<int32_t>(m_customKeySig.size())) {
        m_customKeySig[static_cast<std::size_t>(number - 1)] = std::move(signature);
    }
}

// The store keeps ownership. Callers must test for null, which is the answer for any measure
// outside the score.
MeasureInfo* ScoreView::measureInfo(int32_t measure) const
{
    const auto& infos = m_measureMaster->measureInfoList();
    if (measure < 0 || measure >= static_cast<int32_t>(infos.size())) {
        return nullptr;
    }
    return infos[static_cast<std::size_t>(measure)].get();
}

// Measure 5 reads the list of measure 4, but measure 0 has none before it and reads its own. Null
// when that measure has no info.
const std::vector<std::shared_ptr<KeySigType>>* ScoreView::previousKeySig(int32_t measure) const
{
    const MeasureInfo* info = measureInfo(measure > 0 ? measure - 1 : 0);
    return info != nullptr ? info->keySigTypeList().get() : nullptr;
}

// Turns a global staff number into its position in the staff list, which may differ from the
// number. The staff lookups below all go through it and share its -1 for an unknown staff.
int32_t ScoreView::indexOfGNum(int32_t gStaffNum) const
{
    for (std::size_t i = 0; i < m_staffDataList.size(); ++i) {
        if (m_staffDataList[i]->globalNum() == gStaffNum) {
            return static_cast<int32_t>(i);
        }
    }
    return -1;
}

// Next means next in the list, not the next higher number: with global numbers 2, 0, 1 in the
// list, the staff after 2 is 0. The last staff and an unknown one both give -1.
int32_t ScoreView::nextGlobalStaff(int32_t gStaffNum) const
{
    const int32_t index = indexOfGNum(gStaffNum);
    if (index < 0 || index + 1 >= static_cast<int32_t>(m_staffDataList.size())) {
        return -1;
    }
    return m_staffDataList[static_cast<std::size_t>(index) + 1]->globalNum();
}

int32_t ScoreView::previousGlobalStaff(int32_t gStaffNum) const
{
    const int32_t index = indexOfGNum(gStaffNum);
    // Covers both the first staff (0) and an unknown one (-1).
    if (index <= 0) {
        return -1;
    }
    return m_staffDataList[static_cast<std::size_t>(index - 1)]->globalNum();
}

std::shared_ptr<LMStaff> ScoreView::staffTemplate(int32_t gStaffNum) const
{
    const int32_t index = indexOfGNum(gStaffNum);
    return index < 0 ? nullptr : m_staffDataList[static_cast<std::size_t>(index)]->sTemplate();
}

// Gives a new staff its key and clef entry in every measure, not only from firstMeasure on; that
// measure only supplies the key. At most one key is appended to a list, so it must already reach
// the staff before: for staff 3, a list of three entries gets its fourth at index 3.
void ScoreView::addGlobalStaffEntries(int32_t gStaffNum, int32_t firstMeasure, int32_t clefCode)
{
    if (gStaffNum < 0) {
        return;
    }
    if (gStaffNum >= maxStaves) {
        systemLog("score: no key or clef entries for staff " + std::to_string(gStaffNum) +
                  "; a score holds at most " + std::to_string(maxStaves) + " staves");
        return;
    }
    const MeasureInfo* start = measureInfo(firstMeasure);
    // The new staff takes the key that staff 0 has in that measure, or 0 when the measure lies
    // outside the score.
    const int32_t key = start != nullptr ? start->keySigOn(0) : 0;
    const auto wanted = static_cast<std::size_t>(gStaffNum) + 1;
    for (const auto& info : m_measureMaster->measureInfoList()) {
        // Entries are indexed by global number; a list that reaches the staff
        // already has its entry (lists shared between infos are met repeatedly).
        auto& keys = *info->keySigTypeList();
        if (keys.size() < wanted) {
            // Each list gets a key object of its own, so changing one later leaves the others
            // alone.
            keys.push_back(std::make_shared<KeySigType>(key));
        }
        if (info->clefDataList()->size() < wanted) {
            info->insertClefDataOn(clefCode, gStaffNum);
        }
    }
}

LMImage* ScoreView::barlineBeforeMeasure(int32_t measure) const
{
    System* system = findSystemFromMeasure(measure);
    if (system == nullptr) {
        systemLog("error - barline request (m. " + std::to_string(measure) + ") exceeds end of score");
        return nullptr;
    }
    return system->getTSBarline(measure);
}

void ScoreView::addPage(std::shared_ptr<Page> page)
{
    // A file's page list may hold a nil entry (a damaged file): there is no page to add.
    if (!page)
        return;
    // The page must learn its score before the move below, which leaves the pointer empty.
    page->setQVScore(this);
    m_pageList.push_back(std::move(page));
    layoutChanged();
}

void ScoreView::removePageAt(std::size_t index)
{
    if (index < m_pageList.size()) {
        // Runs while the page is still in the list, so the index means the same page here as in
        // the erase below.
        adjustTextOnOrAfter(static_cast<int32_t>(index));
        m_pageList.erase(m_pageList.begin() + static_cast<std::ptrdiff_t>(index));
        // The measure index holds plain page pointers and page numbers, which are out of date once
        // a page has left the list.
        layoutChanged();
    }
}

// This lookup and the three after it may build the index although they are const, so one lookup
// must come first before several threads ask at once.
MSpine* ScoreView::spineFromMeasure(int32_t measure) const
{
    return m_measureIndex.locate(m_pageList, measure).spine;
}

System* ScoreView::findSystemFromMeasure(int32_t measure) const
{
    return m_measureIndex.locate(m_pageList, measure).system;
}

Page* ScoreView::findPageOfMeasure(int32_t measure) const
{
    return m_measureIndex.locate(m_pageList, measure).page;
}

int32_t ScoreView::pageIndexOfMeasure(int32_t measure) const
{
    return m_measureIndex.locate(m_pageList, measure).pageIndex;
}

// Tries the index first, by the system's first measure, and accepts the answer only if it is this
// very system. A system without measures is not in the index, and one that overlaps another may
// lose to it; those are found by the walk over all pages. Null when no page holds the system.
Page* ScoreView::findPageOfSystem(const System* system) const
{
    if (system == nullptr) {
        return nullptr;
    }
    if (system->mInSystem() > 0 && findSystemFromMeasure(system->firstMeasure()) == system) {
        return findPageOfMeasure(system->firstMeasure());
    }
    for (const auto& page : m_pageList) {
        for (const auto& candidate : page->systemList()) {
            if (candidate.get() == system) {
                return page.get();
            }
        }
    }
    return nullptr;
}

namespace {

// The systems of all pages in order.
std::vector<System*> allSystems(const std::vector<std::shared_ptr<Page>>& pages)
{
    std::vector<System*> systems;
    for (const auto& page : pages) {
        for (const auto& system : page->systemList()) {
            systems.push_back(system.get());
        }
    }
    return systems;
}

}  // namespace

// Runs on across pages: the last system of one page is followed by the first of the next page that
// has any. Null after the last system or for one that is on no page. Each call lists all systems
// anew, which counts in a loop.
System* ScoreView::nextSystem(const System* system) const
{
    const auto systems = allSystems(m_pageList);
    for (std::size_t i = 0; i + 1 < systems.size(); ++i) {
        if (systems[i] == system) {
            return systems[i + 1];
        }
    }
    return nullptr;
}

System* ScoreView::prevSystem(const System* system) const
{
    const auto systems = allSystems(m_pageList);
    // Starts at 1 because the first system has none before it.
    for (std::size_t i = 1; i < systems.size(); ++i) {
        if (systems[i] == system) {
            return systems[i - 1];
        }
    }
    return nullptr;
}

// An index out of range reads as 0, so callers need not know how many entries there are.
int32_t ScoreView::getBarlineDataAt(int32_t index) const
{
    if (index < 0 || static_cast<std::size_t>(index) >= m_barlineSetup.data.size()) {
        return 0;
    }
    return m_barlineSetup.data[static_cast<std::size_t>(index)];
}

int32_t ScoreView::getBarlineTypeAt(int32_t group) const
{
    if (group < 0 || static_cast<std::size_t>(group) >= m_barlineSetup.type.size()) {
        return 0;
    }
    return m_barlineSetup.type[static_cast<std::size_t>(group)];
}

}  // namespace tessarel

namespace tessarel {

namespace {

// Out of line, so the mark made at once (nearly every mark) pays no frame for
// the list's growth.
[[gnu::noinline]] void scoreViewKeepMark(std::vector<RedrawCapture::Mark>& kept, ScoreView* view, const Rect& rect)
{
    kept.push_back({view, rect});
}

}  // namespace

// Empty rectangles are dropped before anything else, so neither a capture nor the pending area
// ever receives one. A capture on this thread takes the mark whole and leaves the pending area
// untouched, which keeps several threads from writing to it together.
void ScoreView::setNeedsDisplayInRect(const Rect& rect)
{
    if (rect.isEmpty())
        return;
    if (std::vector<RedrawCapture::Mark>* kept = RedrawCapture::onThisThread()) {
        scoreViewKeepMark(*kept, this, rect);
        return;
    }
    if (m_pendingRedraw.isEmpty()) {
        m_pendingRedraw = rect;
        return;
    }
    // Neither side is the all-zero rectangle Rect::united passes over (both
    // hold area), so its arithmetic alone: a select-all marks every note two or
    // three times.
    const Rect& pending = m_pendingRedraw;
    const double left = std::min(pending.x, rect.x);
    const double bottom = std::min(pending.y, rect.y);
    const double right = std::max(pending.maxX(), rect.maxX());
    const double top = std::max(pending.maxY(), rect.maxY());
    // All four edges are worked out before this line because pending refers to the very member it
    // overwrites. A pending {0, 0, 10, 10} and a mark {20, 5, 5, 5} give {0, 0, 25, 10}, the gap
    // between them included.
    m_pendingRedraw = {left, bottom, right - left, top - bottom};
}

// Answers the gathered area and empties it in one call, so the next mark starts a new area instead
// of widening the old one.
Rect ScoreView::takePendingRedraw()
{
    const Rect pending = m_pendingRedraw;
    m_pendingRedraw = {};
    return pending;
}

}  // namespace tessarel
