// The pixels of a polyline drawn with a one-pixel pen, aliased, with flat ends, as Qt's raster
// paint engine draws it on a device: lines stepped in 26.6 and 16.16 fixed point along their
// longer axis, the pixel shared by two lines drawn once, a pixel missing at a turn put in, the
// last pixel of an open polyline left out, and lines cut a pixel beyond the device's edge before
// they are stepped (so that where the edge lies moves the pixels of a line it cuts). Tracing a
// polyline here visits exactly the pixels drawing it with QPainter::drawPolyline sets, in the
// order drawn; a pixel drawn twice (a polyline crossing itself) is visited twice, as an
// inverting pen flips it twice. The overlay of a large selection traces its edges on several
// threads at once, which QPainter does poorly: each batch of pixels it blends with an inverting
// pen takes a lock the whole process shares.
#pragma once

#include <QPoint>
#include <QRect>

#include <climits>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>

namespace canvastools {

// How far from the origin a traced polyline's device may reach: lines are cut to it before they
// are stepped, and within it the fixed-point steps cannot overflow.
constexpr int kTracedDeviceReach = (1 << 25) - 4;  // a line cut beyond it still holds in 26.6 fixed point

namespace cosmetic_detail {

// Which way the last line went, as its pixels were stepped.
enum Direction : int {
    kNoDirection = 0,
    kDown = 0x1,
    kUp = 0x2,
    kRight = 0x4,
    kLeft = 0x8,
    kVertical = 0x3,
    kHorizontal = 0xC,
};

enum Ends : int { kNoEnds = 0, kBeginEnd = 0x1, kFinalEnd = 0x2 };

constexpr int kNoPixel = INT_MIN;

inline int ToF26Dot6(double v)
{
    return static_cast<int>(v * 64.);
}

// num / den in 16.16 fixed point, truncated.
inline int64_t Dot16Ratio(int num, int den)
{
    return int64_t(num) * (1 << 16) / den;
}

struct Pixel {
    int x = kNoPixel;
    int y = kNoPixel;
};

template <typename Visit>
class Tracer {
public:
    Tracer(const QRect &device, Visit &visit)
        : left_(device.left()), right_(device.right()), top_(device.top()), bottom_(device.bottom()),
          xmin_(left_ - 1), xmax_(right_ + 2), ymin_(top_ - 1), ymax_(bottom_ + 2), visit_(visit)
    {
    }

    void Polyline(const QPoint *points, size_t count)
    {
        if (count < 2) {
            return;
        }
        double px = points[0].x();
        double py = points[0].y();
        last_ = Pixel();
        // A polyline ending where it began joins its last line to its first.
        if (points[0] == points[count - 1]) {
            const QPoint &before = count > 2 ? points[count - 2] : points[count - 1];
            LastOfClosing(before.x(), before.y(), px, py);
        }
        // Each line starts where the one before ended. (The engine keeps the start of a line
        // that drew nothing though long enough to; between whole pixels none is.)
        for (size_t i = 1; i < count; ++i) {
            const double qx = points[i].x();
            const double qy = points[i].y();
            Line(px, py, qx, qy);
            px = qx;
            py = qy;
        }
    }

private:
    struct FixedLine {
        int x1, y1, x2, y2;  // 26.6 fixed point
    };

    // The line cut a pixel beyond the device, in fixed point; nothing when nothing of it is left.
    std::optional<FixedLine> Fixed(double x1, double y1, double x2, double y2)
    {
        if (Cut(x1, y1, x2, y2)) {
            return std::nullopt;
        }
        return FixedLine{ToF26Dot6(x1), ToF26Dot6(y1), ToF26Dot6(x2), ToF26Dot6(y2)};
    }

    // Cuts the line a pixel beyond the device; true when nothing of it is left.
    bool Cut(double &x1, double &y1, double &x2, double &y2)
    {
        if (!std::isfinite(x1) || !std::isfinite(y1) || !std::isfinite(x2) || !std::isfinite(y2)) {
            return true;
        }
        return !CutAlong(x1, y1, x2, y2, xmin_, xmax_) || !CutAlong(y1, x1, y2, x2, ymin_, ymax_);
    }

