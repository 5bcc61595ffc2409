/*
 * Draws the select and anchor tools' overlay on the canvas picture: the selected paths' edges, the
 * selection frame with its handle boxes, anchor markers, the rubber band and hover highlights. It
 * also previews rectangle selections. Edges and frame lines are drawn by inverting pixels, so
 * drawing the same thing twice restores the picture, while boxes, discs and markers are painted
 * over it. The selected paths' polylines, the edge mask and the selection frame live in one shared
 * OverlayState. The frame is reused while every selected path keeps the mark it had when the frame
 * was found, and MoveSelectionFrame shifts it in place after a move.
 */
#include "canvastools/selection_overlay.h"

#include "canvastools/canvas_window.h"
#include "canvastools/gradient_tool.h"
#include "canvastools/selected_edge_polylines.h"
#include "canvastools/status_line.h"
#include "core/document.h"
#include "core/geometry.h"
#include "core/groups.h"
#include "platform/base/rounding.h"
#include "platform/forms/picture_box.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <limits>

namespace canvastools {
namespace {

using core::Doc;

// Start value for the frame's extremes: the minimums start high and the maximums low, so the first
// anchor replaces all four. A frame with a count of zero keeps these values.
constexpr int32_t kFrameStart = 16777215;
constexpr uint32_t kBlack = 0x000000;
constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kRed = 0x0000FF;   // 0x00BBGGRR
constexpr uint32_t kBlue = 0xFF0000;
constexpr int kHandleBoxHalf = 2;     // handle boxes are 5 x 5 pixels
constexpr int kHoverBoxHalf = 3;      // the hovered handle's inverted square is 7 x 7 pixels

platform::PictureBox &Picture()
{
    return CanvasWindow().Picture();
}

// A painter on the canvas picture: inverting (every pixel covered is inverted once) or copying.
class OverlayPainter {
public:
    // The painter works directly on the picture's image. With antialiasing off, each covered pixel
    // is either fully inverted or left alone, which is what lets a second inverted drawing erase
    // the first.
    explicit OverlayPainter(bool invert) : painter_(&Picture().Image()), invert_(invert)
    {
        painter_.setRenderHint(QPainter::Antialiasing, false);
        if (invert) {
            painter_.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        }
        SetPen(kBlack, Picture().DrawWidth());
        painter_.setBrush(Qt::NoBrush);
    }

    QPainter &painter() { return painter_; }

    void SetPen(uint32_t bgr, int width)
    {
        // When inverting, the pen is always white: XOR with white flips every bit of the
        // destination, whatever colour was asked for.
        QPen pen(invert_ ? QColor(Qt::white) : platform::ColorFromBgr(bgr));
        // Widths of 1 or less become 0, Qt's cosmetic one-pixel pen.
        pen.setWidth(width > 1 ? width : 0);
        pen.setCapStyle(Qt::FlatCap);
        pen.setJoinStyle(Qt::MiterJoin);
        painter_.setPen(pen);
    }
    void SetFill(uint32_t bgr) { painter_.setBrush(platform::ColorFromBgr(bgr)); }

private:
    QPainter painter_;
    bool invert_;
};

struct ScreenMap {
    ViewMetrics view;
    TwipToScreenMap map;

