#include "layout/SignClearance.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <map>
#include <optional>

#include "model/core/LMImage.h"
#include "model/core/Utilities.h"
#include "model/lines/LMGraphics.h"
#include "model/lines/LMSmartSlur.h"
#include "model/measures/Measure.h"
#include "model/measures/MeasureInfo.h"
#include "model/measures/MeasureNumber.h"
#include "model/measures/MeasureMaster.h"
#include "model/notes/LMNote.h"
#include "model/pages/LayoutButton.h"
#include "model/pages/MSpine.h"
#include "model/pages/Page.h"
#include "model/pages/System.h"
#include "model/signs/LMLyric.h"
#include "model/staves/LMStaff.h"
#include "model/text/LMDimText.h"
#include "model/text/LMText.h"

namespace tessarel {

namespace {

bool overlapsAcross(const Rect& a, const Rect& b)
{
    return a.x < b.maxX() && b.x < a.maxX();
}

// A note's head with its ledger lines, and its stem up to where a beam joins it.
Rect noteInk(const LMNote& note)
{
    const double ps = note.pointSize();
    const double head = 0.15 * ps;
    double low = note.y1() - head;
    double high = note.y1() + head;
    if (note.stemOn() && !isAWholeOrDoubleWholeNote(note.routineCode())) {
        low = std::min(low, static_cast<double>(note.y2()) - 0.05 * ps);
        high = std::max(high, static_cast<double>(note.y2()) + 0.05 * ps);
    }
    return {note.x1() - 0.1 * ps, low, 0.5 * ps, high - low};
}

// Where a dynamic's letters are drawn: about its point, their baseline a little under it.
Rect dynamicInk(const LMImage& dynamic)
{
    const double ps = dynamic.pointSize();
    return {dynamic.x1() - 0.35 * ps, dynamic.y1() - 0.2 * ps, 0.7 * ps, 0.5 * ps};
}

// Each object of the system's shown measures, voice after voice.
template <typename Visit>
void eachOnSystem(const MeasureMaster& store, const System& system, Visit&& visit)
{
    for (int32_t voice = 0; voice < store.voiceCount(); ++voice)
        for (int32_t m = system.firstMeasure(); m <= system.lastMeasure(); ++m) {
            const Measure* measure = store.measureAt(voice, m);
            if (measure == nullptr || measure->hidden())
                continue;
            for (const auto& image : measure->noteList())
                visit(*image);
        }
}

// The staff of the system over the staff (or under it); none past the system's edge.
const LMStaff* neighbourOf(const System& system, const LMStaff& staff, bool over)
{
    const System::StaffList& staves = system.staffList();
    const auto own = std::find_if(staves.begin(), staves.end(), [&](const auto& each) { return each.get() == &staff; });
    if (own == staves.end())
        return nullptr;
    if (over)
        return own == staves.begin() ? nullptr : (own - 1)->get();
    return own + 1 == staves.end() ? nullptr : (own + 1)->get();
}

}  // namespace

std::vector<Rect> SignClearance::inkOnStaff(const System& system, const LMStaff& staff) const
{
    std::vector<Rect> ink;
    eachOnSystem(m_context.score.measureMaster(), system, [&](const LMImage& image) {
        if (image.staffAssoc() != &staff)
            return;
        const int32_t code = image.routineCode();
        if (isAnyNote(code)) {
            if (const auto* note = dynamic_cast<const LMNote*>(&image))
                ink.push_back(noteInk(*note));
        } else if (isARest(code)) {
            ink.push_back(image.getImageRect());
        } else if (isADynamic(code)) {
            ink.push_back(dynamicInk(image));
        } else if (code == LMGraphics::hairpinCode) {
            ink.push_back(image.getEraseRect());
        }
    });
    // Hairpins running on from an earlier system.
    for (const LMImage* graphic : m_context.score.splitGraphics())
        if (graphic->routineCode() == LMGraphics::hairpinCode && graphic->staffAssoc() == &staff)
            ink.push_back(graphic->getEraseRect());
    // A slur's curve lies within its control points (its piece on this
    // system only: the erase box takes in the pieces on later systems too).
    for (const LMSmartSlur* slur : m_context.score.smartSlurs()) {
        if (slur->staffAssoc() != &staff)
            continue;
        const float xs[] = {slur->x1(), slur->x2(), slur->x3(), slur->x4(), slur->x5()};
        const float ys[] = {slur->y1(), slur->y2(), slur->y3(), slur->y4(), slur->y5()};
        const auto [left, right] = std::minmax_element(std::begin(xs), std::end(xs));
        const auto [low, high] = std::minmax_element(std::begin(ys), std::end(ys));
        ink.push_back({*left, *low - 1.0, *right - *left, *high - *low + 2.0});
    }
    return ink;
}

std::optional<Rect> SignClearance::lyricBand(const System& system, const LMStaff& staff) const
{
    std::optional<Rect> band;
    eachOnSystem(m_context.score.measureMaster(), system, [&](const LMImage& image) {
        if (image.staffAssoc() != &staff || !isALyric(image.routineCode()))
            return;
        const Rect box = image.getImageRect();
        band = band ? band->united(box) : box;
    });
    if (band) {
        band->x = staff.x1();
        band->width = staff.x2() - staff.x1();
    }
    return band;
}

void SignClearance::clearTexts(const std::vector<std::shared_ptr<LMText>>& texts) const
{
    // Texts already cleared on a staff are in the way of the next ones there.
    std::map<const LMStaff*, std::vector<Rect>> inkOf;
    for (const auto& text : texts) {
        auto* placed = dynamic_cast<LMDimText*>(text.get());
        const LMStaff* staff = placed != nullptr ? placed->staffAssoc() : nullptr;
        const System* system = staff != nullptr ? staff->system() : nullptr;
        if (system == nullptr || placed->string().empty())
            continue;
        auto found = inkOf.find(staff);
        if (found == inkOf.end()) {
            found = inkOf.emplace(staff, inkOnStaff(*system, *staff)).first;
            // Under a sung staff the lyric lines come first, as engravers set
            // them: a text under the staff that reaches down to them goes below
            // all of them, not between two syllables.
            if (const std::optional<Rect> band = lyricBand(*system, *staff))
                found->second.push_back(*band);
        }
        std::vector<Rect>& ink = found->second;
        const float step = staff->staffSpace();
        const double top = staff->topLine();
        const double bottom = staff->bottomLine();
        Rect frame = placed->bounds();
        const bool above = frame.center().y >= (top + bottom) / 2.0;
        // The side's edge: the staff's outer line, then each thing under (or
        // over) the text, the furthest first found; the text moves past it and
        // is looked at again, as it may now meet something higher.
        const double furthest = furthestMove * staff->pointSize();
        // Not onto the staff beyond (a piano's left hand under a text of its
        // right hand): the text stops clear of that staff's lines, where it
        // may still touch what it moved from, as the lines it would land on
        // are worse.
        std::optional<double> limit;
        if (const LMStaff* beyond = neighbourOf(*system, *staff, above))
            limit = above ? beyond->bottomLine() - textAir : beyond->topLine() + textAir;
        const auto pastLimit = [&]() { return limit && (above ? frame.maxY() > *limit : frame.y < *limit); };
        const bool startsPast = pastLimit();
        double moved = 0.0;
        for (bool clear = false; !clear && moved <= furthest;) {
            double edge = above ? top + textAir : bottom - textAir;
            for (const Rect& r : ink)
                if (overlapsAcross(r, frame) && r.maxY() > frame.y - textAir && r.y < frame.maxY() + textAir)
                    edge = above ? std::max(edge, r.maxY() + textAir) : std::min(edge, r.y - textAir);
            const double by = above ? edge - frame.y : frame.maxY() - edge;
            clear = by <= 0.0;
            if (clear)
                break;
            const auto steps = static_cast<int32_t>(std::ceil(by / step - 1e-4));
            placed->setSteps(placed->steps() + (above ? steps : -steps));
            placed->adjustToStaff();
            moved += steps * step;
            frame = placed->bounds();
            if (!startsPast && pastLimit()) {
                // Back, a step at a time, to where it clears the staff beyond.
                while (pastLimit() && moved > 0.0) {
                    placed->setSteps(placed->steps() + (above ? -1 : 1));
                    placed->adjustToStaff();
                    moved -= step;
                    frame = placed->bounds();
                }
                break;
            }
        }
        ink.push_back(frame);
    }
}

void SignClearance::raiseLyricLinesOverVersesAbove() const
{
    Score& score = m_context.score;
    const MeasureMaster& store = score.measureMaster();
    const float leading = score.verseLeading();
    if (!(leading > 0.0f))
        return;
    // By global staff: its syllables, the systems they stand on, the verse
    // highest above the line and how far the tallest of those reaches above
    // its own line.
    struct Sung {
        std::vector<LMLyric*> syllables;
        std::vector<const System*> systems;
        int32_t highest = 0;
        float reach = 0.0f;
    };
    std::map<int32_t, Sung> staves;
    for (const auto& page : score.pageList())
        for (const auto& system : page->systemList())
            eachOnSystem(store, *system, [&](LMImage& image) {
                if (image.staffAssoc() == nullptr || !isALyric(image.routineCode()))
                    return;
                auto* lyric = dynamic_cast<LMLyric*>(&image);
                if (lyric == nullptr)
                    return;
                Sung& sung = staves[image.staffAssoc()->gStaffNum()];
                sung.syllables.push_back(lyric);
                if (sung.systems.empty() || sung.systems.back() != system.get())
                    sung.systems.push_back(system.get());
                if (lyric->verse() < 0) {
                    sung.highest = std::min(sung.highest, lyric->verse());
                    sung.reach = std::max(sung.reach, static_cast<float>(lyric->getImageRect().maxY() - lyric->y1()));
                }
            });
    for (const auto& [staffNumber, sung] : staves) {
        if (sung.highest >= 0)
            continue;
        const int32_t above = -sung.highest;
        // As far as asked, and as every system has room for under the
        // staff's bottom line, the syllables' air kept.
        float rise = static_cast<float>(above) * leading;
        for (const System* system : sung.systems) {
            const LMStaff* staff = system->findStaffObjIfPresentWithGNum(staffNumber);
            const LayoutButton* line = staff != nullptr ? system->lyricButtonOn(staff) : nullptr;
            if (line != nullptr)
                rise = std::min(rise, staff->bottomLine() - lyricAir - line->yPos() - sung.reach);
        }
        rise = std::max(rise, 0.0f);
        for (LMLyric* lyric : sung.syllables)
            lyric->setLyricVerse(lyric->verse() + above);
        for (const System* system : sung.systems) {
            const LMStaff* staff = system->findStaffObjIfPresentWithGNum(staffNumber);
            LayoutButton* line = staff != nullptr ? system->lyricButtonOn(staff) : nullptr;
            if (line == nullptr)
                continue;
            line->setYPos(line->yPos() + rise);
            score.adjustLyricsInTo(*staff, line->yPos());
            eachOnSystem(store, *system, [&](LMImage& image) {
                if (image.routineCode() == LMGraphics::pedalLineCode && image.staffAssoc() == staff)
                    image.adjustToStaff();
            });
        }
    }
}

void SignClearance::clearLyricLines(const std::vector<const LMLyric*>& belowAllInk) const
{
    Score& score = m_context.score;
    const MeasureMaster& store = score.measureMaster();
    for (const auto& page : score.pageList()) {
        const auto& systems = page->systemList();
        for (std::size_t at = 0; at < systems.size(); ++at) {
            const auto& system = systems[at];
            // The syllables of each staff on the system, every verse.
            std::map<const LMStaff*, std::vector<LMLyric*>> sung;
            eachOnSystem(store, *system, [&](LMImage& image) {
                if (image.staffAssoc() != nullptr && isALyric(image.routineCode()))
                    if (auto* lyric = dynamic_cast<LMLyric*>(&image))
                        sung[lyric->staffAssoc()].push_back(lyric);
            });
            for (const auto& entry : sung) {
                // Named, not bound: lambdas below take the staff, which older
                // compilers do not allow of a structured binding.
                const LMStaff* const staff = entry.first;
                const auto& syllables = entry.second;
                LayoutButton* line = system->lyricButtonOn(staff);
                if (line == nullptr)
                    continue;
                // The line goes down by what the syllable that meets the
                // lowest ink over it needs; every verse keeps its own line
                // under the one before.
                const std::vector<Rect> ink = inkOnStaff(*system, *staff);
                // Under all the staff's music when one of its syllables
                // asks, else under what each syllable would touch.
                const bool belowAll = std::ranges::any_of(syllables, [&belowAllInk](const LMLyric* lyric) {
                    return std::ranges::find(belowAllInk, lyric) != belowAllInk.end();
                });
                double down = 0.0;
                for (const LMLyric* lyric : syllables) {
                    const Rect box = lyric->getImageRect();
                    for (const Rect& r : ink)
                        if (belowAll || overlapsAcross(r, box))
                            down = std::max(down, box.maxY() + lyricAir - r.y);
                }
                if (down <= 0.0)
                    continue;
                // Not into the staff under it (the next staff of the system,
                // else the next system's top staff): there the syllables
                // would meet other music, which only more room between the
                // staves can mend.
                const System::StaffList& staves = system->staffList();
                const auto own = std::find_if(staves.begin(), staves.end(), [&](const auto& each) {
                    return each.get() == staff;
                });
                const System* under = system.get();
                const LMStaff* next = nullptr;
                if (own != staves.end() && own + 1 != staves.end()) {
                    next = (own + 1)->get();
                } else if (at + 1 < systems.size()) {
                    under = systems[at + 1].get();
                    next = under->topStaff();
                }
                double lowest = line->yPos();
                for (const LMLyric* lyric : syllables)
                    lowest = std::min(lowest, lyric->getImageRect().y);
                double floor = -1e9;
                if (next != nullptr) {
                    floor = next->topLine();
                    for (const Rect& r : inkOnStaff(*under, *next))
                        floor = std::max(floor, r.maxY());
                    floor += lyricAir;
                }
                down = std::min({down, lowest - floor, static_cast<double>(furthestMove * staff->pointSize())});
                if (down <= 0.0)
                    continue;
                const auto y = static_cast<float>(line->yPos() - std::ceil(down));
                line->setYPos(y);
                // The syllables, and the pedal lines that hang below them.
                score.adjustLyricsInTo(*staff, y);
                eachOnSystem(store, *system, [&](LMImage& image) {
                    if (image.routineCode() == LMGraphics::pedalLineCode && image.staffAssoc() == staff)
                        image.adjustToStaff();
                });
            }
        }
    }
}

void SignClearance::clearMeasureNumbers(const std::vector<std::shared_ptr<LMText>>& texts) const
{
    Score& score = m_context.score;
    const MeasureMaster& store = score.measureMaster();
    const float size = score.measureNumberSettings().font.size;
    for (int32_t m = 0; m < store.measureCount(); ++m) {
        const MeasureInfo* info = score.measureInfo(m);
        MeasureNumber* number = info != nullptr ? info->measureNumber().get() : nullptr;
        if (number == nullptr || !number->isVisible() || number->where() != MeasureNumber::aboveSystem)
            continue;
        const MSpine* spine = score.spineFromMeasure(m);
        const LMStaff* staff = spine != nullptr ? spine->systemStaff() : nullptr;
        const System* system = staff != nullptr ? staff->system() : nullptr;
        if (system == nullptr)
            continue;
        std::vector<Rect> ink = inkOnStaff(*system, *staff);
        for (const auto& text : texts)
            if (text->staffAssoc() == staff && text->measureNum() >= system->firstMeasure()
                && text->measureNum() <= system->lastMeasure())
                ink.push_back(text->bounds());
        // Where the label's figures stand, as its drawing places them.
        const float step = staff->staffSpace();
        const float anchor = number->position() != 0 ? spine->midMeasure() : spine->startMeasure();
        const float x = anchor + static_cast<float>(number->hOffset()) * step;
        const auto figures = [&]() {
            const double baseline = number->distance() * step + staff->braceTop();
            return Rect {x - number->numWidth() / 2.0, baseline - 0.2 * size, number->numWidth(), 0.95 * size};
        };
        const double furthest = furthestMove * staff->pointSize();
        for (double raised = 0.0; raised <= furthest; raised += step) {
            const Rect box = figures();
            const bool meets = std::any_of(ink.begin(), ink.end(), [&](const Rect& r) {
                return overlapsAcross(r, box) && r.maxY() > box.y - textAir && r.y < box.maxY() + textAir;
            });
            if (!meets)
                break;
            number->setDistance(number->distance() + 1);
        }
    }
}

void SignClearance::clearVoltas() const
{
    Score& score = m_context.score;
    for (const auto& page : score.pageList())
        for (const auto& system : page->systemList()) {
            std::vector<LMGraphics*> voltas;
            eachOnSystem(score.measureMaster(), *system, [&](LMImage& image) {
                auto* line = dynamic_cast<LMGraphics*>(&image);
                if (line != nullptr && image.routineCode() == LMGraphics::lineCode && image.staffAssoc() != nullptr
                    && line->lineType() >= 12 && line->lineType() <= 14)
                    voltas.push_back(line);
            });
            for (LMGraphics* volta : voltas) {
                const LMStaff& staff = *volta->staffAssoc();
                const std::vector<Rect> ink = inkOnStaff(*system, staff);
                const double size = volta->pointSize();
                // Its piece on this system: from its start to its end or the system's.
                const double right = score.findSystemFromMeasure(volta->measureNum2()) == system.get()
                    ? static_cast<double>(volta->x2()) : static_cast<double>(staff.x2());
                const auto meets = [&]() {
                    const double y = volta->y1();
                    // The line, and the number hanging under it inside the hook.
                    const Rect line {volta->x1(), y - 1.0, right - volta->x1(), 2.0};
                    const Rect label {volta->x1(), y - 0.65 * size, 0.6 * size, 0.65 * size};
                    return std::any_of(ink.begin(), ink.end(), [&](const Rect& r) {
                        return (overlapsAcross(r, line) && r.maxY() + textAir > line.y && r.y < line.maxY())
                            || (overlapsAcross(r, label) && r.maxY() + textAir > label.y && r.y < label.maxY());
                    });
                };
                const double furthest = furthestMove * staff.pointSize();
                for (double raised = 0.0; raised <= furthest && meets(); raised += staff.staffSpace()) {
                    volta->setSteps(volta->steps() + 1);
                    volta->setSteps2(volta->steps2() + 1);
                    volta->adjustToStaff();
                }
            }
        }
}

}  // namespace tessarel
