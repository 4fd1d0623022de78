// The PDF picture module: poppler's Qt binding behind PopplerPage. Built as a
// module of its own (not part of any program) and opened by PopplerPicture.

#include "platform/qt/PopplerPage.h"

#include <poppler-qt6.h>

#include <QByteArray>
#include <QPainter>
#include <QString>
#include <QVariant>

#include <memory>

namespace tessarel {

namespace {

// Poppler reports every flaw it works around on the standard error; a
// picture that cannot be read is told by the open function's error instead.
void popplerQuiet(const QString&, const QVariant&) {}

class PopplerModulePage : public PopplerPage {
public:
    PopplerModulePage(std::unique_ptr<Poppler::Document> document, std::unique_ptr<Poppler::Page> page)
        : m_document(std::move(document))
        , m_page(std::move(page))
    {
    }

    QSizeF size() const override { return m_page->pageSizeF(); }

    void renderToPainter(QPainter& painter) override
    {
        m_document->setRenderBackend(Poppler::Document::QPainterBackend);
        m_page->renderToPainter(&painter, 72.0, 72.0, -1, -1, -1, -1, Poppler::Page::Rotate0);
    }

    QImage renderToImage(double xResolution, double yResolution) override
    {
        m_document->setRenderBackend(Poppler::Document::SplashBackend);
        return m_page->renderToImage(xResolution, yResolution);
    }

private:
    std::unique_ptr<Poppler::Document> m_document;
    std::unique_ptr<Poppler::Page> m_page;
};

PopplerPage* popplerPageOpen(const QByteArray& data, std::string* error)
{
    const auto fail = [error](const char* reason) -> PopplerPage* {
        if (error != nullptr)
            *error = reason;
        return nullptr;
    };
    static const bool quiet = [] {
        Poppler::setDebugErrorFunction(popplerQuiet, QVariant());
        return true;
    }();
    (void)quiet;
    std::unique_ptr<Poppler::Document> document = Poppler::Document::loadFromData(data);
    if (!document)
        return fail("the PDF data cannot be read");
    if (document->isLocked())
        return fail("the PDF document is locked");
    if (document->numPages() < 1)
        return fail("the PDF document has no page");
    std::unique_ptr<Poppler::Page> page = document->page(0);
    if (!page)
        return fail("the PDF document's first page cannot be read");
    const QSizeF size = page->pageSizeF();
    if (!(size.width() > 0) || !(size.height() > 0))
        return fail("the PDF document's first page has no size");
    document->setRenderHint(Poppler::Document::Antialiasing, true);
    document->setRenderHint(Poppler::Document::TextAntialiasing, true);
    // A picture lies on the page among the notes: where it draws nothing, the
    // page shows through.
    document->setRenderHint(Poppler::Document::IgnorePaperColor, true);
    return new PopplerModulePage(std::move(document), std::move(page));
}

}  // namespace

}  // namespace tessarel

extern "C" __attribute__((visibility("default"))) tessarel::PopplerPage* tessarel_poppler_page_open(
    const QByteArray& data, std::string* error)
{
    // The interface's type is checked here, where the module is built.
    const tessarel::PopplerPageOpen open = tessarel::popplerPageOpen;
    return open(data, error);
}
