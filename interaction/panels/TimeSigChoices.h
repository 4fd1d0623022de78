#pragma once

#include <array>
#include <cstdint>

#include "platform/graphics/Geometry.h"

namespace tessarel {

class Canvas;
class Drawer;

// What the time-signature views choose and show, without the window: an
// ordinary meter (denominator chosen as a power of two; numerators 33 and 34
// the cut-time and common-time signs), an irrational one (any denominator,
// 33 and 34 plain numbers) and an additive one of up to three parts packed
// as base-40 digits, as the score's meter coding has them. Each draws its
// preview on a short staff centred in a view, y growing upwards.
class TimeSigChoices {
public:
    static constexpr int32_t cutTime = 33;
    static constexpr int32_t commonTime = 34;
    // The largest numerator or denominator a meter takes.
    static constexpr int32_t largestFigure = 99;
    // The largest denominator exponent: 64ths.
    static constexpr int32_t largestExponent = 6;

    // A denominator control's exponent e gives 2^e, e held to 0-6 (a control
    // can hold any number, and a shift past the int's width is undefined); the exponent shown
    // for a denominator (the shared slider mapping: 4 and every other value
    // not a power of two give 2).
    static int32_t denominatorOfExponent(int32_t exponent);
    static int32_t exponentOf(int32_t denominator);

    // ---- Ordinary and irrational views ----
    struct Meter {
        int32_t numerator = 4;
        int32_t denominator = 4;
        bool operator==(const Meter&) const = default;
    };

    // ---- Additive view ----
    class Additive {
    public:
        static constexpr int32_t partBase = 40;
        // Unpacks the codes: parts 2 and 3 switched on when present, absent
        // parts keeping what they had.
        void setInitialValues(int32_t numeratorCode, int32_t denominatorCode);
        // Part p (0-2) of the numerator and denominator.
        void setPart(int32_t part, int32_t numerator, int32_t denominator);
        Meter part(int32_t index) const;
        // tag 1 the second part's box, 2 the third's; a third part needs a
        // second, and switching the second off switches the third off too.
        void setCheck(int32_t tag, bool on);
        bool partOn(int32_t index) const { return index == 0 || (index == 1 ? m_second : m_third); }
        // The codes of the parts switched on.
        int32_t numerator() const;
        int32_t denominator() const;

    private:
        std::array<int32_t, 3> m_numerators {4, 4, 4};
        std::array<int32_t, 3> m_denominators {4, 4, 4};
        bool m_second = false;
        bool m_third = false;
    };

    // ---- Previews (music font size 32, the staff centred in `bounds`) ----
    static void drawOrdinary(Drawer& drawer, Canvas& canvas, const Rect& bounds, Meter meter);
    static void drawIrrational(Drawer& drawer, Canvas& canvas, const Rect& bounds, Meter meter);
    static void drawAdditive(Drawer& drawer, Canvas& canvas, const Rect& bounds, const Additive& meter);
    // The drawing steps under those: one meter at x on the staff's middle
    // line (the two signs by symbol for numerators 34 and 33, any other as
    // figures), and the two signs alone. The signs stand 4 points left of x.
    static void drawTimeSigAt(Drawer& drawer, Canvas& canvas, int32_t numerator, int32_t denominator, float x, float midY);
    static void drawCommonAt(Drawer& drawer, Canvas& canvas, float x, float midY);
    static void drawCutAt(Drawer& drawer, Canvas& canvas, float x, float midY);
    // The signs at the centre of a view's bounds.
    static void drawCommon(Drawer& drawer, Canvas& canvas, const Rect& bounds);
    static void drawCut(Drawer& drawer, Canvas& canvas, const Rect& bounds);
};

}  // namespace tessarel
