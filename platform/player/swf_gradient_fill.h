// Gradient fills: their colours in order, and the pixels of one made by the player itself.
// Internal to the player.
#pragma once

#include "platform/player/swf_styles.h"

#include <QGradientStops>
#include <QRgb>
#include <QTransform>

#include <array>
#include <cstdint>
#include <vector>

namespace platform::swf {

// Gradients span -kGradientHalfSize..kGradientHalfSize of their own space on each axis.
constexpr double kGradientHalfSize = 16384;

// A colour of a gradient at a position 0..1.
struct RampStop {
    double at = 0;
    QRgb color = 0;
};

// The colours of a gradient fill through cx at positions 0..1 in increasing order. Stops sharing
// a ratio are pulled apart, so that both colours of a hard edge are kept.
void SortedStops(const FillStyle &style, const ColorTransform &cx, std::vector<RampStop> &stops);
QGradientStops GradientStops(const FillStyle &style, const ColorTransform &cx);

// The premultiplied colours of a linear or radial gradient fill's 256 ramp positions.
using GradientRamp = std::array<QRgb, 256>;

// The pixels of a linear or radial gradient fill seen through toImage (the gradient's own space
// -> image pixels, the fill's matrix included), made a run of a row at a time where asked: a
// fill drawn only where it covers need not paint its whole bounds first. Each pixel takes the
// colour at its centre from a ramp of 256 colours blended channel by channel, alpha included;
// beyond the ends the end colours pad. A gradient whose square has collapsed shows its last
// colour; one without stops paints nothing (transparent). The ramp's colours are made as the
// rows first need them: most gradient fills are small and use a few of them. Not to be shared
// between threads.
class GradientPixels {
public:
    GradientPixels() = default;
    GradientPixels(const FillStyle &style, const ColorTransform &cx, const QTransform &toImage);

    // Takes up another fill (kept from fill to fill, as a renderer draws thousands).
    void Set(const FillStyle &style, const ColorTransform &cx, const QTransform &toImage);
    // Pixels [from, from + count) of image row y into out.
    void Row(int y, int from, int count, QRgb *out);

private:
    enum class Paint : uint8_t { Nothing, Flat, Linear, Radial };

    // The ramp's colour at a position, made when it is asked for first.
    QRgb RampColor(size_t position)
    {
        uint64_t &word = made_[position >> 6];
        const uint64_t bit = uint64_t{1} << (position & 63);
        if ((word & bit) == 0) {
            MakeRampColor(position);
            word |= bit;
        }
        return ramp_[position];
    }
    void MakeRampColor(size_t position);

    Paint paint_ = Paint::Nothing;
    QRgb flat_ = 0;
    QTransform toGradient_;
    std::vector<RampStop> stops_;
    GradientRamp ramp_{};
    std::array<uint64_t, 4> made_{};  // a bit for each of the ramp's colours made
};

}  // namespace platform::swf
