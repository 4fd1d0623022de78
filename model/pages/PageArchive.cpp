/*
 * Lists the fields a page keeps in an archive and rebuilds the page from them. One field table
 * serves the layout given to the class registry, the encoding and the decoding, so the three stay
 * in step. Decoding restores only what the table lists; the pointers back to the score and the
 * page are set afterwards by linkObjects, which therefore has to run once a page has been read.
 */
#include "model/pages/Page.h"

#include "model/core/ArchiveContext.h"
#include "model/core/Score.h"
#include "model/pages/PageNumber.h"
#include "model/pages/System.h"
#include "platform/archive/ClassRegistry.h"
#include "platform/archive/Coder.h"
#include "platform/archive/CompoundFieldsOf.h"

namespace tessarel {

void Page::registerClass(ClassRegistry& registry)
{
    // The system class is registered along with the page because m_systemList archives systems
    // inside each page.
    System::registerClass(registry);
    registry.registerClass<Page>("Page", 0, "NSObject");
    registry.setFieldLayout("Page", [] { return archiveFields().layout(); });
}

const FieldTable<Page>& Page::archiveFields()
{
    using F = CompoundFieldsOf<Page>;
    // The number in front of each field name picks an entry of the closing version list: 0 for
    // fields present from the start, 1 for those carried from dividerVersion on. The table is
    // built once, on first use.
    static const FieldTable<Page> table {"page",
        {
            F::integer<&Page::m_pageNumber>(0, "pageNumber"),
            F::integer<&Page::m_firstMeasure>(0, "firstMeasure"),
            F::integer<&Page::m_lastMeasure>(0, "lastMeasure"),
            F::real<&Page::m_pageHeight>(0, "pageHeight"),
            F::real<&Page::m_pageWidth>(0, "pageWidth"),
            F::real<&Page::m_topMargin>(0, "topMargin"),
            F::real<&Page::m_bottomMargin>(0, "bottomMargin"),
            F::real<&Page::m_leftMargin>(0, "leftMargin"),
            F::real<&Page::m_rightMargin>(0, "rightMargin"),
            F::object<&Page::m_pageButtonT>(0, "pageButtonT"),
            F::object<&Page::m_pageButtonB>(0, "pageButtonB"),
            F::object<&Page::m_pageButtonL>(0, "pageButtonL"),
            F::object<&Page::m_pageButtonR>(0, "pageButtonR"),
            F::object<&Page::m_pNumber>(0, "pNumber"),
            F::list<&Page::m_systemList>(0, "systemList"),
            F::flag<&Page::m_hasSystemDividers>(1, "hasSystemDividers"),
        },
        {0, dividerVersion}};
    return table;
}

void Page::encodeWithCoder(Coder& coder)
{
    archiveFields().encode(*this, coder);
}

void Page::initWithCoder(Coder& coder)
{
    const ArchiveContext& context = ArchiveContext::current();
    const auto carries = [&context](int32_t firstVersion) { return context.carries(firstVersion); };
    // The current archive context decides which versions' fields the data carries, so it must be
    // in place before a page is decoded.
    archiveFields().decode(*this, coder, FieldReading::through(carries));
    m_score = nullptr;
    m_cursorPos = 0.0f;
}

void Page::releaseReferences()
{
    m_systemList.clear();
    m_pNumber.reset();
}

void Page::linkObjects(Score* score)
{
    m_score = score;
    if (m_pNumber) {
        // These setters store pointers and measure nothing, so the number keeps its width until
        // calcWidth or resetPageTo runs.
        m_pNumber->setQVScore(score);
        m_pNumber->setThePage(this);
    }
    for (const auto& system : m_systemList) {
        system->linkObjects(score);
    }
    for (const auto& button : {m_pageButtonT, m_pageButtonB, m_pageButtonL, m_pageButtonR}) {
        if (button) {
            button->setPage(this);
        }
    }
    // Told last, when systems, number and buttons are already linked; a null score has nobody to
    // tell.
    if (score != nullptr) {
        score->layoutChanged();
    }
}

}  // namespace tessarel
