#include "editing/structure/DescriptionPageBuilder.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "document/score/ScoreView.h"
#include "drawing/FontFinder.h"
#include "editing/structure/BarlineCommands.h"
#include "editing/structure/MeterCommands.h"
#include "layout/PageBuilder.h"
#include "layout/ScoreBuilder.h"
#include "layout/SignatureBuilder.h"
#include "layout/SystemFitter.h"
#include "model/measures/ClefPoint.h"
#include "model/measures/ClefType.h"
#include "model/measures/KeySigType.h"
#include "model/measures/MeasureInfo.h"
#include "model/measures/MeasureMaster.h"
#include "model/pages/LMSystemBarline.h"
#include "model/pages/MSpine.h"
#include "model/pages/Page.h"
#include "model/pages/System.h"
#include "model/signs/LMClef.h"
#include "model/signs/LMMoveableClef.h"
#include "model/staves/LMStaff.h"
#include "platform/SystemLog.h"
#include "platform/graphics/FontManager.h"
#include "platform/text/StringMetrics.h"

namespace tessarel {

namespace {

constexpr int32_t descriptionNoValue = 1000;
constexpr float descriptionPointSize = 24.0f;
constexpr float descriptionStaffSpacing = 48.0f;
constexpr int32_t descriptionCustomKind = 5;

struct DescriptionDefaults {
    int32_t systemsPerPage;
    float systemSpacing;
    int32_t barlineType;
    int32_t braceType;
};

// The page defaults by number of staves, for a first page of no usable count.
DescriptionDefaults descriptionDefaultsFor(int32_t staves)
{
    switch (staves) {
    case 1: return {8, 60.0f, 0, 1};
    case 2: return {5, 60.0f, 0, 0};
    case 3: return {4, 48.0f, 2, 2};
    case 4: return {3, 48.0f, 0, 1};
    default: return {1, 60.0f, 0, 1};
    }
}

// The clef-change code of a staff clef; 0 when it has none.
int32_t descriptionClefChangeCode(int32_t code)
{
    if ((code >= 10 && code <= 17) || (code >= 320 && code <= 329))
        return code + 100;
    return 0;
}

// A described meter as beats and beat type: common and cut time by their
// numerator's code, whatever the denominator holds.
std::pair<int32_t, int32_t> countedMeter(int32_t num, int32_t den)
{
    if (num == MeasureInfo::commonTimeCode)
        return {4, 4};
    if (num == MeasureInfo::cutTimeCode)
        return {2, 2};
    return {num, den};
}

}  // namespace

DescriptionPageBuilder::DescriptionPageBuilder(ScoreView& score, const ScoreBuilder& description)
    : m_score(score), m_description(description), m_context(LayoutContext::of(score))
{
}

int32_t DescriptionPageBuilder::staffCount() const
{
    const int32_t n = m_description.totalStaves();
    return n <= 0 ? 2 : n;
}

void DescriptionPageBuilder::initSetupBlockFrom()
{
    const ScoreBuilder& d = m_description;
    ScoreSetup& setup = m_score.scoreSetup();
    SetupBlock& block = setup.cBlock;
    const int32_t n = std::min(staffCount(), maxStaves);

    // The tables are sized by the description, so every staff it names gets its
    // own first key and clef.
    block.keySigTypes.clear();
    block.clefTypes.clear();
    int32_t previousClef = SetupBlock::trebleClef;
    for (int32_t i = 0; i < n; ++i) {
        const int32_t described = d.getFirstClefOnStaff(i);
        const int32_t clef = described == descriptionNoValue ? previousClef : described;
        previousClef = clef;
        const int32_t key = d.getFirstKeySigOnStaff(i);
        block.clefTypes.push_back(std::make_shared<ClefType>(clef));
        block.keySigTypes.push_back(std::make_shared<KeySigType>(key == descriptionNoValue ? 0 : key));
    }
    const int32_t num = d.getFirstMeterNum();
    const int32_t den = d.getFirstMeterDenom();
    setup.setMeter(num, den, num, den);
    block.stavesPerSystem = n;

    const int32_t onFirstPage = d.getSystemsOnPage(0);
    // A description that sizes its staves has its default spacings at that size.
    const float size = d.staffPointSize() > 0.0f ? d.staffPointSize() : descriptionPointSize;
    const float scale = size / descriptionPointSize;
    if (onFirstPage >= 1 && onFirstPage <= 11) {
        block.systemsPerPage = onFirstPage;
        block.systemSpacing = 60.0f * scale;
        block.barlineType = 0;
        block.braceType = 1;
    } else {
        const DescriptionDefaults defaults = descriptionDefaultsFor(n);
        block.systemsPerPage = defaults.systemsPerPage;
        block.systemSpacing = defaults.systemSpacing * scale;
        block.barlineType = defaults.barlineType;
        block.braceType = defaults.braceType;
    }
    block.staffSpacing = descriptionStaffSpacing * scale;
    setup.cCustomStaffSpacing.fill(descriptionStaffSpacing * scale);

    auto& braces = m_score.braceSetup();
    auto& barlines = m_score.barlineSetup();
    if (!d.braceArray().empty()) {
        buildCustomBracesUsingScoreBuilder(n);
    } else {
        braces.type.fill(0);
        braces.data.fill(0);
        barlines.type.fill(0);
        barlines.data.fill(0);
        braces.type[0] = 6;
        barlines.type[0] = 19;
        braces.data[0] = 0;
        braces.data[1] = n;
        barlines.data[0] = 0;
        barlines.data[1] = n;
        barlines.wholeSystem = false;
        barlines.eachStaff = false;
    }
    block.measuresPerSystem = d.getMeasuresOnSystem(0);
    block.pages = d.getNumberOfPages();

    const PageData& page = d.pageData();
    block.pageWidth = page.pageWidth;
    block.pageHeight = page.pageHeight;
    block.tMargin = page.pageHeight - page.tMargin;
    block.bMargin = page.bMargin;
    block.lMargin = page.lMargin;
    block.rMargin = page.pageWidth - page.rMargin;
    block.ptSize = size;
    // The paper is the described page: the pages leave through PDF, print
    // and export at the size they were laid out for, never cropped to a
    // letter sheet they do not fit.
    if (page.pageWidth > 0.0f && page.pageHeight > 0.0f)
        m_score.setScoreFrame(Rect {0.0, 0.0, page.pageWidth, page.pageHeight});
    // The described page is the paper; a file that names none is laid out on
    // the default page and prints on Letter at the reduction that page means.
    PrintRecord& print = m_score.fields().printInfo;
    if (d.pageDescribed())
        print = {page.pageWidth > page.pageHeight ? 1 : 0, page.pageWidth, page.pageHeight, 1.0f, print.layoutType,
            print.topMargin, print.leftMargin};
    else
        print = {0, ScoreBuilder::defaultPaperWidth, ScoreBuilder::defaultPaperHeight, ScoreBuilder::defaultPrintReduction,
            print.layoutType, print.topMargin, print.leftMargin};
    setup.hasSystemDividers = false;
    setup.cCustomBlockExtra.indentFirstSystem = false;
    setup.cCustomBlockExtra.useAbbreviatedLabels = false;
    block.validate();
}

void DescriptionPageBuilder::buildCustomBracesUsingScoreBuilder(int32_t staves)
{
    (void)staves;
    SetupBlock& block = m_score.scoreSetup().cBlock;
    auto& braces = m_score.braceSetup();
    auto& barlines = m_score.barlineSetup();
    braces.type.fill(0);
    braces.data.fill(0);
    barlines.type.fill(0);
    barlines.data.fill(0);
    block.barlineType = descriptionCustomKind;
    block.braceType = descriptionCustomKind;
    constexpr int32_t groups = static_cast<int32_t>(Score::BraceSetup::groups);
    int32_t k = 0;
    int32_t g = 0;
    int32_t reach = 0;
    int32_t next = 0;
    for (const BraceStruct& s : m_description.braceArray()) {
        const int32_t a = s.startStaff();
        const int32_t b = s.endStaff();
        if (a < 0 || b < 0 || k >= groups)
            continue;
        if (s.braceType() != -1) {
            const auto at = static_cast<std::size_t>(k);
            // A brace that starts inside an earlier one is drawn as a sub-bracket.
            braces.type[at] = a + 1 < reach ? 2 : s.braceType();
            braces.data[2 * at] = a + 1;
            braces.data[2 * at + 1] = b + 1;
            ++k;
            reach = std::max(reach, b + 1);
        }
        if (s.hasBarline()) {
            if (g < groups) {
                const auto at = static_cast<std::size_t>(g);
                barlines.type[at] = 0;
                barlines.data[2 * at] = a + 1;
                barlines.data[2 * at + 1] = b + 1;
                ++g;
            }
            next = b + 1;
        } else if (next <= b && g < groups) {
            for (; next <= b && g < groups; ++next, ++g) {
                const auto at = static_cast<std::size_t>(g);
                barlines.type[at] = 0;
                barlines.data[2 * at] = next + 1;
                barlines.data[2 * at + 1] = next + 1;
            }
            next = std::max(next, b + 1);
        }
    }
    barlines.wholeSystem = false;
    barlines.eachStaff = false;
}

bool DescriptionPageBuilder::createPagesUsing()
{
    if (m_description.totalStaves() > maxStaves) {
        m_error = "The imported score has " + std::to_string(m_description.totalStaves())
            + " staves; a system holds at most " + std::to_string(maxStaves) + ".";
        systemLog(m_error);
        return false;
    }
    const int32_t bound = measureBound(m_description.getLastMeasure());
    m_systemCounter = 0;
    m_staffOnOffArray.assign(static_cast<std::size_t>(std::min(staffCount(), maxStaves)), 1);

    initSetupBlockFrom();
    // The notes the import puts in take the staves' size.
    m_score.setCurrentImageSize(m_score.scoreSetup().cBlock.ptSize);
    MeasureMaster& store = m_score.measureMaster();
    store.setQVScore(&m_score);
    store.createVoices(Score::voicesPerStaff * m_score.scoreSetup().cBlock.stavesPerSystem);
    createPagesUntilMeasureUsing(bound);
    if (m_score.pageList().empty())
        return true;
    const int32_t measures = std::min(bound, store.measureCount());
    layKeys(measures);
    layMeters(measures);
    for (int32_t j = 0; j < measures; ++j)
        if (m_description.isPartialMeasureAt(j))
            MeterCommands::makePartialMeasureInScore(
                j, m_description.partialNumAt(j), m_description.partialDenomAt(j), false, m_score);
    layClefs(measures);
    m_score.setCursor(0, 0);
    if (const System* system = m_score.findSystemFromMeasure(m_score.cMeasure()))
        m_score.initStaffData(system->staffList(), m_score.scoreSetup().cBlock.stavesPerSystem);
    return true;
}

void DescriptionPageBuilder::layKeys(int32_t bound)
{
    const SignatureBuilder signatures(m_context);
    int32_t previous = m_description.getFirstKeySigOnStaff(0);
    if (previous == descriptionNoValue)
        previous = 0;
    bool changed = false;
    for (int32_t i = 1; i < bound; ++i) {
        const int32_t key = m_description.getKeySigInMeasureOnStaff(i, 0);
        if (key != descriptionNoValue && key != previous) {
            showKey(key, i);
            BarlineCommands::makeDoubleBarlineBeforeInScore(i, m_score);
            changed = true;
            previous = key;
        }
        if (!changed)
            continue;
        // Once the key has changed, every later measure carries the key in
        // force, shown again where a system starts.
        const System* system = m_score.findSystemFromMeasure(i);
        MeasureInfo* info = m_score.measureInfo(i);
        if (system != nullptr && system->firstMeasure() == i) {
            showKey(previous, i);
        } else if (info != nullptr && !info->displayKeySig()) {
            info->changeKeySigType(previous);
        }
    }
}

void DescriptionPageBuilder::showKey(int32_t key, int32_t measure)
{
    // A system's start already shows the key it was built with: that one gives
    // way, so the measure never takes the room of two signatures.
    const SignatureBuilder signatures(m_context);
    const MeasureInfo* info = m_score.measureInfo(measure);
    if (info != nullptr && info->displayKeySig())
        signatures.removeKeySigOn(measure);
    signatures.buildKeySigInMeasure(key, measure);
}

void DescriptionPageBuilder::layMeters(int32_t bound)
{
    const SignatureBuilder signatures(m_context);
    // A measure cut short counts common and cut time as 4/4 and 2/2, which
    // is no new meter: the symbol changes only where the meter counted or the
    // meter shown does.
    const auto counted = [](int32_t n, int32_t d) {
        if (n == MeasureInfo::commonTimeCode && d == MeasureInfo::commonTimeCode)
            return std::pair<int32_t, int32_t> {4, 4};
        if (n == MeasureInfo::cutTimeCode && d == MeasureInfo::cutTimeCode)
            return std::pair<int32_t, int32_t> {2, 2};
        return std::pair<int32_t, int32_t> {n, d};
    };
    std::pair<int32_t, int32_t> previous {0, 0};
    std::pair<int32_t, int32_t> previousShown {0, 0};
    for (int32_t j = 0; j < bound; ++j) {
        const auto meter = counted(m_description.getMeterNumForMeasure(j), m_description.getMeterDenomForMeasure(j));
        const std::pair<int32_t, int32_t> shown {
            m_description.getMeterEncodeNumForMeasure(j), m_description.getMeterEncodeDenomForMeasure(j)};
        if (j == 0 || meter != previous || shown != previousShown)
            signatures.buildTimeSigOn(j);
        previous = meter;
        previousShown = shown;
    }
}

void DescriptionPageBuilder::layClefs(int32_t bound)
{
    const int32_t staves = m_score.scoreSetup().cBlock.stavesPerSystem;
    std::vector<int32_t> current;
    for (int32_t l = 0; l < staves; ++l)
        current.push_back(m_description.getFirstClefOnStaff(l));
    for (int32_t m = 0; m < bound; ++m) {
        for (int32_t l = 0; l < staves; ++l) {
            const int32_t count = m_description.numberOfClefsInMeasure(m, l);
            for (int32_t c = 0; c < count; ++c) {
                const auto point = m_description.getClefAtIndexOnStaffInMeasure(c, l, m);
                if (!point || point->cType() == descriptionNoValue || point->cType() == current[std::size_t(l)])
                    continue;
                insertNewClef(point->cType(), m, l, point->beatPos());
                current[std::size_t(l)] = point->cType();
            }
        }
    }
}

void DescriptionPageBuilder::createPagesUntilMeasureUsing(int32_t bound)
{
    m_bound = bound;
    if (bound <= 0)
        return;
    ScoreSetup& setup = m_score.scoreSetup();
    SetupBlock& block = setup.cBlock;
    int32_t measure = 0;
    int32_t system = 0;
    for (int32_t p = 0; measure < bound && p < ScoreBuilder::maxPages; ++p) {
        if (const PageData* data = m_description.pageDataOnPage(p)) {
            block.tMargin = m_description.topStaffOnPage(p);
            block.bMargin = data->bMargin;
            block.lMargin = data->lMargin;
            block.rMargin = block.pageWidth - data->rMargin;
        }
        auto page = PageBuilder::newPage(m_score, setup, p);
        page->setMargins(block.tMargin, block.bMargin, block.lMargin, block.rMargin);
        page->setSize(block.pageWidth, block.pageHeight);
        page->createPageButtons();
        m_score.addPage(page);
        m_cPage = p;
        const int32_t systems = createStavesUsing(*page, measure, system);
        measure = page->lastMeasure() + 1;
        system += systems;
        if (systems <= 0)
            break;
    }
    m_cPage = 0;
}

int32_t DescriptionPageBuilder::createStavesUsing(Page& page, int32_t firstMeasure, int32_t firstSystem)
{
    const SetupBlock& block = m_score.scoreSetup().cBlock;
    int32_t systems = m_description.getSystemsOnPage(m_cPage);
    if (systems == -1)
        systems = block.systemsPerPage;
    systems = std::clamp(systems, 0, SetupBlock::maxSystemsPerPage);
    float y = m_description.topStaffOnPage(m_cPage) - m_score.currentImageSize();
    page.setFirstMeasure(firstMeasure);
    int32_t measure = firstMeasure;
    int32_t s = firstSystem;
    int32_t built = 0;
    for (; built < systems && measure < m_bound; ++built, ++s) {
        // A description that sizes its staves for its page (an exchange file)
        // but breaks systems and not pages would run its systems off the
        // paper: a system that does not fit above the bottom margin starts the
        // next page. Other descriptions place the systems they count.
        if (built > 0 && m_description.staffPointSize() > 0.0f && y - nextSystemHeight() < block.bMargin)
            break;
        const float above = m_description.getSystemDistanceAboveSystem(s + 1);
        int32_t measures = m_description.getMeasuresOnSystem(s);
        if (measures == -1)
            measures = block.measuresPerSystem;
        // A system never runs past the last described measure (a description
        // of one system answers its default count for it).
        measures = std::clamp(measures, 1, std::min(SetupBlock::maxMeasuresPerSystem, m_bound - measure));
        const float below = addSystemOnPageUsing(page, measure, measures, y);
        y = below + block.staffSpacing - (above == -1.0f ? block.systemSpacing : above);
        measure += measures;
    }
    page.setLastMeasure(measure - 1);
    page.resetPageMeasures();
    SystemFitter(m_context).resetMeasureRects(page);
    return built;
}

float DescriptionPageBuilder::addSystemOnPageUsing(Page& page, int32_t firstMeasure, int32_t measures, float y)
{
    ScoreSetup& setup = m_score.scoreSetup();
    const SetupBlock& block = setup.cBlock;
    System& system = page.addSystem();
    system.setFirstMeasure(firstMeasure);
    system.setMInSystem(measures);
    system.initSystemSpineInScore(measures, &m_score);
    // The described indent is taken in when the staves are made, so the spine
    // is built over the indented staves at once.
    // The indent makes room for the labels inside the page's margin, as a
    // file of long names and no indent (a "Violoncello" at the first system)
    // would otherwise print its names past the paper's edge.
    const float indent = std::max(m_description.getLeftIndentOnSystem(m_systemCounter),
        labelRoom(firstMeasure, system.staffLabelOffset()));
    buildStavesOnPageUsing(y, firstMeasure, system, block.lMargin + (indent > 0.0f ? indent : 0.0f));
    for (int32_t i = 0; i < measures; ++i) {
        const int32_t m = firstMeasure + i;
        const int32_t num = m_description.getMeterNumForMeasure(m);
        const int32_t den = m_description.getMeterDenomForMeasure(m);
        m_score.measureMaster().addPageMeasures(1, num, den, block.keySigTypes, block.clefTypes, m,
            m_description.getMeterEncodeNumForMeasure(m), m_description.getMeterEncodeDenomForMeasure(m));
    }
    m_score.measureMaster().buildNumbersInSystem(measures, firstMeasure, system);
    buildSystemSpineStartingInWithUsing(system, firstMeasure, measures);
    system.createBrace(block.braceType);
    page.resetPageMeasures();
    m_score.layoutChanged();
    if (firstMeasure < m_score.measureMaster().measureCount())
        SignatureBuilder(m_context).buildExistingKeySigInMeasure(firstMeasure);
    ++m_systemCounter;
    return y;
}

void DescriptionPageBuilder::buildSystemSpineStartingInWithUsing(System& system, int32_t firstMeasure, int32_t measures)
{
    const SetupBlock& block = m_score.scoreSetup().cBlock;
    system.buildSystemSpine(m_description.getMeterNumForMeasure(firstMeasure),
        m_description.getMeterDenomForMeasure(firstMeasure), block.barlineType);
    LMStaff* top = system.topStaff();
    LMStaff* bottom = system.bottomStaff();
    const auto& spines = system.systemSpine();
    for (int32_t i = 0; i < measures && static_cast<std::size_t>(i) < spines.size(); ++i) {
        MSpine& spine = *spines[static_cast<std::size_t>(i)];
        const int32_t m = firstMeasure + i;
        // Common and cut time are counted as 4/4 and 2/2, as the system built
        // its spines and as the measure's information counts them: a symbol's
        // code is no count of beats.
        const auto [num, den]
            = countedMeter(m_description.getMeterNumForMeasure(m), m_description.getMeterDenomForMeasure(m));
        if (num != spine.numBeats() || den != spine.beatType())
            spine.recalcBeatPositions(spine.xStart(), spine.mWidth(), MSpine::unitsPerBeat, num, den);
        const int32_t code = m_description.getBarlineTypeInMeasure(m);
        if (m_description.getRepeatBeginInMeasure(m) && i > 0) {
            MSpine& before = *spines[static_cast<std::size_t>(i - 1)];
            const int32_t repeatEnd = 27;
            before.createBarlineWithType(top, bottom, block.barlineType,
                m_description.getBarlineTypeInMeasure(m - 1) == repeatEnd ? 29 : 26);
        }
        if (code > 0)
            spine.createBarlineWithType(top, bottom, block.barlineType, code);
        if (i == 0 && m_description.getRepeatBeginInMeasure(m)) {
            // A repeat that begins a system has no barline before it on the
            // system: its sign stands after the clef and key, in room the
            // measure makes for it, as the begin-repeat command sets it (on
            // the measure's own barline, once that is made).
            if (LMSystemBarline* barline = spine.barline().get(); barline != nullptr && !barline->hasBeginRepeat()) {
                spine.shiftSpineStartBy(barline->pointSize() * 0.75f);
                barline->setHasBeginRepeat(true);
            }
        }
    }
}

float DescriptionPageBuilder::staffGap(int32_t staff) const
{
    const float gap = m_description.getStaffDistanceOnSystemAboveStaff(m_systemCounter, staff);
    return gap == -1.0f ? m_score.scoreSetup().cCustomStaffSpacing[0] : gap;
}

bool DescriptionPageBuilder::oneInstrument(int32_t upper, int32_t lower) const
{
    const std::vector<BraceStruct>& braces = m_description.braceArray();
    if (braces.empty())
        return true;
    constexpr int32_t pianoBrace = 0;
    return std::any_of(braces.begin(), braces.end(), [&](const BraceStruct& brace) {
        return brace.braceType() == pianoBrace && brace.startStaff() <= upper && lower <= brace.endStaff();
    });
}

float DescriptionPageBuilder::nextSystemHeight() const
{
    const float size = m_score.scoreSetup().cBlock.ptSize;
    const int32_t staves = m_score.scoreSetup().cBlock.stavesPerSystem;
    float height = staves > 0 ? size : 0.0f;
    for (int32_t i = 1; i < staves; ++i)
        height += staffGap(i) + size;
    return height;
}

std::optional<LabelFont> DescriptionPageBuilder::labelFont() const
{
    // Labels keep their proportion to the staves: a score of small staves has
    // its names in small type, which the room left of its systems holds.
    const float size = m_score.scoreSetup().cBlock.ptSize;
    std::optional<LabelFont> font = m_score.setupFont();
    if (size != descriptionPointSize) {
        LabelFont scaled = font && !font->name.empty() && font->size > 0.0f
            ? *font
            : LabelFont {"Helvetica", LMStaff::defaultLabelFontSize};
        scaled.size = std::max(4.0f, scaled.size * size / descriptionPointSize);
        font = scaled;
    }
    return font;
}

float DescriptionPageBuilder::labelRoom(int32_t firstMeasure, float offset) const
{
    const std::optional<LabelFont> label = labelFont();
    const LabelFont font = label && !label->name.empty() && label->size > 0.0f
        ? *label
        : LabelFont {"Helvetica", LMStaff::defaultLabelFontSize};
    FontFinder finder(FontManager::shared());
    const std::optional<Font> face = finder.textFont(font.name, font.size);
    float widest = 0.0f;
    const int32_t staves = m_score.scoreSetup().cBlock.stavesPerSystem;
    for (int32_t i = 0; i < staves; ++i) {
        const std::string text = firstMeasure == 0 ? m_description.getLabelOfStaff(i) : m_description.getAbbrevOfStaff(i);
        // A backslash breaks a label into lines, each drawn against the staff.
        for (std::size_t start = 0; start <= text.size();) {
            const std::size_t end = std::min(text.find('\\', start), text.size());
            const std::string_view line = std::string_view(text).substr(start, end - start);
            // Without the face, an average letter is taken as wide as three fifths of the type.
            const float width = face ? widthOfString(*face, line) : 0.6f * font.size * static_cast<float>(line.size());
            widest = std::max(widest, width);
            start = end + 1;
        }
    }
    return widest > 0.0f ? widest + offset : 0.0f;
}

void DescriptionPageBuilder::buildStavesOnPageUsing(float& y, int32_t firstMeasure, System& system, float x1)
{
    const SetupBlock& block = m_score.scoreSetup().cBlock;
    const float size = block.ptSize;
    const std::optional<LabelFont> font = labelFont();
    LMStaff* previous = nullptr;
    for (int32_t i = 0; i < block.stavesPerSystem; ++i) {
        uint8_t& on = m_staffOnOffArray[static_cast<std::size_t>(i)];
        const int32_t change = m_description.isStaffChanged(m_systemCounter, i);
        if (change == 2)
            on = 1;
        else if (change == 1)
            on = 0;
        y = Score::adjustToPointSize(y, size);
        auto staff = PageBuilder::addStaffWithClef(
            m_score, system, i, x1, block.rMargin, y, size, block.clefOf(i), firstMeasure);
        std::string label = firstMeasure == 0 ? m_description.getLabelOfStaff(i) : m_description.getAbbrevOfStaff(i);
        // Two staves of one instrument share one label, written between them;
        // two instruments of one name (two violins) keep a label each.
        if (previous != nullptr && !label.empty() && previous->mainString() == label && oneInstrument(i - 1, i)) {
            previous->setSecondString(label);
            previous->setMainString(std::string());
            label.clear();
        }
        staff->setMainString(label);
        staff->setMainFont(font);
        staff->setSecondFont(font);
        previous = staff.get();
        if (on == 0)
            system.markHiddenStaffAt(i);
        // Under the last staff the caller counts the set-up's staff distance
        // back to the system's bottom line before it adds the distance to the
        // next system: a distance the file gives no staff there (its staff
        // count plus one) would move every system under it.
        const float gapBelow = i + 1 < block.stavesPerSystem ? staffGap(i + 1) : block.staffSpacing;
        if (on != 0 || i > 0)
            y -= gapBelow + size;
        // A hidden staff takes no room: the next one stands where it would have.
        if (on == 0 && i > 0)
            y += staffGap(i) + size;
    }
}

bool DescriptionPageBuilder::insertNewClef(int32_t clefCode, int32_t measure, int32_t staff, float position)
{
    MeasureInfo* info = m_score.measureInfo(measure);
    if (info == nullptr)
        return false;
    float beat = info->beatsFromDuration(position);
    if (beat == 0.0f && measure > 0) {
        --measure;
        const MeasureInfo* before = m_score.measureInfo(measure);
        beat = before != nullptr ? static_cast<float>(before->numBeats()) : 0.0f;
    }
    const int32_t change = descriptionClefChangeCode(clefCode);
    if (change == 0)
        return false;
    auto clef = LMMoveableClef::addClef(m_score, change, measure, staff, m_score.currentImageSize(), beat);
    if (!clef)
        return false;
    if (MeasureInfo* at = m_score.measureInfo(clef->measureNum()))
        at->addClefPointOnAt(LMMoveableClef::realClef(clef->routineCode()), staff, clef->beatPos());
    const int32_t from = measure == 0 && beat == 0.0f ? 0 : measure + 1;
    forceNewClefFromTo(clefCode, staff, from, m_score.measureMaster().measureCount() - 1);
    return true;
}

void DescriptionPageBuilder::forceNewClefFromTo(int32_t clefCode, int32_t staff, int32_t from, int32_t to)
{
    for (int32_t m = from; m <= to; ++m)
        if (MeasureInfo* info = m_score.measureInfo(m))
            info->forceClefOn(clefCode, staff);
    // Systems that start inside the range show the clef at their start.
    for (const auto& page : m_score.pageList())
        for (const auto& system : page->systemList()) {
            if (system->firstMeasure() < from || system->firstMeasure() > to)
                continue;
            for (const auto& clef : system->clefList())
                if (clef && clef->staffAssoc() != nullptr && clef->staffAssoc()->gStaffNum() == staff)
                    clef->setRoutineCode(clefCode);
            if (LMStaff* shown = system->findStaffObjIfPresentOrHiddenWithGNum(staff))
                shown->setClefType(clefCode);
        }
}

}  // namespace tessarel
