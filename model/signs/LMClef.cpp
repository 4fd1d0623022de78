/*
 * Translates clef codes into display and GMN names and back through one table, and keeps a clef's
 * bounds in step with its position. Both name lookups go through namesOf and supply their own
 * fallback for a code without a row. The position setters store the new coordinates first and
 * refresh the bounds last.
 */
#include "model/signs/LMClef.h"

#include <array>
#include <utility>

#include "model/staves/LMStaff.h"
#include "platform/archive/ClassRegistry.h"

namespace tessarel {

namespace {

// One row for each clef code. A typeName can repeat ("Tenor Clef" is both 13 and 15), so only
// guidoName serves for reading back.
struct ClefNames {
    int32_t code;
    std::string_view typeName;
    std::string_view guidoName;
};

// The GMN names of 326 and 327 follow the line each clef is drawn on.
constexpr std::array<ClefNames, 30> clefNames {{
    {10, "Treble Clef", "g2"},
    {11, "Bass Clef", "f4"},
    {12, "Alto Clef", "c3"},
    {13, "Tenor Clef", "c4"},
    {14, "Soprano Clef", "g2+8"},
    {15, "Tenor Clef", "gg2"},
    {16, "Bass Octavo Clef", "f4-8"},
    {17, "Percussion Clef", "perc"},
    {320, "Treble 15va Clef", "g2+15"},
    {321, "Bass 15vb Clef", "f4-15"},
    {322, "French Treble Clef", "g1"},
    {323, "C Baritone Clef", "c5"},
    {324, "C Alto Clef", "c2"},
    {325, "C Soprano Clef", "c1"},
    {326, "F Baritone Clef", "f3"},
    {327, "F Basso Clef", "f5"},
    {328, "Perc 2 Clef", "perc2"},
    {329, "Bass 8va Clef", "f4+8"},
    {330, "Nothing", "g2"},
    {331, "Nothing", "g2"},
    {332, "Nothing", "g2"},
    {333, "Nothing", "g2"},
    {334, "Nothing", "g2"},
    {335, "Nothing", "g2"},
    {336, "Nothing", "g2"},
    {337, "Nothing", "g2"},
    {338, "Nothing", "g2"},
    {339, "Nothing", "g2"},
    {394, "Treble 15vb Clef", "g2-15"},
    {395, "Bass 15va Clef", "f4+15"},
}};

// Returns a pointer into the constant table, valid for the whole run, or null for a code without a
// row, such as 20.
const ClefNames* namesOf(int32_t clefCode)
{
    for (const ClefNames& names : clefNames) {
        if (names.code == clefCode) {
            return &names;
        }
    }
    return nullptr;
}

}  // namespace

std::string_view LMClef::typeName(int32_t clefCode)
{
    const ClefNames* names = namesOf(clefCode);
    return names != nullptr ? names->typeName : "Nothing";
}

std::string_view LMClef::guidoName(int32_t clefCode)
{
    const ClefNames* names = namesOf(clefCode);
    return names != nullptr ? names->guidoName : "g2";
}

// Compares whole names, case included: "f4-8" gives 16, while "F4" matches nothing and gives the
// treble clef.
int32_t LMClef::getClefFrom(std::string_view name)
{
    for (const ClefNames& names : clefNames) {
        // The clefs written as "g2" for want of a name of their own are not read back.
        if ((names.code < 330 || names.code > RoutineCode::LastExtraClef) && names.guidoName == name) {
            return names.code;
        }
    }
    return RoutineCode::TrebleClef;
}

float LMClef::staffSize() const
{
    return staffAssoc() != nullptr ? staffAssoc()->pointSize() : pointSize();
}

int32_t LMClef::staffKind() const
{
    return staffAssoc() != nullptr ? staffAssoc()->routineCode() : 1;
}

void LMClef::setx1(float x)
{
    LMImage::setx1(x);
    setx2(x);
    // Comes after both ends have moved; any earlier and the bounds would be taken from a
    // half-moved clef.
    getExtendedEraseRect();
}

void LMClef::sety1(float y)
{
    LMImage::sety1(y);
    sety2(y);
    getExtendedEraseRect();
}

void LMClef::setCoords(float x1, float y1, float x2, float y2)
{
    LMImage::setCoords(x1, y1, x2, y2);
    getExtendedEraseRect();
}

Rect LMClef::getEraseRect() const
{
    const float size = pointSize();
    // Size 24 at (100, 200) gives {76, 176, 48, 72}: one size below the origin and two above it.
    return {x1() - size, y1() - size, 2.0f * size, 3.0f * size};
}

std::shared_ptr<LMImage> LMClef::copyWithZone() const
{
    // A derived clef needs its own override, since this one makes a plain LMClef.
    auto copy = std::make_shared<LMClef>();
    copyDataTo(*copy);
    return copy;
}

void LMClef::registerClass(ClassRegistry& registry)
{
    registry.registerClass<LMClef>("LMClef", 0, "LMImage");
}

}  // namespace tessarel
