/*
 * Writes a score as Guido text: one sequence for each voice that holds notes, and after the last
 * voice of each staff a further sequence for the graphics gathered from its voices. The system
 * index and the horizontal space counter follow the writing position and start again with each
 * sequence. guidoStartSystem has to run before guidoStaff, because it advances the system index
 * that the staff lookups read. Gaps in time are filled with invisible rests, so that objects keep
 * their place, and m_graphicList carries the graphics from the note sequences to the graphic
 * sequence.
 */
#include "interchange/GuidoScoreWriter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numeric>

#include "document/score/ScoreView.h"
#include "interchange/Converter.h"
#include "model/core/Utilities.h"
#include "model/lines/LMGraphics.h"
#include "model/lines/LMSlur.h"
#include "model/measures/Measure.h"
#include "model/measures/MeasureInfo.h"
#include "model/measures/MeasureMaster.h"
#include "model/notes/LMNote.h"
#include "model/notes/LMRest.h"
#include "model/pages/LMSystemBarline.h"
#include "model/pages/MSpine.h"
#include "model/pages/System.h"
#include "model/pages/SystemKeySig.h"
#include "model/pages/SystemTimeSig.h"
#include "model/signs/LMClef.h"
#include "model/signs/LMTimeSig.h"
#include "model/staves/LMStaff.h"