    // The view metrics are read once, at construction, so each drawing call builds its own
    // ScreenMap to see the current zoom and scroll.
    ScreenMap() : view(CanvasWindow().CurrentViewMetrics()), map(view) {}
    QPoint operator()(int32_t x, int32_t y) const { return QPoint(map.X(x), map.Y(y)); }
};

// The outline of a path as a polyline through its anchors.
void DrawEdgeLines(QPainter &painter, const ScreenMap &map, const core::PathRecord &path)
{
    // An empty path draws nothing; a path with a single anchor gives a one-point polyline.
    if (path.Anchors.empty()) {
        return;
    }
    QPolygon polygon;
    polygon.reserve(static_cast<int>(path.Anchors.size()) + 1);
    for (const core::AnchorPoint &anchor : path.Anchors) {
        polygon << map(anchor.X, anchor.Y);
    }
    // A closed path repeats its first point so the last segment returns to it.
    if (path.blClosed) {
        polygon << polygon.front();
    }
    painter.drawPolyline(polygon);
}

// The picture's pixels grown by the reach of a pen of this width, for leaving out what lies
// wholly outside.
QRect VisibleForPen(int penWidth)
{
    // For example, a cosmetic pen (width 0) gives max(0, 1) + 2 = 3 pixels of margin on every
    // side.
    const int reach = std::max(penWidth, 1) + 2;
    return Picture().Image().rect().adjusted(-reach, -reach, reach, reach);
}

void DrawMarker(OverlayPainter &overlay, QPoint at, float radius, uint32_t outline, int width)
{
    overlay.SetPen(outline, width);
    overlay.SetFill(kWhite);
    overlay.painter().drawEllipse(QPointF(at), radius, radius);
}

// The extremes of the selected paths' anchors and how many of them have two anchors or more, with
// the marks the paths had: the same marks are the same paths (a mark is never given twice).
struct SelectedFrame {
    // One mark per selected path, in selection order, including the paths skipped for having fewer
    // than two anchors, so the size check in SelectionFrameCurrent still lines up.
    std::vector<core::PathMark> marks;
    int32_t minX = kFrameStart;
    int32_t minY = kFrameStart;
    int32_t maxX = -kFrameStart;
    int32_t maxY = -kFrameStart;
    int32_t count = 0;
};

// The overlay's kept state: the selected paths' edges and the mask of a large selection's edges,
// and the selection frame found last.
struct OverlayState {
    SelectedEdgePolylines polylines;
    SelectedEdgeMask edgeMask;
    SelectedFrame frame;
};

OverlayState &Overlay()
{
    // Created on first use; every caller in this file shares this one instance.
    static OverlayState state;
    return state;
}

// Selected anchors from which the edges go through the kept mask: below, drawing them directly
// costs less than a pass over the picture.
constexpr size_t kMaskedEdgePoints = 4096;
// Picture pixels from the origin within which the mask's shifts and bounds cannot overflow; a
// selection reaching farther (a deep zoom) is drawn directly.
constexpr int kMaskedReach = 1 << 24;

bool WithinMaskedReach(const EdgePolylines &edges)
{
    // An empty reach, a polyline with nothing to draw, never stops the mask from being used.
    return std::all_of(edges.summaries.begin(), edges.summaries.end(), [](const PolylineSummary &summary) {
        const QRect &reach = summary.reach;
        return reach.isEmpty() || (reach.left() >= -kMaskedReach && reach.right() <= kMaskedReach &&
                                   reach.top() >= -kMaskedReach && reach.bottom() <= kMaskedReach);
    });
}

// Inverts the edges of the selected paths of two anchors or more; false when none is selected.
bool InvertSelectedEdges()
{
    // Gather reuses the last gathering's polylines where it can, so repeated redisplays map only
    // the paths that changed.
    OverlayState &state = Overlay();
    const bool any = state.polylines.Gather(Doc().DocPaths, core::SelectedPaths(), CanvasWindow().CurrentViewMetrics());
    const EdgePolylines &edges = state.polylines.Edges();
    QImage &picture = Picture().Image();
    // The mask is used only for many points, a pen of one pixel or less, an RGB32 picture and
    // every polyline within kMaskedReach. In every other case the polylines are drawn one by one.
    if (edges.points.size() >= kMaskedEdgePoints && Picture().DrawWidth() <= 1 &&
        picture.format() == QImage::Format_RGB32 && WithinMaskedReach(edges)) {
        state.edgeMask.Invert(picture, edges);
        return any;
    }
    // The mask stays for the next large selection.
    OverlayPainter lines(true);
    const QRect visible = VisibleForPen(lines.painter().pen().width());
    QPolygon polygon;
    for (size_t k = 0; k < edges.Count(); ++k) {
        // A path wholly outside the picture is left out: nothing of it would reach it.
        if (!edges.summaries[k].reach.intersects(visible)) {
            continue;
        }
        // resize(0) empties the polygon but keeps its storage for the next polyline.
        polygon.resize(0);
        for (size_t i = edges.starts[k]; i < edges.starts[k + 1]; ++i) {
            polygon << edges.points[i];
        }
        lines.painter().drawPolyline(polygon);
    }
    return any;
}

QString PixelText(int32_t twips)
{
    // Integer division truncates toward zero: 59 gives "2", -59 gives "-2".
    return QString::number(twips / 20);
}

}  // namespace

bool IsPathIndex(int32_t i)
{
    // Path indexes start at 1; 0 and anything past the count are rejected.
    return i >= 1 && i <= Doc().DocPathCount();
}

int32_t FirstSelectedPath()
{
    const std::vector<int32_t> &selected = core::SelectedPaths();
    // Returns 0 when nothing is selected, which IsPathIndex rejects.
    return selected.empty() ? 0 : selected.front();
}

namespace {

// The frame of the selected paths: kept while they carry the marks they had when it was found.
const SelectedFrame &FrameOfSelection()
{
    SelectedFrame &frame = Overlay().frame;
    if (SelectionFrameCurrent()) {
        return frame;
    }
    const core::PathArray &paths = Doc().DocPaths;
    const std::vector<int32_t> &selected = core::SelectedPaths();
    // Rebuilt from scratch: the marks, the extremes and the count all start over.
    frame = SelectedFrame();
    frame.marks.reserve(selected.size());
    for (int32_t i : selected) {
        frame.marks.push_back(paths.Mark(static_cast<size_t>(i)));
        const core::PathRecord &path = paths[static_cast<size_t>(i)];
        // A path with fewer than two anchors is neither counted nor used for the extremes.
        if (path.AnchorMax() < 1) {
            continue;
        }
        ++frame.count;
        for (const core::AnchorPoint &anchor : path.Anchors) {
            frame.minX = std::min(frame.minX, anchor.X);
            frame.maxX = std::max(frame.maxX, anchor.X);
            frame.minY = std::min(frame.minY, anchor.Y);
            frame.maxY = std::max(frame.maxY, anchor.Y);
        }
    }
    return frame;
}

}  // namespace

bool SelectionFrameCurrent()
{
    const SelectedFrame &frame = Overlay().frame;
    const core::PathArray &paths = Doc().DocPaths;
    const std::vector<int32_t> &selected = core::SelectedPaths();
    // Any change in the number of selected paths, their order or a path's mark makes the frame
    // stale.
    return frame.marks.size() == selected.size() &&
           std::equal(selected.begin(), selected.end(), frame.marks.begin(),
                      [&paths](int32_t i, core::PathMark mark) { return paths.Mark(static_cast<size_t>(i)) == mark; });
}

// Shifts the kept frame by the move instead of scanning the anchors again, then records the
// current marks so that the moved frame counts as current.
void MoveSelectionFrame(int32_t dx, int32_t dy)
{
    SelectedFrame &frame = Overlay().frame;
    if (frame.count > 0) {
        // The frame starts from +-kFrameStart: a side still there may lie short of the anchors.
        const bool fromAnchors = frame.minX < kFrameStart && frame.minY < kFrameStart && frame.maxX > -kFrameStart &&
                                 frame.maxY > -kFrameStart;
        // The sums are checked in 64 bits, so a move that would overflow an int32 side resets the
        // frame instead of wrapping.
        const int64_t lowest = std::numeric_limits<int32_t>::min();
        const int64_t highest = std::numeric_limits<int32_t>::max();
        if (!fromAnchors || int64_t{frame.minX} + dx < lowest || int64_t{frame.maxX} + dx > highest ||
            int64_t{frame.minY} + dy < lowest || int64_t{frame.maxY} + dy > highest) {
            frame = SelectedFrame();  // found again (an anchor may have been held at the range's end)
            return;
        }
        // A side pushed past the start value is held at it. For example, minX 16777000 moved by
        // 500 stops at 16777215, and the next move then finds fromAnchors false and resets the
        // frame.
        frame.minX = std::min(kFrameStart, frame.minX + dx);
        frame.maxX = std::max(-kFrameStart, frame.maxX + dx);
        frame.minY = std::min(kFrameStart, frame.minY + dy);
        frame.maxY = std::max(-kFrameStart, frame.maxY + dy);
    }
    // The marks are recorded even when the count is zero, so an empty frame also stays current
    // after the move.
    const core::PathArray &paths = Doc().DocPaths;
    const std::vector<int32_t> &selected = core::SelectedPaths();
    frame.marks.resize(selected.size());
    for (size_t k = 0; k < selected.size(); ++k) {
        frame.marks[k] = paths.Mark(static_cast<size_t>(selected[k]));
    }
}

void CalcSelectedRect()
{
    const SelectedFrame &frame = FrameOfSelection();
    const int32_t minX = frame.minX, minY = frame.minY, maxX = frame.maxX, maxY = frame.maxY;
    const int32_t count = frame.count;
    // The sum is taken in double so that two large int32 extremes cannot overflow. For example,
    // minX 0 and maxX 101 give 50.5, which is then rounded by RoundToInt32.
    int32_t midX = platform::RoundToInt32((static_cast<double>(minX) + maxX) / 2.0);
    int32_t midY = platform::RoundToInt32((static_cast<double>(minY) + maxY) / 2.0);
    const int32_t xs[3] = {minX, midX, maxX};
    const int32_t ys[3] = {minY, midY, maxY};
    auto &handles = Input().HandlePoints;
    // Handles are stored row by row, index row * 3 + column: 0 at (minX, minY), 4 at the middle, 8
    // at (maxX, maxY).
    for (size_t row = 0; row < 3; ++row) {
        for (size_t column = 0; column < 3; ++column) {
            handles[row * 3 + column] = Point32{xs[column], ys[row]};
        }
    }
    Input().SelectedPathCount = count;
}

int32_t HitTestHandle(int32_t x, int32_t y)
{
    // The reach is 60 twips at a zoom of 1 and shrinks as the zoom grows, e.g. 30 twips at a zoom
    // of 2.
    float reach = 60.0f / Doc().ZoomRate;
    int32_t hit = 0;
    for (int32_t i = 0; i < 9; ++i) {
        // The middle handle is never hit.
        if (i == 4) {
            continue;
        }
        const Point32 &handle = Input().HandlePoints[static_cast<size_t>(i)];
        double dx = static_cast<double>(handle.X) - x;
        double dy = static_cast<double>(handle.Y) - y;
        if (core::GetDistance(dx, dy) < reach) {
            // When several handles are within reach, the last one in index order wins. The result
            // is a 1-based handle number, or 0 for none.
            hit = i + 1;
        }
    }
    return hit;
}

float AnchorRadius(int32_t lineWidth)
{
    // An option value of 1 fixes every marker at radius 2, whatever the zoom or width.
    if (CanvasWindow().Options().NotResizeAnchorMark == 1) {
        return 2.0f;
    }
    // For example, a zoom of 2 and a line width of 20 give 2 * 20 / 40 + 1.5 = 2.5 pixels.
    return Doc().ZoomRate * static_cast<float>(lineWidth) / 40.0f + 1.5f;
}

void DrawSelectedEdgeSub()
{
    const auto &h = Input().HandlePoints;
    {
        ScreenMap map;
        auto at = [&](size_t i) { return map(h[i].X, h[i].Y); };
        // The block ends the inverting painter before DrawHandleBoxes opens its own copying
        // painter on the same image.
        OverlayPainter lines(true);
        lines.SetPen(kBlack, 1);
        // The frame is the closed outline through the corner handles 0, 2, 8 and 6.
        lines.painter().drawPolyline(QPolygon({at(0), at(2), at(8), at(6), at(0)}));
    }
    // Every handle but the middle one gets a box.
    DrawHandleBoxes({h[0], h[1], h[2], h[3], h[5], h[6], h[7], h[8]});
}

void DrawInvertedLine(const Point32 &from, const Point32 &to)
{
    ScreenMap map;
    OverlayPainter line(true);
    line.SetPen(kBlack, 1);
    line.painter().drawLine(map(from.X, from.Y), map(to.X, to.Y));
}

void DrawHandleBoxes(std::initializer_list<Point32> points)
{
    ScreenMap map;
    OverlayPainter boxes(false);
    boxes.SetPen(kBlack, 1);
    boxes.SetFill(kWhite);
    for (const Point32 &point : points) {
        QPoint c = map(point.X, point.Y);
        // With the one-pixel outline, a rectangle 4 wide covers 5 pixels.
        boxes.painter().drawRect(c.x() - kHandleBoxHalf, c.y() - kHandleBoxHalf, 2 * kHandleBoxHalf,
                                 2 * kHandleBoxHalf);
    }
}

void DrawHandleDisc(const Point32 &centre, int radius, uint32_t fill)
{
    ScreenMap map;
    OverlayPainter disc(false);
    disc.SetPen(kBlack, 1);
    disc.SetFill(fill);
    disc.painter().drawEllipse(QPointF(map(centre.X, centre.Y)), radius, radius);
}

void DrawPathEdge(int32_t index, bool keepPicture, bool markersOnly)
{
    // Indexes out of range and paths with fewer than two anchors draw nothing.
    if (!IsPathIndex(index) || std::as_const(Doc().DocPaths)[static_cast<size_t>(index)].AnchorMax() <= 0) {
        return;
    }
    // With keepPicture true, the caller has already called DispShape(1).
    if (!keepPicture) {
        CanvasWindow().DispShape(1);
    }
    const core::PathRecord &path = std::as_const(Doc().DocPaths)[static_cast<size_t>(index)];
    ScreenMap map;
    // Unless only markers are asked for, the path's outline is inverted and no markers are drawn.
    if (!markersOnly) {
        OverlayPainter lines(true);
        DrawEdgeLines(lines.painter(), map, path);
        return;
    }
    OverlayPainter markers(false);
    float radius = AnchorRadius(path.LineWidth);
    for (const core::AnchorPoint &anchor : path.Anchors) {
        DrawMarker(markers, map(anchor.X, anchor.Y), radius, kBlack, Picture().DrawWidth());
    }
}

// State 1 draws red, 2 blue and anything else black; a non-zero state also uses a 2-pixel pen.
void DrawAnchorMarker(int32_t path, int32_t anchor, int32_t path2, int32_t anchor2, int16_t state)
{
    if (!IsPathIndex(path) || (path2 > 0 && !IsPathIndex(path2))) {
        return;
    }
    uint32_t color = state == 1 ? kRed : (state == 2 ? kBlue : kBlack);
    int width = state == 0 ? Picture().DrawWidth() : 2;
    ScreenMap map;
    int32_t x = 0, y = 0, lineWidth = 0;
    // With a second anchor, an inverted line joins the two anchors and the second anchor gets its
    // own marker.
    if (path2 > 0) {
        int32_t x2 = 0, y2 = 0, lineWidth2 = 0;
        core::GetAnchor(x, y, lineWidth, path, anchor);
        core::GetAnchor(x2, y2, lineWidth2, path2, anchor2);
        {
            OverlayPainter line(true);
            line.SetPen(color, width);
            line.painter().drawLine(map(x, y), map(x2, y2));
        }
        OverlayPainter marker(false);
        DrawMarker(marker, map(x2, y2), AnchorRadius(lineWidth2), color, width);
    }
    // The first anchor's marker is drawn last, so it lies over the line.
    core::GetAnchor(x, y, lineWidth, path, anchor);
    OverlayPainter marker(false);
    DrawMarker(marker, map(x, y), AnchorRadius(lineWidth), color, width);
}

void DrawSelectedAnchors()
{
    const auto &anchors = Doc().SelectedAnchors;
    // Entry 0 of SelectedAnchors is a placeholder, so the loop starts at 1.
    for (size_t i = 1; i < anchors.size(); ++i) {
        DrawAnchorMarker(anchors[i].PathIndex, anchors[i].AnchorIndex, 0, 0, 2);
    }
}

void DrawSelectedPaths(int16_t mode)
{
    // Mode 3 draws nothing at all.
    if (mode == 3) {
        return;
    }
    const bool any = InvertSelectedEdges();
    if (!any) {
        // No frame is shown: its handles go with it, so a press where one stood grabs the path
        // under the pointer instead.
        CalcSelectedRect();
        return;
    }
    // Mode 2 draws the frame from the handles already stored, without recomputing them or writing
    // the status fields.
    if (mode != 2) {
        CalcSelectedRect();
        const auto &h = Input().HandlePoints;
        WriteStatusField(12, QStringLiteral("[%1,%2]").arg(PixelText(h[0].X), PixelText(h[0].Y)));
        // The difference is taken in 64 bits so that opposite extremes cannot overflow, and it is
        // then truncated to twentieths.
        int64_t width = (int64_t{h[8].X} - h[0].X) / 20;
        int64_t height = (int64_t{h[8].Y} - h[0].Y) / 20;
        WriteStatusField(21, QStringLiteral("[%1x%2]").arg(width).arg(height));
    }
    DrawSelectedEdgeSub();
}

void DrawToolOverlay(int16_t flag)
{
    // Nothing is drawn without a canvas window.
    if (!HasCanvasWindow()) {
        return;
    }
    switch (Input().CurrentTool) {
    case kToolAnchorEdit:
        DrawSelectedAnchors();
        break;
    case kToolSelect:
        DrawSelectedPaths(flag);
        break;
    case kToolGradient:
        DrawGradientControl();
        break;
    default:
        break;
    }
}

void DrawSelectionBand(int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    ScreenMap map;
    // normalized orders the corners, so the band can be dragged in any direction.
    QRect band = QRect(map(x1, y1), map(x2, y2)).normalized();
    // Every other pixel of the outline, each pixel once, so a second band erases the first.
    QPolygon dots;
    auto dot = [&](int x, int y) {
        // Only pixels whose x + y is even are inverted, giving a dotted outline.
        if (((x + y) & 1) == 0) {
            dots << QPoint(x, y);
        }
    };
    for (int x = band.left(); x <= band.right(); ++x) {
        dot(x, band.top());
        // A band one pixel high has a single row: drawing it twice would invert it back to
        // nothing.
        if (band.bottom() != band.top()) {
            dot(x, band.bottom());
        }
    }
    // The sides skip the corner rows, which the top and bottom already drew.
    for (int y = band.top() + 1; y < band.bottom(); ++y) {
        dot(band.left(), y);
        if (band.right() != band.left()) {
            dot(band.right(), y);
        }
    }
    {
        OverlayPainter painter(true);
        painter.SetPen(kBlack, 1);
        painter.painter().drawPoints(dots);
    }
    Picture().Refresh();
}

void HighlightHandle(int32_t n)
{
    // n is a 1-based handle number from 1 to 9; anything else draws nothing.
    if (n < 1 || n > 9) {
        return;
    }
    CanvasView &window = CanvasWindow();
    window.DispShape(1);
    const Point32 &handle = Input().HandlePoints[static_cast<size_t>(n - 1)];
    QPoint at = ScreenMap()(handle.X, handle.Y);
    platform::PictureBox &picture = Picture();
    // The hovered handle gets an inverted 7 x 7 square around it.
    picture.SetDrawMode(platform::kDrawInvert);
    picture.Box(at.x() - kHoverBoxHalf, at.y() - kHoverBoxHalf, at.x() + kHoverBoxHalf, at.y() + kHoverBoxHalf, 0,
                true);
    picture.Refresh();
    // The flag tells WipeHighlight that there is something to redisplay away.
    Input().HighlightShown = true;
}

void HighlightPathEdge(int32_t path)
{
    CanvasWindow().DispShape(1);
    platform::PictureBox &picture = Picture();
    // The highlighted edge is drawn with a 2-pixel pen, and the width is set back to 1 afterward.
    picture.SetDrawWidth(2);
    DrawPathEdge(path, true, false);
    picture.SetDrawWidth(1);
    picture.Refresh();
    Input().HighlightShown = true;
}

void WipeHighlight()
{
    // Redisplays only when a highlight was shown, then clears the flag.
    if (Input().HighlightShown) {
        CanvasWindow().DispShape(1);
        Input().HighlightShown = false;
    }
}

void HoverHandleOrPath(int32_t x, int32_t y, int32_t (*findPath)(int32_t x, int32_t y))
{
    core::Document &doc = Doc();
    // Handles take priority over paths. HitPath2 receives the handle number, and HitPath stays 0
    // whenever a handle is hit.
    doc.HitPath = 0;
    doc.HitPath2 = HitTestHandle(x, y);
    if (doc.HitPath2 > 0) {
        HighlightHandle(doc.HitPath2);
        return;
    }
    doc.HitPath = findPath(x, y);
    if (doc.HitPath > 0) {
        HighlightPathEdge(doc.HitPath);
    } else {
        WipeHighlight();
    }
}

void SelectPathsInRect(int32_t x1, int32_t y1, int32_t x2, int32_t y2, bool final)
{
    core::Document &doc = Doc();
    // A preview changes only selection marks; keeping them is enough to put the document back.
    std::vector<bool> kept;
    if (!final) {
        kept.reserve(doc.DocPaths.size());
        for (const core::PathRecord &path : std::as_const(doc.DocPaths)) {
            kept.push_back(path.blSelected);
        }
    }
    std::vector<core::AnchorRef> pairs;
    int32_t count = core::FindAnchorsInRect(x1, y1, x2, y2, pairs);
    int32_t last = 0;
    for (int32_t k = 0; k < count; ++k) {
        int32_t path = pairs[static_cast<size_t>(k)].PathIndex;
        // Anchors of the same path that come one after another select it only once. The same path
        // appearing again after another path is passed to SelectPathOrGroup again.
        if (path != last) {
            core::SelectPathOrGroup(path, true);
            last = path;
        }
    }
    CanvasWindow().DispShape(1);
    // After a preview, the band is drawn and then every flag that changed is set back. The
    // document keeps its selection, and only the drawn picture shows the preview.
    if (!final) {
        DrawSelectionBand(x1, y1, x2, y2);
        // The loop is bounded by both sizes, in case the path count changed in between.
        for (size_t i = 0; i < kept.size() && i < doc.DocPaths.size(); ++i) {
            if (std::as_const(doc.DocPaths)[i].blSelected != kept[i]) {
                doc.DocPaths[i].blSelected = kept[i];
            }
        }
    }
}

void SelectAnchorsInRect(int32_t x1, int32_t y1, int32_t x2, int32_t y2, bool final)
{
    std::vector<core::AnchorRef> kept;
    if (!final) {
        // A preview copies the anchor selection and moves the copy back after drawing, so the
        // toggles do not last.
        kept = Doc().SelectedAnchors;
    }
    std::vector<core::AnchorRef> pairs;
    int32_t count = core::FindAnchorsInRect(x1, y1, x2, y2, pairs);
    ToggleAnchorList(pairs, count);
    CanvasWindow().DispShape(1);
    if (!final) {
        DrawSelectionBand(x1, y1, x2, y2);
        Doc().SelectedAnchors = std::move(kept);
    }
}

void ToggleAnchorList(const std::vector<core::AnchorRef> &pairs, int32_t count)
{
    auto &selected = Doc().SelectedAnchors;
    // Puts the placeholder at entry 0 when the list is empty.
    if (selected.empty()) {
        selected.emplace_back();
    }
    // No more pairs are read than the vector holds, whatever count says.
    int32_t n = std::min<int32_t>(count, static_cast<int32_t>(pairs.size()));
    for (int32_t k = 0; k < n; ++k) {
        const core::AnchorRef &pair = pairs[static_cast<size_t>(k)];
        // The search skips the placeholder. A pair already selected is removed and any other is
        // added, so a pair listed twice ends as it began.
        auto found = std::find(selected.begin() + 1, selected.end(), pair);
        if (found != selected.end()) {
            selected.erase(found);
        } else {
            selected.push_back(pair);
        }
    }
}

void ToggleSelectedAnchor(int32_t path, int32_t anchor, bool remove)
{
    auto &selected = Doc().SelectedAnchors;
    if (selected.empty()) {
        selected.emplace_back();
    }
    core::AnchorRef pair{path, anchor};
    auto found = std::find(selected.begin() + 1, selected.end(), pair);
    // A new pair is always added; a pair already present is removed only when remove is set.
    if (found == selected.end()) {
        selected.push_back(pair);
    } else if (remove) {
        selected.erase(found);
    }
}

void ReleaseOverlayRoom()
{
    Overlay().polylines.ReleaseRoom();
    Overlay().edgeMask.ReleaseRoom();
    // Resetting the frame's marks makes FrameOfSelection rebuild the frame on its next call.
    Overlay().frame = SelectedFrame();  // found again when next asked
}

}  // namespace canvastools
