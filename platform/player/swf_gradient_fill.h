// Gradient fills: their colours in order, and the pixels of one made by the player itself.
// Internal to the player.
#pragma once

#include "platform/player/swf_styles.h"

#include <QGradientStops>
#include <QRgb>
#include <QTransform>

#include <array>
#include <cstdint>

namespace platform::swf {

// Gradients span -kGradientHalfSize..kGradientHalfSize of their own space on each axis.
constexpr double kGradientHalfSize = 16384;

// The colours of a gradient fill through cx at positions 0..1 in increasing order. Stops sharing
// a ratio are pulled apart, so that both colours of a hard edge are kept.
QGradientStops GradientStops(const FillStyle &style, const ColorTransform &cx);

// The premultiplied colours of a linear or radial gradient fill's 256 ramp positions.
using GradientRamp = std::array<QRgb, 256>;

// The pixels of a linear or radial gradient fill seen through toImage (the gradient's own space
// -> image pixels, the fill's matrix included), made a run of a row at a time where asked: a
// fill drawn only where it covers need not paint its whole bounds first. Each pixel takes the
// colour at its centre from a ramp of 256 colours blended channel by channel, alpha included;
// beyond the ends the end colours pad. A gradient whose square has collapsed shows its last
// colour; one without stops paints nothing (transparent).
class GradientPixels {
public:
    GradientPixels() = default;
    GradientPixels(const FillStyle &style, const ColorTransform &cx, const QTransform &toImage);

    // Pixels [from, from + count) of image row y into out.
    void Row(int y, int from, int count, QRgb *out) const;

private:
    enum class Paint : uint8_t { Nothing, Flat, Linear, Radial };

    Paint paint_ = Paint::Nothing;
    QRgb flat_ = 0;
    QTransform toGradient_;
    GradientRamp ramp_{};
};

}  // namespace platform::swf
