#include "platform/player/swf_gradient_fill.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace platform::swf {
namespace {

// Positions of stops sharing a ratio are pulled apart by this much.
constexpr double kStopSeparation = 1e-6;

using Ramp = GradientRamp;
constexpr int kRampSize = static_cast<int>(std::tuple_size_v<Ramp>);

// The premultiplied colour at each of the ramp's positions (i / 255), blended channel by channel
// between the stops around it.
Ramp RampOf(const QGradientStops &stops)
{
    // The stops' colours are taken once: a ramp is made for every gradient fill drawn, most of
    // them small.
    std::vector<QRgb> colors(static_cast<size_t>(stops.size()));
    for (qsizetype i = 0; i < stops.size(); ++i) {
        colors[static_cast<size_t>(i)] = stops[i].second.rgba();
    }
    Ramp ramp{};
    qsizetype next = 0;  // the first stop past the position
    for (int i = 0; i < kRampSize; ++i) {
        const double at = i / double(kRampSize - 1);
        while (next < stops.size() && stops[next].first <= at) {
            ++next;
        }
        QRgb color = 0;
        if (next == 0) {
            color = colors.front();
        } else if (next == stops.size()) {
            color = colors.back();
        } else {
            const QRgb a = colors[static_cast<size_t>(next - 1)];
            const QRgb b = colors[static_cast<size_t>(next)];
            // The blend in 1/65536ths, rounded to the nearest level.
            const int f = static_cast<int>((at - stops[next - 1].first) / (stops[next].first - stops[next - 1].first) *
                                           65536.0);
            auto blend = [f](int from, int to) { return from + (((to - from) * f + 32768) >> 16); };
            color = qRgba(blend(qRed(a), qRed(b)), blend(qGreen(a), qGreen(b)), blend(qBlue(a), qBlue(b)),
                          blend(qAlpha(a), qAlpha(b)));
        }
        ramp[static_cast<size_t>(i)] = qPremultiply(color);
    }
    return ramp;
}

// The ramp entry of position t (0..1); a position that is not a number takes the first.
size_t RampIndex(double t)
{
    return t > 0 ? static_cast<size_t>(std::min(t, 1.0) * (kRampSize - 1) + 0.5) : 0;
}

}  // namespace

QGradientStops GradientStops(const FillStyle &style, const ColorTransform &cx)
{
    std::vector<GradientStop> stops = style.stops;
    std::stable_sort(stops.begin(), stops.end(),
                     [](const GradientStop &a, const GradientStop &b) { return a.ratio < b.ratio; });
    QGradientStops result;
    for (const GradientStop &stop : stops) {
        result.append({std::clamp(stop.ratio / 255.0, 0.0, 1.0), QColor::fromRgba(cx.Apply(stop.color))});
    }
    // Later stops of a tie move forward; ties at the end move back, so the first and last colours
    // still pad the ends.
    for (qsizetype i = 1; i < result.size(); ++i) {
        result[i].first = std::max(result[i].first, result[i - 1].first + kStopSeparation);
    }
    for (qsizetype i = result.size() - 1; i >= 0; --i) {
        const double limit = i + 1 < result.size() ? result[i + 1].first - kStopSeparation : 1.0;
        if (result[i].first <= limit) {
            break;
        }
        result[i].first = limit;
    }
    return result;
}

GradientPixels::GradientPixels(const FillStyle &style, const ColorTransform &cx, const QTransform &toImage)
{
    const QGradientStops stops = GradientStops(style, cx);
    if (stops.isEmpty()) {
        return;
    }
    bool invertible = false;
    toGradient_ = toImage.inverted(&invertible);
    if (!invertible || std::abs(style.matrix.determinant()) < 1e-9) {
        paint_ = Paint::Flat;
        flat_ = qPremultiply(stops.last().second.rgba());
        return;
    }
    ramp_ = RampOf(stops);
    paint_ = style.kind == FillKind::Radial ? Paint::Radial : Paint::Linear;
}

void GradientPixels::Row(int y, int from, int count, QRgb *out) const
{
    if (paint_ == Paint::Nothing || paint_ == Paint::Flat) {
        std::fill(out, out + count, flat_);
        return;
    }
    const QPointF start = toGradient_.map(QPointF(0.5, y + 0.5));  // the row's first pixel centre
    if (!std::isfinite(start.x()) || !std::isfinite(start.y())) {
        std::fill(out, out + count, ramp_[0]);
        return;
    }
    // Steps of the gradient point per pixel along a row, from the row's first pixel: a pixel's
    // colour depends on its place alone, wherever the run asked for starts.
    const double dx = toGradient_.m11();
    const double dy = toGradient_.m12();
    if (paint_ == Paint::Radial) {
        for (int i = 0; i < count; ++i) {
            const int x = from + i;
            const double gx = start.x() + dx * x;
            const double gy = start.y() + dy * x;
            out[i] = ramp_[RampIndex(std::sqrt(gx * gx + gy * gy) / kGradientHalfSize)];
        }
        return;
    }
    // Along the gradient's axis only x counts: t grows by the same step at every pixel.
    const double t0 = (start.x() + kGradientHalfSize) / (2 * kGradientHalfSize);
    const double dt = dx / (2 * kGradientHalfSize);
    for (int i = 0; i < count; ++i) {
        out[i] = ramp_[RampIndex(t0 + dt * (from + i))];
    }
}

}  // namespace platform::swf
