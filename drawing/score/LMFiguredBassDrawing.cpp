// A figured-bass stack draws its rows top down from the lyric line, each row's
// figures a quarter size apart, with the continuation line of a row that holds a
// "-".
#include "model/signs/LMFiguredBass.h"

#include "drawing/DrawContext.h"
#include "drawing/Drawer.h"

namespace tessarel {

namespace {

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Row characters are UTF-8; only ASCII ones have a figure to draw.
std::size_t characterLength(unsigned char lead)
{
    if (lead >= 0xF0)
        return 4;
    if (lead >= 0xE0)
        return 3;
    if (lead >= 0xC0)
        return 2;
    return 1;
}

}  // namespace

void LMFiguredBass::drawImage(const DrawContext& context)
{
    if (!context.meets(imageBounds()))
        return;
    setColor(context.canvas);
    const float ps = pointSize();
    for (std::size_t row = 0; row < rowCount; ++row) {
        // Rows keep their heights when a row above them is empty.
        if (!m_lines[row].empty())
            myFBshow(context.drawer, context.canvas, m_lines[row], row, x1() - 0.15f * ps,
                y1() - static_cast<float>(row) * 0.425f * ps, 0.5f * ps);
    }
    drawCP(context.drawer, context.canvas);
}

void LMFiguredBass::myFBshow(
    Drawer& drawer, Canvas& canvas, std::string_view row, std::size_t index, float x, float y, float size) const
{
    if (row.empty())
        return;
    const float ps = pointSize();
    const float f = size;
    const char first = row.front();
    // An accidental before a figure stands a little left of the figure's column;
    // one alone is centred on the column.
    if (row.size() > 1 && isDigit(row[1])) {
        switch (first) {
        case '#': x -= f / 6.0f; break;
        case 'b': x -= f / 8.0f; break;
        case 'n': x -= f / 7.5f; break;
        case '/': x += 0.25f * ps; break;
        default: break;
        }
    } else if (first == '#' || first == 'b' || first == 'n') {
        x += f / 8.0f;
    }
    const DrawerFont font = drawer.makeFont(lyricFont().name, lyricFont().size);
    std::size_t at = 0;
    while (at < row.size()) {
        const std::size_t length = characterLength(static_cast<unsigned char>(row[at]));
        const char c = length == 1 ? row[at] : '\0';
        at += length;
        if (c == '/') {
            drawer.drawLineWithWidth(canvas, x - 0.4f * f, y - 0.1f * f, x + 0.2f * f, y + 0.7f * f, ps / 48.0f);
        } else if (c == '-') {
            doDashOn(drawer, canvas, index);
        } else {
            drawer.FBcharAt(canvas, c, font, f, x, y);
            x += 0.25f * ps;
        }
    }
}

void LMFiguredBass::doDashOn(Drawer& drawer, Canvas& canvas, std::size_t index) const
{
    const float ps = pointSize();
    const float y = y1() + ps / 6.0f - 0.4f * ps * static_cast<float>(index);
    const float start = rightEdgeAt(index);
    float end = start + 0.5f * ps;
    if (hasDash() && dashTo() != nullptr) {
        const auto* next = dynamic_cast<const LMFiguredBass*>(dashTo());
        end = next != nullptr ? next->leftEdgeAt(index) : dashTo()->leftEdge();
    }
    drawer.drawLineWithWidth(canvas, start, y, end, y, ps / 48.0f);
}

}  // namespace tessarel
