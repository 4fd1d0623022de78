/*
 * Turns the records of a Lumora page into score objects. A record's type is looked up in a table
 * that names the method to run; that method builds the object, converts its positions to points,
 * picks its staff and hands it to a common placing step, which gives it an id, voice and beat and
 * inserts it in a measure. Texts have their own entry, as they need a style record and a string
 * too. The page number doubles as the measure number throughout. Staff records must come before
 * the signs that stand on them, because the lookup searches staves already on the page.
 */
#include "interchange/LumoraImport.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "document/score/ScoreView.h"
#include "model/lumora/LMLumoraAcc.h"
#include "model/lumora/LMLumoraBarline.h"
#include "model/lumora/LMLumoraBeam.h"
#include "model/lumora/LMLumoraClef.h"
#include "model/lumora/LMLumoraCurve.h"
#include "model/lumora/LMLumoraDynamics.h"
#include "model/lumora/LMLumoraGraphics.h"
#include "model/lumora/LMLumoraOrnament.h"
#include "model/lumora/LMLumoraSlur.h"
#include "model/lumora/LMLumoraText.h"
#include "model/lumora/LMLumoraTimeSig.h"
#include "model/lumora/LMLumoraMultiBeam.h"
#include "model/lumora/LMLumoraRest.h"
#include "model/lumora/LMLumoraStaff.h"
#include "model/lumora/LMLumoraSubBeam.h"
#include "model/measures/Measure.h"
#include "model/measures/MeasureMaster.h"
#include "model/notes/LMLumoraNote.h"
#include "model/pages/Page.h"
#include "model/pages/System.h"

