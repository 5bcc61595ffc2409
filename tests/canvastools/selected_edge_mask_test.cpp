// The kept mask of a large selection's inverted edges leaves on the picture exactly the pixels
// that inverting the polylines directly leaves, drawn anew or reused after a whole-pixel shift;
// the polylines are traced with the pixels QPainter draws.
#include "canvastools/selected_edge_mask.h"

#include "canvastools/cosmetic_polyline.h"

#include <QPainter>
#include <QPolygon>

#include <gtest/gtest.h>

#include <random>

namespace {

using canvastools::EdgePolylines;
using canvastools::SelectedEdgeMask;

constexpr int kWidth = 240;
constexpr int kHeight = 160;

// A picture with some content under the overlay: stripes of colours.
QImage Picture()
{
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            image.setPixel(x, y, qRgb((x * 7) & 0xFF, (y * 5) & 0xFF, ((x + y) * 3) & 0xFF));
        }
    }
    return image;
}

// Random polylines, many crossing or lying beyond the picture's edges, some overlapping or
// crossing themselves (their shared pixels are inverted twice).
EdgePolylines RandomEdges(unsigned seed, int count)
{
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> x(-90, kWidth + 90);
    std::uniform_int_distribution<int> y(-90, kHeight + 90);
    std::uniform_int_distribution<int> step(-40, 40);
    std::uniform_int_distribution<int> points(2, 12);
    EdgePolylines edges;
    for (int k = 0; k < count; ++k) {
        QPoint at(x(random), y(random));
        const int n = points(random);
        for (int i = 0; i < n; ++i) {
            edges.points.push_back(at);
            at += QPoint(step(random), step(random));
        }
        if (k % 3 == 0) {
            edges.points.push_back(edges.points[edges.starts.back()]);  // closed
        }
        edges.EndPolyline();
    }
    return edges;
}

// The same polylines with their summaries worked out by the caller, as the overlay gives them.
EdgePolylines Summarised(const EdgePolylines &edges)
{
    EdgePolylines summarised;
    for (size_t k = 0; k < edges.Count(); ++k) {
        summarised.points.insert(summarised.points.end(), edges.points.begin() + edges.starts[k],
                                 edges.points.begin() + edges.starts[k + 1]);
        summarised.EndSummarisedPolyline();
    }
    return summarised;
}

// The mask and its corrections at the picture's edge: one bit a pixel each, rows rounded up to
// whole 64-bit words.
constexpr size_t kMaskBytesAtMost = 2 * (kWidth + 63) / 64 * 8 * kHeight;

EdgePolylines Shifted(const EdgePolylines &edges, QPoint by)
{
    EdgePolylines moved = edges;
    for (QPoint &point : moved.points) {
        point += by;
    }
    return moved;
}

// The pen the picture box draws the overlay with: white inverting what it covers, one pixel
// wide, flat ends (the last pixel of each line left out).
void SetInvertingPen(QPainter &painter)
{
    painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    painter.setPen(QPen(QBrush(Qt::white), 0, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
}

// The overlay as the picture box draws it: each polyline inverted.
QImage DrawnDirectly(const EdgePolylines &edges, QImage image = Picture())
{
    QPainter painter(&image);
    SetInvertingPen(painter);
    for (size_t k = 0; k < edges.Count(); ++k) {
        QPolygon polygon;
        for (size_t i = edges.starts[k]; i < edges.starts[k + 1]; ++i) {
            polygon << edges.points[i];
        }
        painter.drawPolyline(polygon);
    }
    return image;
}

QImage ThroughMask(SelectedEdgeMask &mask, const EdgePolylines &edges, bool &reused)
{
    QImage image = Picture();
    reused = mask.Invert(image, edges);
    return image;
}

// Black where nothing is flipped: the polyline traced on the device, each pixel visited flipped.
QImage Traced(const QPolygon &polyline, const QSize &size, const QRect &device)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::black);
    canvastools::TraceCosmeticPolyline(polyline.data(), static_cast<size_t>(polyline.size()), device,
                                       [&image](int x, int y) {
                                           auto *row = reinterpret_cast<uint32_t *>(image.scanLine(y));
                                           row[x] ^= 0x00FFFFFFu;
                                       });
    return image;
}

