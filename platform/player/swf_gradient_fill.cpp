#include "platform/player/swf_gradient_fill.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace platform::swf {
namespace {

// Positions of stops sharing a ratio are pulled apart by this much.
constexpr double kStopSeparation = 1e-6;

constexpr int kRampSize = static_cast<int>(std::tuple_size_v<GradientRamp>);

// The ramp entry of position t (0..1); a position that is not a number takes the first.
size_t RampIndex(double t)
{
    return t > 0 ? static_cast<size_t>(std::min(t, 1.0) * (kRampSize - 1) + 0.5) : 0;
}

}  // namespace

void SortedStops(const FillStyle &style, const ColorTransform &cx, std::vector<RampStop> &stops)
{
    stops.clear();
    for (const GradientStop &stop : style.stops) {
        stops.push_back({stop.ratio, stop.color});
    }
    std::stable_sort(stops.begin(), stops.end(), [](const RampStop &a, const RampStop &b) { return a.at < b.at; });
    for (RampStop &stop : stops) {
        stop.at = std::clamp(stop.at / 255.0, 0.0, 1.0);
        stop.color = QColor::fromRgba(cx.Apply(stop.color)).rgba();
    }
    // Later stops of a tie move forward; ties at the end move back, so the first and last colours
    // still pad the ends.
    for (size_t i = 1; i < stops.size(); ++i) {
        stops[i].at = std::max(stops[i].at, stops[i - 1].at + kStopSeparation);
    }
    for (size_t i = stops.size(); i-- > 0;) {
        const double limit = i + 1 < stops.size() ? stops[i + 1].at - kStopSeparation : 1.0;
        if (stops[i].at <= limit) {
            break;
        }
        stops[i].at = limit;
    }
}

QGradientStops GradientStops(const FillStyle &style, const ColorTransform &cx)
{
    std::vector<RampStop> stops;
    SortedStops(style, cx, stops);
    QGradientStops result;
    for (const RampStop &stop : stops) {
        result.append({stop.at, QColor::fromRgba(stop.color)});
    }
    return result;
}

GradientPixels::GradientPixels(const FillStyle &style, const ColorTransform &cx, const QTransform &toImage)
{
    Set(style, cx, toImage);
}

void GradientPixels::Set(const FillStyle &style, const ColorTransform &cx, const QTransform &toImage)
{
    paint_ = Paint::Nothing;
    flat_ = 0;
    made_.fill(0);
    SortedStops(style, cx, stops_);
    if (stops_.empty()) {
        return;
    }
    bool invertible = false;
    toGradient_ = toImage.inverted(&invertible);
    if (!invertible || std::abs(style.matrix.determinant()) < 1e-9) {
        paint_ = Paint::Flat;
        flat_ = qPremultiply(stops_.back().color);
        return;
    }
    paint_ = style.kind == FillKind::Radial ? Paint::Radial : Paint::Linear;
}

// Blended channel by channel between the stops around its place (position / 255).
void GradientPixels::MakeRampColor(size_t position)
{
    const double at = static_cast<double>(position) / double(kRampSize - 1);
    const size_t count = stops_.size();
    size_t next = 0;  // the first stop past the place
    while (next < count && stops_[next].at <= at) {
        ++next;
    }
    QRgb color = 0;
    if (next == 0) {
        color = stops_.front().color;
    } else if (next == count) {
        color = stops_.back().color;
    } else {
        const RampStop &a = stops_[next - 1];
        const RampStop &b = stops_[next];
        // The blend in 1/65536ths, rounded to the nearest level.
        const int f = static_cast<int>((at - a.at) / (b.at - a.at) * 65536.0);
        auto blend = [f](int low, int high) { return low + (((high - low) * f + 32768) >> 16); };
        color = qRgba(blend(qRed(a.color), qRed(b.color)), blend(qGreen(a.color), qGreen(b.color)),
                      blend(qBlue(a.color), qBlue(b.color)), blend(qAlpha(a.color), qAlpha(b.color)));
    }
    ramp_[position] = qPremultiply(color);
}

void GradientPixels::Row(int y, int from, int count, QRgb *out)
{
    if (paint_ == Paint::Nothing || paint_ == Paint::Flat) {
        std::fill(out, out + count, flat_);
        return;
    }
    // The row's first pixel centre in the gradient's space, worked out as QTransform::map does
    // for an affine transform (which toGradient_ is), term by term in its order: the same bits.
    const double fy = y + 0.5;
    const double startX = toGradient_.m11() * 0.5 + toGradient_.m21() * fy + toGradient_.dx();
    const double startY = toGradient_.m12() * 0.5 + toGradient_.m22() * fy + toGradient_.dy();
    if (!std::isfinite(startX) || !std::isfinite(startY)) {
        std::fill(out, out + count, RampColor(0));
        return;
    }
    // Steps of the gradient point per pixel along a row, from the row's first pixel: a pixel's
    // colour depends on its place alone, wherever the run asked for starts.
    const double dx = toGradient_.m11();
    const double dy = toGradient_.m12();
    if (paint_ == Paint::Radial) {
        for (int i = 0; i < count; ++i) {
            const int x = from + i;
            const double gx = startX + dx * x;
            const double gy = startY + dy * x;
            out[i] = RampColor(RampIndex(std::sqrt(gx * gx + gy * gy) / kGradientHalfSize));
        }
        return;
    }
    // Along the gradient's axis only x counts: t grows by the same step at every pixel.
    const double t0 = (startX + kGradientHalfSize) / (2 * kGradientHalfSize);
    const double dt = dx / (2 * kGradientHalfSize);
    for (int i = 0; i < count; ++i) {
        out[i] = RampColor(RampIndex(t0 + dt * (from + i)));
    }
}

}  // namespace platform::swf