    // Cuts the line where its a coordinates (b the other) leave low..high; false when nothing of
    // it is left. An end cut off leaves no last pixel for the next line to join.
    bool CutAlong(double &a1, double &b1, double &a2, double &b2, double low, double high)
    {
        if (a1 < low || a1 > high) {
            const double edge = a1 < low ? low : high;
            if (a1 < low ? a2 <= low : a2 >= high) {
                last_.x = kNoPixel;
                return false;
            }
            b1 += (b2 - b1) / (a2 - a1) * (edge - a1);
            a1 = edge;
        }
        if (a2 < low || a2 > high) {
            const double edge = a2 < low ? low : high;
            last_.x = kNoPixel;
            b2 += (b2 - b1) / (a2 - a1) * (edge - a2);
            a2 = edge;
        }
        return true;
    }

    void Put(int x, int y)
    {
        if (x >= left_ && x <= right_ && y >= top_ && y <= bottom_) {
            visit_(x, y);
        }
    }

    // The last pixel and direction of the line that closes the polyline, as drawing it would
    // leave them, so that the first line joins it.
    void LastOfClosing(double rx1, double ry1, double rx2, double ry2)
    {
        last_ = Pixel();
        const std::optional<FixedLine> line = Fixed(rx1, ry1, rx2, ry2);
        if (!line) {
            return;
        }
        const auto [x1, y1, x2, y2] = *line;
        if (std::abs(x2 - x1) < std::abs(y2 - y1)) {
            LastAlong(y1, x1, y2, x2, kDown, kUp, kVertical);
        } else if (x1 != x2) {
            LastAlong(x1, y1, x2, y2, kRight, kLeft, kHorizontal);
        }
    }

    // The last pixel and direction of a line along its major axis (a), as Step takes them.
    void LastAlong(int a1, int b1, int a2, int b2, Direction forward, Direction backward, Direction axis)
    {
        const bool swapped = a1 > a2;
        if (swapped) {
            std::swap(a1, a2);
            std::swap(b1, b2);
        }
        const int64_t step = Dot16Ratio(b2 - b1, a2 - a1);
        int64_t b = int64_t(b1) * (1 << 10);
        const int a = (a1 + 32) >> 6;
        const int as = (a2 + 32) >> 6;
        const int round = step > 0 ? 32 : 0;
        if (a == as) {
            return;
        }
        b += ((a * (1 << 6)) + round - a1) * step >> 6;
        last_ = swapped ? PixelOn(axis, a, static_cast<int>(b >> 16))
                        : PixelOn(axis, as - 1, static_cast<int>((b + (as - a - 1) * step) >> 16));
        lastDirection_ = swapped ? backward : forward;
        lastAxisAligned_ = std::abs(step) < (1 << 14);
    }

    // The pixel at (major, minor) of a line stepped along axis.
    static Pixel PixelOn(Direction axis, int major, int minor)
    {
        return axis == kVertical ? Pixel{minor, major} : Pixel{major, minor};
    }

    // Steps one line.
    void Line(double rx1, double ry1, double rx2, double ry2)
    {
        const std::optional<FixedLine> line = Fixed(rx1, ry1, rx2, ry2);
        if (!line) {
            return;
        }
        const auto [x1, y1, x2, y2] = *line;
        Pixel last = last_;
        if (std::abs(x2 - x1) < std::abs(y2 - y1)) {
            // Stepped row by row: the major axis is y.
            Step(y1, x1, y2, x2, kDown, kUp, kVertical, last, [this](int major, int minor) {
                Put(minor, major);
            });
        } else {
            if (x1 == x2) {
                return;
            }
            Step(x1, y1, x2, y2, kRight, kLeft, kHorizontal, last, [this](int major, int minor) {
                Put(major, minor);
            });
        }
        last_ = last;
    }

