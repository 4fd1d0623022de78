/*
 * Models a rest that has a stem and may sit in a beam or tuplet or carry a fermata. Point 1 is the
 * rest and point 2 the end of its stem; the stem direction is 1 towards larger y and -1 towards
 * smaller y. Edits move the points, calcOffsets turns them into a beat and staff steps, and the
 * adjust methods rebuild the points from those after a re-layout. Flags record whether the linked
 * beam, tuplet and fermata apply, and copying, saving and loading have to keep flags and links in
 * agreement.
 */
#include "model/lumora/LMLumoraRest.h"

#include "model/beams/LMBeam.h"
#include "model/beams/LMTuplet.h"
#include "model/core/ArchiveContext.h"
#include "model/core/Score.h"
#include "model/signs/LMFermata.h"
#include "model/staves/LMStaff.h"
#include "platform/archive/ClassRegistry.h"
#include "platform/archive/Coder.h"
#include "platform/archive/FieldTable.h"

namespace tessarel {

LMLumoraRest::LMLumoraRest()
{
    setNumCP(2);
    setPointSize(24.0f);
}

// Stops at maxDots without an error, the same limit that initWithCoder checks.
void LMLumoraRest::addDot()
{
    if (m_dotted < maxDots)
        ++m_dotted;
}

void LMLumoraRest::removeDot()
{
    if (m_dotted > 0)
        --m_dotted;
}

// A forced direction wins, and the call is then ignored. The stem's end does not move until
// setDefaultStem or a similar call places it.
void LMLumoraRest::setStemDirection(int32_t direction)
{
    if (m_forceDirection == 0)
        m_direction = direction;
}

// Compares addresses, so a copy that merely shares the beam is not its last note.
bool LMLumoraRest::isLastNote() const
{
    return m_isBeamed && m_beam && !m_beam->noteList().empty() && m_beam->noteList().back() == this;
}

int32_t LMLumoraRest::stemHeightInSteps() const
{
    const LMStaff* staff = staffAssoc();
    // Without a staff the step is an eighth of the point size, which is 3 at size 24.
    const float step = staff != nullptr ? staff->staffSpace() : pointSize() / 8.0f;
    // Written as a negated test so that NaN is refused as well as zero and negative steps.
    if (!(step > 0.0f))
        return 0;
    // The sign shows the side of the stem, and the cast drops the fraction towards zero: at a step
    // of 3, a height of -18 gives -6 and a height of 17 gives 5.
    return static_cast<int32_t>((y2() - y1()) / step);
}

// Goes through the overridden sety2, so the direction changes when the stem's end crosses the
// rest.
void LMLumoraRest::alterY2(int32_t steps)
{
    const LMStaff* staff = staffAssoc();
    const float step = staff != nullptr ? staff->staffSpace() : pointSize() / 8.0f;
    sety2(y2() + static_cast<float>(steps) * step);
}

void LMLumoraRest::checkStemFlip(int32_t direction)
{
    // When the direction already matches, nothing happens, and a stem length set by hand survives.
    // A real change resets the stem to its default length.
    if (direction != m_direction) {
        m_direction = direction;
        setDefaultStem();
    }
}

void LMLumoraRest::flipStem()
{
    m_direction = -m_direction;
    setDefaultStem();
}

void LMLumoraRest::addFermata(std::shared_ptr<LMFermata> sign)
{
    if (!sign)
        return;
    // The old sign is taken out of the view before the new one replaces it; setFermata alone does
    // not do that.
    removeFermata();
    setFermata(std::move(sign));
}

// Keeps the flag and the pointer in agreement, and a null sign clears both. The sign is told which
// rest it belongs to.
void LMLumoraRest::setFermata(std::shared_ptr<LMFermata> sign)
{
    m_fermata = std::move(sign);
    m_hasFermata = m_fermata != nullptr;
    if (m_fermata)
        m_fermata->setNoteAssoc(this);
}

void LMLumoraRest::removeFermata()
{
    // Has to come before the reset, which may drop the last reference to the sign.
    if (m_fermata)
        m_fermata->removeTextFromView();
    m_hasFermata = false;
    m_fermata.reset();
}

// A beamed rest answers with the area of its whole group. The result is also stored as the image
// bounds, which is why the adjust methods call this and ignore the return value.
Rect LMLumoraRest::getExtendedEraseRect()
{
    const Rect bounds = m_isBeamed && m_beam ? m_beam->getGroupEraseRect() : getEraseRect();
    setImageBounds(bounds);
    return bounds;
}

bool LMLumoraRest::drawsLedgerLine() const
{
    const int32_t above = stepsAboveBottomLine();
    switch (routineCode()) {
    case wholeCode:
    // A whole rest goes without the line from -2 to 6 steps above the bottom line, a half rest
    // from 0 to 8. Both ends of each range are included.
    case wholeDashCode: return above < -2 || above > 6;
    case halfCode:
    case halfDashCode: return above < 0 || above > 8;
    default: return false;
    }
}

bool LMLumoraRest::writesAsDashRest() const
{
    const int32_t above = stepsAboveBottomLine();
    if (routineCode() == wholeCode)
        return above + 2 < 0 || above + 2 > 8;
    if (routineCode() == halfCode)
        return above < 0 || above > 8;
    return false;
}

// Keeps the direction true to the stem's end, with an end level with the rest counting as 1.
// Methods that must not disturb the direction call LMImage::sety2 instead.
void LMLumoraRest::sety2(float y)
{
    LMImage::sety2(y);
    m_direction = y >= y1() ? 1 : -1;
}

// The stem is vertical, so its end takes the same x.
void LMLumoraRest::setx1(float x)
{
    LMImage::setx1(x);
    LMImage::setx2(x);
}

void LMLumoraRest::setDefaultStem()
{
    // At point size 24 the stem is 18 long. Any direction other than 1 puts it on the side of
    // smaller y.
    const float length = 0.75f * pointSize();
    LMImage::sety2(m_direction == 1 ? y1() + length : y1() - length);
}

void LMLumoraRest::recalcStem()
{
    // The old stem end decides the side, so it must be read before setDefaultStem overwrites it.
    if (m_forceDirection == 0 && staffAssoc() != nullptr)
        m_direction = y2() >= staffAssoc()->midLine() ? 1 : -1;
    setDefaultStem();
}

// Unlike recalcStem, this judges by the rest's own height: below the middle line gives 1. It
// leaves the stem's end where it is, and with neither a forced direction nor a staff the old
// direction stays.
void LMLumoraRest::chooseStemDirection()
{
    if (m_forceDirection != 0)
        m_direction = m_forceDirection;
    else if (staffAssoc() != nullptr)
        m_direction = y1() < staffAssoc()->midLine() ? 1 : -1;
}

void LMLumoraRest::adjustToNewPoint(const Point& point)
{
    // The shift is taken before y1 changes and then applied to the stem's end, so the length is
    // kept. The base setter is used so that the direction stays as it was.
    const float moved = static_cast<float>(point.y) - y1();
    setx1(static_cast<float>(point.x));
    sety1(static_cast<float>(point.y));
    LMImage::sety2(y2() + moved);
}

void LMLumoraRest::calcOffsets()
{
    if (score() == nullptr)
        return;
    score()->checkInSameMeasure(*this);
    setBeatPos(score()->getBeatPosFromXInMeasure(x1(), measureNum()));
    // The staff has to be settled before countSteps, which works from it. If none is found, the
    // earlier staff stays.
    if (LMStaff* staff = score()->closestStaff(y1()))
        setStaffAssoc(staff);
    countSteps();
}

void LMLumoraRest::adjustToStaff()
{
    const LMStaff* staff = staffAssoc();
    if (staff != nullptr) {
        // The signed stem height is saved before y1 moves. A stem of -18 stays -18 at the new
        // height.
        const float stem = y2() - y1();
        sety1(staff->y1() + static_cast<float>(steps()) * staff->staffSpace());
        sety2(y1() + stem);
    }
    getExtendedEraseRect();
}

void LMLumoraRest::adjustToSpine()
{
    setx1(lumoraSpineX(measureNum(), beatPos()));
    getExtendedEraseRect();
}

// The bare area of the sign before any margin. The image flag matters only for the two shortest
// codes, whose image area is taller. A quarter rest at (100, 50) with point size 24 gives x 97.6,
// y 40.4, width 9.6 and height 19.2. An unlisted code gives an empty rect.
Rect LMLumoraRest::codeRect(bool image) const
{
    const double ps = pointSize();
    const double x = x1();
    const double y = y1();
    switch (routineCode()) {
    case wholeCode:
    case wholeDashCode: return {x - 0.1 * ps, y - 0.2 * ps, 0.4 * ps, 0.2 * ps};
    case halfCode:
    case halfDashCode: return {x - 0.1 * ps, y + 0.125 * ps, 0.4 * ps, 0.8 * ps};
    case quarterCode: return {x - 0.1 * ps, y - 0.4 * ps, 0.4 * ps, 0.8 * ps};
    case eighthCode: return {x - 0.1 * ps, y - 0.125 * ps, 0.4 * ps, 0.8 * ps};
    case sixteenthCode: return {x - 0.1 * ps, y + 0.125 * ps, 0.4 * ps, 0.8 * ps};
    case thirtySecondCode:
        return image ? Rect {x - 0.1 * ps, y - ps, 0.4 * ps, 2.0 * ps} : Rect {x - 0.1 * ps, y + 0.125 * ps, 0.4 * ps, 0.8 * ps};
    case sixtyFourthCode:
        return image ? Rect {x - 0.2 * ps, y - ps, 0.55 * ps, 2.0 * ps} : Rect {x - 0.2 * ps, y + 0.35 * ps, 0.55 * ps, ps};
    default: return {};
    }
}

namespace {

Rect lumoraRestGrown(const Rect& rect, double ps)
{
    // An empty rect has to stay empty; the margin would otherwise turn it into a real area for a
    // code that has none.
    if (rect == Rect {})
        return rect;
    // The margin above and below, three quarters of the point size, equals the default stem
    // length.
    return {rect.x - 0.25 * ps, rect.y - 0.75 * ps, rect.width + 0.5 * ps, rect.height + 1.5 * ps};
}

}  // namespace

Rect LMLumoraRest::getEraseRect() const
{
    return lumoraRestGrown(codeRect(false), pointSize());
}

Rect LMLumoraRest::getImageRect() const
{
    return lumoraRestGrown(codeRect(true), pointSize());
}

std::shared_ptr<LMImage> LMLumoraRest::copyWithZone() const
{
    auto copy = std::make_shared<LMLumoraRest>();
    copyDataTo(*copy);
    return copy;
}

void LMLumoraRest::copyDataTo(LMImage& target) const
{
    LMImage::copyDataTo(target);
    auto* rest = dynamic_cast<LMLumoraRest*>(&target);
    if (rest == nullptr)
        return;
    rest->m_dotted = m_dotted;
    rest->m_direction = m_direction;
    rest->m_tuplet = m_tuplet;
    rest->m_inTimeOf = m_inTimeOf;
    rest->m_noteDuration = m_noteDuration;
    rest->m_stemOn = m_stemOn;
    rest->m_forceDirection = m_forceDirection;
    rest->m_isHidden = m_isHidden;
    // The groups are shared as the rest protocol's copy shares them; the
    // copy draws neither the tuplet nor the fermata until it is given them.
    rest->m_isBeamed = m_isBeamed;
    rest->m_isFirstNote = m_isFirstNote;
    // The beam is shared and its note list is not changed, so the copy holds the beam without
    // being entered in it.
    rest->m_beam = m_beam;
    rest->m_wasInBeam = m_wasInBeam;
    rest->m_tupletImage = m_tupletImage;
    // Assigned directly and not through setFermata, so the sign's associated note remains the
    // original rest.
    rest->m_fermata = m_fermata;
}

const FieldTable<LMLumoraRest>& LMLumoraRest::archiveFields()
{
    using F = FieldsOf<LMLumoraRest>;
    using R = LMLumoraRest;
    // The object fields are tied to flags: the beam goes with the first note of its group, so its
    // other members do not each carry it. A change to how these flags are set therefore also
    // changes what is archived.
    static const FieldTable<LMLumoraRest> table {"Lumora rest",
        {
            F::flag<&R::m_drawsTuplet>(0, "drawsTuplet"),
            F::flag<&R::m_isBeamed>(0, "isBeamed"),
            F::flag<&R::m_isFirstNote>(0, "isFirstNote"),
            F::integer<&R::m_dotted>(0, "dotted"),
            F::integer<&R::m_direction>(0, "direction", -1),
            F::integer<&R::m_tuplet>(0, "tuplet"),
            F::integer<&R::m_inTimeOf>(0, "inTimeOf"),
            F::real<&R::m_noteDuration>(0, "noteDuration"),
            F::flag<&R::m_stemOn>(1, "stemOn"),
            F::integer<&R::m_forceDirection>(2, "forceDirection"),
            F::object<&R::m_beam>(3, "beam", [](const R& rest) { return rest.m_isBeamed && rest.m_isFirstNote; }),
            F::object<&R::m_tupletImage>(4, "tupletImage", [](const R& rest) { return rest.m_drawsTuplet; }),
            F::flag<&R::m_hasFermata>(5, "hasFermata"),
            F::object<&R::m_fermata>(5, "fermata", [](const R& rest) { return rest.m_hasFermata; }),
            F::flag<&R::m_isHidden>(6, "isHidden"),
        }};
    return table;
}

void LMLumoraRest::registerClass(ClassRegistry& registry)
{
    registry.registerClass<LMLumoraRest>("LMLumoraRest", 0, "LMLumoraImage");
    registry.setFieldLayout("LMLumoraRest", [] { return archiveFields().layout(); });
}

// Saving can alter the rest itself, since the tuplet flag is corrected in place before the fields
// are written.
void LMLumoraRest::encodeWithCoder(Coder& coder)
{
    LMImage::encodeWithCoder(coder);
    // A rest that holds no tuplet object may not be read back as the one that
    // draws a tuplet: a reader would look for a tuplet that is not there.
    if (!m_tupletImage)
        m_drawsTuplet = false;
    archiveFields().encode(*this, coder);
}

void LMLumoraRest::initWithCoder(Coder& coder)
{
    LMImage::initWithCoder(coder);
    archiveFields().decode(*this, coder);
    // A count out of range is dropped to 0 and not clamped to the nearest limit.
    if (m_dotted < 0 || m_dotted > maxDots)
        m_dotted = 0;
    // Links hold only within the score they were saved with.
    if (!ArchiveContext::current().keepsLinks() || !m_tupletImage)
        m_drawsTuplet = false;
    // Links and flags are cleared together. A flag left set would have later code, and the
    // conditions in the field table, count on an object that is gone.
    if (!ArchiveContext::current().keepsLinks()) {
        m_beam.reset();
        m_tupletImage.reset();
        m_fermata.reset();
        m_isBeamed = false;
        m_isFirstNote = false;
        m_hasFermata = false;
    }
}

}  // namespace tessarel
