#pragma once

#include <QImage>
#include <QSizeF>

#include <string>

class QByteArray;
class QPainter;

namespace tessarel {

// The first page of a PDF document as poppler draws it. Poppler's Qt binding
// and the forty libraries it brings (NSS, OpenJPEG, LittleCMS, TIFF...) live in
// a module of their own, opened at the first PDF picture (PopplerPicture), so
// that a program that draws none does not load them at its start; only this
// interface and one function cross between them.
class PopplerPage {
public:
    virtual ~PopplerPage() = default;

    // Points, above zero on both axes.
    virtual QSizeF size() const = 0;
    // Poppler's vectors on an active painter at 72 dots an inch, with y down
    // from the page's top left corner.
    virtual void renderToPainter(QPainter& painter) = 0;
    // Poppler's own rasteriser at these resolutions, transparent where the
    // page draws nothing; a null image when it cannot.
    virtual QImage renderToImage(double xResolution, double yResolution) = 0;
};

// The module's one function, named popplerPageOpenName: the document's first
// page over `data` (which must outlive it), or null with the reason in *error
// when the bytes are no PDF poppler reads, the document is locked or has no
// page of a size above zero.
using PopplerPageOpen = PopplerPage* (*)(const QByteArray& data, std::string* error);
inline constexpr const char* popplerPageOpenName = "tessarel_poppler_page_open";

}  // namespace tessarel
