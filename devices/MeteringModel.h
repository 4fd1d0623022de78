#pragma once

#include <cstdint>
#include <vector>

namespace tessarel {

// What a score window's level meter shows, toolkit-free: horizontal bars, one
// per channel, 14 points apart, lit from the left to the level with a colour
// ramp (green, yellow at div1, towards red 1 green 0.25 at div2), a peak mark,
// and an 8-point clip area on the right when the clip indicator is on. The
// view (views/RBMeteringView) draws what this computes. Points, y upwards.
class MeteringModel {
public:
    struct Colour {
        double red, green, blue;
    };
    // A left-to-right gradient over a rectangle.
    struct GradientBand {
        double x, y, width, height;
        Colour from, to;
    };

    // The colour break points come from the frame's width now and stay.
    MeteringModel(double width, double height);

    void setBounds(double width, double height);
    void setNumChannels(int32_t count);
    int32_t numChannels() const { return m_numChannels; }
    void setMinValue(double amplitude);
    void setMaxValue(double amplitude);
    void setMinDB(double decibels);
    void setMaxDB(double decibels);
    double minValue() const { return m_minValue; }
    double maxValue() const { return m_maxValue; }
    double minDB() const { return m_minDB; }
    double maxDB() const { return m_maxDB; }
    void setHasClipIndicator(bool on) { m_hasClip = on; }
    bool hasClipIndicator() const { return m_hasClip; }

    // Linear in amplitude: (a - min) / (max - min) × size.
    double pixelForValueInSize(double amplitude, int32_t size) const;
    // Level and peak of channel 1, then of channel 2, in decibels.
    void updateMeters(const float decibels[4]);
    double meterValue(int32_t index) const;
    bool clipFlag(int32_t index) const;
    double firstTrackOffset() const { return m_firstTrackOffset; }
    double div1() const { return m_div1; }
    double div2() const { return m_div2; }
    // The bands that colour the lit part (x, y, w, h): one or two.
    std::vector<GradientBand> colorTheRect(double x, double y, double width, double height) const;

    static constexpr Colour startColour {0.0, 1.0, 0.0};
    static constexpr Colour middleColour {1.0, 1.0, 0.0};

private:
    double m_width;
    double m_height;
    int32_t m_numChannels = 0;
    double m_minValue = 0.0;
    double m_maxValue = 1.0;
    double m_minDB;
    double m_maxDB = 0.0;
    bool m_hasClip = false;
    std::vector<double> m_meterValues;
    std::vector<bool> m_clipValues;
    double m_firstTrackOffset = 0.0;
    double m_div1;
    double m_div2;
};

}  // namespace tessarel
