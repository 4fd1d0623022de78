/*
 * Gives a graphic numbered and named access to the records in its point list, so the graphic
 * itself supplies little more than pointList(). Named accessors pass a fixed number to the
 * numbered ones, which hand a PointData getter or setter to valueOf or change. Those two do the
 * lookup through pointOfList, where point 3 is index 0, so point 5 is index 2. No state is kept
 * here: the values live in the shared PointData records.
 */
#pragma once

#include <cstdint>

#include "model/lines/PointData.h"

namespace tessarel {

// The points from 3 on of a graphic whose list holds them (freehand shapes,
// pedal lines), by number and, for 3 to 5, by name. A point the list does not
// hold answers 0 and takes no change.
template <class Graphic>
class NamedListPoints {
public:
    // The member pointer picks the field; the lookup and the missing-point case stay in valueOf.
    // Adding a field to PointData takes one such pair here.
    float xExtra(int32_t point) const { return valueOf(point, &PointData::xPos); }
    float yExtra(int32_t point) const { return valueOf(point, &PointData::yPos); }
    void setXExtra(int32_t point, float x) { change(point, &PointData::setXPos, x); }
    void setYExtra(int32_t point, float y) { change(point, &PointData::setYPos, y); }
    int32_t measureNumExtra(int32_t point) const { return valueOf(point, &PointData::measureNum); }
    void setMeasureNumExtra(int32_t point, int32_t measure) { change(point, &PointData::setMeasureNum, measure); }
    int32_t stepsExtra(int32_t point) const { return valueOf(point, &PointData::steps); }
    void setStepsExtra(int32_t point, int32_t steps) { change(point, &PointData::setSteps, steps); }
    float beatPosExtra(int32_t point) const { return valueOf(point, &PointData::beatPos); }
    void setBeatPosExtra(int32_t point, float beat) { change(point, &PointData::setBeatPos, beat); }
    float deltaBeatExtra(int32_t point) const { return valueOf(point, &PointData::deltaBeat); }
    void setDeltaBeatExtra(int32_t point, float beats) { change(point, &PointData::setDeltaBeat, beats); }

    // Going through self() starts name lookup in Graphic, so a graphic that declares its own
    // setXExtra gets its version called here too, without virtual functions. Calling setXExtra
    // directly would bypass it.
    void setx3(float x) { self().setXExtra(3, x); }
    void sety3(float y) { self().setYExtra(3, y); }
    void setx4(float x) { self().setXExtra(4, x); }
    void sety4(float y) { self().setYExtra(4, y); }
    void setx5(float x) { self().setXExtra(5, x); }
    void sety5(float y) { self().setYExtra(5, y); }
    int32_t measureNum3() const { return self().measureNumExtra(3); }
    int32_t measureNum4() const { return self().measureNumExtra(4); }
    int32_t measureNum5() const { return self().measureNumExtra(5); }
    void setMeasureNum3(int32_t measure) { self().setMeasureNumExtra(3, measure); }
    void setMeasureNum4(int32_t measure) { self().setMeasureNumExtra(4, measure); }
    void setMeasureNum5(int32_t measure) { self().setMeasureNumExtra(5, measure); }
    int32_t steps3() const { return self().stepsExtra(3); }
    int32_t steps4() const { return self().stepsExtra(4); }
    int32_t steps5() const { return self().stepsExtra(5); }
    void setSteps3(int32_t steps) { self().setStepsExtra(3, steps); }
    void setSteps4(int32_t steps) { self().setStepsExtra(4, steps); }
    void setSteps5(int32_t steps) { self().setStepsExtra(5, steps); }
    float beatPos3() const { return self().beatPosExtra(3); }
    float beatPos4() const { return self().beatPosExtra(4); }
    float beatPos5() const { return self().beatPosExtra(5); }
    void setBeatPos3(float beat) { self().setBeatPosExtra(3, beat); }
    void setBeatPos4(float beat) { self().setBeatPosExtra(4, beat); }
    void setBeatPos5(float beat) { self().setBeatPosExtra(5, beat); }
    float deltaBeat3() const { return self().deltaBeatExtra(3); }
    float deltaBeat4() const { return self().deltaBeatExtra(4); }
    float deltaBeat5() const { return self().deltaBeatExtra(5); }
    void setDeltaBeat3(float beats) { self().setDeltaBeatExtra(3, beats); }
    void setDeltaBeat4(float beats) { self().setDeltaBeatExtra(4, beats); }
    void setDeltaBeat5(float beats) { self().setDeltaBeatExtra(5, beats); }

private:
    // Value follows the getter's return type, so a missing point gives 0.0f for a float field and
    // 0 for an integer one. A null entry in the list counts as missing as well.
    template <class Value>
    Value valueOf(int32_t point, Value (PointData::*get)() const) const
    {
        const PointData* found = pointOfList(self().pointList(), point);
        return found != nullptr ? (found->*get)() : Value {};
    }
    // Value is deduced from both the setter and the argument, so the two types must match exactly;
    // an int passed with a float setter does not compile. A missing point is skipped silently and
    // the list is not grown.
    template <class Value>
    void change(int32_t point, void (PointData::*set)(Value), Value value)
    {
        if (PointData* found = pointOfList(self().pointList(), point))
            (found->*set)(value);
    }

    // The cast is valid only when Graphic derives from NamedListPoints<Graphic>; naming another
    // class there would make it undefined behaviour.
    Graphic& self() { return static_cast<Graphic&>(*this); }
    const Graphic& self() const { return static_cast<const Graphic&>(*this); }
};

}  // namespace tessarel