    // One line stepped along its major axis (a) from (a1, b1) to (a2, b2), 26.6 fixed point;
    // forward and backward are its directions along a, axis their mask. put takes a pixel as
    // (major, minor).
    template <typename Put>
    void Step(int a1, int b1, int a2, int b2, Direction forward, Direction backward, Direction axis,
              Pixel &last, const Put &put)
    {
        auto major = [axis](const Pixel &p) { return axis == kVertical ? p.y : p.x; };
        Direction direction = forward;
        const bool swapped = a1 > a2;
        if (swapped) {
            std::swap(a1, a2);
            std::swap(b1, b2);
            direction = backward;
        }
        int ends = kNoEnds;
        const int64_t step = Dot16Ratio(b2 - b1, a2 - a1);
        int64_t b = int64_t(b1) * (1 << 10);
        // Turning back along the same axis: the line starts half a pixel early at the turn.
        if ((lastDirection_ ^ axis) == direction) {
            ends |= swapped ? kFinalEnd : kBeginEnd;
        }
        if (ends & kBeginEnd) {
            a1 -= 32;
            b -= step >> 1;
        }
        if (ends & kFinalEnd) {
            a2 += 32;
        }
        int a = (a1 + 32) >> 6;
        int as = (a2 + 32) >> 6;
        const int round = step > 0 ? 32 : 0;
        // Rounded away from the last pixel of the line before by the early start: back onto it.
        if ((ends & kBeginEnd) && major(last_) == a + 1) {
            ++a;
        }
        if (a == as) {
            return;
        }
        b += ((a * (1 << 6)) + round - a1) * step >> 6;
        Pixel first = PixelOn(axis, a, static_cast<int>(b >> 16));
        last = PixelOn(axis, as - 1, static_cast<int>((b + (as - a - 1) * step) >> 16));
        if (swapped) {
            std::swap(first, last);
        }
        const bool axisAligned = std::abs(step) < (1 << 14);
        if (last_.x > kNoPixel) {
            const int apartX = std::abs(last_.x - first.x);
            const int apartY = std::abs(last_.y - first.y);
            if (first.x == last_.x && first.y == last_.y) {
                // The pixel the line before ended on is not drawn again.
                if (swapped) {
                    --as;
                } else {
                    ++a;
                    b += step;
                }
            } else if (lastDirection_ != direction &&
                       ((axisAligned && lastAxisAligned_ && last_.x != first.x && last_.y != first.y) ||
                        apartX > 1 || apartY > 1)) {
                // A pixel missing at the turn is drawn.
                if (swapped) {
                    ++as;
                } else {
                    --a;
                    b -= step;
                }
            } else if (lastDirection_ == direction && apartX <= 1 && apartY > 1) {
                // (Across a row, whichever the axis.)
                b += step >> 1;
                const int lastMinor = static_cast<int>((swapped ? b : b + (as - a - 1) * step) >> 16);
                last = axis == kVertical ? Pixel{lastMinor, last.y} : Pixel{last.x, lastMinor};
            }
        }
        lastDirection_ = direction;
        lastAxisAligned_ = axisAligned;
        do {
            put(a, static_cast<int>(b >> 16));
            b += step;
        } while (++a < as);
    }

    int left_;
    int right_;
    int top_;
    int bottom_;
    double xmin_;
    double xmax_;
    double ymin_;
    double ymax_;
    Visit &visit_;
    Pixel last_;
    int lastDirection_ = kNoDirection;
    bool lastAxisAligned_ = false;
};

}  // namespace cosmetic_detail

// Visits (visit(x, y)) the pixels of device that drawing the polyline through count points
// sets, in the order drawn; points may lie anywhere, the device within kTracedDeviceReach of the
// origin and less than that wide and high (else nothing is visited).
template <typename Visit>
void TraceCosmeticPolyline(const QPoint *points, size_t count, const QRect &device, Visit visit)
{
    if (device.isEmpty() || device.left() < -kTracedDeviceReach || device.right() > kTracedDeviceReach ||
        device.top() < -kTracedDeviceReach || device.bottom() > kTracedDeviceReach ||
        device.width() >= kTracedDeviceReach || device.height() >= kTracedDeviceReach) {
        return;
    }
    cosmetic_detail::Tracer<Visit> tracer(device, visit);
    tracer.Polyline(points, count);
}

}  // namespace canvastools
