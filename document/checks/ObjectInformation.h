#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "model/core/ModelFwd.h"

namespace tessarel {

// The object-information panel's content without the toolkit: the kind name
// of one selected score object and its stored values, and the walk through a
// multiple selection one object at a time. Filling never changes the object.
class ObjectInformation {
public:
    using ImageList = std::vector<std::shared_ptr<LMImage>>;
    // A cell shows an integer, a float or a text.
    using Cell = std::variant<int32_t, float, std::string>;
    using Form = std::array<Cell, 8>;

    static constexpr int32_t kindNameCount = 660;
    // The kind name of a routine code; "Nothing" for the codes without a name
    // and for every code outside 0-659. Two names end in a blank.
    static std::string_view imageType(int32_t code);
    // The text of an accidental value; empty for a value without one.
    static std::string_view accidentalText(int32_t accidental);
    // A cell as the panel writes it: integers plainly, floats with at least
    // one decimal ("1.0", "0.25").
    static std::string cellText(const Cell& cell);

    // The selection's object after `after`: the first when `after` is none,
    // is no longer selected or is the last; none for an empty selection.
    static std::shared_ptr<LMImage> nextImage(const ImageList& selection, const LMImage* after);

    // The walking steps (getFirstImage, findNextImage): the object shown last
    // becomes the selection's first / next object and fills the panel; with
    // an empty selection it becomes none and the panel keeps what it showed.
    void getFirstImage(const ImageList& selection);
    void findNextImage(const ImageList& selection);
    const std::shared_ptr<LMImage>& lastImage() const { return m_lastImage; }

    // Fills the panel from an object; none leaves it unchanged.
    void loadImageData(const LMImage* image);

    const std::string& imageTypeOutlet() const { return m_kindName; }
    // Rows: measure + 1, beat + 1.0, voice + 1, global staff + 1, staff steps,
    // x1 and y1 cut toward zero, point size.
    const Form& imageForm() const { return m_imageForm; }
    // Rows of a note: MIDI key, velocity, written duration, relative duration,
    // dots, "Up"/"Down", accidental text, horizontal offset; all integer 0 for
    // any other object.
    const Form& noteForm() const { return m_noteForm; }

private:
    std::shared_ptr<LMImage> m_lastImage;
    std::string m_kindName;
    Form m_imageForm {};
    Form m_noteForm {};
};

}  // namespace tessarel
