/*
 * Keeps a small table of meter changes and writes it into a score in one pass. The setters touch
 * only the table; the score changes when createMeters walks the rows from the top, adding pages
 * where a row needs them. Rows are expected in ascending measure order, because a row's range is
 * cut off by the row below it. Layout is brought up to date once, after the walk, even if the walk
 * ended early.
 */
#include "interaction/panels/MeterMap.h"

#include <string>

#include "document/score/ScoreView.h"
#include "editing/structure/MeterCommands.h"
#include "layout/LayoutContext.h"
#include "layout/SignatureBuilder.h"
#include "layout/SystemFitter.h"
#include "model/measures/MeasureInfo.h"
#include "platform/SystemLog.h"
#include "model/pages/Page.h"
#include "model/pages/System.h"

namespace tessarel {

int32_t MeterMap::cell(int32_t row, int32_t column) const
{
    if (row < 0 || row >= rowCount || column < 0 || column >= columnCount)
        return 0;
    const Row& values = m_rows[static_cast<std::size_t>(row)];
    // The bounds check leaves only column 2 for the last branch.
    return column == 0 ? values.measure : column == 1 ? values.numerator : values.denominator;
}

void MeterMap::setCell(int32_t row, int32_t column, int32_t value)
{
    if (row < 0 || row >= rowCount || column < 0 || column >= columnCount)
        return;
    Row& values = m_rows[static_cast<std::size_t>(row)];
    (column == 0 ? values.measure : column == 1 ? values.numerator : values.denominator) = value;
}

void MeterMap::setRow(int32_t row, const Row& values)
{
    if (row >= 0 && row < rowCount)
        m_rows[static_cast<std::size_t>(row)] = values;
}

int32_t MeterMap::createMeters(Formatter& formatter, ScoreView& score) const
{
    MeterCommands meters(formatter, score);
    int32_t applied = 0;
    int32_t count = score.lastMeasure();
    for (int32_t r = 0; r < rowCount; ++r) {
        const Row& row = m_rows[static_cast<std::size_t>(r)];
        if (row.measure == 0)
            break;
        // A measure below 1 names nothing in the score.
        if (row.numerator == 0 || row.denominator == 0 || row.measure < 1)
            continue;
        // A typed measure far past the end would add pages until memory runs out.
        if (row.measure > count + maxMeasuresPastEnd) {
            systemLog("meter map: row " + std::to_string(r + 1) + " names measure " + std::to_string(row.measure)
                + ", more than " + std::to_string(maxMeasuresPastEnd) + " measures past the score's end; not applied");
            continue;
        }
        bool grown = true;
        // A row for measure 12 keeps adding pages until lastMeasure() is at least 14. The raised
        // count carries over, so the distance limit for later rows is taken from the grown score.
        while (count < row.measure + 2) {
            // A page that brings no further measure also counts as a failure; otherwise count
            // would stand still and the loop would not end.
            if (score.addANewPage() == nullptr || score.lastMeasure() <= count) {
                grown = false;
                break;
            }
            count = score.lastMeasure();
        }
        if (!grown)
            break;
        const bool nextNamed = r + 1 < rowCount && m_rows[static_cast<std::size_t>(r + 1)].measure != 0;
        // Rows count measures from 1, changeTSig from 0. With rows at 1 and 5 and count 16, the
        // first covers 0 to 3 (5 - 2) and the second 4 to 15 (16 - 1).
        const int32_t end = nextNamed ? m_rows[static_cast<std::size_t>(r + 1)].measure - 2 : count - 1;
        meters.changeTSig(row.measure - 1, end, row.numerator, row.denominator);
        ++applied;
        if (m_hideTS) {
            const MeasureInfo* info = score.measureInfo(row.measure - 1);
            if (info != nullptr && info->displayTimeSig())
                SignatureBuilder(LayoutContext::of(score)).removeTimeSigOn(row.measure - 1);
        }
    }
    // Reached after a failed page too, so the rows already applied still get their layout.
    const SystemFitter fitter(LayoutContext::of(score));
    for (const auto& page : score.pageList())
        for (const auto& system : page->systemList()) {
            fitter.rebuildSystemSpine(*system);
            fitter.calcSystemRect(*system);
        }
    score.checkCautionaryTimeSigs();
    score.clearCache();
    score.flushCache();
    return applied;
}

}  // namespace tessarel
