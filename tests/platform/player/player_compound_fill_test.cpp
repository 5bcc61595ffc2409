// The compound fill: its pixels over image and colour sources, contours sharing edges, tiles
// wholly filled, and what its fills and a union's leave to be drawn again.
#include "platform/player/swf_compound_fill.h"
#include "platform/player/swf_partial_cover.h"

#include <QPainterPathStroker>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <optional>
#include <vector>

namespace platform::swf {
namespace {

struct SourceCase {
    const char *name;
    QRgb sourceColour;  // premultiplied
    QPointF corner;     // the fill square's top left, in pixels
    bool image;         // an image whose pixels differ along each row (as a gradient's do), or the colour
};

class CompoundSourceTest : public ::testing::TestWithParam<SourceCase> {};

// Each channel of every pixel is the nearest level (halves up) of the source's share of the pixel
// plus what the source leaves of the pixel below (none outside the square, all where an opaque
// source covers it wholly), over pixels of many values.
TEST_P(CompoundSourceTest, EachChannelIsTheNearestLevelOfTheSourceOverThePixel)
{
    const SourceCase &c = GetParam();
    QImage below(40, 40, QImage::Format_ARGB32_Premultiplied);
    QImage source(40, 40, QImage::Format_ARGB32_Premultiplied);
    const int a = qAlpha(c.sourceColour);
    for (int y = 0; y < source.height(); ++y) {
        for (int x = 0; x < source.width(); ++x) {
            below.setPixel(x, y, qRgba((x * 37 + y * 11) & 255, (x * 13 + y * 71) & 255, (x * 5 + y * 3) & 255, 255));
            source.setPixel(x, y, c.image ? qRgba(std::min(a, x * 6), qGreen(c.sourceColour), qBlue(c.sourceColour), a)
                                          : c.sourceColour);
        }
    }
    QPainterPath square;
    square.addRect(QRectF(c.corner, QSizeF(20, 20)));
    const CompoundSource fill = c.image ? CompoundSource{0, &source, QPoint(0, 0)} : CompoundSource{c.sourceColour};
    QImage target = below.copy();
    RenderCounts counts;
    FillCompound({&target, 0, target.rect()}, {&square}, {fill}, QTransform(), counts);
    for (int y = 0; y < 40; ++y) {
        for (int x = 0; x < 40; ++x) {
            const QRectF inside = QRectF(x, y, 1, 1).intersected(square.boundingRect());
            const double coverage = inside.width() * inside.height();
            const QRgb s = source.pixel(x, y);
            const QRgb was = below.pixel(x, y);
            const QRgb got = target.pixel(x, y);
            const double keep = 1 - coverage * qAlpha(s) / 255.0;
            const int channels[][3] = {{qRed(s), qRed(was), qRed(got)},
                                       {qGreen(s), qGreen(was), qGreen(got)},
                                       {qBlue(s), qBlue(was), qBlue(got)},
                                       {qAlpha(s), qAlpha(was), qAlpha(got)}};
            for (const auto &channel : channels) {
                const double exact = coverage * channel[0] + keep * channel[1];
                if (std::abs(exact - std::floor(exact) - 0.5) > 1e-4) {  // a tie may round either way
                    EXPECT_EQ(channel[2], static_cast<int>(std::floor(exact + 0.5))) << x << "," << y;
                }
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Sources, CompoundSourceTest,
    ::testing::Values(SourceCase{"OpaqueImageOnPixels", 0xFF00C080u, QPointF(10, 10), true},
                      SourceCase{"OpaqueImageBetweenPixels", 0xFF00C080u, QPointF(9.5, 10.25), true},
                      SourceCase{"TranslucentImageOnPixels", 0x80006040u, QPointF(10, 10), true},
                      SourceCase{"TranslucentImageBetweenPixels", 0x80006040u, QPointF(9.75, 9.5), true},
                      SourceCase{"TranslucentColourBetweenPixels", 0x80406020u, QPointF(4.5, 4.5), false},
                      SourceCase{"OpaqueColourBetweenPixels", 0xFF2060C0u, QPointF(9.25, 9.75), false}),
    [](const auto &info) { return std::string(info.param.name); });

// Contours of one fill sharing edges: a hole beside its outer contour's edge leaves the edge's
// pixels uncovered where the hole lies (even-odd: covered twice is not covered), and contours
// side by side cover the pixels of the edge they share fully.
TEST(CompoundContours, SharedEdgesCoverAsTheEvenOddRegionDoes)
{
    constexpr QRgb kWhite = 0xFFFFFFFFu;
    constexpr QRgb kNavy = 0xFF000080u;
    struct Case {
        const char *name;
        std::vector<QRectF> contours;
        QPoint pixel;
        double coverage;  // of the pixel, as the even-odd region covers it
    };
    const Case cases[] = {
        {"hole on the outer edge at a half", {{20.5, 20.5, 60, 60}, {20.5, 40.5, 20, 20}}, {20, 50}, 0},
        {"hole on the outer edge at a quarter", {{20.25, 20.5, 60, 60}, {20.25, 40.5, 20, 20}}, {20, 50}, 0},
        {"outer edge beside the hole", {{20.5, 20.5, 60, 60}, {20.5, 40.5, 20, 20}}, {20, 30}, 0.5},
        {"inside the hole", {{20.5, 20.5, 60, 60}, {20.5, 40.5, 20, 20}}, {30, 50}, 0},
        {"hole's inner edge", {{20.5, 20.5, 60, 60}, {20.5, 40.5, 20, 20}}, {40, 50}, 0.5},
        {"island on the hole's edge", {{10, 10, 80, 80}, {20.5, 20.5, 60, 60}, {20.5, 40.5, 20, 20}}, {20, 50}, 1},
        {"squares side by side", {{20.5, 20.5, 30, 30}, {50.5, 20.5, 30, 30}}, {50, 30}, 1},
        {"squares side by side, one turned", {{20.5, 20.5, 30, 30}, {80.5, 20.5, -30, 30}}, {50, 30}, 1},
    };
    for (const Case &c : cases) {
        QImage target(100, 100, QImage::Format_ARGB32_Premultiplied);
        target.fill(kWhite);
        QPainterPath fill;
        for (const QRectF &contour : c.contours) {
            fill.addRect(contour);
        }
        RenderCounts counts;
        FillCompound({&target, 0, target.rect()}, {&fill}, {CompoundSource{kNavy}}, QTransform(), counts);
        const QRgb got = target.pixel(c.pixel);
        EXPECT_NEAR(qRed(got), 255 * (1 - c.coverage), 1) << c.name;
        EXPECT_NEAR(qBlue(got), 255 - 127 * c.coverage, 1) << c.name;
    }
}

TEST(CompoundTiles, TilesMarkedWhollyFilledAreTheFillsColourInEveryPixel)
{
    constexpr QRgb kWhite = 0xFFFFFFFFu;
    constexpr QRgb kNavy = 0xFF000080u;
    auto withHole = [] {
        QPainterPath path;
        path.addRect(10.5, 12.25, 120, 90);
        path.addEllipse(QPointF(60, 55), 20.3, 15.7);
        return path;
    };
    auto star = [] {
        QPainterPath path;
        for (int k = 0; k < 14; ++k) {
            const double angle = k * M_PI / 7 + 0.2;
            const double reach = k % 2 ? 70 : 25;
            const QPointF point(80 + reach * std::cos(angle), 64 + reach * std::sin(angle));
            k == 0 ? path.moveTo(point) : path.lineTo(point);
        }
        path.closeSubpath();
        return path;
    };
    auto rounded = [] {
        QPainterPath path;
        path.addRoundedRect(QRectF(7.3, 3.9, 141.2, 118.6), 30, 24);
        return path;
    };
    const struct {
        const char *name;
        QPainterPath path;
        QTransform world;
        QRect area;  // of the tiles (not from the origin, cut short on the right and below)
        int least;   // tiles at least marked
    } cases[] = {
        {"box with an elliptic hole", withHole(), QTransform(), QRect(3, 5, 150, 117), 90},
        {"star", star(), QTransform(), QRect(0, 0, 160, 128), 10},
        {"turned rounded box", rounded(), QTransform().translate(80, 64).rotate(17).translate(-78, -62),
         QRect(1, 2, 157, 125), 100},
        {"area cutting the fill", rounded(), QTransform(), QRect(40, 30, 61, 45), 40},
        // Level sides above the middle of their tiles' rows, and one at a row's foot.
        {"box with level sides", [] {
             QPainterPath path;
             path.addRect(10.5, 3.75, 100, 42.25);
             return path;
         }(), QTransform(), QRect(0, 0, 128, 64), 40},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QImage target(160, 128, QImage::Format_ARGB32_Premultiplied);
        target.fill(kWhite);
        RenderCounts counts;
        FillCompound({&target, 0, target.rect()}, {&c.path}, {CompoundSource{kNavy}}, c.world, counts);
        const TileGrid grid{c.area, 8};
        std::vector<TileRun> runs;
        WhollyFilledTiles(c.path, c.world, grid, runs);
        // The runs, row by row and left to right, apart and within the grid, marked as 7.
        std::vector<int32_t> tiles(static_cast<size_t>(grid.Columns() * grid.Rows()), -1);
        for (size_t i = 0; i < runs.size(); ++i) {
            const TileRun &run = runs[i];
            ASSERT_TRUE(run.row >= 0 && run.row < grid.Rows() && run.from >= 0 && run.count > 0 &&
                        run.from + run.count <= grid.Columns());
            if (i > 0) {
                const TileRun &before = runs[i - 1];
                ASSERT_TRUE(before.row < run.row || (before.row == run.row && before.from + before.count < run.from));
            }
            std::fill_n(tiles.begin() + run.row * grid.Columns() + run.from, run.count, 7);
        }
        int marked = 0;
        int wholly = 0;  // tiles whose every pixel is the fill's colour
        for (int row = 0; row < grid.Rows(); ++row) {
            for (int column = 0; column < grid.Columns(); ++column) {
                const QRect tile =
                    QRect(c.area.left() + column * 8, c.area.top() + row * 8, 8, 8).intersected(c.area);
                bool filled = true;
                for (int y = tile.top(); y <= tile.bottom(); ++y) {
                    for (int x = tile.left(); x <= tile.right(); ++x) {
                        filled = filled && target.pixel(x, y) == kNavy;
                    }
                }
                const int32_t mark = tiles[static_cast<size_t>(row * grid.Columns() + column)];
                EXPECT_TRUE(mark == -1 || (mark == 7 && filled)) << row << "," << column;
                marked += mark == 7 ? 1 : 0;
                wholly += filled ? 1 : 0;
            }
        }
        // Only tiles within a pixel of an edge are left out.
        EXPECT_GE(marked, c.least);
        EXPECT_GE(marked, wholly / 2);
    }
    // An empty path or area covers no tile, and the runs found before go.
    std::vector<TileRun> runs(3);
    WhollyFilledTiles(QPainterPath(), QTransform(), TileGrid{QRect(0, 0, 16, 16), 8}, runs);
    EXPECT_TRUE(runs.empty());
    runs.resize(3);
    WhollyFilledTiles(rounded(), QTransform(), TileGrid{QRect(), 8}, runs);
    EXPECT_TRUE(runs.empty());
}

// 70 rows of opaque pixels of many values, width wide.
QImage ManyValuedPixels(int width = 64)
{
    QImage image(width, 70, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            image.setPixel(x, y, qRgba(x * 4 % 256, y * 3, (x + y) * 2 % 256, 255));
        }
    }
    return image;
}

}  // namespace

// What a union's fill left fills it again as filling it does: in another colour (opaque or
// translucent, over pixels of every value), in the whole clip or a part of it, forgetting the
// partial covers where it draws. A cover fills no clip it does not hold and no image of another
// width; one too wide to keep is not kept.
TEST(UnionCovers, ACoverFillsItsUnionAgainAsFillingItDoes)
{
    QPainterPath line(QPointF(3, 4));
    line.cubicTo(40, -10, 10, 60, 55, 50);
    line.lineTo(20, 58);
    line.lineTo(8, 20);
    QPainterPathStroker stroker;
    stroker.setWidth(3.5);
    stroker.setJoinStyle(Qt::RoundJoin);
    stroker.setCapStyle(Qt::RoundCap);
    const QPainterPath outline = stroker.createStroke(line);
    const QTransform world = QTransform::fromScale(0.93, 1.07) * QTransform::fromTranslate(2.3, 1.6);
    const QRect whole(0, 0, 64, 70);
    auto markedEverywhere = [&whole](PartCover &cover) {
        std::memset(cover.Rows().marks, 1, static_cast<size_t>(whole.width() * whole.height()));
        return cover.Rows();
    };
    RenderCounts counts;
    for (const Sampling sampling : {Sampling::Area, Sampling::Centre}) {
        for (const QRgb colour : {0xFF2060C0u, qPremultiply(0x80C04020u)}) {
            SCOPED_TRACE(testing::Message() << (sampling == Sampling::Area ? "area " : "centre ") << std::hex << colour);
            QImage first = ManyValuedPixels();
            UnionCover cover;
            FillUnion({&first, 0, whole}, outline, 0xFF000000u, world, sampling, counts, &cover);
            ASSERT_EQ(cover.Clip(), whole);
            for (const QRect &part : {whole, QRect(10, 12, 30, 25), QRect(0, 40, 64, 1)}) {
                PartCover refilledMarks(whole);
                PartCover filledMarks(whole);
                QImage refilled = ManyValuedPixels();
                QImage filled = ManyValuedPixels();
                ASSERT_TRUE(RefillUnion({&refilled, 0, part, markedEverywhere(refilledMarks)}, cover, colour, counts));
                FillUnion({&filled, 0, part, markedEverywhere(filledMarks)}, outline, colour, world, sampling, counts);
                EXPECT_EQ(refilled, filled) << part.x() << "," << part.y();
                EXPECT_NE(refilled, ManyValuedPixels()) << part.x() << "," << part.y();
                EXPECT_EQ(std::memcmp(refilledMarks.Rows().marks, filledMarks.Rows().marks,
                                      static_cast<size_t>(whole.width() * whole.height())),
                          0);
            }
        }
    }

    UnionCover partCover;
    QImage first = ManyValuedPixels();
    FillUnion({&first, 0, QRect(10, 10, 20, 20)}, outline, 0xFF000000u, world, Sampling::Area, counts, &partCover);
    QImage beyond = ManyValuedPixels();
    EXPECT_FALSE(RefillUnion({&beyond, 0, QRect(5, 5, 30, 30)}, partCover, 0xFF2060C0u, counts));
    EXPECT_EQ(beyond, ManyValuedPixels());
    QImage wider = ManyValuedPixels(65);
    EXPECT_FALSE(RefillUnion({&wider, 0, QRect(10, 10, 20, 20)}, partCover, 0xFF2060C0u, counts));
    EXPECT_EQ(wider, ManyValuedPixels(65));

    QImage tooWide(70000, 2, QImage::Format_ARGB32_Premultiplied);
    tooWide.fill(0xFFFFFFFFu);
    UnionCover tooWideCover;
    FillUnion({&tooWide, 0, tooWide.rect()}, outline, 0xFF000000u, world, Sampling::Area, counts, &tooWideCover);
    EXPECT_TRUE(tooWideCover.Clip().isEmpty());
}

// What fills drawn together left draws them again as drawing them does, with other sources (a
// solid turned translucent, a colour turned into an image and back), in rows of one style and
// rows where two share pixels, with and without partial covers: the same pixels, and partial
// covers that a later fill finds as it finds those of a fresh fill. A cover draws no other clip,
// no image of another width, no target using partial covers otherwise and no other styles.
TEST(CompoundCovers, ACoverFillsItsStylesAgainAsFillingThemDoes)
{
    QPainterPath square;
    square.addRect(QRectF(4.3, 5.2, 30.5, 40.1));
    QPainterPath ellipse;
    ellipse.addEllipse(QPointF(38.6, 31.2), 18.3, 22.7);
    // Fills before and after them, across both their edges.
    QPainterPath earlier;
    earlier.addEllipse(QPointF(21.4, 41.3), 19.6, 12.2);
    QPainterPath later;
    later.addEllipse(QPointF(33.7, 27.5), 9.2, 24.6);
    const QTransform world = QTransform::fromScale(1.04, 0.97) * QTransform::fromTranslate(0.4, 1.3);
    const QRect whole(0, 0, 64, 70);
    QImage stripes(64, 70, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < stripes.height(); ++y) {
        for (int x = 0; x < stripes.width(); ++x) {
            stripes.setPixel(x, y, qPremultiply(qRgba(x * 3, 200 - y, 90, 120 + x)));
        }
    }
    const std::vector<const QPainterPath *> paths{&square, &ellipse};
    const std::vector<CompoundSource> drawn{CompoundSource{0xFF000000u}, CompoundSource{0xFFFFFFFFu}};
    const std::vector<std::vector<CompoundSource>> redrawn{
        {CompoundSource{qPremultiply(0x80C04020u)}, CompoundSource{0xFF2060C0u}},
        {CompoundSource{0, &stripes, QPoint(0, 0)}, CompoundSource{qPremultiply(0x40FFFF00u)}},
        {CompoundSource{0xFF30A050u}, CompoundSource{0, &stripes, QPoint(2, -3)}},
    };
    RenderCounts counts;
    for (const bool partial : {false, true}) {
        SCOPED_TRACE(partial ? "partial covers kept" : "no partial covers");
        PartCover firstMarks(whole);
        QImage first = ManyValuedPixels();
        CompoundCover cover;
        FillCompound({&first, 0, whole, partial ? firstMarks.Rows() : PartialRows()}, paths, drawn, world, counts,
                     &cover);
        ASSERT_EQ(cover.Clip(), whole);
        for (size_t i = 0; i < redrawn.size(); ++i) {
            PartCover refilledMarks(whole);
            PartCover filledMarks(whole);
            QImage refilled = ManyValuedPixels();
            QImage filled = ManyValuedPixels();
            const CompoundTarget refilledTarget{&refilled, 0, whole, partial ? refilledMarks.Rows() : PartialRows()};
            const CompoundTarget filledTarget{&filled, 0, whole, partial ? filledMarks.Rows() : PartialRows()};
            // Over what an earlier fill left partly covered.
            for (const CompoundTarget &target : {refilledTarget, filledTarget}) {
                FillCompound(target, {&earlier}, {CompoundSource{qPremultiply(0xC0E0A010u)}}, world, counts);
            }
            ASSERT_TRUE(RefillCompound(refilledTarget, cover, redrawn[i], counts)) << i;
            FillCompound(filledTarget, paths, redrawn[i], world, counts);
            EXPECT_EQ(refilled, filled) << i;
            EXPECT_NE(refilled, ManyValuedPixels()) << i;
            // A later fill over each takes what they left partly covered alike.
            FillCompound(refilledTarget, {&later}, {CompoundSource{qPremultiply(0xA0102030u)}}, world, counts);
            FillCompound(filledTarget, {&later}, {CompoundSource{qPremultiply(0xA0102030u)}}, world, counts);
            EXPECT_EQ(refilled, filled) << i << ", with a fill over it";
        }
    }

    CompoundCover cover;
    QImage first = ManyValuedPixels();
    FillCompound({&first, 0, whole}, paths, drawn, world, counts, &cover);
    const struct {
        const char *name;
        int width;
        QRect clip;
        bool partial;
        size_t styles;
    } refused[] = {
        {"a part of the clip", 64, QRect(10, 10, 30, 30), false, 2},
        {"another image width", 65, whole, false, 2},
        {"partial covers used", 64, whole, true, 2},
        {"another style count", 64, whole, false, 3},
    };
    for (const auto &c : refused) {
        PartCover marks(whole);
        QImage image = ManyValuedPixels(c.width);
        const std::vector<CompoundSource> sources(c.styles, CompoundSource{0xFF2060C0u});
        EXPECT_FALSE(RefillCompound({&image, 0, c.clip, c.partial ? marks.Rows() : PartialRows()}, cover, sources, counts))
            << c.name;
        EXPECT_EQ(image, ManyValuedPixels(c.width)) << c.name;
    }
}

// Tiles that later fills hide: a fill paints no pixel of them and every other pixel (beside the
// tiles' grid too, and in tiles its own group hides) as with none hidden, partial covers included.
// Its cover keeps the hidden pixels: drawn again with none hidden, it paints them all.
TEST(HiddenTiles, AFillPaintsNoPixelOfATileHiddenAndKeepsItInItsCover)
{
    QPainterPath ellipse;
    ellipse.addEllipse(QPointF(31.6, 33.2), 29.3, 31.7);
    const std::vector<CompoundSource> sources{CompoundSource{qPremultiply(0xC0E02040u)}};
    const QRect whole(0, 0, 64, 70);
    const TileGrid grid{QRect(4, 2, 54, 66), 8};  // from column 4; the last column and row cut short
    constexpr int32_t kGroup = 5;
    std::vector<int32_t> hiding(static_cast<size_t>(grid.Columns() * grid.Rows()));
    for (size_t tile = 0; tile < hiding.size(); ++tile) {
        hiding[tile] = tile % 3 == 0 ? kGroup + 1 : tile % 3 == 1 ? kGroup : -1;
    }
    CompoundTarget shown{nullptr, 0, whole};
    const HiddenTiles hidden{hiding.data(), grid, kGroup};
    shown.hidden = &hidden;
    PartCover shownMarks(whole);
    PartCover allMarks(whole);
    PartCover refilledMarks(whole);
    QImage images[] = {ManyValuedPixels(), ManyValuedPixels(), ManyValuedPixels()};
    RenderCounts counts;
    CompoundCover cover;
    shown.image = &images[0];
    shown.partial = shownMarks.Rows();
    FillCompound(shown, {&ellipse}, sources, QTransform(), counts, &cover);
    FillCompound({&images[1], 0, whole, allMarks.Rows()}, {&ellipse}, sources, QTransform(), counts);
    ASSERT_TRUE(RefillCompound({&images[2], 0, whole, refilledMarks.Rows()}, cover, sources, counts));
    EXPECT_EQ(images[2], images[1]);
    int hiddenPainted = 0;
    int hiddenSkipped = 0;
    int shownDiffering = 0;
    for (int y = 0; y < whole.height(); ++y) {
        for (int x = 0; x < whole.width(); ++x) {
            const size_t tile = static_cast<size_t>((y - 2) / 8 * grid.Columns() + (x - 4) / 8);
            const bool isHidden = grid.area.contains(x, y) && hiding[tile] > kGroup;
            const bool painted = images[1].pixel(x, y) != ManyValuedPixels().pixel(x, y);
            const size_t i = shownMarks.Rows().Index(x, y);
            hiddenPainted += isHidden && images[0].pixel(x, y) != ManyValuedPixels().pixel(x, y) ? 1 : 0;
            hiddenSkipped += isHidden && painted ? 1 : 0;
            shownDiffering += !isHidden && (images[0].pixel(x, y) != images[1].pixel(x, y) ||
                                            shownMarks.Rows().marks[i] != allMarks.Rows().marks[i])
                                  ? 1
                                  : 0;
        }
    }
    EXPECT_EQ(hiddenPainted, 0);
    EXPECT_GT(hiddenSkipped, 100);
    EXPECT_EQ(shownDiffering, 0);
}

// Room for covers is refused once the budget is taken, and comes back whole when the covers go.
TEST(UnionCovers, RoomIsRefusedPastTheBudgetAndComesBackWithTheCovers)
{
    auto takeAll = [](std::vector<CoverRoom> &rooms) {
        int64_t taken = 0;
        while (CoverRoom room = CoverRoom::Take(40000)) {
            std::memset(room.Data(), 0xA5, room.Size());
            taken += static_cast<int64_t>(room.Size());
            rooms.push_back(std::move(room));
            if (taken > kMaxHeldCoverBytes) {
                break;
            }
        }
        return taken;
    };
    CoverRoom::ReleaseSpare();
    std::vector<CoverRoom> rooms;
    const int64_t first = takeAll(rooms);
    EXPECT_LE(first, kMaxHeldCoverBytes);
    EXPECT_GT(first, kMaxHeldCoverBytes * 9 / 10);
    EXPECT_FALSE(CoverRoom::Take(200000));
    rooms.clear();
    CoverRoom::ReleaseSpare();
    EXPECT_TRUE(CoverRoom::Left());
    EXPECT_EQ(takeAll(rooms), first);
}

// Partial covers shared by a copy: the copy drawn into takes its own with what was held, the
// first keeps its own; pasting takes the pixels held and drops the marks where none are;
// forgetting an area keeps the rest.
TEST(PartialCovers, ACopyDrawnIntoLeavesTheOriginalAsItWas)
{
    const QRect area(10, 20, 30, 40);
    PartialCover original;
    original.Start(area);
    ASSERT_FALSE(original.IsEmpty());
    EXPECT_FALSE(original.AnyMarked());
    const PartialPixel held{0xFF102030u, 0xFF405060u, 1234, 0x00F0};
    auto mark = [&held](PartialCover &cover, int x, int y) {
        const PartialRows rows = cover.Rows();
        rows.marks[rows.Index(x, y)] = 1;
        rows.pixels[rows.Index(x, y)] = held;
    };
    // What a pixel holds, nothing where it is not marked.
    auto at = [](PartialCover &cover, int x, int y) {
        const PartialRows rows = cover.Rows();
        const size_t i = rows.Index(x, y);
        return rows.marks[i] != 0 ? std::optional(rows.pixels[i]) : std::nullopt;
    };
    mark(original, 12, 25);
    PartialCover copy = original;
    mark(copy, 30, 50);
    EXPECT_TRUE(copy.Forget(QRect(10, 20, 5, 10)));
    EXPECT_EQ(at(original, 12, 25), held);
    EXPECT_FALSE(at(original, 30, 50));
    EXPECT_FALSE(at(copy, 12, 25));
    EXPECT_EQ(at(copy, 30, 50), held);

    // Pasted over an area reaching beyond it: the marked pixel comes, the marks it lacks go.
    PartialCover target;
    target.Start(QRect(0, 0, 40, 55));
    mark(target, 5, 5);
    mark(target, 12, 25);
    mark(target, 39, 54);
    ASSERT_TRUE(target.Paste(copy));
    EXPECT_EQ(at(target, 5, 5), held);    // outside the copy's area
    EXPECT_FALSE(at(target, 12, 25));     // the copy holds nothing here
    EXPECT_EQ(at(target, 30, 50), held);  // taken from the copy
    EXPECT_FALSE(at(target, 39, 54));     // nor there
    PartialCover from;
    from.StartFrom(original, QRect(0, 0, 20, 30));
    EXPECT_EQ(at(from, 12, 25), held);
    EXPECT_TRUE(from.AnyMarked());
    from.Clear();
    EXPECT_TRUE(from.IsEmpty());
    EXPECT_FALSE(from.Rows());
}

}  // namespace platform::swf
