// What a note writes into the GMN, Max qlist, explode and Lumora exports.
#include "model/notes/LMNote.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <limits>
#include <numeric>
#include <vector>

#include "interchange/GuidoWriterState.h"
#include "interchange/LumoraRecordWriter.h"
#include "model/beams/LMBeam.h"
#include "model/core/ArchiveContext.h"
#include "model/core/Score.h"
#include "model/core/Utilities.h"
#include "model/lines/LMSmartSlur.h"
#include "model/notes/Pitch.h"
#include "model/signs/LMArticulation.h"
#include "model/staves/LMStaff.h"
#include "settings/Preferences.h"

namespace tessarel {
namespace {

// Indexed by staffDegree, so degree 0 must stay c.
constexpr std::string_view salPitches = "cdefgab";
// Indexed by the alteration plus 2: -2 gives "&&", 0 the empty text and 2 "##".
constexpr std::array<std::string_view, 5> salAccs {"&&", "&", "", "#", "##"};
// GMN denominators of the values double whole ... hundred-twenty-eighth.
constexpr std::array<int32_t, 9> guidoFromCode {1, 1, 2, 4, 8, 16, 32, 64, 128};

template <typename... Args>
void appendFormat(std::string& text, const char* format, Args... args)
{
    std::array<char, 160> buffer {};
    // snprintf returns the length the whole text needed, not what it stored, so the append is held
    // to the 159 characters the buffer can carry. A negative result appends nothing.
    const int written = std::snprintf(buffer.data(), buffer.size(), format, args...);
    if (written > 0)
        text.append(buffer.data(), std::min<std::size_t>(static_cast<std::size_t>(written), buffer.size() - 1));
}

// Whole points toward zero; values no page holds are pinned so that the
// conversion stays defined.
int32_t wholePoints(double value)
{
    // Clamping does not remove a NaN, and casting one to an integer is undefined, so it is caught
    // first.
    if (!std::isfinite(value))
        return 0;
    return static_cast<int32_t>(std::clamp(value, -1.0e6, 1.0e6));
}

// Whole milliseconds of a duration in seconds, pinned the same way.
int32_t wholeMilliseconds(double seconds)
{
    if (!std::isfinite(seconds))
        return 0;
    // The limits lie just inside the 32-bit range. A product that overflows to infinity is still
    // pinned here, although only the seconds were tested above.
    return static_cast<int32_t>(std::clamp(seconds * 1000.0, -2.0e9, 2.0e9));
}

bool fitsInt32(int64_t value)
{
    return value >= std::numeric_limits<int32_t>::min() && value <= std::numeric_limits<int32_t>::max();
}

int32_t pinToInt32(int64_t value)
{
    return static_cast<int32_t>(
        std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

// The stem of a note in its staff's steps (y2 - y1 over the staff space).
float stemInSpaces(const LMNote& note)
{
    const LMStaff* staff = note.staffAssoc();
    // Without a staff an eighth of the point size stands for the space. A space of zero or less
    // gives a stem of 0 instead of a division by it. The result keeps the sign of y2 - y1.
    const float space = staff != nullptr ? staff->staffSpace() : note.pointSize() * 0.125f;
    return space > 0.0f ? (note.y2() - note.y1()) / space : 0.0f;
}

bool isMarked(const Preferences& settings)
{
    // From level 1 up, buildGuido writes its slur, beam, articulation and tremolo tags; the tie
    // tags of buildGuidoBody do not depend on it.
    return settings.gmnOptions().guidoLevel() >= 1;
}

}  // namespace

// The text is what remains beyond the whole accidental that buildSal puts on the letter, not the
// full alteration. Code 4 is -1.5 in the MusicXML export and -0.5 here, which adds up with one
// flat. Codes not listed give empty text.
std::string_view stringForAcc(int32_t accidental)
{
    switch (accidental) {
    case 4:
    case 6: return "-0.5";
    case 5:
    case 7: return "+0.5";
    case 10:
    case 18: return "-0.75";
    case 11:
    case 12:
    case 15:
    case 16:
    case 19:
    case 20:
    case 24: return "-0.25";
    case 13:
    case 14:
    case 17:
    case 21:
    case 22:
    case 25: return "+0.25";
    case 23: return "+0.75";
    default: return "";
    }
}

// The exact comparisons work because these values are powers of two, which a float holds exactly.
// A whole duration such as 3.0 falls through to 4, and with the 3 from getNumerator makes 3/4.
int32_t getDenominator(float duration)
{
    if (duration == 0.125f)
        return 32;
    if (duration == 0.25f)
        return 16;
    if (duration == 0.5f)
        return 8;
    if (duration == 1.0f)
        return 4;
    if (duration == 2.0f)
        return 2;
    if (duration == 4.0f)
        return 1;
    return 4;
}

int32_t getNumerator(float duration)
{
    if (duration <= 1.0f || duration == 2.0f || duration == 4.0f)
        return 1;
    // As a float, 2147483647 rounds up to 2147483648, so the test with >= keeps out the first
    // value the cast could not hold. NaN is caught here too, since it fails the comparisons above.
    if (!std::isfinite(duration) || duration >= 2147483647.0f)
        return 1;
    return static_cast<int32_t>(duration);
}

int32_t LMNote::exportDiatonicIndex() const
{
    // A clef of 0 counts as treble. The MusicXML step, octave and alteration start from this same
    // index, so a change here moves the pitches of both exports.
    return steps() + getBaseValue(m_clef == 0 ? trebleClef : m_clef);
}

// ---- GMN ----------------------------------------------------------------------------------

const LMNote* LMNote::tieChainStart() const
{
    // Walks the incoming ties backwards; a note without one is its own start. The notes already
    // visited are kept so that the walk ends even on a ring.
    const LMNote* note = this;
    std::vector<const LMNote*> seen {note};
    while (note->m_tie.from != nullptr) {
        const LMNote* previous = note->m_tie.from;
        // A chain that runs back into itself (only a damaged file makes one) is
        // keyed by the note where the walk came round.
        if (std::find(seen.begin(), seen.end(), previous) != seen.end())
            break;
        seen.push_back(previous);
        note = previous;
    }
    return note;
}

void LMNote::calcGuidoDuration(int32_t& numerator, int32_t& denominator, int32_t dots) const
{
    // The numerator is set before the early return, but the denominator is left as the caller had
    // it. For a code outside the table buildSal therefore gets its own starting value back, 1/4.
    numerator = routineCode() == doubleWholeCode ? 2 : 1;
    const int32_t value = routineCode() - doubleWholeCode;
    if (value < 0 || value >= static_cast<int32_t>(guidoFromCode.size()))
        return;
    denominator = guidoFromCode[static_cast<std::size_t>(value)];
    // One dot on a quarter gives 1 * 3 over 4 * 2, or 3/8; two dots give 7/16.
    if (dots >= 1 && dots <= 3) {
        numerator *= (1 << (dots + 1)) - 1;
        denominator <<= dots;
    }
    // A first ratio of 1:1 ends the work here, so the second ratio counts only inside a first that
    // differs from it.
    if (m_tuplet == 1 && m_inTimeOf == 1)
        return;
    // An eighth in a triplet becomes 1 * 2 over 8 * 3, or 2/24, before reduceGuidoDur gets it. The
    // products are taken in 64 bits so that the range can be tested before narrowing.
    int64_t wideNumerator = static_cast<int64_t>(numerator) * m_inTimeOf;
    int64_t wideDenominator = static_cast<int64_t>(denominator) * m_tuplet;
    if (m_tuplet2 != 1 || m_inTimeOf2 != 1) {
        wideNumerator *= m_inTimeOf2;
        wideDenominator *= m_tuplet2;
    }
    // Ratios read from a damaged file can overflow 32 bits; only then are all
    // common factors cancelled first, and what still does not fit is pinned.
    if (!fitsInt32(wideNumerator) || !fitsInt32(wideDenominator)) {
        const int64_t common = std::gcd(wideNumerator, wideDenominator);
        if (common > 1) {
            wideNumerator /= common;
            wideDenominator /= common;
        }
    }
    numerator = pinToInt32(wideNumerator);
    denominator = pinToInt32(wideDenominator);
    reduceGuidoDur(numerator, denominator);
}

// Opens a parenthesis that buildGuido closes right after the note body. A count of 1, or one above
// 4, takes the <8> form.
void LMNote::buildGuidoTrem(std::string& text) const
{
    switch (m_tremolo) {
    case 2: text += "\\trem<16>("; break;
    case 3: text += "\\trem<32>("; break;
    case 4: text += "\\trem<64>("; break;
    default: text += "\\trem<8>("; break;
    }
}

void LMNote::buildSal(std::string& text) const
{
    const int32_t index = exportDiatonicIndex();
    const char letter = salPitches[static_cast<std::size_t>(staffDegree(index))];
    // This is three less than getXMLOctave gives for the same index: MusicXML octave 4 is written
    // as 1.
    const int32_t octave = diatonicOctave(index) - 4;
    // The distance of the sounding key from the unaltered key of the written step. Key 61 on a
    // step whose plain key is 60 gives 1, hence "#". Beyond two either way no accidental is
    // written.
    const int32_t alteration = m_keyNote - diatonicKey(index);
    const std::string_view accidentalText = (alteration >= -2 && alteration <= 2)
        ? salAccs[static_cast<std::size_t>(alteration + 2)]
        : std::string_view {};
    int32_t numerator = 1;
    int32_t denominator = 4;
    calcGuidoDuration(numerator, denominator, m_dotted);

    const bool microtonal = m_accidental >= firstMicrotonalAccidental;
    if (microtonal) {
        text += "\\alter<";
        text += stringForAcc(m_accidental);
        text += ">( ";
    }
    // "%s" needs terminated text, and the empty view used beyond the table has no data pointer, so
    // the view is copied into a string first.
    const std::string accidental(accidentalText);
    if (preferences().gmnOptions().gdShouldUseCR())
        appendFormat(text, "%c%s%d\t*\t%d\t/\t%d\n", letter, accidental.c_str(), octave, numerator, denominator);
    else
        appendFormat(text, "%c%s%d*%d/%d ", letter, accidental.c_str(), octave, numerator, denominator);
    if (microtonal)
        text += ") ";
}

bool LMNote::isLastNote() const
{
    // Compares addresses, so only the very object at the end of the beam's list counts as last.
    return m_beam != nullptr && m_isBeamed && !m_beam->noteList().empty() && m_beam->noteList().back() == this;
}

void LMNote::buildGuido(std::string& text, GuidoWriterState& state) const
{
    const Preferences& settings = preferences();
    const bool marked = isMarked(settings);
    // Beams, tremolos and slurs are tagged only for a note outside a chord; the articulation tag
    // does not ask for that.
    const bool alone = m_chord == nullptr;
    const bool beamTags = m_isBeamed && alone && marked;
    const bool articulationTag = m_hasArticulation && m_articulation != nullptr && marked;
    const bool tremoloTag = m_tremolo != 0 && alone && marked;
    const bool slurTags = m_hasSlur && m_slurObject != nullptr && alone && marked;

    // Tags open in the order slur, beam, sub-group, articulation, tremolo and close in reverse
    // after the body. A new tag needs its two halves at matching depths, or the parentheses pair
    // up wrongly.
    if (slurTags && m_slurObject->firstImage() == this)
        text += "\\slurBegin ";

    // A run of two or more beams opens a sub-group inside the group's own tag
    // and closes it where it ends.
    if (beamTags && m_isFirstNote) {
        if (settings.gmnOptions().includeGuidoBeamData()) {
            appendFormat(text, "\\beam<dy1=%.2fhs, dy2=%.2fhs>( ", static_cast<double>(stemInSpaces(*this)),
                static_cast<double>(beamEndStemInSpaces()));
        } else {
            text += "\\beam( ";
        }
    }
    if (beamTags && m_beam && m_beam->checkStartsBeamGroup(this))
        text += "\\beam( ";
    if (articulationTag)
        m_articulation->buildGuido(text);
    if (tremoloTag)
        buildGuidoTrem(text);
    buildGuidoBody(text, state);
    if (tremoloTag)
        text += ") ";
    if (articulationTag)
        text += ") ";
    // Several sub-groups can end on one note, so each gets its own parenthesis. They come before
    // the one that closes the whole group.
    if (beamTags && m_beam)
        for (int32_t group = m_beam->countEndsBeamGroup(this); group > 0; --group)
            text += ") ";
    if (beamTags && isLastNote())
        text += ")\n";
    if (slurTags && m_slurObject->lastImage() == this)
        text += "\\slurEnd ";
}

void LMNote::buildGuidoBody(std::string& text, GuidoWriterState& state) const
{
    // The GMN reader ties the note after "\tieBegin:n" to the note after
    // "\tieEnd:n", and a note after both ends one tie and begins the next:
    // so each link of a chain is a tie of its own, its end written before the
    // note it reaches, and the text reads back with the same ties.
    if (m_tie.from != nullptr) {
        // The start note's address is the key: open(this) below is answered here when the next
        // note passes it as m_tie.from. Both notes must therefore go through the same state, the
        // start first; with no number found, no end tag is written.
        if (const auto number = state.ties().close(m_tie.from))
            appendFormat(text, "\\tieEnd:%d ", *number);
    }
    if (m_tie.to != nullptr)
        appendFormat(text, "\\tieBegin:%d ", state.ties().open(this));
    buildSal(text);
}

float LMNote::beamEndStemInSpaces() const
{
    // A missing beam, or an end that is not an LMNote, leaves a null pointer and a stem of 0.
    const auto* end = dynamic_cast<const LMNote*>(m_beam != nullptr ? m_beam->endNote() : nullptr);
    return end != nullptr ? stemInSpaces(*end) : 0.0f;
}

void LMNote::buildOM(std::string& text) const
{
    // A note tied on both sides is neither a start nor an end and takes the plain form, like an
    // untied one.
    const bool startsOnly = m_tie.to != nullptr && m_tie.from == nullptr;
    const bool endsOnly = m_tie.from != nullptr && m_tie.to == nullptr;
    if (startsOnly)
        appendFormat(text, "<N> %d TS </N> \n", antescofoPitch());
    else if (endsOnly)
        appendFormat(text, "<N> %d TE </N> \n", antescofoPitch());
    else
        appendFormat(text, "<N> %d </N>\n", antescofoPitch());
}

// ---- Max qlist and explode ------------------------------------------------------------------

std::optional<double> LMNote::maxLineSeconds() const
{
    // A note that ends a tie gets no line of its own: buildQList and buildExplode then return
    // false and leave the text untouched.
    if (m_endsTie)
        return std::nullopt;
    float tempo = 60.0f;
    // Only a score tempo above zero replaces the 60, which also keeps the division below from a
    // zero divisor. At tempo 120 a full duration of 2 lasts 60 / 120 * 2 = 1 second.
    if (preferences().useScoreTempo() && score() != nullptr && score()->scoreTempo() > 0.0f)
        tempo = score()->scoreTempo();
    return 60.0 / static_cast<double>(tempo) * static_cast<double>(fullDuration());
}

bool LMNote::buildQList(std::string& text) const
{
    const std::optional<double> seconds = maxLineSeconds();
    if (!seconds)
        return false;
    appendFormat(text, "\"#X\", \"insert\", \"note\", %d, %d, %d, ", m_keyNote, static_cast<int32_t>(m_velocity),
        voiceNum() + 1);
    // Half a second is written as 0.500000 or as 500.
    if (preferences().qlistInSeconds())
        appendFormat(text, "%f", *seconds);
    else
        appendFormat(text, "%d", wholeMilliseconds(*seconds));
    text += ", \";\", \";\"";
    return true;
}

bool LMNote::buildExplode(std::string& text) const
{
    const std::optional<double> seconds = maxLineSeconds();
    if (!seconds)
        return false;
    // The duration stands before the voice here, the other way round from buildQList, and is in
    // milliseconds whatever the qlist setting says.
    appendFormat(text, "%d %d %d %d 1 0 0", m_keyNote, static_cast<int32_t>(m_velocity),
        wholeMilliseconds(*seconds), voiceNum() + 1);
    return true;
}

// ---- Lumora -------------------------------------------------------------------------------

int32_t LMNote::calcLMAcc() const
{
    if (!m_accOn || m_accidental < accidentalDoubleFlat || m_accidental > accidentalDoubleSharp)
        return 0;
    // Accidentals -2 to 2 become codes 1 to 5, with a natural as 3, which leaves 0 to mean that
    // none is shown. calcQVAcc takes the 3 off again.
    return m_accidental + 3;
}

int32_t LMNote::calcLMAccPos() const
{
    if (!m_accOn)
        return 0;
    if (m_shiftFlag == -1)
        return m_accPos - 2;
    if (m_shiftFlag == 1)
        return m_accPos + 2;
    return m_accPos;
}

int32_t LMNote::lMOrigNoteType() const
{
    switch (routineCode()) {
    case RoutineCode::EighthNote: return 1;
    case RoutineCode::SixteenthNote: return 2;
    case RoutineCode::ThirtySecondNote: return 3;
    case RoutineCode::SixtyFourthNote: return 4;
    default: return 0;
    }
}

int32_t LMNote::calcQVAcc(int32_t lumoraCode)
{
    // A code outside 1 to 5 gives 0, the same result as the natural's code 3.
    return (lumoraCode >= 1 && lumoraCode <= 5) ? lumoraCode - 3 : 0;
}

LumoraNoteRecord LMNote::lumoraNoteRecord(const LumoraRecordWriter& out, bool stemless) const
{
    // The type is only a placeholder and flagCount is not touched; writeLMImage and writeLMInChord
    // fill these in before the record is written.
    LumoraNoteRecord record;
    record.type = 0;
    record.x = lMGrid(out.xCoord(wholePoints(x1())));
    record.headY = lMGrid(out.yCoord(wholePoints(y1())));
    // A stemless record has its stem end on the head, giving a stem of no length.
    record.stemY = stemless ? record.headY : lMGrid(out.yCoord(wholePoints(y2())));
    record.dotted = m_dotted != 0;
    record.accidentalCode = calcLMAcc();
    record.accidentalColumn = calcLMAccPos();
    record.staff = out.staffNumberOf(*this);
    return record;
}

void LMNote::writeLMImage(LumoraRecordWriter& out) const
{
    LumoraNoteRecord record = lumoraNoteRecord(out, false);
    if (m_isBeamed) {
        // A beamed note is written with the quarter type whatever its value; flagCount carries the
        // difference, 1 for an eighth and 2 for a sixteenth.
        record.type = lumoraQuarterType;
        record.flagCount = lMOrigNoteType();
        // Lumora's y grows downwards: a stem end above the head has the smaller y.
        if (record.stemY < record.headY)
            record.stemY += 2;
        out.writeNote(record);
        writeLMBeamGroup(out);
    } else {
        const std::optional<int16_t> type = lumoraTypeForValue(routineCode() - doubleWholeCode);
        // Without a matching type the note writes nothing at all, its ties and articulation
        // included.
        if (!type)
            return;
        record.type = *type;
        if (record.type != lumoraQuarterType)
            record.flagCount = lMOrigNoteType();
        out.writeNote(record);
    }
    writeLMTieRecords(out);
    if (m_hasArticulation && m_articulation)
        m_articulation->writeLMImage(out);
}

void LMNote::writeLMBeamGroup(LumoraRecordWriter& out) const
{
    // The group is written once, by its first member, right after that member.
    if (!m_isBeamed || !m_isFirstNote || !m_beam)
        return;
    if (isAnyGraceNote(routineCode()))
        m_beam->writeLMGBeam(out);
    else
        m_beam->writeLMImage(out);
}

void LMNote::writeLMTieRecords(LumoraRecordWriter& out) const
{
    if (m_startsTie && m_tie.to != nullptr)
        lMTie(out);
    // A tie that crosses to a new system is written in two pieces: the start note draws up to its
    // barline, and the note opening the next system adds the short piece leading in.
    if (m_endsTie && beatPos() == 0.0f && out.firstInSystem(measureNum()))
        lMShortTie(out);
}

void LMNote::writeLMInChord(LumoraRecordWriter& out) const
{
    // Writes the head alone: stem, beam, ties and articulation are not handled here. Values other
    // than the three longest take the quarter type with a flag count.
    LumoraNoteRecord record = lumoraNoteRecord(out, true);
    switch (routineCode()) {
    case doubleWholeCode: record.type = lumoraDoubleWholeType; break;
    case wholeCode: record.type = lumoraWholeType; break;
    case halfCode: record.type = lumoraHalfType; break;
    default:
        record.type = lumoraQuarterType;
        record.flagCount = lMOrigNoteType();
        break;
    }
    out.writeNote(record);
}

void LMNote::lMTie(LumoraRecordWriter& out) const
{
    const float size = pointSize();
    LumoraTieRecord tie;
    // At size 24 and direction 1 the tie lies at y1 + 4 and starts at x1 - 3.6 + 8, which is x1 +
    // 4.4.
    tie.y = out.yCoord(wholePoints(static_cast<float>(m_tieDirection) * size / 6.0f + y1()));
    tie.startX = out.xCoord(wholePoints(x1() - 0.15f * size + size / 3.0f));
    // On the same system the tie stops short of the next head, at its x1 - 5.2 for size 24;
    // otherwise it runs to the barline of this note's measure.
    const float endX = (m_tie.to != nullptr && out.sameSystem(measureNum(), m_tie.to->measureNum()))
        ? m_tie.to->x1() - 0.15f * size - size / 15.0f
        : out.measureBarlineX(measureNum());
    tie.endX = out.xCoord(wholePoints(endX));
    tie.direction = m_tieDirection;
    out.writeTie(tie);
}

void LMNote::lMShortTie(LumoraRecordWriter& out) const
{
    const float size = pointSize();
    LumoraTieRecord tie;
    tie.y = out.yCoord(wholePoints(static_cast<float>(m_tieDirection) * size / 6.0f + y1()));
    // Starts at the measure's left and ends where lMTie would end a tie reaching this note.
    tie.startX = out.xCoord(wholePoints(out.measureStartX(measureNum())));
    tie.endX = out.xCoord(wholePoints(x1() - 0.15f * size - size / 15.0f));
    tie.direction = m_tieDirection;
    out.writeTie(tie);
}

}  // namespace tessarel