namespace tessarel {

namespace {

constexpr int32_t timeSigCode = RoutineCode::TimeSig;
constexpr int32_t barlineCode = LMSystemBarline::systemBarlineCode;
constexpr int32_t slurCode = LMSlur::slurCode;
// These values fill the low byte of a graphic event's code. checkOverlaps may add a layer bit in
// the high byte, so readers mask with 0xFF before comparing.
constexpr uint16_t singleEvent = 0;
constexpr uint16_t startEvent = 1;
constexpr uint16_t endEvent = 2;

// Appends printf-style text, cut at 191 characters. The format and the arguments must match in
// type and number.
template <typename... Args>
void guidoAppend(std::string& text, const char* format, Args... args)
{
    char buffer[192];
    const int written = std::snprintf(buffer, sizeof buffer, format, args...);
    if (written > 0)
        text.append(buffer, std::min<std::size_t>(static_cast<std::size_t>(written), sizeof buffer - 1));
}

// Decides which objects writeNoteSequence hands to the graphic voice. A code not listed here is
// gathered only when it is a dynamic.
bool isGraphicForGuido(int32_t code)
{
    switch (code) {
    case 100:
    case 102:
    case 105:
    case LMGraphics::hairpinCode:
    case slurCode:
    case 201:
    case 204:
    case 205:
    case 206:
    case 210:
    case 211:
    case 212:
    case 220:
    case 221:
    case 230:
    case 231: return true;
    default: return isADynamic(code);
    }
}

// The length in quarters a note, chord or rest takes in its voice, from its
// value, dots and tuplets.
float durationOfEvent(const LMImage& image)
{
    if (const auto* note = dynamic_cast<const LMNote*>(&image))
        return note->getXMLNoteDuration();
    if (const auto* rest = dynamic_cast<const LMRest*>(&image))
        return rest->getXMLNoteDuration();
    // Other objects take no time, so the writing position stays at their start.
    return 0.0f;
}

// The layer number of an event code's high byte: 0 none, 1, 2 or 3.
int32_t layerOf(uint16_t code)
{
    // The high byte holds one bit per layer: 0x401 has 4 there and gives layer 3, while a plain
    // 0x001 gives 0.
    switch (code >> 8) {
    case 0x01: return 1;
    case 0x02: return 2;
    case 0x04: return 3;
    default: return 0;
    }
}

// Whether any measure of the voice holds a note or rest: a voice may start
// after empty measures, which its filler rests then stand for.
bool voiceHoldsNotes(const ScoreView& score, int32_t voice)
{
    const MeasureMaster& store = score.measureMaster();
    if (voice < 0 || voice >= store.voiceCount())
        return false;
    const auto& measures = store.voiceList()[static_cast<std::size_t>(voice)];
    return std::any_of(measures.begin(), measures.end(),
        [](const auto& measure) { return measure && ScoreView::measureContainsNotes(*measure); });
}

}  // namespace

GuidoScoreWriter::GuidoScoreWriter(const ScoreView& score, const GmnOptions& options)
    : m_score(score)
    , m_options(options)
{
}

void GuidoScoreWriter::buildFillerRest(std::string& text, float quarters)
{
    // Times come from float sums, so the gap carries their rounding: it is
    // read as the simplest fraction of a whole note within a fifth of a
    // thousandth of a quarter, which gives a triplet gap its thirds.
    const double whole = static_cast<double>(quarters) / 4.0;
    constexpr double tolerance = 0.0002 / 4.0;
    // With this denominator the rounding error is at most 1/32768, about 0.00003, which is below
    // the tolerance of 0.00005. The search therefore finds a fraction for any gap of ordinary
    // size.
    constexpr int64_t largestDenominator = 1 << 14;
    // Denominators are tried upwards, so the first hit is the simplest fraction. A gap of 0.6667
    // quarters is 0.166675 of a whole note; 1 to 5 miss it, 6 gives 1/6 and the text reads
    // "empty*1/6".
    for (int64_t denominator = 1; denominator <= largestDenominator; ++denominator) {
        const auto numerator = static_cast<int64_t>(std::llround(whole * static_cast<double>(denominator)));
        if (std::fabs(static_cast<double>(numerator) / static_cast<double>(denominator) - whole) <= tolerance) {
            // A gap that rounds to nothing, such as 0.0001 quarters, already matches 0/1 and
            // writes no rest. A negative gap ends here too.
            if (numerator <= 0)
                return;
            const int64_t divisor = std::gcd(numerator, denominator);
            guidoAppend(text, "empty*%lld/%lld\n", static_cast<long long>(numerator / divisor),
                static_cast<long long>(denominator / divisor));
            return;
        }
    }
}

// Opens a sequence with its comment line and bracket; the caller closes it. The format must take
// exactly one int.
void GuidoScoreWriter::sequenceHeader(std::string& text, const char* format, int32_t number)
{
    // Sequences are separated by commas, so each one after the first starts by closing off its
    // predecessor. The flag may be set only after this test.
    text += m_gVoiceFlag ? ",\n" : "\n";
    guidoAppend(text, format, number);
    text += "[\n";
    m_gVoiceFlag = true;
}

void GuidoScoreWriter::convertToGuido(std::string& text)
{
    // Lets one writer convert repeatedly: the shared writing state, the gathered graphics and the
    // separator flag all start afresh.
    m_state.reset();
    m_graphicList.clear();
    m_gVoiceFlag = false;
    text += "%%BEGIN COMPOSITION\n{\n";
    const int32_t voices = m_score.measureMaster().voiceCount();
    const int32_t vps = ScoreView::voicesPerStaff;
    for (int32_t voice = 0; voice < voices; ++voice) {
        m_gCurrentKey = 1000;
        if (voiceHoldsNotes(m_score, voice))
            writeNoteSequence(text, voice);
        // The note sequences of a staff gather its graphics, so the graphic voice has to follow
        // its last voice. This test stands outside the one above because that last voice may be
        // empty while earlier ones gathered something.
        if (voice % vps == vps - 1)
            writeGraphicVoice(text, voice / vps);
    }
    m_graphicList.clear();
    text += "}\n%%END COMPOSITION\n";
}

void GuidoScoreWriter::guidoSpacerPos(std::string& text, float x)
{
    // The counter holds the x position reached so far, and the tag carries the distance from
    // there: from 72 to 90.5 it writes 18.50. With spacing off, the counter is left alone.
    if (!m_options.isGuidoSpacingOn() || x - m_spaceCounter == 0.0f)
        return;
    guidoAppend(text, "\\space<%.2fpt>\n", static_cast<double>(x - m_spaceCounter));
    m_spaceCounter = x;
}

void GuidoScoreWriter::guidoStartSystem(std::string& text, int32_t voice)
{
    // Sequences start the index at -1, so the first call arrives at system 0. The index advances
    // for every voice, although the tags below are written for voice 0.
    ++m_gSystemCount;
    const float distance = m_score.distanceToNextSystem(m_gSystemCount);
    const int32_t level = m_options.guidoLevel();
    if (m_score.startsNewPage(m_gSystemCount)) {
        ++m_pNum;
        if (m_options.includeGuidoPageLayout() && voice == 0) {
            const ScoreView::PageDimensions page = m_score.getPageDimensionsOnPage(m_pNum);
            text += "\\newPage\n";
            // The upper edge is measured from the bottom of the page and the right edge from the
            // left, so both are turned into margins: a height of 792 with top at 720 gives 72. The
            // left and bottom values are margins already.
            guidoAppend(text, "\\pageFormat<w=\"%.2fpt\",h=\"%.2fpt\",lm=\"%.2fpt\",tm=\"%.2fpt\",rm=\"%.2fpt\",bm=\"%.2fpt\">\n",
                static_cast<double>(page.width), static_cast<double>(page.height), static_cast<double>(page.left),
                static_cast<double>(page.height - page.top), static_cast<double>(page.width - page.right),
                static_cast<double>(page.bottom));
        }
    }
    // Other voices come here just to move the system and page numbers along, which guidoStaff
    // depends on.
    if (voice != 0)
        return;
    // A negative distance is written as 0.
    if (level >= 2)
        guidoAppend(text, "\\newSystem<dy=%.2fpt>\n", static_cast<double>(std::max(0.0f, distance)));
    if (m_options.includeGuidoSystemLayout()) {
        int32_t first = 0;
        int32_t last = 0;
        m_score.getStartEndStaves(m_gSystemCount, first, last);
        guidoAppend(text, "\\systemFormat<staves=\"%d-%d\",dx=%.2fpt>\n", first, last,
            static_cast<double>(m_score.getSystemInset(m_gSystemCount)));
        const int32_t staff = voice / ScoreView::voicesPerStaff;
        // Both ends start at the staff itself, so without a brace the range covers one staff and
        // the bar style is "staff". Staff indexes count from 0 and the tag from 1: 0 and 1 are
        // written as "1-2".
        int32_t braceFirst = staff;
        int32_t braceLast = staff;
        const int32_t code = m_score.getBraceInSystem(m_gSystemCount, braceFirst, braceLast, staff);
        text += braceFirst == braceLast ? "\\barFormat<style=\"staff\">\n" : "\\barFormat<style=\"system\">\n";
        // This leaves the tag open. Each case of the switch has to finish it, which is why codes
        // without a style of their own still write "none".
        guidoAppend(text, "\\accol<id=%d,range=\"%d-%d\",", staff, braceFirst + 1, braceLast + 1);
        switch (code) {
        case 6: text += "style=\"straightBrace\">\n"; break;
        case 8: text += "style=\"thinBrace\">\n"; break;
        case 9: text += "style=\"curlyBrace\">\n"; break;
        default: text += "style=\"none\">\n"; break;
        }
    }
}

// Level 2 and up gives the staff number and its distance, level 1 the number alone, and lower
// levels write nothing.
void GuidoScoreWriter::writeStaffTag(std::string& text, int32_t staff)
{
    const int32_t level = m_options.guidoLevel();
    if (level >= 2) {
        const System* system = m_score.systemAt(m_gSystemCount);
        // The distance is asked for by the staff's place in this system, which can differ from its
        // number in the score. A staff the system does not hold gets a distance of 0.
        const int32_t index = system != nullptr ? system->findStaffWithGNum(staff) : -1;
        guidoAppend(text, "\\staff<id=%d,dy=%.2fpt>\n", staff + 1,
            static_cast<double>(index >= 0 ? m_score.distanceBetweenStaves(m_gSystemCount, index) : 0.0f));
    } else if (level == 1) {
        guidoAppend(text, "\\staff<id=%d>\n", staff + 1);
    }
}

void GuidoScoreWriter::writeStartClef(std::string& text, int32_t staff)
{
    const System* first = m_score.systemAt(0);
    if (first == nullptr)
        return;
    const int32_t index = first->findStaffWithGNum(staff);
    const LMClef* clef = index >= 0 ? first->getClefObjAt(index) : nullptr;
    // A staff that is absent from the first system, or has no clef there, gets no clef tag.
    if (clef == nullptr)
        return;
    guidoSpacerPos(text, clef->x1());
    static_cast<const LMImage&>(*clef).buildGuido(text, m_state);
}

// Writes what a staff needs at the start of a sequence or system: tag, size, staff lines, beam and
// stem rules, then the clef. It describes the system guidoStartSystem has just moved to.
void GuidoScoreWriter::guidoStaff(std::string& text, int32_t voice)
{
    const int32_t staff = voice / ScoreView::voicesPerStaff;
    writeStaffTag(text, staff);
    const LMStaff* staffObject = m_score.getStaffInSystem(m_gSystemCount, staff);
    if (m_options.includeGuidoStaffLayout() && staffObject != nullptr)
        guidoAppend(text, "\\staffFormat<style=\"standard\",size=%.2fpt>\n",
            static_cast<double>(staffObject->pointSize() * 0.125f));
    // The size tag above follows its own option and may appear at any level; everything from here
    // on needs level 1.
    if (m_options.guidoLevel() < 1)
        return;
    if (staffObject != nullptr)
        static_cast<const LMImage&>(*staffObject).buildGuido(text, m_state);
    text += "\\beamsAuto\n";
    // The second and third voice of a staff get fixed stem directions so that they stay apart; the
    // others leave the direction to the reader.
    switch (voice % ScoreView::voicesPerStaff) {
    case 1: text += "\\stemsUp\n"; break;
    case 2: text += "\\stemsDown\n"; break;
    default: text += "\\stemsAuto\n"; break;
    }
    writeStartClef(text, staff);
}

// Returns the key now in force, which the caller must keep for the next call. With force the key
// is written even when it has not changed, as needed at the start of a sequence or system.
int32_t GuidoScoreWriter::checkKeyChange(std::string& text, int32_t measure, int32_t voice, int32_t key, bool force)
{
    // Callers pass the measure after a barline, which does not exist after the last one. The range
    // test comes first for that case, and the key is returned unchanged.
    const MeasureInfo* info = measure < m_score.measureMaster().measureCount() ? m_score.measureInfo(measure) : nullptr;
    if (info == nullptr || !info->displayKeySig())
        return key;
    if (info->keySigObj())
        guidoSpacerPos(text, info->keySigObj()->startPos());
    const int32_t current = info->keySigOn(voice / ScoreView::voicesPerStaff);
    if (force || current != key) {
        if (m_options.guidoLevel() >= 1)
            guidoAppend(text, current > 0 ? "\\key<+%d>\n" : "\\key<%d>\n", current);
        // The key is remembered at level 0 too, where no tag is written.
        key = current;
    }
    return key;
}

void GuidoScoreWriter::gatherGraphic(const LMImage& image)
{
    const int32_t code = image.routineCode();
    // Hairpins and slurs become two events, because other graphics may begin or end between their
    // ends. The list keeps plain pointers to the score's objects, so the score must not change
    // before the graphic voice is written.
    if (code == LMGraphics::hairpinCode || code == slurCode) {
        m_graphicList.push_back({&image, startEvent});
        m_graphicList.push_back({&image, endEvent});
    } else {
        m_graphicList.push_back({&image, singleEvent});
    }
}

void GuidoScoreWriter::writeNoteSequence(std::string& text, int32_t voice)
{
    const MeasureMaster& store = m_score.measureMaster();
    const int32_t level = m_options.guidoLevel();
    // Both counters begin one below zero because guidoStartSystem adds one before it uses them.
    m_pNum = -1;
    m_gSystemCount = -1;
    m_spaceCounter = m_score.startOfSystem(0);
    // Read before sequenceHeader sets the flag, since the tempo belongs in the first sequence
    // alone. The tempo is cut to a whole number: 92.7 is written as 92.
    const bool first = !m_gVoiceFlag;
    sequenceHeader(text, "%%%%Starting Voice %d\n", voice + 1);
    if (first && level >= 1)
        guidoAppend(text, "\\tempo<\"1/4=%d\">\n", static_cast<int32_t>(m_score.scoreTempo()));
    guidoStartSystem(text, voice);
    guidoStaff(text, voice);
    m_gCurrentKey = checkKeyChange(text, 0, voice, m_gCurrentKey, true);

    // The voice's objects in writing order.
    Converter::ImageList list;
    const bool graphics = m_options.shouldIncludeGraphics();
    const int32_t measures = store.measureCount();
    for (int32_t m = 0; m < measures; ++m) {
        const Measure* measure = store.measureAt(voice, m);
        if (measure == nullptr)
            continue;
        // Marks where this measure begins in the list, so that inserting a meter and reordering
        // leave earlier measures alone.
        const std::size_t start = list.size();
        bool hasMeter = false;
        for (const std::shared_ptr<LMImage>& image : measure->noteList()) {
            const int32_t code = image->routineCode();
            if (isAnyNoteOrRest(code)) {
                list.push_back(image);
            } else if (code == timeSigCode && level >= 1) {
                list.push_back(image);
                hasMeter = true;
            } else if (graphics && isGraphicForGuido(code)) {
                // Graphics stay out of the voice's own list. They add up over the voices of the
                // staff until writeGraphicVoice takes them.
                gatherGraphic(*image);
            }
        }
        // A meter the measure shows but no object of the voice carries is
        // written from the measure itself, so the text reads back in time.
        const MeasureInfo* info = m_score.measureInfo(m);
        if (level >= 1 && !hasMeter && info != nullptr && info->displayTimeSig() && info->timeSigObject()) {
            const auto& signatures = info->timeSigObject()->timeSigList();
            const std::size_t staff = static_cast<std::size_t>(voice / ScoreView::voicesPerStaff);
            // There may be fewer signatures than staves; staves beyond the list share the last
            // one. With a single signature, staff 3 uses index 0.
            if (!signatures.empty())
                list.insert(list.begin() + static_cast<std::ptrdiff_t>(start),
                    signatures[std::min(staff, signatures.size() - 1)]);
        }
        // Neighbours on one beat are put in left-to-right order within the
        // measure; objects of different measures never trade places.
        if (list.size() - start > 1) {
            // reorderList works on a whole list, so the measure is sorted in a copy. Copying back
            // over the same range requires that it only rearranges and keeps the length.
            Converter::ImageList part(list.begin() + static_cast<std::ptrdiff_t>(start), list.end());
            Converter::reorderList(part);
            std::copy(part.begin(), part.end(), list.begin() + static_cast<std::ptrdiff_t>(start));
        }
        if (level >= 1)
            if (const MSpine* spine = m_score.spineFromMeasure(m); spine != nullptr && spine->barline()) {
                // The second loop takes time, system and key from the barline's measure number, so
                // it is set before the barline is listed. Appending after the reordering keeps the
                // barline last in its measure.
                spine->barline()->setMeasureNum(m);
                list.push_back(spine->barline());
            }
    }

    float time = 0.0f;
    // Where the previous object ended. When the next one starts later, the difference is filled:
    // an empty 4/4 measure has its barline at 4.0 with 0.0 reached, which gives "empty*1/1".
    float reached = 0.0f;
    const int32_t lastMeasure = measures - 1;
    for (const std::shared_ptr<LMImage>& image : list) {
        const int32_t code = image->routineCode();
        const int32_t m = image->measureNum();
        float end = time;
        if (code == barlineCode) {
            // A barline stands at the end of its measure.
            time = m_score.calcDurFromToInScore(0, 0.0f, m + 1, 0.0f);
            // The last measure has no successor whose start could be asked for, so its end is its
            // own start plus its full length.
            if (m + 1 >= measures)
                time = m_score.calcDurFromToInScore(0, 0.0f, m, 0.0f)
                    + (m_score.measureInfo(m) != nullptr ? m_score.measureInfo(m)->fullMeasureDur() : 0.0f);
            end = time;
        } else if (code != timeSigCode) {
            time = m_score.calcDurFromToInScore(0, 0.0f, m, image->beatPos());
            end = time + durationOfEvent(*image);
        }
        if (time > reached)
            buildFillerRest(text, time - reached);
        guidoSpacer(text, *image);
        if (code == barlineCode) {
            static_cast<const LMSystemBarline&>(*image).buildGuidoInVoice(text, voice);
            // No system follows the last measure, so it opens none.
            const bool newSystem = m_score.isLastMeasureInSystem(m) && m != lastMeasure;
            if (newSystem) {
                // Set before guidoStartSystem advances the index, hence the + 1. Spacing of the
                // new system then counts from its own left edge.
                m_spaceCounter = m_score.startOfSystem(m_gSystemCount + 1);
                guidoStartSystem(text, voice);
                guidoStaff(text, voice);
            }
            // Comes after the system and staff tags so that the key follows the clef. A new system
            // repeats the key even when it is unchanged.
            m_gCurrentKey = checkKeyChange(text, m + 1, voice, m_gCurrentKey, newSystem);
        } else {
            image->buildGuido(text, m_state);
        }
        reached = end;
    }
    text += "]\n";
}

// Gives the time of an event in quarters from the start of the score. End events use the object's
// far end: the third point of a slur, the second of other graphics.
float GuidoScoreWriter::eventTime(const GraphicEvent& event) const
{
    const LMImage& image = *event.image;
    int32_t measure = image.measureNum();
    float beat = image.beatPos();
    if ((event.code & 0xFF) == endEvent) {
        if (image.routineCode() == slurCode) {
            const auto& slur = static_cast<const LMSlur&>(image);
            measure = slur.measureNum3();
            beat = slur.beatPos3();
        } else if (const auto* graphic = dynamic_cast<const LMGraphics*>(&image)) {
            measure = graphic->measureNum2();
            beat = graphic->beatPos2();
        }
    } else if (beat < 0.0f && measure > 0) {
        beat = 0.0f;
    }
    return rbRound64(m_score.calcDurFromToInScore(0, 0.0f, measure, beat));
}

void GuidoScoreWriter::newSorter()
{
    // Puts measure and beat into one number: measure 3, beat 1.5 gives 97.5. Measures stay apart
    // as long as beats remain below 32. End events sort by their far end, like in eventTime.
    const auto key = [](const GraphicEvent& event) {
        const LMImage& image = *event.image;
        if ((event.code & 0xFF) == endEvent) {
            // A graphic whose two ends share a position still starts before it ends, because
            // gatherGraphic lists the start first and the sort is stable.
            if (image.routineCode() == slurCode) {
                const auto& slur = static_cast<const LMSlur&>(image);
                return static_cast<float>(slur.measureNum3()) * 32.0f + slur.beatPos3();
            }
            if (const auto* graphic = dynamic_cast<const LMGraphics*>(&image))
                return static_cast<float>(graphic->measureNum2()) * 32.0f + graphic->beatPos2();
        }
        return static_cast<float>(image.measureNum()) * 32.0f + image.beatPos();
    };
    // Equal keys keep the order they were gathered in.
    std::stable_sort(m_graphicList.begin(), m_graphicList.end(),
        [&key](const GraphicEvent& a, const GraphicEvent& b) { return key(a) < key(b); });
}

// Gives slurs that overlap a layer number, so that each end can be matched to its start. It needs
// the sorted list, because the slots remember indexes into it.
void GuidoScoreWriter::checkOverlaps()
{
    struct Slot {
        const LMImage* slur = nullptr;
        std::size_t start = 0;
    };
    std::array<Slot, 3> slots {};
    static constexpr std::array<uint16_t, 3> layers {0x100, 0x200, 0x400};
    for (std::size_t k = 0; k < m_graphicList.size(); ++k) {
        GraphicEvent& event = m_graphicList[k];
        if (event.image->routineCode() != slurCode)
            continue;
        if ((event.code & 0xFF) == startEvent) {
            // The lowest free slot is taken. With three slurs open, a fourth takes over the last
            // slot; the slur it displaces finds no slot at its end and keeps its plain codes.
            auto free = std::find_if(slots.begin(), slots.end(), [](const Slot& slot) { return slot.slur == nullptr; });
            if (free == slots.end())
                free = slots.end() - 1;
            *free = {event.image, k};
        } else if ((event.code & 0xFF) == endEvent) {
            for (std::size_t s = 0; s < slots.size(); ++s) {
                if (slots[s].slur != event.image)
                    continue;
                const bool others = std::any_of(slots.begin(), slots.end(),
                    [&](const Slot& slot) { return slot.slur != nullptr && slot.slur != event.image; });
                // A slur gets a layer when another is still open at its end. If A starts, B
                // starts, A ends and B ends, then A becomes 0x101 and 0x102 while B stays plain,
                // being alone by then.
                if (others) {
                    event.code = static_cast<uint16_t>(layers[s] | endEvent);
                    // The start was passed earlier with a plain code, so it is changed afterwards
                    // through the remembered index; both ends must carry the same layer.
                    m_graphicList[slots[s].start].code = static_cast<uint16_t>(layers[s] | startEvent);
                }
                // Frees the slot, so later slurs use the low layers again.
                slots[s] = {};
                break;
            }
        }
    }
}

void GuidoScoreWriter::writeGraphicVoice(std::string& text, int32_t staff)
{
    if (m_graphicList.empty() || !m_options.shouldIncludeGraphics()) {
        // Cleared here as well, so that nothing is carried over to the next staff.
        m_graphicList.clear();
        return;
    }
    // The first voice of the staff stands in for it where a voice number is needed, so staff 0
    // passes voice 0 to guidoStartSystem.
    const int32_t voice = staff * ScoreView::voicesPerStaff;
    m_gCurrentKey = 1000;
    newSorter();
    checkOverlaps();
    sequenceHeader(text, "%%%%Starting Graphic Voice for Staff %d\n", staff + 1);
    m_gSystemCount = -1;
    m_spaceCounter = m_score.startOfSystem(0);
    guidoStartSystem(text, voice);
    writeStaffTag(text, staff);
    if (m_options.guidoLevel() >= 2)
        if (const LMStaff* staffObject = m_score.getStaffInSystem(m_gSystemCount, staff))
            guidoAppend(text, "\\staffFormat<style=\"standard\",size=%.2fpt>\n",
                static_cast<double>(staffObject->pointSize() * 0.125f));
    if (m_options.guidoLevel() >= 1) {
        if (const LMStaff* staffObject = m_score.getStaffInSystem(m_gSystemCount, staff))
            static_cast<const LMImage&>(*staffObject).buildGuido(text, m_state);
        writeStartClef(text, staff);
    }
    // Forced, so the opening key is written whatever key was passed in.
    m_gCurrentKey = checkKeyChange(text, 0, voice, 1000, true);

    float previous = 0.0f;
    for (const GraphicEvent& event : m_graphicList) {
        const float time = eventTime(event);
        // Graphics take no time of their own, so invisible rests alone move this sequence forward.
        // Events at 2.0 and 3.5 have a filler of 1.5 quarters between them.
        if (time > previous)
            LMGraphics::buildGraphicFillerRest(text, time - previous);
        // An event can compute to an earlier time than its neighbour in the list; the maximum
        // keeps the position from moving back and filling the same gap twice.
        previous = std::max(previous, time);
        const LMImage& image = *event.image;
        const int32_t layer = layerOf(event.code);
        const bool slur = image.routineCode() == slurCode;
        // The layer was taken from the high byte above, so the low byte alone selects the case.
        switch (event.code & 0xFF) {
        case startEvent:
            guidoSpacerPos(text, image.x1());
            if (slur)
                static_cast<const LMSlur&>(image).buildGuidoStart(text, layer);
            else if (const auto* graphic = dynamic_cast<const LMGraphics*>(&image))
                graphic->buildGuidoStart(text, layer);
            break;
        case endEvent:
            // A slur has three points and ends at the third; other graphics end at the second.
            guidoSpacerPos(text, slur ? image.x3() : image.x2());
            if (slur)
                static_cast<const LMSlur&>(image).buildGuidoEnd(text, layer);
            else if (const auto* graphic = dynamic_cast<const LMGraphics*>(&image))
                graphic->buildGuidoEnd(text, layer);
            break;
        default:
            guidoSpacer(text, image);
            image.buildGuido(text, m_state);
            break;
        }
    }
    // The next staff gathers into an empty list, and no pointers into the score are kept beyond
    // this point.
    m_graphicList.clear();
    text += "]\n";
}

}  // namespace tessarel
