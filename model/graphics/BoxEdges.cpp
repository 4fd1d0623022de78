/*
 * Keeps an image's right and bottom edges in step with the width and height of a bounds rectangle.
 * The setters take an edge position, enforce a minimum side and update both; the place functions
 * derive the edge from the rectangle and apply no minimum.
 */
#include "model/graphics/BoxEdges.h"

#include "model/core/LMImage.h"

namespace tessarel {

void BoxEdges::setRight(LMImage& image, Rect& bounds, float x, float minimumSide)
{
    if (x - image.x1() < minimumSide) {
        // The qualified name calls LMImage's own version, bypassing any override in a derived
        // class.
        image.LMImage::setx2(image.x1() + minimumSide);
        bounds.width = minimumSide;
    } else {
        image.LMImage::setx2(x);
        bounds.width = x - image.x1();
    }
}

void BoxEdges::setBottom(LMImage& image, Rect& bounds, float y, float minimumSide)
{
    if (y - image.y1() < minimumSide) {
        image.LMImage::sety2(image.y1() + minimumSide);
        bounds.height = minimumSide;
    } else {
        image.LMImage::sety2(y);
        bounds.height = y - image.y1();
    }
}

void BoxEdges::placeRightFromWidth(LMImage& image, const Rect& bounds)
{
    image.LMImage::setx2(image.x1() + static_cast<float>(bounds.width));
}

void BoxEdges::placeBottomFromHeight(LMImage& image, const Rect& bounds)
{
    image.LMImage::sety2(image.y1() + static_cast<float>(bounds.height));
}

}  // namespace tessarel