QImage Painted(const QPolygon &polyline, const QSize &size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter painter(&image);
    SetInvertingPen(painter);
    painter.drawPolyline(polyline);
    return image;
}

TEST(CosmeticPolyline, VisitsThePixelsQPainterDrawsWhereverTheDeviceCutsThem)
{
    const QSize size(70, 50);
    const struct {
        const char *name;
        int reach;   // how far beyond the device points lie and lines run
        int tries;
    } families[] = {
        {"steps of a pixel or two, turning at every point", 3, 4000},
        {"short lines, many crossing the edges", 12, 4000},
        {"long lines", 60, 3000},
        {"points far beyond the device", 1 << 22, 1000},
    };
    for (const auto &family : families) {
        SCOPED_TRACE(family.name);
        std::mt19937 random(7);
        std::uniform_int_distribution<int> x(-family.reach, size.width() + family.reach);
        std::uniform_int_distribution<int> y(-family.reach, size.height() + family.reach);
        std::uniform_int_distribution<int> step(-family.reach, family.reach);
        std::uniform_int_distribution<int> small(-2, 2);
        std::uniform_int_distribution<int> points(2, 14);
        int differing = 0;
        for (int t = 0; t < family.tries; ++t) {
            QPolygon polyline;
            QPoint at(x(random), y(random));
            for (int n = points(random); n > 0; --n) {
                polyline << at;
                at += random() % 3 == 0 ? QPoint(small(random), small(random)) : QPoint(step(random), step(random));
            }
            if (t % 3 == 0) {
                polyline << polyline.front();  // closed: the last line joins the first
            }
            differing += Traced(polyline, size, QRect(QPoint(), size)) != Painted(polyline, size) ? 1 : 0;
        }
        EXPECT_EQ(differing, 0);
    }
    // The rare turns the random ones above seldom take: back over a line the edge cuts, and along
    // a line's axis a pixel across.
    const QPolygon cases[] = {
        QPolygon({QPoint(-4, -7), QPoint(4, 0), QPoint(-4, -7)}),
        QPolygon({QPoint(11, -9), QPoint(21, 0), QPoint(11, -9)}),
        QPolygon({QPoint(3, 2), QPoint(-4, 13), QPoint(3, 25), QPoint(5, 23), QPoint(16, 13), QPoint(20, 7),
                  QPoint(8, 5), QPoint(6, 16)}),
        QPolygon({QPoint(67, 7), QPoint(66, 6), QPoint(68, -3), QPoint(69, -4), QPoint(73, 8), QPoint(67, 15),
                  QPoint(67, 17)}),
    };
    for (const QPolygon &polyline : cases) {
        EXPECT_EQ(Traced(polyline, size, QRect(QPoint(), size)), Painted(polyline, size)) << polyline.front().x();
    }
    // A device at the far edge of the reach, lines from points farther still: only its pixels
    // are visited; beyond the reach, none.
    const int edge = canvastools::kTracedDeviceReach;
    const QPoint across[] = {{INT32_MIN, -edge + 10}, {INT32_MAX, -edge + 40}, {edge - 30, INT32_MAX}};
    for (const QRect &far : {QRect(edge - 69, -edge, 70, 50), QRect(edge - 68, -edge, 70, 50)}) {
        int inside = 0;
        int outside = 0;
        auto count = [&](int x, int y) { ++(far.contains(x, y) ? inside : outside); };
        canvastools::TraceCosmeticPolyline(across, 3, far, count);
        EXPECT_EQ(std::pair(inside > 60, outside), std::pair(far.right() <= edge, 0));
    }
}

TEST(SelectedEdgeMask, LeavesThePixelsOfTheEdgesDrawnDirectly)
{
    // 2,600 polylines are drawn in parts on several threads.
    for (unsigned seed = 1; seed <= 12; ++seed) {
        const int count = seed % 4 == 0 ? 2600 : 60;
        SCOPED_TRACE(testing::Message() << "seed " << seed << " polylines " << count);
        const EdgePolylines drawn = RandomEdges(seed, count);
        const EdgePolylines edges = seed % 2 ? drawn : Summarised(drawn);
        SelectedEdgeMask mask;
        bool reused = true;
        EXPECT_EQ(ThroughMask(mask, edges, reused), DrawnDirectly(edges));
        EXPECT_FALSE(reused);
        EXPECT_LE(mask.MaskBytes(), kMaskBytesAtMost);
    }
}

