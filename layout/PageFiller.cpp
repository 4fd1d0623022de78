#include "layout/PageFiller.h"

#include <algorithm>
#include <utility>

#include "layout/SystemPositioner.h"
#include "model/measures/Measure.h"
#include "model/measures/MeasureMaster.h"
#include "model/pages/Page.h"
#include "model/pages/PageNumber.h"
#include "model/pages/System.h"
#include "model/staves/LMStaff.h"
#include "model/text/LMText.h"

namespace tessarel {

namespace {

// Clearance between one system's ink and the next one's, in staff spaces:
// the least a reader tells two systems apart by.
constexpr float pageFillerClearance = 2.0f;
// The most a spread page opens between one system's bottom line and the next
// one's top line, in staff spaces (the distance engraving programs stop at,
// leaving the rest of a sparse page empty).
constexpr float pageFillerMaxDistance = 15.0f;
// Room between the title block and the first system's ink, in staff spaces.
constexpr float pageFillerTitleRoom = 1.0f;

// How far a page number's figures reach under its baseline, a share of its size.
constexpr float pageFillerNumberDepth = 0.25f;

bool pageFillerIsPageText(const LMImage& image)
{
    return image.routineCode() == LMText::pageTextCode;
}

}  // namespace

PageFiller::Band PageFiller::inkOf(const System& system) const
{
    Band band;
    const LMStaff* top = system.topStaff();
    const LMStaff* bottom = system.bottomStaff();
    if (top == nullptr || bottom == nullptr)
        return band;
    band.top = top->top();
    band.bottom = bottom->bottom();
    const MeasureMaster& store = m_context.score.measureMaster();
    for (const auto& staff : system.staffList()) {
        for (int32_t v = 0; v < Score::voicesPerStaff; ++v) {
            const int32_t voice = staff->gStaffNum() * Score::voicesPerStaff + v;
            for (int32_t m = system.firstMeasure(); m < system.firstMeasure() + system.mInSystem(); ++m) {
                const Measure* measure = store.measureAt(voice, m);
                if (measure == nullptr || measure->hidden())
                    continue;
                for (const auto& image : measure->noteList()) {
                    if (!image || pageFillerIsPageText(*image))
                        continue;
                    const Rect ink = image->getEraseRect();
                    if (ink.isEmpty())
                        continue;
                    band.top = std::max(band.top, static_cast<float>(ink.maxY()));
                    band.bottom = std::min(band.bottom, static_cast<float>(ink.y));
                }
            }
        }
    }
    return band;
}

std::vector<LMText*> PageFiller::pageTextsOf(const System& system) const
{
    std::vector<LMText*> texts;
    const MeasureMaster& store = m_context.score.measureMaster();
    for (const auto& staff : system.staffList())
        for (int32_t v = 0; v < Score::voicesPerStaff; ++v) {
            const int32_t voice = staff->gStaffNum() * Score::voicesPerStaff + v;
            for (int32_t m = system.firstMeasure(); m < system.firstMeasure() + system.mInSystem(); ++m)
                if (const Measure* measure = store.measureAt(voice, m))
                    for (const auto& image : measure->noteList())
                        if (image && pageFillerIsPageText(*image))
                            if (auto* text = dynamic_cast<LMText*>(image.get()))
                                texts.push_back(text);
        }
    return texts;
}

void PageFiller::moveSystemBy(System& system, float dy) const
{
    const LMStaff* top = system.topStaff();
    if (top == nullptr || dy == 0.0f)
        return;
    std::vector<std::pair<LMText*, Rect>> kept;
    for (LMText* text : pageTextsOf(system))
        kept.emplace_back(text, text->bounds());
    SystemPositioner(m_context).adjustSystemVTo(system, top->top() + dy);
    // A page text belongs to the page, not to the staff it is filed with.
    for (auto& [text, frame] : kept) {
        text->setFrameOrigin(static_cast<float>(frame.x), static_cast<float>(frame.y));
        text->setCoords();
        text->countSteps();
    }
}

void PageFiller::fillPage(Page& page, float bottomMargin, bool lastPage) const
{
    const auto& systems = page.systemList();
    const std::size_t n = systems.size();
    // A system without staves has no place to keep; the page stays as it is.
    if (n == 0 || std::any_of(systems.begin(), systems.end(),
                      [](const auto& system) { return !system || !system->topStaff() || !system->bottomStaff(); }))
        return;
    const float space = systems.front()->topStaff()->staffLine();
    std::vector<Band> ink;
    ink.reserve(n);
    for (const auto& system : systems)
        ink.push_back(inkOf(*system));

    // How far each system wants to go down: the first under the title block,
    // each later one clear of the one above.
    std::vector<float> down(n, 0.0f);
    if (page.pageNumber() == 0) {
        const float staffTop = systems.front()->topStaff()->top();
        float titleBottom = page.pageHeight();
        bool titled = false;
        for (const auto& system : systems)
            for (const LMText* text : pageTextsOf(*system))
                if (text->midY() > staffTop) {
                    titleBottom = std::min(titleBottom, static_cast<float>(text->bounds().y));
                    titled = true;
                }
        if (titled)
            down[0] = std::max(0.0f, ink[0].top + pageFillerTitleRoom * space - titleBottom);
    }
    // A page's first system stands under the number printed at the page's
    // top (a file that gives the first page's top distance alone leaves the
    // later pages' top lines on their margin, the number among the signs over
    // the staff).
    if (const PageNumber* number = page.pNumber().get(); number != nullptr && number->isVisible()
        && (number->pLoc() == PageNumber::topCentre || number->pLoc() == PageNumber::topCorner)) {
        const float below = pageFillerNumberDepth * m_context.score.pageNumberFont().size;
        down[0] = std::max(down[0], ink[0].top - (number->getYPos() - below - pageFillerClearance * space));
    }
    for (std::size_t i = 1; i < n; ++i) {
        const float clearance = ink[i - 1].bottom - ink[i].top;
        down[i] = down[i - 1] + std::max(0.0f, pageFillerClearance * space - clearance);
    }
    // What the page has under its last system; the moves take no more.
    const float room = std::max(0.0f, ink[n - 1].bottom - bottomMargin);
    if (down[n - 1] > room && down[n - 1] > 0.0f) {
        const float share = room / down[n - 1];
        for (float& d : down)
            d *= share;
    }
    // A full page spreads what is left over its gaps, the narrowest opened
    // first, so that they end alike where the room allows, none past the most.
    if (!lastPage && n > 1) {
        const float left = room - down[n - 1];
        const float most = pageFillerMaxDistance * space;
        std::vector<float> lines(n, 0.0f);
        for (std::size_t i = 1; i < n; ++i)
            lines[i] = (systems[i - 1]->bottomStaff()->bottom() - down[i - 1]) - (systems[i]->topStaff()->top() - down[i]);
        const auto opened = [&](float level) {
            float sum = 0.0f;
            for (std::size_t i = 1; i < n; ++i)
                sum += std::max(0.0f, std::min(level, most) - lines[i]);
            return sum;
        };
        float level = most;
        if (opened(most) > left) {
            float low = 0.0f;
            float high = most;
            for (int step = 0; step < 40; ++step) {
                const float middle = (low + high) / 2.0f;
                (opened(middle) > left ? high : low) = middle;
            }
            level = low;
        }
        if (left > 0.5f) {
            float added = 0.0f;
            for (std::size_t i = 1; i < n; ++i) {
                added += std::max(0.0f, std::min(level, most) - lines[i]);
                down[i] += added;
            }
        }
    }
    for (std::size_t i = 0; i < n; ++i)
        if (down[i] > 0.05f)
            moveSystemBy(*systems[i], -down[i]);
}

void PageFiller::closeWideGaps(Page& page, float naturalDistance) const
{
    const auto& systems = page.systemList();
    if (systems.empty() || !systems.front() || !systems.front()->topStaff())
        return;
    closeGapsWiderThan(page, pageFillerMaxDistance * systems.front()->topStaff()->staffLine(), naturalDistance);
}

void PageFiller::closeGaps(Page& page, float naturalDistance) const
{
    closeGapsWiderThan(page, naturalDistance, naturalDistance);
}

void PageFiller::closeGapsWiderThan(Page& page, float widest, float naturalDistance) const
{
    const auto& systems = page.systemList();
    if (systems.size() < 2 || std::any_of(systems.begin(), systems.end(), [](const auto& system) {
            return !system || !system->topStaff() || !system->bottomStaff();
        }))
        return;
    const float most = pageFillerMaxDistance * systems.front()->topStaff()->staffLine();
    const float natural = std::clamp(naturalDistance, 0.0f, most);
    std::vector<float> up(systems.size(), 0.0f);
    for (std::size_t i = 1; i < systems.size(); ++i) {
        const float gap = systems[i - 1]->bottomStaff()->bottom() - systems[i]->topStaff()->top();
        up[i] = up[i - 1] + (gap > widest + 0.5f ? gap - natural : 0.0f);
    }
    for (std::size_t i = 1; i < systems.size(); ++i)
        if (up[i] > 0.05f)
            moveSystemBy(*systems[i], up[i]);
}

void PageFiller::fillPages(float bottomMargin) const
{
    const auto& pages = m_context.score.pageList();
    for (std::size_t p = 0; p < pages.size(); ++p)
        fillPage(*pages[p], bottomMargin, p + 1 == pages.size());
}

}  // namespace tessarel
