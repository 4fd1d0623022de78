// Cautionary signatures at system ends, staff-label offsets and free-standing
// barlines of the score document.
#include "document/score/ScoreView.h"

#include <algorithm>

#include "model/measures/Measure.h"
#include "model/measures/MeasureInfo.h"
#include "model/measures/MeasureMaster.h"
#include "model/pages/MSpine.h"
#include "model/pages/Page.h"
#include "model/pages/System.h"
#include "model/signs/LMMoveableBarline.h"
#include "model/staves/LMStaff.h"

namespace tessarel {

namespace {

// The first system of the score, or nullptr.
System* scoreViewFirstSystem(const ScoreView& score)
{
    // Pages without systems are passed over. The nullptr for a score with no systems is harmless
    // to the walk below, which then ends at once.
    for (const auto& page : score.pageList()) {
        if (!page->systemList().empty()) {
            return page->systemList().front().get();
        }
    }
    return nullptr;
}

// Holds what differs between time and key cautionaries as pointers to System's members, so that
// one walk serves both.
struct ScoreViewCautionKind {
    // A system that answers true here is left alone: nothing is created on it and nothing removed.
    bool (System::*hidden)() const;
    bool (System::*shown)() const;
    void (System::*setShown)(bool);
    void (System::*create)(const MeasureInfo&);
    void (System::*remove)();
    // Whether the next system's first measure calls for a cautionary after the last one.
    bool (*differs)(const MeasureInfo& last, const MeasureInfo& next);
};

bool scoreViewMeterDiffers(const MeasureInfo& last, const MeasureInfo& next)
{
    // A change in either value is enough, but the next measure must also display its signature.
    // From 4 and 4 to 3 and 4 this is true if the signature is displayed; if not, it is false, and
    // a cautionary already shown is taken away.
    return (last.encodeNum() != next.encodeNum() || last.encodeDenom() != next.encodeDenom()) && next.displayTimeSig();
}

bool scoreViewKeyDiffers(const MeasureInfo& last, const MeasureInfo& next) { return last.topKeySig() != next.topKeySig(); }

// The initializers follow the order of the struct's fields. The first two have the same type, as
// do `create` and a few others' shapes, so swapping `hidden` and `shown` would still compile.
constexpr ScoreViewCautionKind scoreViewTimeCaution {&System::hideCautionaryTimeSig, &System::displayCautionaryTimeSig,
    &System::setDisplayCautionaryTimeSig, &System::createCautionaryTimeSigWith, &System::removeCautionaryTimeSig,
    &scoreViewMeterDiffers};
constexpr ScoreViewCautionKind scoreViewKeyCaution {&System::hideCautionaryKeySig, &System::displayCautionaryKeySig,
    &System::setDisplayCautionaryKeySig, &System::createCautionaryKeySigWith, &System::removeCautionaryKeySig,
    &scoreViewKeyDiffers};

// Walks from a system to the score's last, each system against the next.
void scoreViewCheckCautionaries(ScoreView& score, System* from, const ScoreViewCautionKind& kind)
{
    for (System* p = from; p != nullptr;) {
        System* s = score.nextSystem(p);
        if (s == nullptr) {
            return;
        }
        // The last measure of one system is set against the first of the next. With systems of
        // measures 0 to 3, 4 to 7 and 8 to 11, the pairs are 3 with 4 and 7 with 8; the final
        // system has no partner and is never changed.
        const MeasureInfo* a = score.measureInfo(p->lastMeasure());
        const MeasureInfo* b = score.measureInfo(s->firstMeasure());
        if (!(p->*kind.hidden)() && a != nullptr && b != nullptr) {
            // The image and the shown flag change together. If the flag were not set after
            // `create`, the next run would add a second cautionary; if it were not cleared after
            // `remove`, a later change of signature would get none.
            if (kind.differs(*a, *b)) {
                // One already shown stays as it is, even for another new meter.
                if (!(p->*kind.shown)()) {
                    (p->*kind.create)(*b);
                    (p->*kind.setShown)(true);
                }
            } else if ((p->*kind.shown)()) {
                (p->*kind.remove)();
                (p->*kind.setShown)(false);
            }
        }
        p = s;
    }
}

}  // namespace

void ScoreView::checkCautionaryTimeSigs()
{
    // With the automatic setting off nothing is removed either, so cautionaries already shown
    // stay.
    if (m_autoCautionaryTimeSig) {
        scoreViewCheckCautionaries(*this, scoreViewFirstSystem(*this), scoreViewTimeCaution);
    }
}

void ScoreView::checkCautionaryKeySigs()
{
    if (m_autoCautionaryKeySig) {
        scoreViewCheckCautionaries(*this, scoreViewFirstSystem(*this), scoreViewKeyCaution);
    }
}

void ScoreView::checkCautionaryTimeSigsFromTo(System& from, const System* to)
{
    (void)to;
    if (m_autoCautionaryTimeSig) {
        scoreViewCheckCautionaries(*this, &from, scoreViewTimeCaution);
    }
}

void ScoreView::checkCautionaryKeySigsFromTo(System& from, const System* to)
{
    (void)to;
    if (m_autoCautionaryKeySig) {
        scoreViewCheckCautionaries(*this, &from, scoreViewKeyCaution);
    }
}

void ScoreView::checkCautionaryTimeSigs(System& system)
{
    // The last system has nothing to be compared with. For any other, the walk starts here and
    // runs on to the end of the score, beyond this one pair.
    if (const System* next = nextSystem(&system)) {
        checkCautionaryTimeSigsFromTo(system, next);
    }
}

void ScoreView::checkCautionaryKeySigs(System& system)
{
    if (const System* next = nextSystem(&system)) {
        checkCautionaryKeySigsFromTo(system, next);
    }
}

void ScoreView::adjustStaffLabelsBeginningWithOffset(System& system, float offset)
{
    // Systems before the given one keep their offset.
    for (System* s = &system; s != nullptr; s = nextSystem(s)) {
        s->setStaffLabelOffset(offset);
        // The rectangle is read after the new offset is set, and each system is marked for
        // redrawing by itself.
        const System::SystemRect& rect = s->systemRect();
        setNeedsDisplayInRect({rect.x, rect.y, rect.width, rect.height});
    }
}

void ScoreView::addGraphicalBarlines()
{
    for (const auto& page : m_pageList) {
        for (const auto& system : page->systemList()) {
            for (const auto& staff : system->staffList()) {
                // The first voice number of the staff: if voicesPerStaff were 4, staff number 2
                // would give voice 8.
                const int32_t voice = voicesPerStaff * staff->gStaffNum();
                for (const auto& spine : system->systemSpine()) {
                    Measure* measure = measureMaster().measureAt(voice, spine->measureNum());
                    if (measure == nullptr) {
                        continue;
                    }
                    // The full beat count is the measure's end: a measure of 4 beats gets its
                    // barline at beat 4.
                    const auto position = static_cast<float>(spine->numBeats());
                    // A second run must not stack a second barline on the first.
                    const auto& list = measure->noteList();
                    // Exact comparison of floats works because an earlier run stored the same
                    // converted beat count. A barline since moved to another beat no longer
                    // matches, so a new one is added.
                    const bool present = std::any_of(list.begin(), list.end(), [&](const auto& image) {
                        return image->routineCode() == LMMoveableBarline::singleCode &&
                               image->staffAssoc() == staff.get() && image->beatPos() == position;
                    });
                    if (present) {
                        continue;
                    }
                    auto barline = std::make_shared<LMMoveableBarline>();
                    barline->setPointSize(staff->pointSize());
                    barline->setStaffAssoc(staff.get());
                    barline->sety1(staff->top());
                    barline->sety2(staff->bottom());
                    barline->setQVScore(this);
                    // An ID is drawn only once the barline is known to be needed, so a repeated
                    // run uses up none.
                    barline->setImageID(nextID());
                    barline->setBeatPos(position);
                    barline->setMeasureNum(spine->measureNum());
                    barline->setSteps(8);
                    barline->setSteps2(0);
                    barline->setVoiceNum(voice);
                    // The spine's beat position is added to the staff's left edge: 40 and 200 give
                    // 240.
                    barline->setx1(staff->x1() + spine->getBeatPos(position));
                    measure->addImage(barline);
                }
            }
        }
        setNeedsDisplayInRect({0.0, 0.0, page->pageWidth(), page->pageHeight()});
    }
}

}  // namespace tessarel