TEST(SelectedEdgeMask, AWholePixelShiftReusesTheMaskWithTheSamePixels)
{
    const struct {
        QPoint shift;
        bool reused;
    } cases[] = {
        {{0, 0}, true},     // the same selection shown again (a restyle)
        {{1, 0}, true},     // a drag step
        {{-2, 3}, true},    // an undone move
        {{-1, -1}, true},
        {{9, -5}, true},    // some polylines cut by the edge now, some no longer
        {{0, -400}, false},  // every polyline left the mask: drawn anew
    };
    // Seed 25's polylines are hashed and sorted out in parts on several threads, and those cut
    // by the edge drawn in parts, into bits kept from the step before.
    for (unsigned seed = 20; seed <= 25; ++seed) {
        const EdgePolylines edges = RandomEdges(seed, seed == 25 ? 9000 : 80);
        for (const auto &c : cases) {
            SCOPED_TRACE(testing::Message() << "seed " << seed << " shift " << c.shift.x() << "," << c.shift.y());
            SelectedEdgeMask mask;
            bool reused = false;
            ThroughMask(mask, edges, reused);
            const int64_t drawnBefore = mask.PolylinesDrawn();
            const int64_t cutBefore = mask.CutPolylinesDrawn();
            EdgePolylines moved = seed % 2 ? Shifted(edges, c.shift) : Summarised(Shifted(edges, c.shift));
            moved.generation = 1;
            EXPECT_EQ(ThroughMask(mask, moved, reused), DrawnDirectly(moved));
            EXPECT_EQ(reused, c.reused);
            // The same generation again (the exact picture under an unchanged selection): the
            // kept mask at the same shift, with the same corrections.
            EXPECT_EQ(ThroughMask(mask, moved, reused), DrawnDirectly(moved));
            EXPECT_TRUE(reused);
            if (c.reused) {
                EXPECT_EQ(mask.PolylinesDrawn(), drawnBefore);  // nothing drawn again
            }
            if (c.shift.isNull()) {
                EXPECT_EQ(mask.CutPolylinesDrawn(), cutBefore);  // not even those the edge cuts
            }
        }
    }
}

TEST(SelectedEdgeMask, AnyOtherChangeDrawsTheMaskAnew)
{
    const EdgePolylines edges = RandomEdges(31, 50);
    EdgePolylines reshaped = edges;
    reshaped.points[5] += QPoint(1, 0);  // one anchor of one path moved
    EdgePolylines fewer = edges;         // one path less selected
    fewer.points.resize(fewer.starts[fewer.Count() - 1]);
    fewer.starts.pop_back();
    const struct {
        const char *name;
        const EdgePolylines &next;
    } cases[] = {
        {"one anchor moved", reshaped},
        {"one path less", fewer},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        SelectedEdgeMask mask;
        bool reused = false;
        ThroughMask(mask, edges, reused);
        EXPECT_EQ(ThroughMask(mask, c.next, reused), DrawnDirectly(c.next));
        EXPECT_FALSE(reused);
    }
    // A picture of another size is drawn anew too, whatever the polylines' generation.
    SelectedEdgeMask mask;
    bool reused = false;
    EdgePolylines again = edges;
    again.generation = 7;
    ThroughMask(mask, again, reused);
    QImage small(100, 90, QImage::Format_RGB32);
    small.fill(Qt::white);
    const QImage white = small.copy();
    EXPECT_FALSE(mask.Invert(small, again));
    EXPECT_EQ(small, DrawnDirectly(again, white));
}

TEST(SelectedEdgeMask, NothingSelectedLeavesThePictureAsItWas)
{
    SelectedEdgeMask mask;
    bool reused = false;
    EXPECT_EQ(ThroughMask(mask, EdgePolylines{}, reused), Picture());
    EdgePolylines far;
    far.points = {QPoint(-5000, -5000), QPoint(-4000, -4500)};
    far.EndPolyline();
    EXPECT_EQ(ThroughMask(mask, far, reused), Picture());
}

}  // namespace
