#pragma once

#include <cstdint>

#include "model/notes/CypherSymbol.h"
#include "platform/graphics/Geometry.h"

namespace tessarel {

class Canvas;
class Drawer;

// The numbered-notation panel's symbol palette without its window: the free
// symbol a click in the panel places next, shown at its relative size. The
// size moves in quarter steps and stays within a quarter and four.
class SymbolView {
public:
    static constexpr int32_t lastSymbolType = 106;
    static constexpr float smallestSize = 0.25f;
    static constexpr float largestSize = 4.0f;
    static constexpr float pointSize = 64.0f;

    SymbolView();

    const CypherSymbol& sym() const { return m_sym; }
    // The symbol matrix's choice: the type shown from now on.
    void passSymTag(int32_t type);
    // The size field stepped by the sender's quarter steps, held within
    // 0.25-4.0; answers the size the field now shows.
    float setSymbolSize(int32_t steps);
    int32_t getSymbolType() const { return m_sym.type(); }
    float getRelativeSize() const { return m_sym.relativeSize(); }

    // White ground, grey cross through the centre, black frame, and the
    // symbol at the centre in the cipher font at 1.5 × 64 × its size.
    void drawRect(Drawer& drawer, Canvas& canvas, const Rect& bounds) const;

private:
    CypherSymbol m_sym;
};

}  // namespace tessarel
