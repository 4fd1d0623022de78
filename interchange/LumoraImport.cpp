#include "interchange/LumoraImport.h"

#include <cmath>
#include <string>

#include "document/ScoreView.h"
#include "model/lumora/LMLumoraBeam.h"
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

struct LumoraDispatchRow {
    int16_t first;
    int16_t last;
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
    {3, 3, nullptr},
    {143, 143, nullptr},
    // Barlines, clefs, accidentals, dynamics, time signatures, graphics,
    // slurs, curves, texts and ornaments.
    {1, 159, &LumoraImport::skipRecord},
};

// Record types whose notes change code, head, size or stem (see createLMNoteOnPage).
struct LumoraNoteRow {
    int16_t type;
    int32_t code;
    int32_t headType;  // -1: unchanged
    float pointSize;
    bool forcedStem;
    bool slash;
};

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

constexpr int32_t lmrImportCodeOffset = 500;
constexpr uint8_t lmrImportDotFlag = 10;
constexpr float lmrImportUnit = 0.75f;
constexpr float lmrImportGraceStem = 14.4f;

float lmrImportRound(float value)
{
    return std::round(value);
}

}  // namespace

LumoraImport::LumoraImport(ScoreView& score, float pageHeight)
    : m_score(score), m_pageHeight(pageHeight)
{
}

float LumoraImport::xOf(int16_t h) const
{
    return lmrImportRound(lmrImportUnit * static_cast<float>(h));
}

float LumoraImport::yOf(int16_t v) const
{
    return lmrImportRound(m_pageHeight - lmrImportUnit * static_cast<float>(v));
}

LMStaff* LumoraImport::topStaffOf(int32_t page) const
{
    return m_score.topStaffOnPage(page);
}

LMStaff* LumoraImport::staffNear(float y, int32_t page) const
{
    const auto& pages = m_score.pageList();
    if (page >= 0 && static_cast<std::size_t>(page) < pages.size())
        if (LMStaff* staff = pages[static_cast<std::size_t>(page)]->findLMStaff(static_cast<int32_t>(y)))
            return staff;
    return topStaffOf(page);
}

void LumoraImport::place(const std::shared_ptr<LMImage>& image, int32_t page)
{
    image->setQVScore(&m_score);
    image->setImageID(m_score.nextID());
    image->countSteps();
    image->setMeasureNum(page);
    const LMStaff* staff = image->staffAssoc();
    const int32_t voice = (staff != nullptr ? staff->gStaffNum() : 0) * Score::voicesPerStaff;
    image->setVoiceNum(voice);
    const float beat = m_score.getBeatPosFromXInMeasure(image->x1(), page);
    image->setBeatPos(beat);
    image->getExtendedEraseRect();
    if (Measure* measure = m_score.measureMaster().measureAt(voice, page))
        measure->addImageAt(image, beat);
    ++m_made;
}

void LumoraImport::importLumoraOnPage(const LumoraImage& record, int32_t page)
{
    const int16_t type = record.routineCode();
    for (const auto& row : lmrImportDispatch) {
        if (type < row.first || type > row.last)
            continue;
        if (row.create != nullptr)
            (this->*row.create)(record, page);
        return;
    }
}

void LumoraImport::newImportLumoraTextOnPage(
    const LumoraImage& record, const LumoraImage& style, const std::string& text, int32_t page)
{
    (void)style;
    (void)text;
    skipRecord(record, page);
}

void LumoraImport::skipRecord(const LumoraImage& record, int32_t page)
{
    (void)page;
    ++m_skipped[record.routineCode()];
    m_lastBeam = nullptr;
}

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
    staff->setRoutineCode(type == 83 ? LMLumoraStaff::sixLineCode : LMLumoraStaff::fiveLineCode);
    staff->setPointSize(type == 83 ? 32.0f : type == 142 ? 18.0f : 24.0f);
    staff->setStaffNum(m_score.getStaffCounter() + LMLumoraStaff::firstStaffNum);
    m_score.incStaffCounter();
    staff->setStaffAssoc(topStaffOf(page));
    staff->setx1(xOf(record.h(1)));
    staff->sety1(yOf(record.v(1)));
    staff->setx2(xOf(record.h(2)));
    staff->setMeasureNum(page);
    staff->setQVScore(&m_score);
    staff->countSteps2();
    staff->setMeasureNum2(page);
    staff->setBeatPos2(m_score.getBeatPosFromXInMeasure(staff->x2(), page));
    place(staff, page);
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
    rest->setStaffAssoc(staffNear(rest->y1(), page));
    if (record.special() == lmrImportDotFlag)
        rest->setDotted(1);
    place(rest, page);
    m_lastBeam = nullptr;
}

void LumoraImport::createLMNoteOnPage(const LumoraImage& record, int32_t page)
{
    const int16_t type = record.routineCode();
    auto note = LMLumoraNote::create(type + lmrImportCodeOffset);
    note->setLMData(record);
    note->setRoutineCode(type + lmrImportCodeOffset);
    note->setPointSize(24.0f);
    const float x = xOf(record.h(1));
    note->setx1(x);
    note->setx2(x);
    note->sety1(yOf(record.v(1)));
    note->sety2(yOf(record.v(2)));
    for (const auto& row : lmrImportNoteRows) {
        if (row.type != type)
            continue;
        note->setRoutineCode(row.code);
        if (row.headType >= 0)
            note->setHeadType(row.headType);
        note->setPointSize(row.pointSize);
        if (row.forcedStem) {
            note->setForceDirection(1);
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
    note->setStaffAssoc(staff != nullptr ? staff : topStaffOf(page));
    if (staffIndex == 0)
        note->setLedgersOn(false);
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
    beam->setNumBeams(record.special() == 0 ? 1 : record.special());
    beam->setBeamDirection(type >= 104 && type <= 106 ? 1 : record.h(3) < 1 ? 1 : -1);
    if (record.v(3) != 0)
        beam->setShortBeamFlag(record.v(3));
    beam->setQVScore(&m_score);
    beam->setMeasureNum(page);
    beam->countSteps2();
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
    beam->setNumBeams(record.special());
    beam->setBeamDirection(record.h(3) < 1 ? 1 : -1);
    beam->setQVScore(&m_score);
    beam->setMeasureNum(page);
    beam->countSteps2();
    beam->setMeasureNum2(page);
    beam->setBeatPos2(m_score.getBeatPosFromXInMeasure(beam->x2(), page));
    place(beam, page);
    m_lastBeam = beam.get();
}

void LumoraImport::createLMSubBeamOnPage(const LumoraImage& record, int32_t page)
{
    if (m_lastBeam == nullptr)
        createLMMultiBeamOnPage(record, page);
    auto subBeam = std::make_shared<LMLumoraSubBeam>();
    subBeam->setSBCoords(xOf(record.h(1)), yOf(record.v(1)), xOf(record.h(2)), yOf(record.v(2)));
    subBeam->setNumBeams(record.special());
    subBeam->setBeamDirection(m_lastBeam->direction());
    m_lastBeam->addSubBeam(subBeam);
    m_lastBeam->getExtendedEraseRect();
}

}  // namespace tessarel
