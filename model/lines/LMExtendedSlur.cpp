// The continuation segments of a note-bound slur: building the chain, shaping
// each segment from the notes on its system, hit tests per page, copy and archive.
#include "model/lines/LMExtendedSlur.h"

#include <algorithm>

#include "model/core/ArchiveContext.h"
#include "model/core/Score.h"
#include "model/lines/LMSmartSlur.h"
#include "model/notes/LMNote.h"
#include "model/pages/System.h"
#include "model/staves/LMStaff.h"
#include "platform/archive/ClassRegistry.h"
#include "platform/archive/Coder.h"
#include "platform/archive/FieldTable.h"
#include "settings/Preferences.h"

namespace tessarel {

namespace {

// Sharing only an edge is not a meeting, and an empty rectangle meets nothing.
bool extendedSlurRectsMeet(const Rect& a, const Rect& b)
{
    if (a.isEmpty() || b.isEmpty())
        return false;
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

// A segment is anchored at the first measure of its system. The fallback keeps the present anchor
// when the staff is not found on a system.
int32_t extendedSlurFirstMeasure(const LMStaff* staff, int32_t fallback)
{
    const System* system = LMSlur::findSystemWithStaff(staff);
    return system != nullptr ? system->firstMeasure() : fallback;
}

}  // namespace

LMExtendedSlur::LMExtendedSlur()
{
    setRoutineCode(extendedSlurCode);
}

// ---- Chain building ----------------------------------------------------------------------------------

LMExtendedSlur::NoteList LMExtendedSlur::notesFromHere(const System* system) const
{
    NoteList list;
    // The notes come from the main slur, so a segment without one gets an empty list, which the
    // callers take as nothing to shape.
    if (m_mainSlur != nullptr)
        m_mainSlur->fillNotesOnSystemInto(system, list);
    return list;
}

// Sets up this segment and then calls itself on a new one for the staff of the first note beyond
// this system, so one call links the rest of the chain. It ends when no note lies beyond or this
// system has none. No coordinates are computed here; that is left to a later pass such as
// updateSlurCoords.
void LMExtendedSlur::buildSlurOnStaffWithOnFrom(LMStaff* staff, int32_t voice, LMSmartSlur* main, float size)
{
    setRoutineCode(extendedSlurCode);
    setQVScore(main != nullptr ? main->score() : nullptr);
    m_mainSlur = main;
    setStaffAssocOnly(staff);
    setPointSize(size);
    setVoiceNum(voice);
    setMeasureNum(extendedSlurFirstMeasure(staff, measureNum()));
    setBeatPos(0.0f);
    if (preferences().getSlurType() != 0)
        setIsDottedLine(1);
    // The segment keeps its settings even without a main slur or staff, but the chain stops here
    // because both are needed to find the next note.
    if (main == nullptr || staff == nullptr)
        return;
    const NoteList list = notesFromHere(staff->system());
    LMNote* beyond = main->findFirstNoteNotOnSystemUsing(staff->system(), list);
    if (beyond == nullptr || list.empty())
        return;
    // The new segment is linked before it is built. It takes its voice and size from this system's
    // first note and its staff from the note beyond.
    auto made = std::make_shared<LMExtendedSlur>();
    setNextSlur(made);
    made->buildSlurOnStaffWithOnFrom(beyond->staffAssoc(), list.front()->voiceNum(), main, list.front()->pointSize());
}

// Sets up and shapes one segment and links no further ones; updateSlurCoords calls itself on the
// new segment to do that.
void LMExtendedSlur::createSlurOnStaffWithOnFrom(LMStaff* staff, int32_t voice, LMSmartSlur* main, float size)
{
    setRoutineCode(extendedSlurCode);
    setQVScore(main != nullptr ? main->score() : nullptr);
    m_mainSlur = main;
    setStaffAssocOnly(staff);
    setPointSize(size);
    // Needs the main slur and the staff, which give the notes and the system, so it cannot move
    // above those lines.
    calcSingleCoords();
    setVoiceNum(voice);
    setMeasureNum(extendedSlurFirstMeasure(staff, measureNum()));
    setBeatPos(0.0f);
    // Follows the setting of the measure and beat, so the steps are counted from the new anchor.
    countSteps();
    if (preferences().getSlurType() != 0)
        setIsDottedLine(1);
}

// Moves the anchor alone; the curve keeps its old shape until updateSlurCoords runs, as it does
// right after the call there.
void LMExtendedSlur::checkNextSystem(LMStaff* staff)
{
    setStaffAssocOnly(staff);
    setMeasureNum(extendedSlurFirstMeasure(staff, measureNum()));
}

// Goes by the measure, so it works before a staff has been attached, as findStaffAssoc needs.
System* LMExtendedSlur::system() const
{
    return existingSystemFromMeasure(measureNum());
}

// ---- Recomputation ---------------------------------------------------------------------------------

void LMExtendedSlur::shapeFrom(NoteList list, const System* system)
{
    // The list must not be empty and the main slur must exist; both callers test this first.
    const LMNote& first = *list.front();
    const LMStaff* staff = first.staffAssoc();
    const float staffX1 = staff != nullptr ? staff->x1() : first.x1();
    // The left end stands a quarter of the point size inside the staff, 6 at size 24. The
    // qualified call sets x through LMImage itself and passes over overrides in between.
    LMImage::setx1(staffX1 + pointSize() * 0.25f);
    // Notes beyond this system make this a middle piece, which runs a quarter size past the
    // staff's right edge. Otherwise it is the last piece and ends at its last note.
    if (m_mainSlur->findFirstNoteNotOnSystemUsing(system, list) != nullptr) {
        setx3((staff != nullptr ? staff->x2() : first.x1()) + pointSize() * 0.25f);
        // The list is this method's own copy, so limiting it does not disturb the caller's.
        m_mainSlur->limitImageListTo(list, system);
        doSlurCalc(staff, list);
    } else {
        setx3(list.back()->x1());
        doSlurCalcEnd(staff, list);
    }
}

// Works down the chain: finds this segment's system and notes, brings the following segments into
// line, and shapes itself last. Without a main slur, or with no notes here, it returns early and
// the later segments stay as they are.
void LMExtendedSlur::updateSlurCoords()
{
    if (m_mainSlur == nullptr)
        return;
    // The staff decides the system when there is one, because the stored measure may date from an
    // earlier layout. The measure is then corrected from the system found.
    const System* own = staffAssoc() != nullptr ? findSystemWithStaff(staffAssoc()) : system();
    if (own != nullptr)
        setMeasureNum(own->firstMeasure());
    NoteList list = notesFromHere(own);
    if (list.empty())
        return;
    if (LMNote* beyond = m_mainSlur->findFirstNoteNotOnSystemUsing(own, list)) {
        if (nextSlur() != nullptr) {
            // Has to come before the update, which finds its system through the staff set here.
            nextSlur()->checkNextSystem(beyond->staffAssoc());
            nextSlur()->updateSlurCoords();
        } else {
            auto made = std::make_shared<LMExtendedSlur>();
            setNextSlur(made);
            made->createSlurOnStaffWithOnFrom(beyond->staffAssoc(), list.front()->voiceNum(), m_mainSlur, list.front()->pointSize());
            // A new segment builds the ones after it at once, so one pass makes
            // the whole chain.
            made->updateSlurCoords();
        }
    } else {
        // When the last notes move up to this system, the segments after it have nothing left to
        // span and are cut off. With segments on systems 2 and 3 and the notes now ending on
        // system 2, the one on system 3 goes.
        setNextSlur(nullptr);
    }
    shapeFrom(std::move(list), own);
}

// Recomputes this segment and the ones after it. The system is looked up before the update and the
// anchor is set to its first measure again afterwards.
void LMExtendedSlur::calcCoords()
{
    if (m_mainSlur == nullptr)
        return;
    const System* own = staffAssoc() != nullptr ? findSystemWithStaff(staffAssoc()) : system();
    updateSlurCoords();
    if (own != nullptr)
        setMeasureNum(own->firstMeasure());
}

// Reshapes this segment alone: the links, the anchor measure and the other segments are not
// touched.
void LMExtendedSlur::calcSingleCoords()
{
    if (m_mainSlur == nullptr)
        return;
    const System* own = staffAssoc() != nullptr ? findSystemWithStaff(staffAssoc()) : system();
    NoteList list = notesFromHere(own);
    if (list.empty())
        return;
    shapeFrom(std::move(list), own);
}

// Passes the call along the chain until it reaches the segment whose system holds the note, and
// reshapes only that one. The note is matched by address. A note found on none of them changes
// nothing.
void LMExtendedSlur::calcSingleCoords(const LMNote* note)
{
    if (m_mainSlur == nullptr)
        return;
    NoteList own;
    m_mainSlur->fillNotesOnSingleSystemInto(system(), own);
    if (std::find(own.begin(), own.end(), note) != own.end()) {
        calcSingleCoords();
        return;
    }
    if (nextSlur() != nullptr)
        nextSlur()->calcSingleCoords(note);
}

// Shapes a piece that continues on the next system; handing over the staff is what sets it apart
// from the last piece. Direction and grace figure come from the main slur, so the pieces agree.
void LMExtendedSlur::doSlurCalc(const LMStaff* staff, const NoteList& list)
{
    if (m_mainSlur == nullptr || list.empty())
        return;
    shapePiece(list, m_mainSlur->direction(), m_mainSlur->isAGraceNoteFigure(), staff, lineDistanceOf(*list.front()));
}

// The last piece passes null in place of the staff, which is why its own staff argument has no
// name.
void LMExtendedSlur::doSlurCalcEnd(const LMStaff*, const NoteList& list)
{
    if (m_mainSlur == nullptr || list.empty())
        return;
    shapePiece(
        list, m_mainSlur->direction(), m_mainSlur->isAGraceNoteFigure(), nullptr, lineDistanceOf(*list.front()));
}

// The two inner points are computed together into locals and then stored. The realignment comes
// last, once both are in place.
void LMExtendedSlur::calcMidPointFrom(Point apex)
{
    float x4 = 0.0f, y4 = 0.0f, x5 = 0.0f, y5 = 0.0f;
    calcMidPoint(x4, y4, x5, y5, cx1(), cy1(), static_cast<float>(apex.x), static_cast<float>(apex.y), cx3(), cy3(),
        slurCurve());
    setx4(x4);
    sety4(y4);
    setx5(x5);
    sety5(y5);
    realignMidPoint();
}

// Finds the staff by its saved number on the system of this segment's measure, so the measure must
// be right beforehand. If the number is not on that system the present staff stays. Each later
// segment repeats this on its own system.
void LMExtendedSlur::findStaffAssoc()
{
    if (const System* own = system()) {
        const int32_t index = own->findStaffWithGNum(saveStaffNum());
        if (index >= 0 && static_cast<std::size_t>(index) < own->staffList().size())
            setStaffAssocOnly(own->staffList()[static_cast<std::size_t>(index)].get());
    }
    if (nextSlur() != nullptr)
        nextSlur()->findStaffAssoc();
}

// The field table does not include the main slur, so a chain read from an archive is given it
// here. Until then the recomputing methods return at once.
void LMExtendedSlur::linkObjects(Score* score, LMSmartSlur* main)
{
    LMImage::linkObjects(score);
    m_mainSlur = main;
    if (nextSlur() != nullptr)
        nextSlur()->linkObjects(score, main);
}

// ---- Anchoring ---------------------------------------------------------------------------------------

void LMExtendedSlur::adjustToSpine()
{
    getExtendedEraseRect();
    if (nextSlur() != nullptr)
        nextSlur()->adjustToSpine();
}

// A segment begins at the start of its system, so the beat is set to 0 before the steps are
// counted. The offsets of the ends and inner points follow, then the rest of the chain.
void LMExtendedSlur::calcOffsets()
{
    setBeatPos(0.0f);
    countSteps();
    countSteps2();
    countSteps3();
    calcOffsets4();
    calcOffsets5();
    if (nextSlur() != nullptr)
        nextSlur()->calcOffsets();
}

// ---- Hit tests -------------------------------------------------------------------------------------------

LMImage* LMExtendedSlur::localCheckCPAgainstRect(const Rect& rect)
{
    // Marks all the control points the rectangle touches, but accepts the result only if the first
    // or third is among them. Touching point 4 alone clears the mask again and counts as a miss.
    clearSelectedCP();
    const Rect rects[] = {getControlRect1(), getControlRect2(), getControlRect3(), getControlRect4(), getControlRect5()};
    for (int32_t i = 0; i < 5; ++i)
        if (extendedSlurRectsMeet(rects[i], rect))
            addSelectedCP(maskBitForPoint(i + 1));
    if (gotFirstCP() || gotThirdCP())
        return this;
    clearSelectedCP();
    return nullptr;
}

// A point test accepts each of the five, the lowest number first. On a miss the selection is left
// as it was, unlike in the rectangle test.
LMImage* LMExtendedSlur::localCheckCPAgainstPt(const Point& point)
{
    const Rect rects[] = {getControlRect1(), getControlRect2(), getControlRect3(), getControlRect4(), getControlRect5()};
    for (int32_t i = 0; i < 5; ++i) {
        if (rects[i].contains(point)) {
            setSelectedCP(maskBitForPoint(i + 1));
            return this;
        }
    }
    return nullptr;
}

// Only a segment whose measure lies on the given page is tested, since positions on different
// pages can coincide. The first segment hit ends the search.
LMImage* LMExtendedSlur::checkCPAgainstRectOnPage(int32_t page, const Rect& rect)
{
    if (score() != nullptr && score()->pageIndexOfMeasure(measureNum()) == page)
        if (LMImage* hit = localCheckCPAgainstRect(rect))
            return hit;
    return nextSlur() != nullptr ? nextSlur()->checkCPAgainstRectOnPage(page, rect) : nullptr;
}

// Follows the same path down the chain as the rectangle test, so a segment on another page is
// passed over and not the end of the search.
LMImage* LMExtendedSlur::checkCPAgainstPtOnPage(int32_t page, const Point& point)
{
    if (score() != nullptr && score()->pageIndexOfMeasure(measureNum()) == page)
        if (LMImage* hit = localCheckCPAgainstPt(point))
            return hit;
    return nextSlur() != nullptr ? nextSlur()->checkCPAgainstPtOnPage(page, point) : nullptr;
}

// Compares each segment with the next: for pages 2, 2, 3 the first pair agrees and the second
// gives true. The last segment has no successor and gives false.
bool LMExtendedSlur::crossesPage() const
{
    if (nextSlur() == nullptr || score() == nullptr)
        return false;
    if (score()->pageIndexOfMeasure(measureNum()) != score()->pageIndexOfMeasure(nextSlur()->measureNum()))
        return true;
    return nextSlur()->crossesPage();
}

// ---- Copy and archive ------------------------------------------------------------------------------------

std::shared_ptr<LMImage> LMExtendedSlur::copyWithZone() const
{
    auto copy = std::make_shared<LMExtendedSlur>();
    copyDataTo(*copy);
    return copy;
}

// A target of another kind receives the slur part only.
void LMExtendedSlur::copyDataTo(LMImage& target) const
{
    LMSlur::copyDataTo(target);
    if (auto* segment = dynamic_cast<LMExtendedSlur*>(&target))
        copyPieceDataTo(*segment);
}

const FieldTable<LMExtendedSlur>& LMExtendedSlur::archiveFields()
{
    using F = FieldsOf<LMExtendedSlur>;
    using E = LMExtendedSlur;
    // The number before each name picks an entry in the closing version list: 0 and 2 map to
    // version 0, while the inner offsets in group 1 wait for innerOffsetsSince. The six outer
    // offsets travel as one record of floats. The next segment goes through encodeChain and
    // decodeChain, and its second pair of handlers does nothing.
    static const FieldTable<LMExtendedSlur> table {"slur segment",
        {
            F::custom(
                 0, "offsetData", [](E& slur, Coder& coder) { slur.encodeOffsetRecord(coder); },
                 [](E& slur, Coder& coder) { slur.decodeOffsetRecord(coder); },
                 [](E& slur, Coder& coder) { slur.encodeOffsetKeys(coder); },
                 [](E& slur, Coder& coder) { slur.decodeOffsetKeys(coder); },
                 [](const E& from, E& to) { to.m_offsetData = from.m_offsetData; })
                .typedAs("{ffffff}", {"offsetData_x1", "offsetData_y1", "offsetData_x2", "offsetData_y2",
                                         "offsetData_x3", "offsetData_y3"}),
            F::real<&E::m_offsetDataX4>(1, "offsetDataX4"),
            F::real<&E::m_offsetDataY4>(1, "offsetDataY4"),
            F::real<&E::m_offsetDataX5>(1, "offsetDataX5"),
            F::real<&E::m_offsetDataY5>(1, "offsetDataY5"),
            F::custom(
                 2, "nextSlur", [](E& slur, Coder& coder) { slur.encodeChain(coder); },
                 [](E& slur, Coder& coder) { slur.decodeChain(coder); }, [](E&, Coder&) {}, [](E&, Coder&) {})
                .typedAs("@", {"nextSlur"}),
        },
        {0, innerOffsetsSince, 0}};
    return table;
}

void LMExtendedSlur::registerClass(ClassRegistry& registry)
{
    registry.registerClass<LMExtendedSlur>("LMExtendedSlur", 0, "LMSlur");
    registry.setFieldLayout("LMExtendedSlur", [] { return archiveFields().layout(); });
}

// The slur part comes first and the segment's own fields after it, with the link to the next
// segment as the last of them. Reading has to follow the same order.
void LMExtendedSlur::encodeWithCoder(Coder& coder)
{
    LMSlur::encodeWithCoder(coder);
    archiveFields().encode(*this, coder);
}

void LMExtendedSlur::initWithCoder(Coder& coder)
{
    LMSlur::initWithCoder(coder);
    const ArchiveContext& context = ArchiveContext::current();
    // Holds the current context by reference, which is enough because it is used only during this
    // decode. It lets the table ask which field groups the archive has.
    const auto carries = [&context](int32_t firstVersion) { return context.carries(firstVersion); };
    archiveFields().decode(*this, coder, FieldReading::through(carries));
}

}  // namespace tessarel
