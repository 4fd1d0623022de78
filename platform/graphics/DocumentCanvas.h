#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/graphics/Canvas.h"

namespace tessarel {

// A canvas that writes a document of pages (PDF, EPS) rather than showing them:
// what PdfCanvas hands its drawing to.
class DocumentCanvas : public Canvas {
public:
    // False when the file could not be opened for writing.
    virtual bool isValid() const = 0;
    virtual void newPage() = 0;
    virtual int pageCount() const = 0;
    virtual bool finish(std::string* errorMessage) = 0;
    virtual const std::vector<std::uint8_t>& bytes() const = 0;
    bool isDrawingToScreen() const override { return false; }
};

} // namespace tessarel
