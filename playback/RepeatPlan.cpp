#include "playback/RepeatPlan.h"

#include <algorithm>

namespace tessarel {

RepeatPlan::RepeatPlan(int32_t measureCount)
    : m_measures(static_cast<std::size_t>(std::max(measureCount, 0)))
{
}

void RepeatPlan::setStartsRepeat(int32_t measure)
{
    if (inside(measure))
        m_measures[static_cast<std::size_t>(measure)].startsRepeat = true;
}

void RepeatPlan::setEndsRepeat(int32_t measure, int32_t times)
{
    // A repeat that plays its section once, or a nonsense count, is still a
    // repeat sign: it plays twice, as one without a count does.
    if (inside(measure))
        m_measures[static_cast<std::size_t>(measure)].repeatTimes = times >= 2 && times <= 100 ? times : 2;
}

void RepeatPlan::addEnding(int32_t first, int32_t last, std::vector<int32_t> passes)
{
    if (!inside(first))
        return;
    std::sort(passes.begin(), passes.end());
    passes.erase(std::unique(passes.begin(), passes.end()), passes.end());
    m_endings.push_back({first, std::clamp(last, first, measureCount() - 1), std::move(passes)});
}

std::vector<int32_t> RepeatPlan::endingStarts(std::vector<Ending>& endings) const
{
    endings = m_endings;
    std::stable_sort(endings.begin(), endings.end(), [](const Ending& a, const Ending& b) { return a.first < b.first; });
    endings.erase(std::unique(endings.begin(), endings.end(),
                      [](const Ending& a, const Ending& b) { return a.first == b.first; }),
        endings.end());
    std::vector<int32_t> starts(static_cast<std::size_t>(measureCount()), -1);
    for (std::size_t k = 0; k < endings.size(); ++k) {
        if (k + 1 < endings.size())
            endings[k].last = std::min(endings[k].last, endings[k + 1].first - 1);
        starts[static_cast<std::size_t>(endings[k].first)] = static_cast<int32_t>(k);
    }
    return starts;
}

void RepeatPlan::addSegno(int32_t measure, int32_t name)
{
    if (inside(measure))
        m_measures[static_cast<std::size_t>(measure)].segno = {name, true};
}

void RepeatPlan::addCoda(int32_t measure, int32_t name)
{
    if (inside(measure))
        m_measures[static_cast<std::size_t>(measure)].coda = {name, true};
}

void RepeatPlan::setFine(int32_t measure)
{
    if (inside(measure))
        m_measures[static_cast<std::size_t>(measure)].fine = true;
}

void RepeatPlan::setDaCapo(int32_t measure)
{
    if (inside(measure))
        m_measures[static_cast<std::size_t>(measure)].daCapo = true;
}

void RepeatPlan::setDalSegno(int32_t measure, int32_t name)
{
    if (inside(measure))
        m_measures[static_cast<std::size_t>(measure)].dalSegno = {name, true};
}

void RepeatPlan::setToCoda(int32_t measure, int32_t name)
{
    if (inside(measure))
        m_measures[static_cast<std::size_t>(measure)].toCoda = {name, true};
}

bool RepeatPlan::hasMarks() const
{
    if (!m_endings.empty())
        return true;
    return std::any_of(m_measures.begin(), m_measures.end(),
        [](const Marks& marks) { return marks.repeatTimes > 0 || marks.daCapo || marks.dalSegno.given; });
}

int32_t RepeatPlan::segnoFor(int32_t from, int32_t name) const
{
    // The nearest segno of that name at or before the jump, else the first of
    // that name; a name no segno has takes the nearest segno of any name.
    for (const bool byName : {true, false}) {
        int32_t after = -1;
        for (int32_t m = measureCount() - 1; m >= 0; --m) {
            const Mark& segno = m_measures[static_cast<std::size_t>(m)].segno;
            if (!segno.given || (byName && segno.name != name))
                continue;
            if (m <= from)
                return m;
            after = m;
        }
        if (after >= 0)
            return after;
    }
    return -1;
}

int32_t RepeatPlan::codaFor(int32_t from, int32_t name) const
{
    // The first coda of that name after the to coda, else the first after it.
    for (const bool byName : {true, false})
        for (int32_t m = from + 1; m < measureCount(); ++m) {
            const Mark& coda = m_measures[static_cast<std::size_t>(m)].coda;
            if (coda.given && (!byName || coda.name == name))
                return m;
        }
    return -1;
}

std::vector<int32_t> RepeatPlan::playingOrder(std::size_t limit) const
{
    std::vector<int32_t> order;
    const int32_t count = measureCount();
    const auto repeatTimesAt = [this](int32_t m) { return m_measures[static_cast<std::size_t>(m)].repeatTimes; };
    int32_t m = 0;
    // Where a repeat's end goes back to, and the pass through that section.
    int32_t sectionStart = 0;
    int32_t pass = 1;
    // Arriving at the section's start by its repeat keeps the pass counted.
    bool returning = false;
    bool jumped = false;
    std::vector<bool> taken(static_cast<std::size_t>(count), false);
    std::vector<Ending> endings;
    const std::vector<int32_t> endingAt = endingStarts(endings);
    // Where an ending that leads on (one that ends no repeat) closes its section.
    std::vector<bool> closesSection(static_cast<std::size_t>(count), false);
    for (const Ending& ending : endings)
        if (repeatTimesAt(ending.last) == 0)
            closesSection[static_cast<std::size_t>(ending.last)] = true;
    // An ending passed over moves on without playing: however a damaged
    // file chains endings and repeats, the walk ends.
    std::size_t steps = 16 * (limit + static_cast<std::size_t>(count));
    while (m >= 0 && m < count && order.size() < limit && steps-- > 0) {
        if (const int32_t index = endingAt[static_cast<std::size_t>(m)]; index >= 0) {
            const Ending* ending = &endings[static_cast<std::size_t>(index)];
            // After a jump an ending plays as on the last pass: the one that
            // leads on, not one that goes back. An ending of no number plays
            // on every pass.
            const bool plays = jumped ? repeatTimesAt(ending->last) == 0
                                      : ending->passes.empty()
                    || std::find(ending->passes.begin(), ending->passes.end(), pass) != ending->passes.end();
            if (!plays) {
                m = ending->last + 1;
                returning = false;
                continue;
            }
        }
        const Marks& marks = m_measures[static_cast<std::size_t>(m)];
        if (marks.startsRepeat && !returning) {
            sectionStart = m;
            pass = 1;
        }
        returning = false;
        order.push_back(m);
        if (jumped && marks.fine)
            break;
        if (jumped && marks.toCoda.given) {
            if (const int32_t coda = codaFor(m, marks.toCoda.name); coda > m) {
                m = coda;
                continue;
            }
        }
        if (marks.repeatTimes > 0 && !jumped) {
            if (pass < marks.repeatTimes) {
                ++pass;
                m = sectionStart;
                returning = true;
                continue;
            }
            pass = 1;
            sectionStart = m + 1;
        }
        if (closesSection[static_cast<std::size_t>(m)]) {
            pass = 1;
            sectionStart = m + 1;
        }
        if ((marks.daCapo || marks.dalSegno.given) && !taken[static_cast<std::size_t>(m)]) {
            const int32_t target = marks.daCapo ? 0 : segnoFor(m, marks.dalSegno.name);
            if (target >= 0) {
                taken[static_cast<std::size_t>(m)] = true;
                jumped = true;
                m = target;
                continue;
            }
        }
        ++m;
    }
    return order;
}

std::vector<PerformanceMap::Row> RepeatPlan::rowsFor(
    const std::vector<int32_t>& order, int32_t measureCount, bool* fitted)
{
    std::vector<PerformanceMap::Row> rows;
    std::size_t i = 0;
    while (i < order.size()) {
        std::size_t j = i;
        while (j + 1 < order.size() && order[j + 1] == order[j] + 1)
            ++j;
        rows.push_back({order[i] + 1, order[j] + 1 == measureCount ? -1 : order[j] + 1});
        i = j + 1;
    }
    const bool all = rows.size() <= PerformanceMap::rowCount;
    if (!all) {
        rows.resize(PerformanceMap::rowCount);
        rows.back().to = -1;
    }
    if (fitted != nullptr)
        *fitted = all;
    return rows;
}

bool RepeatPlan::fillMap(PerformanceMap& map, bool* fitted) const
{
    if (!hasMarks())
        return false;
    const std::vector<int32_t> order = playingOrder();
    bool straight = static_cast<int32_t>(order.size()) == measureCount();
    for (std::size_t i = 0; straight && i < order.size(); ++i)
        straight = order[i] == static_cast<int32_t>(i);
    if (straight)
        return false;
    const std::vector<PerformanceMap::Row> rows = rowsFor(order, measureCount(), fitted);
    for (std::size_t row = 0; row < PerformanceMap::rowCount; ++row)
        map.setRow(row, row < rows.size() ? rows[row] : PerformanceMap::Row {});
    map.setOn(true);
    return true;
}

}  // namespace tessarel