namespace tessarel {

namespace {

using LumoraCreate = void (LumoraImport::*)(const LumoraImage&, int32_t);

// One row covers the record types from first to last, both included. Rows may overlap: the
// earliest match in the table decides, so the order of the rows is part of the rule.
struct LumoraDispatchRow {
    int16_t first;
    int16_t last;
    // A null method still claims its types: the record makes nothing and the search ends there,
    // instead of falling through to the catch-all row at the end of the table.
    LumoraCreate create;
};

// Record types and what they become. Types not listed, 3 and 143 included,
// make nothing; the kinds this reader does not make yet are counted.
constexpr LumoraDispatchRow lmrImportDispatch[] = {
    {83, 83, &LumoraImport::createLMStaffOnPage},
    {108, 108, &LumoraImport::createLMStaffOnPage},
    {142, 142, &LumoraImport::createLMStaffOnPage},
    {59, 64, &LumoraImport::createLMRestOnPage},
    {140, 140, &LumoraImport::createLMRestOnPage},
    {150, 151, &LumoraImport::createLMRestOnPage},
    {38, 40, &LumoraImport::createLMNoteOnPage},
    {71, 71, &LumoraImport::createLMNoteOnPage},
    {84, 84, &LumoraImport::createLMNoteOnPage},
    {89, 94, &LumoraImport::createLMNoteOnPage},
    {97, 99, &LumoraImport::createLMNoteOnPage},
    {101, 103, &LumoraImport::createLMNoteOnPage},
    {107, 107, &LumoraImport::createLMNoteOnPage},
    {109, 109, &LumoraImport::createLMNoteOnPage},
    {130, 130, &LumoraImport::createLMNoteOnPage},
    {134, 134, &LumoraImport::createLMNoteOnPage},
    {139, 139, &LumoraImport::createLMNoteOnPage},
    {141, 141, &LumoraImport::createLMNoteOnPage},
    {152, 152, &LumoraImport::createLMNoteOnPage},
    {155, 159, &LumoraImport::createLMNoteOnPage},
    {86, 87, &LumoraImport::createLMBeamOnPage},
    {95, 96, &LumoraImport::createLMBeamOnPage},
    {104, 106, &LumoraImport::createLMBeamOnPage},
    {132, 132, &LumoraImport::createLMMultiBeamOnPage},
    {133, 133, &LumoraImport::createLMSubBeamOnPage},
    {20, 21, &LumoraImport::createLMBarlineOnPage},
    {72, 73, &LumoraImport::createLMBarlineOnPage},
    {18, 19, &LumoraImport::createLMClefOnPage},
    {77, 78, &LumoraImport::createLMClefOnPage},
    {135, 138, &LumoraImport::createLMClefOnPage},
    {25, 25, &LumoraImport::createLMAccOnPage},
    {27, 27, &LumoraImport::createLMAccOnPage},
    {33, 34, &LumoraImport::createLMAccOnPage},
    {37, 37, &LumoraImport::createLMAccOnPage},
    {41, 44, &LumoraImport::createLMAccOnPage},
    {52, 52, &LumoraImport::createLMAccOnPage},
    {65, 67, &LumoraImport::createLMAccOnPage},
    {144, 148, &LumoraImport::createLMAccOnPage},
    {28, 32, &LumoraImport::createLMDynamicsOnPage},
    {49, 50, &LumoraImport::createLMDynamicsOnPage},
    {54, 57, &LumoraImport::createLMDynamicsOnPage},
    {68, 69, &LumoraImport::createLMDynamicsOnPage},
    {9, 10, &LumoraImport::createLMTimeSigOnPage},
    {22, 23, &LumoraImport::createLMTimeSigOnPage},
    {74, 76, &LumoraImport::createLMGraphicsOnPage},
    {85, 85, &LumoraImport::createLMGraphicsOnPage},
    {88, 88, &LumoraImport::createLMGraphicsOnPage},
    {100, 100, &LumoraImport::createLMGraphicsOnPage},
    {110, 127, &LumoraImport::createLMGraphicsOnPage},
    {128, 129, &LumoraImport::createLMSlurOnPage},
    {149, 149, &LumoraImport::createLMCurveOnPage},
    {131, 131, &LumoraImport::createLMOldTextOnPage},
    {3, 3, nullptr},
    {143, 143, nullptr},
    // Every other sign.
    {1, 159, &LumoraImport::createLMOrnamentOnPage},
};

// Record types whose notes change code, head, size or stem (see createLMNoteOnPage).
struct LumoraNoteRow {
    // The record type as it stands in the file, before 500 is added.
    int16_t type;
    // Replaces the usual code of type + 500, so several types can share one: 89, 103, 139, 141 and
    // 94 all become 599 and differ in head or size.
    int32_t code;
    int32_t headType;  // -1: unchanged
    // In points; 24 is the size a note gets without a row, 18 and 14.4 are the reduced ones.
    float pointSize;
    // When set, the stem end read from the record is dropped for a fixed length above the head.
    bool forcedStem;
    bool slash;
};

// Note types without a row here, such as 97 or 71, keep the code type + 500, the size of 24 points
// and the head they were created with. A type should stand here once, since the search stops at
// its first row.
constexpr LumoraNoteRow lmrImportNoteRows[] = {
    {101, 601, 3, 24.0f, false, false},
    {103, 599, 4, 24.0f, false, false},
    {89, 599, 1, 24.0f, false, false},
    {139, 599, 2, 24.0f, false, false},
    {98, 598, 3, 24.0f, false, false},
    {107, 607, 3, 24.0f, false, false},
    {90, 590, 3, 24.0f, false, false},
    {109, 609, 3, 24.0f, false, false},
    {141, 599, -1, 18.0f, false, false},
    {94, 599, -1, 14.4f, false, false},
    {38, 591, -1, 14.4f, true, true},
    {39, 591, -1, 14.4f, true, false},
    {40, 593, -1, 14.4f, true, true},
    {130, 592, -1, 14.4f, true, false},
    {84, 592, -1, 14.4f, true, false},
    {152, 593, -1, 14.4f, true, false},
    {155, 571, -1, 14.4f, false, false},
    {156, 597, -1, 14.4f, false, false},
    {157, 591, -1, 14.4f, false, false},
    {158, 592, -1, 14.4f, false, false},
    {159, 593, -1, 14.4f, false, false},
};

// Added to a record type to get the score's routine code: a rest of type 59 becomes 559.
constexpr int32_t lmrImportCodeOffset = 500;
// Rests compare their whole special word with this value, notes only byte 3 of the record, because
// byte 2 holds a note's accidental.
constexpr uint8_t lmrImportDotFlag = 10;
// Points per Lumora unit: the default page of 816 by 1056 units comes to 612 by 792 points.
constexpr float lmrImportUnit = 0.75f;
// Stem length in points for the note rows with a forced stem.
constexpr float lmrImportGraceStem = 14.4f;

// Halves go away from zero, so 2 units (1.5 points) become 2 and -2 units become -2.
float lmrImportRound(float value)
{
    return std::round(value);
}

// Objects at one beat stay in the order the file lists them, so that a file
// written from the score lists them as it was read; the measure's own rule puts
// each newcomer before its equals.
void lumoraImportAddInFileOrder(Measure& measure, const std::shared_ptr<LMImage>& image, float beat)
{
    // The beat has to be set before the image enters the list, since later searches compare
    // against it.
    image->setBeatPos(beat);
    image->setMeasureNum(measure.measureNum());
    image->setVoiceNum(measure.voiceNum());
    image->countSteps();
    const auto& list = measure.noteList();
    // Finds the first entry with a strictly later beat, so equals stay ahead of the newcomer. With
    // beats 0, 1, 1, 2 in the list, a new image at beat 1 goes in at index 3. Empty entries are
    // passed over, and without a later beat the image is appended. This relies on the list being
    // in beat order.
    const auto after =
        std::find_if(list.begin(), list.end(), [beat](const auto& entry) { return entry && entry->beatPos() > beat; });
    measure.addImageAtPlace(image, static_cast<std::size_t>(after - list.begin()));
}

}  // namespace

// The page height must be in points, not Lumora units, because yOf subtracts converted positions
// from it.
LumoraImport::LumoraImport(ScoreView& score, float pageHeight)
    : m_score(score), m_pageHeight(pageHeight)
{
}

float LumoraImport::xOf(int16_t h) const
{
    return lmrImportRound(lmrImportUnit * static_cast<float>(h));
}

// Flips the axis: file positions run down from the page top, score positions run up from the
// bottom. On a page 792 points high, v = 100 gives 792 - 75 = 717, and a larger v gives a smaller
// y. The rounding comes after the subtraction, so a page height with a fraction affects the
// result.
float LumoraImport::yOf(int16_t v) const
{
    return lmrImportRound(m_pageHeight - lmrImportUnit * static_cast<float>(v));
}

LMStaff* LumoraImport::topStaffOf(int32_t page) const
{
    return m_score.topStaffOnPage(page);
}

// Expects y in score points, already converted by yOf; its fraction is cut off for the search.
// When the page doesn't exist or finds no staff there, the page's top staff stands in, so callers
// need no fallback of their own.
LMStaff* LumoraImport::staffNear(float y, int32_t page) const
{
    const auto& pages = m_score.pageList();
    // The test for a negative page must come before the cast, which would turn it into a huge
    // index.
    if (page >= 0 && static_cast<std::size_t>(page) < pages.size())
        if (LMStaff* staff = pages[static_cast<std::size_t>(page)]->findLMStaff(static_cast<int32_t>(y)))
            return staff;
    return topStaffOf(page);
}

// The last step for every object except texts and sub-beams. The caller must already have set x1
// and the staff: the beat is worked out from the one and the voice from the other. Only the first
// end is handled here; objects with a second or third point set the measure and beat of those
// themselves.
void LumoraImport::place(const std::shared_ptr<LMImage>& image, int32_t page, int32_t voiceOffset)
{
    image->setQVScore(&m_score);
    image->setImageID(m_score.nextID());
    image->countSteps();
    image->setMeasureNum(page);
    const LMStaff* staff = image->staffAssoc();
    // Each staff owns a block of voicesPerStaff voices, and the offset picks one within the block.
    // An object without a staff is counted as on staff 0.
    const int32_t voice = (staff != nullptr ? staff->gStaffNum() : 0) * Score::voicesPerStaff + voiceOffset;
    image->setVoiceNum(voice);
    const float beat = m_score.getBeatPosFromXInMeasure(image->x1(), page);
    image->setBeatPos(beat);
    image->getExtendedEraseRect();
    // Without a measure for this voice and page the object joins no note list, yet it still counts
    // as made.
    if (Measure* measure = m_score.measureMaster().measureAt(voice, page))
        lumoraImportAddInFileOrder(*measure, image, beat);
    ++m_made;
}

void LumoraImport::importLumoraOnPage(const LumoraImage& record, int32_t page)
{
    const int16_t type = record.routineCode();
    // The first matching row wins, which is why the rows for single kinds, and the null rows for 3
    // and 143, must stay above the catch-all for 1 to 159. Type 5 reaches the catch-all and
    // becomes an ornament; a type outside 1 to 159 matches nothing and is dropped silently.
    for (const auto& row : lmrImportDispatch) {
        if (type < row.first || type > row.last)
            continue;
        if (row.create != nullptr)
            (this->*row.create)(record, page);
        return;
    }
}

// The record gives the box, the style record the size and three further settings. The box is
// shifted a few points from the record's corners, but placeText receives the unshifted lower edge
// and left side, so staff and beat follow the file's own positions.
void LumoraImport::newImportLumoraTextOnPage(
    const LumoraImage& record, const LumoraImage& style, const std::string& text, int32_t page)
{
    const float left = xOf(record.h(1)) + 4.0f;
    const float right = xOf(record.h(2)) + 8.0f;
    const float top = yOf(record.v(1)) + 4.0f;
    const float lower = yOf(record.v(2));
    // Style word 7 is in Lumora units: 24 gives 18 points. With that size, a top of 721 and a
    // lower edge of 693, the box would be 721 - 697 = 24 high, less than 27, so the bottom becomes
    // 721 - 22.5 = 698.5. With a lower edge of 687 it is 30 high and the bottom stays at 691.
    const float size = lmrImportUnit * static_cast<float>(style.word(7));
    // A box less than one and a half lines high hangs a line and a quarter from its top.
    const float bottom = 1.5f * size > top - (lower + 4.0f) ? top - 1.25f * size : lower + 4.0f;
    auto lumoraText = std::make_shared<LMLumoraText>();
    lumoraText->newInitTextFrameForLMInViewWithJustString({left, bottom, right - left, top - bottom}, page,
        style.word(2), text, style.word(4), style.word(5), size, m_score.textFont(), Colour::black());
    placeText(lumoraText, record, lower, xOf(record.h(1)), page);
}

// The counterpart of place for texts, which also belong to a page and to the score's own list of
// texts. The staff is sought at staffY and the beat at x, both passed in because the text's box is
// offset from the record's position.
void LumoraImport::placeText(
    const std::shared_ptr<LMLumoraText>& text, const LumoraImage& record, float staffY, float x, int32_t page)
{
    (void)record;
    text->setQVScore(&m_score);
    text->setImageID(m_score.nextID());
    text->setPageNum(page);
    text->setPageView(page);
    text->setStaffAssoc(staffNear(staffY, page));
    text->setMeasureNum(page);
    const LMStaff* staff = text->staffAssoc();
    const int32_t voice = (staff != nullptr ? staff->gStaffNum() : 0) * Score::voicesPerStaff;
    text->setVoiceNum(voice);
    // This is the size of the image; the size of the letters was passed on when the text frame was
    // set up.
    text->setPointSize(24.0f);
    text->countSteps();
    text->resetCoords();
    text->setTextFillColor(Colour::black());
    m_score.addText(*text);
    const float beat = m_score.getBeatPosFromXInMeasure(x, page);
    text->setBeatPos(beat);
    if (Measure* measure = m_score.measureMaster().measureAt(voice, page))
        lumoraImportAddInFileOrder(*measure, text, beat);
    ++m_made;
    // A text ends a beam group, so a sub-beam record after it starts a new multi-beam.
    m_lastBeam = nullptr;
}

void LumoraImport::skipRecord(const LumoraImage& record, int32_t page)
{
    (void)page;
    ++m_skipped[record.routineCode()];
    m_lastBeam = nullptr;
}

// Gives an empty string when no record was counted. With one record of type 28 and three of type
// 54 the total is 4 and the list reads "28, 54 x3": a count is shown only above one.
std::string LumoraImport::summaryLine() const
{
    if (m_skipped.empty())
        return {};
    int32_t total = 0;
    std::string types;
    for (const auto& [type, count] : m_skipped) {
        total += count;
        types += types.empty() ? "" : ", ";
        types += std::to_string(type);
        if (count > 1)
            types += " x" + std::to_string(count);
    }
    return "Lumora import: skipped " + std::to_string(total) + " records of kinds not read yet (types " + types + ")";
}

void LumoraImport::createLMStaffOnPage(const LumoraImage& record, int32_t page)
{
    auto staff = std::make_shared<LMLumoraStaff>();
    staff->setLMData(record);
    const int16_t type = record.routineCode();
    // Type 83 is the six-line staff; 108 and 142 share the five-line code and differ only in size.
    staff->setRoutineCode(type == 83 ? LMLumoraStaff::sixLineCode : LMLumoraStaff::fiveLineCode);
    staff->setPointSize(type == 83 ? 32.0f : type == 142 ? 18.0f : 24.0f);
    // The counter is read before it is raised, so staves are numbered in the order their records
    // arrive, across pages.
    staff->setStaffNum(m_score.getStaffCounter() + LMLumoraStaff::firstStaffNum);
    m_score.incStaffCounter();
    staff->setStaffAssoc(topStaffOf(page));
    // A staff is level, so the record's second vertical position is not used.
    staff->setx1(xOf(record.h(1)));
    staff->sety1(yOf(record.v(1)));
    staff->setx2(xOf(record.h(2)));
    staff->setMeasureNum(page);
    staff->setQVScore(&m_score);
    staff->countSteps2();
    staff->setMeasureNum2(page);
    staff->setBeatPos2(m_score.getBeatPosFromXInMeasure(staff->x2(), page));
    place(staff, page);
    // From here on staffNear and the staff search for notes can find this staff. Signs read
    // earlier have already been tied to another staff or to the fallback, and are not moved.
    if (page >= 0 && static_cast<std::size_t>(page) < m_score.pageList().size())
        m_score.pageList()[static_cast<std::size_t>(page)]->addLMStaff(staff);
    m_lastBeam = nullptr;
}

void LumoraImport::createLMRestOnPage(const LumoraImage& record, int32_t page)
{
    auto rest = std::make_shared<LMLumoraRest>();
    rest->setLMData(record);
    rest->setRoutineCode(record.routineCode() + lmrImportCodeOffset);
    rest->setx1(xOf(record.h(1)));
    rest->sety1(yOf(record.v(1)));
    // Needs y1, so it has to follow sety1; the same order holds in the other methods that look for
    // the nearest staff.
    rest->setStaffAssoc(staffNear(rest->y1(), page));
    if (record.special() == lmrImportDotFlag)
        rest->setDotted(1);
    place(rest, page);
    m_lastBeam = nullptr;
}

// Builds the note with the plain values first, then lets a row of the note table override code,
// head, size and stem. Unlike other signs, a note takes its staff from the record and not from its
// height, so one far above or below its staff still belongs to it.
void LumoraImport::createLMNoteOnPage(const LumoraImage& record, int32_t page)
{
    const int16_t type = record.routineCode();
    auto note = LMLumoraNote::create(type + lmrImportCodeOffset);
    note->setLMData(record);
    note->setRoutineCode(type + lmrImportCodeOffset);
    note->setPointSize(24.0f);
    const float x = xOf(record.h(1));
    // Both ends share one x because the stem is vertical; y1 is the head and y2 the end of the
    // stem.
    note->setx1(x);
    note->setx2(x);
    note->sety1(yOf(record.v(1)));
    note->sety2(yOf(record.v(2)));
    for (const auto& row : lmrImportNoteRows) {
        if (row.type != type)
            continue;
        // Type 38, for example, starts as 538 at 24 points and leaves as 591 at 14.4 points with a
        // slash.
        note->setRoutineCode(row.code);
        if (row.headType >= 0)
            note->setHeadType(row.headType);
        note->setPointSize(row.pointSize);
        if (row.forcedStem) {
            note->setForceDirection(1);
            // Replaces the y2 read from the record. The score's y grows upwards, so adding the
            // length puts the stem end above the head.
            note->sety2(note->y1() + lmrImportGraceStem);
        }
        if (row.slash)
            note->setHasSlash(true);
        break;
    }
    const int16_t staffIndex = record.h(3);
    LMStaff* staff = nullptr;
    const auto& pages = m_score.pageList();
    if (page >= 0 && static_cast<std::size_t>(page) < pages.size())
        staff = pages[static_cast<std::size_t>(page)]->findLMStaffOnLoad(staffIndex);
    // An index without a staff falls back to the top staff of the page.
    note->setStaffAssoc(staff != nullptr ? staff : topStaffOf(page));
    // Index 0 also switches the ledger lines off, whichever staff the note ends up with.
    if (staffIndex == 0)
        note->setLedgersOn(false);
    // The byte is read as signed, so 255 becomes -1.
    note->setLMAcc(static_cast<int8_t>(record.byteAt(2)));
    if (record.byteAt(3) == lmrImportDotFlag)
        note->setDotted(1);
    place(note, page);
    m_lastBeam = nullptr;
}

void LumoraImport::createLMBeamOnPage(const LumoraImage& record, int32_t page)
{
    auto beam = std::make_shared<LMLumoraBeam>();
    beam->setLMData(record);
    const int16_t type = record.routineCode();
    beam->setPointSize(type == 95 || type == 96 ? 16.008f : 24.0f);
    beam->setx1(xOf(record.h(1)));
    beam->sety1(yOf(record.v(1)));
    beam->setx2(xOf(record.h(2)));
    beam->sety2(yOf(record.v(2)));
    beam->setStaffAssoc(staffNear(beam->y1(), page));
    // A record that gives 0 still means one beam.
    beam->setNumBeams(record.special() == 0 ? 1 : record.special());
    // Types 104 to 106 always get direction 1. For the rest h(3) decides: 0 or less gives 1, and 1
    // or more gives -1.
    beam->setBeamDirection(type >= 104 && type <= 106 ? 1 : record.h(3) < 1 ? 1 : -1);
    if (record.v(3) != 0)
        beam->setShortBeamFlag(record.v(3));
    beam->setQVScore(&m_score);
    beam->setMeasureNum(page);
    beam->countSteps2();
    // The second end's measure and beat are set here because place deals only with x1. The beat is
    // taken from x2, which must be set by now.
    beam->setMeasureNum2(page);
    beam->setBeatPos2(m_score.getBeatPosFromXInMeasure(beam->x2(), page));
    place(beam, page);
    m_lastBeam = nullptr;
}

void LumoraImport::createLMMultiBeamOnPage(const LumoraImage& record, int32_t page)
{
    auto beam = std::make_shared<LMLumoraMultiBeam>();
    beam->setLMData(record);
    beam->setx1(xOf(record.h(1)));
    beam->sety1(yOf(record.v(1)));
    beam->setx2(xOf(record.h(2)));
    beam->sety2(yOf(record.v(2)));
    beam->setStaffAssoc(staffNear(beam->y1(), page));
    // Taken as it stands: a 0 is not raised to 1 as it is for plain beams.
    beam->setNumBeams(record.special());
    beam->setBeamDirection(record.h(3) < 1 ? 1 : -1);
    beam->setQVScore(&m_score);
    beam->setMeasureNum(page);
    beam->countSteps2();
    beam->setMeasureNum2(page);
    beam->setBeatPos2(m_score.getBeatPosFromXInMeasure(beam->x2(), page));
    place(beam, page);
    // Kept for the sub-beam records that follow. Every method that makes another kind of object
    // resets it to null, so only sub-beams coming directly after this group join it.
    m_lastBeam = beam.get();
}

// A sub-beam is not placed in a measure: it gets no id, voice or beat of its own, is not counted
// as made, and lives inside its multi-beam. The pointer is left as it is, so a run of these
// records all join the same beam.
void LumoraImport::createLMSubBeamOnPage(const LumoraImage& record, int32_t page)
{
    // Without an open group the record serves twice: first as a multi-beam of the same extent,
    // which sets m_lastBeam, and then as the sub-beam within it.
    if (m_lastBeam == nullptr)
        createLMMultiBeamOnPage(record, page);
    auto subBeam = std::make_shared<LMLumoraSubBeam>();
    subBeam->setSBCoords(xOf(record.h(1)), yOf(record.v(1)), xOf(record.h(2)), yOf(record.v(2)));
    subBeam->setNumBeams(record.special());
    // The direction comes from the multi-beam, so the record's own h(3) has no say here.
    subBeam->setBeamDirection(m_lastBeam->direction());
    m_lastBeam->addSubBeam(subBeam);
    // place did this before the sub-beam was added, so it is done again with the sub-beam in the
    // group.
    m_lastBeam->getExtendedEraseRect();
}

// The part shared by signs with one anchor point: record data, first position and nearest staff.
// It doesn't place the sign, so callers can add their own values before calling place.
void LumoraImport::setUpSign(LMLumoraImage& image, const LumoraImage& record, int32_t page) const
{
    image.setLMData(record);
    image.setx1(xOf(record.h(1)));
    image.sety1(yOf(record.v(1)));
    image.setStaffAssoc(staffNear(image.y1(), page));
}

void LumoraImport::createLMBarlineOnPage(const LumoraImage& record, int32_t page)
{
    auto barline = std::make_shared<LMLumoraBarline>();
    barline->setRoutineCode(record.routineCode() + lmrImportCodeOffset);
    setUpSign(*barline, record, page);
    // Only the second height is read, as a barline is vertical.
    barline->sety2(yOf(record.v(2)));
    barline->setQVScore(&m_score);
    barline->countSteps2();
    place(barline, page);
    m_lastBeam = nullptr;
}

void LumoraImport::createLMClefOnPage(const LumoraImage& record, int32_t page)
{
    auto clef = std::make_shared<LMLumoraClef>();
    clef->setRoutineCode(record.routineCode() + lmrImportCodeOffset);
    setUpSign(*clef, record, page);
    place(clef, page);
    m_lastBeam = nullptr;
}

void LumoraImport::createLMAccOnPage(const LumoraImage& record, int32_t page)
{
    auto accidental = std::make_shared<LMLumoraAcc>();
    const int32_t code = record.routineCode() + lmrImportCodeOffset;
    accidental->setRoutineCode(code);
    // The size depends on the code with 500 already added, not on the record type.
    accidental->setPointSize(LMLumoraAcc::pointSizeForCode(code));
    setUpSign(*accidental, record, page);
    place(accidental, page);
    m_lastBeam = nullptr;
}

void LumoraImport::createLMDynamicsOnPage(const LumoraImage& record, int32_t page)
{
    auto dynamic = std::make_shared<LMLumoraDynamics>();
    dynamic->setRoutineCode(record.routineCode() + lmrImportCodeOffset);
    setUpSign(*dynamic, record, page);
    place(dynamic, page);
    m_lastBeam = nullptr;
}

// Takes the types no other row claims, so a new row placed above the catch-all removes its types
// from here.
void LumoraImport::createLMOrnamentOnPage(const LumoraImage& record, int32_t page)
{
    auto ornament = std::make_shared<LMLumoraOrnament>();
    const int32_t code = record.routineCode() + lmrImportCodeOffset;
    ornament->setRoutineCode(code);
    setUpSign(*ornament, record, page);
    if (code == LMLumoraOrnament::luteCode)
        ornament->setChar(record.byteAt(12));
    // For these three codes the special word is a number: of dots, or of ledger lines drawn down
    // or up.
    if (code == LMLumoraOrnament::dotsCode || code == LMLumoraOrnament::ledgersDownCode
        || code == LMLumoraOrnament::ledgersUpCode)
        ornament->setNumDots(record.special());
    place(ornament, page);
    m_lastBeam = nullptr;
}

namespace {

// The number written in up to four ASCII digits from a byte of the record on;
// bytes that are not digits are skipped.
int32_t lmrImportDigits(const LumoraImage& record, std::size_t first, std::size_t count)
{
    int32_t number = 0;
    for (std::size_t i = first; i < first + count; ++i) {
        const uint8_t byte = record.byteAt(i);
        // The bytes '1', 0, '2', 0 give 12, and a field without digits gives 0. Four digits reach
        // 9999 at most, so the number can't overflow.
        if (byte >= '0' && byte <= '9')
            number = number * 10 + (byte - '0');
    }
    return number;
}

}  // namespace

void LumoraImport::createLMTimeSigOnPage(const LumoraImage& record, int32_t page)
{
    auto signature = std::make_shared<LMLumoraTimeSig>();
    setUpSign(*signature, record, page);
    switch (record.routineCode()) {
    case 9: signature->setNum(lmrImportDigits(record, 12, 4)); break;
    case 22: signature->setNum(LMLumoraTimeSig::cutTime); break;
    case 23: signature->setNum(LMLumoraTimeSig::commonTime); break;
    // The table sends only type 10 here besides the three cases above; its values are binary
    // words, not digits as in type 9.
    default:
        signature->setNum(record.v(3));
        signature->setTSType(record.h(3));
        break;
    }
    place(signature, page);
    m_lastBeam = nullptr;
}

void LumoraImport::createLMGraphicsOnPage(const LumoraImage& record, int32_t page)
{
    auto graphic = std::make_shared<LMLumoraGraphics>();
    const int32_t code = record.routineCode() + lmrImportCodeOffset;
    graphic->setRoutineCode(code);
    setUpSign(*graphic, record, page);
    graphic->setx2(xOf(record.h(2)));
    graphic->sety2(yOf(record.v(2)));
    const int16_t special = record.special();
    // The special word means a line width for some codes and a tuplet value for others, while the
    // measure rest has its number as digits in bytes 12 to 14. Codes not listed leave the word
    // unused.
    switch (code) {
    case LMLumoraGraphics::boxCode:
    case LMLumoraGraphics::ovalCode:
    case LMLumoraGraphics::styledLineCode: graphic->setLineWidthLM(special); break;
    case LMLumoraGraphics::lineCode1:
    case LMLumoraGraphics::lineCode2:
    case LMLumoraGraphics::lineCode3: graphic->setLineWidth(special); break;
    case LMLumoraGraphics::dashedLineCode1:
    case LMLumoraGraphics::dashedLineCode2:
        graphic->setIsDashed(true);
        graphic->setLineWidth(special);
        break;
    case LMLumoraGraphics::measureRestCode: graphic->setNumber(lmrImportDigits(record, 12, 3)); break;
    case LMLumoraGraphics::tupletAboveCode:
    case LMLumoraGraphics::tupletBelowCode: graphic->setTupletValue(special); break;
    case LMLumoraGraphics::slashCode: graphic->setLineWidth(1.0f); break;
    default: break;
    }
    graphic->setQVScore(&m_score);
    graphic->setMeasureNum(page);
    graphic->countSteps2();
    graphic->setMeasureNum2(page);
    graphic->setBeatPos2(m_score.getBeatPosFromXInMeasure(graphic->x2(), page));
    const bool eraser = code >= LMLumoraGraphics::eraserHorizontalCode && code <= LMLumoraGraphics::eraserVerticalCode;
    // Erasers go one voice above the staff's first, which keeps them out of the list that holds
    // the staff's other graphics. The range test relies on the eraser codes lying together.
    place(graphic, page, eraser ? 1 : 0);
    m_lastBeam = nullptr;
}

namespace {

// Sets up the second and third points of slurs and curves. The caller must have set x2 first,
// because the beat of the second point is worked out from it.
void lmrImportThirdPoint(LMLumoraSlur& slur, float x3, float y3, ScoreView& score, int32_t page)
{
    slur.setx3(x3);
    slur.sety3(y3);
    slur.setQVScore(&score);
    slur.setMeasureNum(page);
    slur.countSteps2();
    slur.countSteps3();
    slur.setMeasureNum2(page);
    slur.setBeatPos2(score.getBeatPosFromXInMeasure(slur.x2(), page));
    slur.setMeasureNum3(page);
    slur.setBeatPos3(score.getBeatPosFromXInMeasure(x3, page));
}

}  // namespace

void LumoraImport::createLMSlurOnPage(const LumoraImage& record, int32_t page)
{
    auto slur = std::make_shared<LMLumoraSlur>();
    setUpSign(*slur, record, page);
    slur->setx2(xOf(record.h(2)));
    slur->sety2(yOf(record.v(2)));
    // The table sends 128 and 129 here; 129 is the tie and 128 the slur.
    slur->setIsTie(record.routineCode() == 129);
    lmrImportThirdPoint(*slur, xOf(record.h(3)), yOf(record.v(3)), m_score, page);
    place(slur, page);
    m_lastBeam = nullptr;
}

void LumoraImport::createLMCurveOnPage(const LumoraImage& record, int32_t page)
{
    auto curve = std::make_shared<LMLumoraCurve>();
    setUpSign(*curve, record, page);
    curve->setLineWidthLM(record.special());
    curve->setx2(xOf(record.h(2)));
    curve->sety2(yOf(record.v(2)));
    lmrImportThirdPoint(*curve, xOf(record.h(3)), yOf(record.v(3)), m_score, page);
    place(curve, page);
    m_lastBeam = nullptr;
}

// This older kind of text has no style record: size and letters are packed in the record itself,
// so it holds at most eight characters.
void LumoraImport::createLMOldTextOnPage(const LumoraImage& record, int32_t page)
{
    const float size = lmrImportUnit * static_cast<float>(record.special());
    const float x = xOf(record.h(1));
    const float y = yOf(record.v(1));
    // Bytes 12-15, then 8-11, up to the first 0 byte.
    std::string bytes;
    // With "Alle" in bytes 12 to 15 and "gro" and a 0 in 8 to 11 the text is "Allegro". A 0 within
    // the first four ends it there, and bytes 8 to 11 are not looked at.
    for (const std::size_t at : {12, 13, 14, 15, 8, 9, 10, 11}) {
        const uint8_t byte = record.byteAt(at);
        if (byte == 0)
            break;
        bytes += static_cast<char>(byte);
    }
    auto lumoraText = std::make_shared<LMLumoraText>();
    // The box is a line and a quarter high and reaches a quarter below the record's y: size 18 at
    // y 700 gives 695.5 to 718. The width is a fixed 99 points.
    lumoraText->initTextFrameForLMInViewWithJustString({x + 1.0f, y - 0.25f * size, 99.0f, 1.25f * size}, page, 0,
        bytes, LMLumoraText::timesFont, 0, size, m_score.textFont(), Colour::black());
    // Its beat is where a text record of the same box stands (4 points left of
    // the box), as it is written back: a file read and written again keeps its
    // texts in their places among the other records.
    placeText(lumoraText, record, y, x + 1.0f - 4.0f, page);
    lumoraText->resetCoords();
}

}  // namespace tessarel
