/*
 * Divides a beat into units and keeps a list of points, each a fraction of the beat with its
 * units. The list starts with a point at 0, and the searches rely on ascending order:
 * setBeatPoint() keeps that order, while appendBeatPointAt() leaves it to the caller. calcUnits()
 * reads units from the points, adjustBeatPoint() shifts them, and adjustMaxUnits() and
 * resetPoints() rescale or recompute them from the beat's total. Archiving and copying go through
 * one field table.
 */
#include "model/measures/Beat.h"

#include <cmath>

#include "model/core/ArchivedLists.h"
#include "model/core/Utilities.h"
#include "platform/archive/ClassRegistry.h"
#include "platform/archive/Coder.h"
#include "platform/archive/FieldTable.h"

namespace tessarel {

namespace {

// Whole units of a product formed in double precision, halves toward zero.
int32_t roundedUnits(double value)
{
    return iRound(rbRound(static_cast<float>(value)));
}

}  // namespace

Beat::Beat()
{
    m_beatPointList.push_back(std::make_shared<BeatPoint>(0.0f, 0));
}

void Beat::setValues(int32_t maxUnits, int32_t startOffset, int32_t drawOffset)
{
    m_maxUnits = maxUnits;
    m_startOffset = startOffset;
    m_drawOffset = drawOffset;
}

void Beat::adjustMaxUnits(int32_t units)
{
    // A total of 0 has no ratio to scale by, so the points keep their units. Going from 480 to 240
    // halves a point at 240 to 120.
    if (m_maxUnits != 0) {
        // The quotient once for every point: the same value the product starts from.
        const double ratio = static_cast<double>(units) / m_maxUnits;
        for (auto& point : m_beatPointList) {
            point->setUnits(roundedUnits(ratio * point->units()));
        }
    }
    m_maxUnits = units;
}

std::shared_ptr<BeatPoint> Beat::newBeatPointAt(float fraction) const
{
    return std::make_shared<BeatPoint>(fraction, roundedUnits(static_cast<double>(m_maxUnits) * fraction));
}

void Beat::setBeatPoint(float fraction)
{
    for (auto it = m_beatPointList.begin(); it != m_beatPointList.end(); ++it) {
        // An exact match means the point exists, so no fraction is entered twice.
        if ((*it)->beatPoint() == fraction) {
            return;
        }
        if ((*it)->beatPoint() > fraction) {
            m_beatPointList.insert(it, newBeatPointAt(fraction));
            return;
        }
    }
    m_beatPointList.push_back(newBeatPointAt(fraction));
}

int32_t Beat::calcUnits(float fraction) const
{
    const BeatPoint* previous = m_beatPointList.empty() ? nullptr : m_beatPointList.front().get();
    for (const auto& point : m_beatPointList) {
        if (point->beatPoint() == fraction) {
            return point->units();
        }
        // The fraction is placed between the previous point and the end of the beat, not the next
        // point. With 300 units at 0.5, a later point at 0.75 and a total of 480, 0.6 is a fifth
        // of the way: 300 + 0.2 * 180 = 336. A previous point at 1 would divide by zero.
        if (point->beatPoint() > fraction && previous != nullptr && previous->beatPoint() < 1.0f) {
            const double share = (static_cast<double>(fraction) - previous->beatPoint())
                / (1.0 - previous->beatPoint());
            return previous->units() + roundedUnits(share * (m_maxUnits - previous->units()));
        }
        previous = point.get();
    }
    return roundedUnits(static_cast<double>(fraction) * m_maxUnits);
}

void Beat::adjustBeatPoint(float fraction, int32_t units)
{
    for (auto& point : m_beatPointList) {
        if (point->beatPoint() > fraction) {
            point->addUnits(units);
        } else if (point->beatPoint() == fraction) {
            point->addUnits(units);
            // The total grows only through a point exactly at the fraction. Adding 20 at 0.5 turns
            // points of 240 and 360 at 0.5 and 0.75 into 260 and 380, and a total of 480 into 500.
            m_maxUnits += units;
        }
    }
}

float Beat::getPointAfter(float fraction) const
{
    for (const auto& point : m_beatPointList) {
        if (point->beatPoint() > fraction) {
            return point->beatPoint();
        }
    }
    // No point lies strictly after the fraction; -1 can't be mistaken for one, as points start at
    // 0.
    return -1.0f;
}

float Beat::getPointBefore(float fraction) const
{
    // Searched from the back, so the first smaller point found is the nearest.
    for (auto it = m_beatPointList.rbegin(); it != m_beatPointList.rend(); ++it) {
        if ((*it)->beatPoint() < fraction) {
            return (*it)->beatPoint();
        }
    }
    return -1.0f;
}

void Beat::appendBeatPointAt(float fraction, int32_t units)
{
    m_beatPointList.push_back(std::make_shared<BeatPoint>(fraction, units));
}

void Beat::resetPoints()
{
    for (auto& point : m_beatPointList) {
        point->setUnits(roundedUnits(static_cast<double>(point->beatPoint()) * m_maxUnits));
    }
}

void Beat::copyDataTo(Beat& other) const
{
    // The points are appended, so other should be a fresh beat holding only its point at 0, as in
    // copyWithZone(); one with more points would end up with both sets, possibly out of order.
    archiveFields().copy(*this, other);
}

std::shared_ptr<Beat> Beat::copyWithZone() const
{
    auto copy = std::make_shared<Beat>();
    copyDataTo(*copy);
    return copy;
}

void Beat::registerClass(ClassRegistry& registry)
{
    BeatPoint::registerClass(registry);
    registry.registerClass<Beat>("Beat", 0, "NSObject");
    registry.setFieldLayout("Beat", [] { return archiveFields().layout(); });
}

const FieldTable<Beat>& Beat::archiveFields()
{
    using F = FieldsOf<Beat>;
    static const FieldTable<Beat> table {"beat",
        {
            F::integer<&Beat::m_maxUnits>(0, "maxUnits"),
            F::integer<&Beat::m_startOffset>(0, "startOffset"),
            F::integer<&Beat::m_drawOffset>(0, "drawOffset"),
            // Every beat has its point at 0: a record without one gets it back, and
            // a copy appends the source's other points to the one it has.
            F::objectVia(
                0, "beatPointList", [](const Beat& beat) { return mutableArrayOf(beat.m_beatPointList); },
                [](Beat& beat, const ArchivablePtr& object) {
                    beat.m_beatPointList = listOfArray<BeatPoint>(object, "beat point list");
                    if (beat.m_beatPointList.empty() || beat.m_beatPointList.front()->beatPoint() != 0.0f)
                        beat.m_beatPointList.insert(beat.m_beatPointList.begin(), std::make_shared<BeatPoint>(0.0f, 0));
                })
                .copiedBy([](const Beat& from, Beat& to) {
                    for (std::size_t i = 1; i < from.m_beatPointList.size(); ++i)
                        to.appendBeatPointAt(from.m_beatPointList[i]->beatPoint(), from.m_beatPointList[i]->units());
                }),
        }};
    return table;
}

void Beat::encodeWithCoder(Coder& coder)
{
    archiveFields().encode(*this, coder);
}

void Beat::initWithCoder(Coder& coder)
{
    archiveFields().decode(*this, coder);
}

}  // namespace tessarel
