#include "model/measures/Beat.h"

#include <cmath>

#include "model/core/Utilities.h"
#include "model/core/ArchivedLists.h"
#include "platform/archive/ClassRegistry.h"
#include "platform/archive/Coder.h"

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
    if (m_maxUnits != 0) {
        for (auto& point : m_beatPointList) {
            point->setUnits(roundedUnits(static_cast<double>(units) / m_maxUnits * point->units()));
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
    return -1.0f;
}

float Beat::getPointBefore(float fraction) const
{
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
    other.setValues(m_maxUnits, m_startOffset, m_drawOffset);
    for (std::size_t i = 1; i < m_beatPointList.size(); ++i) {
        other.appendBeatPointAt(m_beatPointList[i]->beatPoint(), m_beatPointList[i]->units());
    }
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
}

void Beat::encodeWithCoder(Coder& coder)
{
    const ArchivablePtr list = mutableArrayOf(m_beatPointList);
    if (coder.allowsKeyedCoding()) {
        coder.encodeIntForKey(m_maxUnits, "maxUnits");
        coder.encodeIntForKey(m_startOffset, "startOffset");
        coder.encodeIntForKey(m_drawOffset, "drawOffset");
        coder.encodeObjectForKey(list, "beatPointList");
        return;
    }
    coder.encodeValuesOfObjCTypes("iii", m_maxUnits, m_startOffset, m_drawOffset);
    coder.encodeObject(list);
}

void Beat::initWithCoder(Coder& coder)
{
    ArchivablePtr object;
    if (coder.allowsKeyedCoding()) {
        m_maxUnits = coder.decodeIntForKey("maxUnits");
        m_startOffset = coder.decodeIntForKey("startOffset");
        m_drawOffset = coder.decodeIntForKey("drawOffset");
        object = coder.decodeObjectForKey("beatPointList");
    } else {
        coder.decodeValuesOfObjCTypes("iii", m_maxUnits, m_startOffset, m_drawOffset);
        object = coder.decodeObject();
    }
    m_beatPointList = listOfArray<BeatPoint>(object, "beat point list");
    // Every beat has its point at 0; a record without one gets it back.
    if (m_beatPointList.empty() || m_beatPointList.front()->beatPoint() != 0.0f) {
        m_beatPointList.insert(m_beatPointList.begin(), std::make_shared<BeatPoint>(0.0f, 0));
    }
}

}  // namespace tessarel
