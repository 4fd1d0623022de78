/*
 * Builds one tag from its pieces and hands its arguments back by position. setTag records the
 * tag's identity and looks up its type in a table made on first use. For an argument, the name and
 * unit calls write to the slot at m_numArgs without counting it, and the value call then fills
 * that same slot and moves the count on, so name and unit must come before their value. Getters
 * check the position, the value getters also the stored type, and fall back to a neutral result.
 * The unit functions turn unit names into codes and lengths into points.
 */
#include "interchange/gmn/GuidoTag.h"

#include <string>
#include <unordered_map>

namespace tessarel {

namespace {

// Names keep their leading backslash, so a lookup must pass it too: "\slur" and "\sl" both give
// 17, "slur" gives -1.
struct GuidoTagName {
    std::string_view name;
    int32_t type;
};

// The tag vocabulary: several names may share a type; 98 and 99 are unused.
constexpr GuidoTagName guidoTagNames[] = {
    {"\\intens", 1},
    {"\\i", 1},
    {"\\cresc", 2},
    {"\\dim", 3},
    {"\\crescBegin", 4},
    {"\\crescEnd", 5},
    {"\\dimBegin", 6},
    {"\\dimEnd", 7},
    {"\\tempo", 8},
    {"\\accel", 9},
    {"\\rit", 10},
    {"\\accelBegin", 11},
    {"\\accelEnd", 12},
    {"\\ritBegin", 13},
    {"\\ritEnd", 14},
    {"\\tie", 15},
    {"\\instr", 16},
    {"\\slur", 17},
    {"\\sl", 17},
    {"\\stacc", 18},
    {"\\ten", 19},
    {"\\tenuto", 19},
    {"\\marcato", 20},
    {"\\accent", 21},
    {"\\trill", 22},
    {"\\mord", 23},
    {"\\mordent", 23},
    {"\\orn", 24},
    {"\\trem", 25},
    {"\\fermata", 26},
    {"\\grace", 27},
    {"\\cue", 28},
    {"\\repeatBegin", 29},
    {"\\repeatBeginBar", 29},
    {"\\repeatEnd", 30},
    {"\\repeatEndBar", 30},
    {"\\clef", 31},
    {"\\meter", 32},
    {"\\key", 33},
    {"\\oct", 34},
    {"\\staff", 35},
    {"\\beam", 36},
    {"\\bm", 36},
    {"\\beamsAuto", 37},
    {"\\beamsOff", 38},
    {"\\stemsAuto", 39},
    {"\\stemsUp", 40},
    {"\\stemsDown", 41},
    {"\\bar", 42},
    {"\\barline", 42},
    {"\\doubleBar", 43},
    {"\\tactus", 44},
    {"\\text", 45},
    {"\\t", 45},
    {"\\title", 46},
    {"\\composer", 47},
    {"\\mark", 48},
    {"\\label", 49},
    {"\\space", 50},
    {"\\slurBegin", 51},
    {"\\slBegin", 51},
    {"\\slurEnd", 52},
    {"\\slEnd", 52},
    {"\\tieBegin", 53},
    {"\\tieEnd", 54},
    {"\\lyric", 55},
    {"\\lyrics", 55},
    {"\\figuredBass", 56},
    {"\\figure", 56},
    {"\\staccmo", 57},
    {"\\staccimissio", 57},
    {"\\accentTen", 58},
    {"\\accentStacc", 59},
    {"\\tenStacc", 60},
    {"\\marcatoStacc", 61},
    {"\\hornOpen", 62},
    {"\\hornClosed", 63},
    {"\\stopped", 63},
    {"\\harmonic", 64},
    {"\\lv", 65},
    {"\\accentLv", 66},
    {"\\tenutoLv", 67},
    {"\\marcatoLv", 68},
    {"\\beamBegin", 69},
    {"\\bmBegin", 69},
    {"\\beamEnd", 70},
    {"\\bmEnd", 70},
    {"\\pageFormat", 71},
    {"\\newPage", 72},
    {"\\systemFormat", 73},
    {"\\newSystem", 74},
    {"\\staffFormat", 75},
    {"\\alter", 76},
    {"\\pageText", 77},
    {"\\repeatBoth", 78},
    {"\\repeatBothBar", 78},
    {"\\thinDoubleBar", 79},
    {"\\dottedBar", 80},
    {"\\volta", 81},
    {"\\graphicRepeatBegin", 82},
    {"\\systemMargins", 83},
    {"\\defaultSystemMargins", 84},
    {"\\defaultPageMargins", 85},
    {"\\staffLayout", 86},
    {"\\defaultStaffLayout", 87},
    {"\\alterBegin", 88},
    {"\\alterEnd", 89},
    {"\\tuplet", 90},
    {"\\tupletBegin", 91},
    {"\\tupletEnd", 92},
    {"\\trillBegin", 93},
    {"\\trillEnd", 94},
    {"\\tremBegin", 95},
    {"\\tremEnd", 96},
    {"\\noteFormat", 97},
    {"\\graceBegin", 100},
    {"\\graceEnd", 101},
    {"\\crossStaff", 102},
    {"\\normalHead", 103},
    {"\\slashHead", 104},
    {"\\filledTriHead", 105},
    {"\\openTriHead", 106},
    {"\\filledSquareHead", 107},
    {"\\openSquareHead", 108},
    {"\\filledDiaHead", 109},
    {"\\openDiaHead", 110},
    {"\\crossHead", 111},
    {"\\xHead", 112},
    {"\\circleHead", 113},
    {"\\circleXHead", 114},
    {"\\noHead", 115},
    {"\\cueBegin", 116},
    {"\\cueEnd", 117},
    {"\\noArtic", 118},
    {"\\articulation", 119},
    {"\\stemPos", 120},
    {"\\arrowUpHead", 121},
    {"\\arrowDownHead", 122},
    {"\\hLineBegin", 123},
    {"\\hLineEnd", 124},
    {"\\vLineBegin", 125},
    {"\\vLineEnd", 126},
    {"\\octBegin", 127},
    {"\\octEnd", 128},
    {"\\braceFormat", 129},
    {"\\restPos", 130},
    {"\\arpeggio", 131},
    {"\\arp", 131},
    {"\\rehearsal", 132},
    {"\\measureFormat", 133},
    {"\\measure", 133},
    {"\\tickBarline", 134},
    {"\\shortBarline", 135},
    {"\\noBarline", 136},
    {"\\glissando", 137},
    {"\\gliss", 137},
    {"\\glissandoBegin", 138},
    {"\\glissBegin", 138},
    {"\\glissandoEnd", 139},
    {"\\glissEnd", 139},
    {"\\slide", 140},
    {"\\slideBegin", 141},
    {"\\slideEnd", 142},
    {"\\breathMark", 143},
    {"\\upBow", 144},
    {"\\downBow", 145},
    {"\\fingeredTrem", 146},
    {"\\fingeredTremBegin", 147},
    {"\\fingeredTremEnd", 148},
    {"\\abbrev", 149},
    {"\\abbreviation", 149},
    {"\\bracket", 150},
    {"\\bracketBegin", 151},
    {"\\bracketEnd", 152},
    {"\\turn", 153},
    {"\\rMordent", 154},
    {"\\iMordent", 154},
    {"\\nail", 155},
    {"\\bartokPizz", 156},
    {"\\snapPizz", 156},
    {"\\symbol", 157},
    {"\\noSymbol", 158},
    {"\\fermataSlash", 159},
    {"\\fermSlash", 159},
    {"\\fermataLong", 160},
    {"\\fermLong", 160},
    {"\\staffOn", 161},
    {"\\staffOff", 162},
    {"\\documentScale", 163},
    {"\\fermataAngled", 164},
    {"\\daCapo", 165},
    {"\\daCapoAlFine", 165},
    {"\\dalSegno", 166},
    {"\\dalSegnoAlFine", 166},
    {"\\daCoda", 167},
    {"\\fine", 168},
    {"\\segno", 169},
    {"\\coda", 170},
    {"\\fingering", 171},
    {"\\fing", 171},
    {"\\pedalOn", 172},
    {"\\pedalOff", 173},
    {"\\pedalChange", 174},
    {"\\auto", 175},
    {"\\set", 175},
};

// These names have no backslash, as they are matched against an argument's text and not a tag
// name. No code is 0, which getDynamicType keeps for "no match".
struct GuidoDynamicName {
    std::string_view name;
    int32_t code;
};

constexpr GuidoDynamicName guidoDynamicNames[] = {{"ffff", 40}, {"fff", 41}, {"ff", 42}, {"f", 43}, {"mf", 44},
    {"mp", 45}, {"p", 46}, {"pp", 47}, {"ppp", 48}, {"pppp", 49}, {"fp", 50}, {"sfz", 51}, {"sf", 52}, {"sffz", 53},
    {"fz", 54}, {"sfp", 55}, {"fpp", 56}, {"fppp", 57}, {"ffp", 58}, {"ffpp", 59}, {"ffppp", 60}, {"fffp", 61},
    {"fffpp", 62}, {"fffppp", 63}};

const std::string& guidoEmptyText()
{
    // The getters return references, so the fallback must outlive the call; a static string does,
    // where a local one would dangle.
    static const std::string empty;
    return empty;
}

}  // namespace

void GuidoTag::setTag(std::string_view name, int32_t tagID, float durPos, int32_t instance)
{
    // The name is copied, so the caller's view need only last for this call. Arguments already
    // stored, and their count, stay as they are.
    m_tagString.assign(name);
    m_tagID = tagID;
    m_durPos = durPos;
    m_instance = instance;
    // An unknown name leaves the type at -1, but its text and the other fields are still kept.
    m_tagType = findTag(m_tagString);
}

void GuidoTag::setIntArg(int32_t value)
{
    // An eleventh value is dropped without notice to the caller; without this test the writes
    // below would run past the arrays.
    if (m_numArgs >= maxArgs)
        return;
    // The post-increment yields the old count: with two arguments stored, the value goes to slot 2
    // and the count becomes 3.
    const auto slot = static_cast<std::size_t>(m_numArgs++);
    m_intArgArray[slot] = value;
    m_argType[slot] = 'i';
}

void GuidoTag::setFloatArg(float value)
{
    if (m_numArgs >= maxArgs)
        return;
    const auto slot = static_cast<std::size_t>(m_numArgs++);
    m_floatArgArray[slot] = value;
    // The type character decides which getter may read the slot, so it must be set together with
    // the value.
    m_argType[slot] = 'f';
}

void GuidoTag::setStringArg(std::string_view value)
{
    if (m_numArgs >= maxArgs)
        return;
    const auto slot = static_cast<std::size_t>(m_numArgs++);
    // The text is copied into the slot, so the view may end after the call.
    m_strArgArray[slot].assign(value);
    m_argType[slot] = 's';
}

void GuidoTag::setTagName(std::string_view name)
{
    // The count is also the index of the next free slot. Once it reaches maxArgs there is no such
    // slot, and the name is ignored. A second call before the value replaces the first name.
    if (m_numArgs < maxArgs)
        m_tagNameArray[static_cast<std::size_t>(m_numArgs)].assign(name);
}

void GuidoTag::setUnitType(std::string_view unit)
{
    if (m_numArgs < maxArgs) {
        // An empty unit stores Points over the HalfSpaces a slot starts with, just as "pt" does.
        // The flag on the next line tells the two apart: false for the empty unit, true for "pt".
        m_unitArray[static_cast<std::size_t>(m_numArgs)] = unitCode(unit);
        m_unitWritten[static_cast<std::size_t>(m_numArgs)] = !unit.empty();
    }
}

int32_t GuidoTag::getIntAt(int32_t position) const
{
    // A negative position becomes a huge index here, but stored() is tested first and the && stops
    // before the index is used.
    const auto slot = static_cast<std::size_t>(position);
    return stored(position) && m_argType[slot] == 'i' ? m_intArgArray[slot] : 0;
}

float GuidoTag::getFloatAt(int32_t position) const
{
    const auto slot = static_cast<std::size_t>(position);
    // Nothing is converted between types: after setIntArg(3) in slot 0, getFloatAt(0) gives 0.0f
    // and not 3. Use getArgTypeAt to choose the right getter.
    return stored(position) && m_argType[slot] == 'f' ? m_floatArgArray[slot] : 0.0f;
}

const std::string& GuidoTag::getStringAt(int32_t position) const
{
    const auto slot = static_cast<std::size_t>(position);
    // Both branches are const std::string lvalues, so this yields a reference to the slot or the
    // fallback, not to a temporary copy.
    return stored(position) && m_argType[slot] == 's' ? m_strArgArray[slot] : guidoEmptyText();
}

const std::string& GuidoTag::getTagNameAt(int32_t position) const
{
    // The test is against the count, so a name set ahead of its value reads as empty until that
    // value is stored.
    return stored(position) ? m_tagNameArray[static_cast<std::size_t>(position)] : guidoEmptyText();
}

char GuidoTag::getArgTypeAt(int32_t position) const
{
    // The test is against the capacity, not the count; unfilled slots hold '\0' from the array's
    // initialiser.
    return position >= 0 && position < maxArgs ? m_argType[static_cast<std::size_t>(position)] : '\0';
}

int32_t GuidoTag::getUnitAt(int32_t position) const
{
    // Outside the array this gives the same code that an untouched slot holds.
    return position >= 0 && position < maxArgs ? m_unitArray[static_cast<std::size_t>(position)] : HalfSpaces;
}

bool GuidoTag::hasUnitAt(int32_t position) const
{
    return stored(position) && m_unitWritten[static_cast<std::size_t>(position)];
}

int32_t GuidoTag::findTag(std::string_view name)
{
    // Built once, on the first call, and only read afterwards. The keys are views of string
    // literals, which last as long as the program.
    static const std::unordered_map<std::string_view, int32_t> table = [] {
        std::unordered_map<std::string_view, int32_t> built;
        // emplace does not overwrite, so if a name were listed twice the earlier row would win.
        for (const GuidoTagName& entry : guidoTagNames)
            built.emplace(entry.name, entry.type);
        return built;
    }();
    const auto found = table.find(name);
    return found != table.end() ? found->second : -1;
}

int32_t GuidoTag::getDynamicType() const
{
    // If the first argument is absent or not a string, this is the empty text, which matches no
    // entry, so the result is 0.
    const std::string& text = getStringAt(0);
    // Whole strings are compared, so the order of entries does not matter: "fp" gives 50 and is
    // not caught by "f".
    for (const GuidoDynamicName& entry : guidoDynamicNames)
        if (entry.name == text)
            return entry.code;
    return 0;
}

int32_t GuidoTag::unitCode(std::string_view unit)
{
    // Matching is exact and case-sensitive: "mm" gives Millimeters, but "MM" falls through to
    // Points.
    if (unit == "m")
        return Meters;
    if (unit == "mm")
        return Millimeters;
    if (unit == "cm")
        return Centimeters;
    if (unit == "in")
        return Inches;
    if (unit == "pc")
        return Picas;
    if (unit == "hs")
        return HalfSpaces;
    if (unit == "rl")
        return Relative;
    // "pt", an empty unit and any unknown text end here.
    return Points;
}

float GuidoTag::convertToPoints(int32_t unit, float value)
{
    // Metric factors follow from 72 points to an inch of 25.4 mm: 72 / 25.4 is about 2.834646, so
    // 2 cm becomes about 56.69. Three half spaces become 18.
    switch (unit) {
    case Meters: return static_cast<float>(static_cast<double>(value) * 2834.646);
    case Millimeters: return static_cast<float>(static_cast<double>(value) * 2.834646);
    case Centimeters: return static_cast<float>(static_cast<double>(value) * 28.34646);
    case Inches: return value * 72.0f;
    case Picas: return value * 12.0f;
    case HalfSpaces: return value * 6.0f;
    // Points pass through unchanged, and so do Relative and unknown codes; a Relative result is
    // therefore still a ratio, not a length in points.
    default: return value;
    }
}

}  // namespace tessarel
