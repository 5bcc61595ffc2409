/*
 * Builds the movie that shows the canvas: a back-colour rectangle, an optional underlay picture or
 * drawing, an optional grid and the document's drawing, each on its own layer. The back colour,
 * grid and underlay are defined once into byte caches by running the shape writer into a throwaway
 * movie and keeping the tags after its header. MakeCanvasMovie appends those caches to each new
 * movie, then either splices the new drawing into the last movie's bytes, when everything before
 * the drawing matches, or writes the whole movie again in memory. All of this state lives in the
 * one CanvasMovieState that Canvas returns, and the bytes reach a file only when
 * EnsureCanvasMovieFile asks for them.
 */
#include "movie/canvas_movie.h"

#include "core/canvas_settings.h"
#include "core/document.h"
#include "core/drawing_file.h"
#include "core/host.h"
#include "core/memory_guard.h"
#include "import/picture_file.h"
#include "movie/bitmap_tags.h"
#include "movie/movie_writer.h"
#include "movie/shape_encoder.h"
#include "movie/shape_splice.h"
#include "platform/base/atomic_file.h"
#include "platform/base/file_names.h"
#include "platform/base/program_folder.h"
#include "platform/base/rounding.h"
#include "platform/player/movie_player.h"
#include "platform/swf/tag_records.h"
#include "core/document_lifecycle.h"
#include "platform/base/text_encoding.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <new>
#include <string>
#include <utility>
#include <sys/stat.h>

namespace movie {

namespace {

constexpr float kCanvasFrameRate = 12.0f;
constexpr int32_t kOpaque = 256;  // alpha multiplier that leaves a placement unchanged
constexpr int32_t kTwipsPerPixel = 20;
// Slack allowed in the kept movie's capacity before WriteWholeCanvasMovie shrinks it.
constexpr size_t kSpareMovieBytes = 65536;
constexpr core::Color kGridColor = 0x80808080;        // grey at half opacity
constexpr core::Color kGridCentreColor = 0xFF808080;  // the line through the canvas centre

int32_t Twips(int64_t pixels)
{
    // The product is formed in 64 bits before SaturateInt narrows it, so a large pixel count
    // cannot wrap; 100 pixels give 2000 twips.
    return platform::SaturateInt<int32_t>(pixels * kTwipsPerPixel);
}

// Floor division of twips into pixels.
int32_t PixelsFloor(int32_t twips)
{
    int32_t q = twips / kTwipsPerPixel;
    // Plain division rounds toward zero, so negative remainders step down one more: -21 twips
    // gives q = -1, the remainder -1 is nonzero and twips is negative, so -2; 21 gives 1 and -20
    // gives exactly -1.
    return (twips % kTwipsPerPixel != 0 && twips < 0) ? q - 1 : q;
}

// Places a character with no rotation, no name, no actions and no morph ratio.
void PlaceSimple(int32_t id, int64_t x, int64_t y, float scale, int32_t alphaMult, int32_t layer,
                 int32_t clipLayer = kNoClipLayer)
{
    // A single default spec is shared by every call rather than built each time.
    static const ColorTransformSpec kNoTransform;
    PlaceObject(id, platform::SaturateInt<int32_t>(x), platform::SaturateInt<int32_t>(y), scale, scale, 0.0f, 0,
                alphaMult, layer, "", "", clipLayer, -1.0f, kNoTransform);
}

void AppendCache(const std::vector<uint8_t> &cache)
{
    auto &buffer = Writer().TagBuffer;
    // The cached tag bytes are copied verbatim, so the definitions are not redone for every movie.
    buffer.insert(buffer.end(), cache.begin(), cache.end());
}

// Runs define inside a movie of the canvas size and keeps the tags it appended (everything after
// the header): the cache bytes are those a written and re-read cache movie would hold.
template <typename Define>
std::vector<uint8_t> CaptureTags(Define define)
{
    const core::CanvasSettings &settings = core::Doc().CurrentSettings;
    BeginMovie(6, settings.Width, settings.Height, kCanvasFrameRate);
    define();
    auto &buffer = Writer().TagBuffer;
    std::vector<uint8_t> tags;
    // When define appended nothing past the header the result is empty, which callers treat as
    // having no cache.
    if (buffer.size() > static_cast<size_t>(kHeaderSize)) {
        tags.assign(buffer.begin() + kHeaderSize, buffer.end());
    }
    // The throwaway movie is dropped so none of its bytes stay in the writer's buffer.
    buffer.clear();
    return tags;
}

bool IsPictureExtension(const std::string &extension)
{
    return extension == "bmp" || extension == "jpg" || extension == "jpeg" || extension == "png";
}

core::PathRecord GridLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2, bool centre)
{
    // An open two-anchor path with width 1 and no fill.
    core::PathRecord line;
    line.Anchors = {{x1, y1, core::kOnCurve}, {x2, y2, core::kOnCurve}};
    line.blClosed = false;
    line.LineMode = 1;
    line.LineWidth = 1;
    line.FillType = core::kFillNone;
    line.LineColor = centre ? kGridCentreColor : kGridColor;
    return line;
}

// The part of the drawing plane the movie shows, in canvas pixels.
core::Rect32 ComputeViewExtent(const core::PathArray &paths, const core::CanvasSettings &settings,
                               MarkedPathValues<core::Rect32> &pathExtremes)
{
    // Refreshes the per-path extremes held for these paths before the bounds are taken from them.
    pathExtremes.Update(paths, core::WidenedAnchorExtremes);
    const core::Rect32 bounds = core::PathsBoundsOf(paths, [&pathExtremes](size_t i) -> const core::Rect32 & {
        return pathExtremes[i];
    });
    // The bounds are in twips; flooring each side gives the pixel view.
    core::Rect32 view{PixelsFloor(bounds.Left), PixelsFloor(bounds.Top), PixelsFloor(bounds.Right),
                      PixelsFloor(bounds.Bottom)};
    const core::Rect32 canvas{0, 0, settings.Width, settings.Height};
    // When drawing outside is on, the view grows to hold the whole canvas as well as the drawing.
    if (settings.DrawOutsideFlag == 1) {
        view.Left = std::min(view.Left, 0);
        view.Top = std::min(view.Top, 0);
        view.Right = std::max(view.Right, settings.Width);
        view.Bottom = std::max(view.Bottom, settings.Height);
    }
    const int64_t width = static_cast<int64_t>(view.Right) - view.Left;
    const int64_t height = static_cast<int64_t>(view.Bottom) - view.Top;
    // With drawing outside off, or a view wider or taller than kMaxFramePixels, the movie shows
    // just the canvas.
    if (settings.DrawOutsideFlag == 0 || width > kMaxFramePixels || height > kMaxFramePixels) {
        return canvas;
    }
    return view;
}

void PlaceUnderlay(const core::CanvasSettings &settings, const core::Rect32 &view, bool inFront)
{
    const int32_t layer = inFront ? kUnderlayInFrontLayer : kUnderlayBehindLayer;
    // The underlay shape sits at id + 1, where DefineBackground defines it; its canvas position is
    // shifted by the view origin and turned into twips, and its opacity serves as the alpha
    // multiplier.
    PlaceSimple(kCanvasUnderlayId + 1, (static_cast<int64_t>(settings.BackgroundX) - view.Left) * kTwipsPerPixel,
                (static_cast<int64_t>(settings.BackgroundY) - view.Top) * kTwipsPerPixel, settings.BackgroundScale,
                settings.BackgroundOpacity, layer);
    // Inside the canvas only: the canvas rectangle masks the underlay while the drawing itself
    // may reach beyond it.
    if (settings.DrawOutsideFlag == 1) {
        // The back-colour rectangle is placed one layer below as a clip reaching up to the
        // underlay's layer, so the underlay shows only within the canvas.
        PlaceSimple(kCanvasBackColorId, -static_cast<int64_t>(view.Left) * kTwipsPerPixel,
                    -static_cast<int64_t>(view.Top) * kTwipsPerPixel, 1.0f, kOpaque, layer - 1, layer);
    }
}

// Name, size and modification time of a regular file; empty for anything else.
std::string UnderlayFileKey(const std::string &file)
{
    struct stat info;
    if (file.empty() || stat(file.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
        return {};
    }
    // Path, size and modification time in seconds and nanoseconds, separated by newlines; a change
    // to the file on disk gives a new key, so an underlay that failed is tried again once its file
    // changes.
    return file + '\n' + std::to_string(info.st_size) + '\n' + std::to_string(info.st_mtim.tv_sec) + '.' +
           std::to_string(info.st_mtim.tv_nsec);
}

}  // namespace

CanvasMovieState &Canvas()
{
    static CanvasMovieState state;
    return state;
}

void ResetCanvasMovieForTest()
{
    // Replaces the whole state with a default one.
    Canvas() = CanvasMovieState();
}

void ReleaseIdleWriterRoom()
{
    // When the layout's keys equal the units' keys they are freed and marked released;
    // MakeCanvasMovie copies the unit keys back before the next use.
    Writer().Units.DropUndrawn();
    CanvasMovieState &canvas = Canvas();
    if (!canvas.LayoutKeysReleased && canvas.DrawingLayout.Keys == canvas.DrawingUnits.Keys) {
        // Swapping with an empty vector gives back the capacity, which clear would keep.
        std::vector<UnitKey>().swap(canvas.DrawingLayout.Keys);
        canvas.LayoutKeysReleased = true;
    }
}

void ClearBackgroundCache()
{
    Canvas().BackgroundCache.clear();
}

void ClearGridCache()
{
    Canvas().GridCache.clear();
}

void ClearBackColorCache()
{
    Canvas().BackColorCache.clear();
}

void BuildGridCache()
{
    const core::CanvasSettings &settings = core::Doc().CurrentSettings;
    // A zero or negative step would never advance the loops below, so no grid is cached.
    if (settings.GridWidth <= 0 || settings.GridHeight <= 0) {
        return;
    }
    const int64_t width = static_cast<int64_t>(settings.Width) * kTwipsPerPixel;
    const int64_t height = static_cast<int64_t>(settings.Height) * kTwipsPerPixel;
    // Exact centres in twips; the centre line gets its own colour only when a step lands on it
    // exactly, e.g. a width of 640 gives 6400, which a step of 200 reaches at its 32nd line and a
    // step of 300 never does.
    const int64_t centreX = static_cast<int64_t>(settings.Width) * (kTwipsPerPixel / 2);
    const int64_t centreY = static_cast<int64_t>(settings.Height) * (kTwipsPerPixel / 2);
    // Index 0 holds an empty record; UpperBound below counts the lines after it.
    core::PathArray lines{core::PathRecord()};
    for (int64_t x = 0; x < width; x += settings.GridWidth) {
        lines.push_back(GridLine(static_cast<int32_t>(x), 0, static_cast<int32_t>(x), Twips(settings.Height),
                                 x == centreX));
    }
    for (int64_t y = 0; y < height; y += settings.GridHeight) {
        lines.push_back(GridLine(0, static_cast<int32_t>(y), Twips(settings.Width), static_cast<int32_t>(y),
                                 y == centreY));
    }
    // A canvas of zero width and height yields no lines and so no cache.
    if (core::UpperBound(lines) < 1) {
        return;
    }
    Canvas().GridCache = CaptureTags([&] { DefineShape(kCanvasGridId, lines, true); });
}

void BuildBackColorCache()
{
    const core::CanvasSettings &settings = core::Doc().CurrentSettings;
    const int32_t right = Twips(settings.Width);
    const int32_t bottom = Twips(settings.Height);
    core::PathRecord rectangle;
    rectangle.Anchors = {{0, 0, core::kOnCurve}, {right, 0, core::kOnCurve}, {right, bottom, core::kOnCurve},
                         {0, bottom, core::kOnCurve}};
    rectangle.blClosed = true;
    rectangle.FillType = core::kFillSolid;
    // Red goes in the low byte, green and blue above it, and the top byte is set.
    rectangle.FillColor = settings.BackColorR | (settings.BackColorG << 8) | (settings.BackColorB << 16) | 0xFF000000u;
    rectangle.LineMode = 0;
    core::PathArray paths{core::PathRecord(), rectangle};
    Canvas().BackColorCache =
        CaptureTags([&] { DefineShape(kCanvasBackColorId, paths, false); });
}

void BuildBackgroundCache(int32_t id)
{
    CanvasMovieState &canvas = Canvas();
    // The underlay paths start over with just the empty record at index 0.
    canvas.UnderlayPaths.assign(1, core::PathRecord());
    const std::string key = UnderlayFileKey(core::Doc().CurrentSettings.BackgroundFile);
    // A file that cannot be read as a regular file, or that failed with this same key, is not
    // converted again.
    if (key.empty() || key == canvas.FailedUnderlay) {
        return;
    }
    // Counts each conversion that is attempted.
    ++canvas.UnderlayConversions;
    try {
        canvas.BackgroundCache = CaptureTags([&] { DefineBackground(id, std::string(), 0); });
    } catch (const std::bad_alloc &) {
        // An underlay memory cannot hold is not shown: the command that chose it is taken back,
        // an underlay the drawing had already is told once on the status line.
        canvas.UnderlayPaths.assign(1, core::PathRecord());
        // Drops whatever the failed conversion had written into the buffer.
        Writer().TagBuffer = {};
        if (core::RunningWithinMemory()) {
            // When the host is running within its memory limits the error goes on up to the
            // caller.
            throw;
        }
        canvas.FailedUnderlay = key;
        core::GetHost().ShowStatus("メモリが足りないため、下絵を表示できません。");
        return;
    }
    // A conversion that produced no tags also records the key as failed; a success clears it.
    canvas.FailedUnderlay = canvas.BackgroundCache.empty() ? key : std::string();
}

void DefineBackground(int32_t id, const std::string &moviePath, int32_t mode)
{
    const core::CanvasSettings &settings = core::Doc().CurrentSettings;
    const std::string &file = settings.BackgroundFile;
    const std::string extension = platform::AsciiLower(platform::GetExtensionPart(file));
    auto begin = [&] {
        // Only in finish mode does this begin its own movie and open moviePath; with mode 0 the
        // tags go into the movie already begun, as BuildBackgroundCache needs.
        if (mode == kMovieFinish) {
            BeginMovie(6, settings.Width, settings.Height, kCanvasFrameRate);
            ControlMovieFile(moviePath, kMovieOpen);
        }
    };
    auto finish = [&] {
        // Any positive mode is passed on to ControlMovieFile once the definitions are written.
        if (mode > 0) {
            ControlMovieFile(moviePath, mode);
        }
    };
    if (extension == "qlk") {
        // A drawing underlay is defined only when it was read and has at least one path after the
        // empty record.
        if (ReadUnderlayDrawing(file) == 0 && core::UpperBound(Canvas().UnderlayPaths) >= 1) {
            begin();
            DefineShape(id + 1, Canvas().UnderlayPaths, true);
            finish();
        }
    } else if (IsPictureExtension(extension)) {
        // The movie is begun before the picture is tried, so it is begun even when no bitmap
        // results.
        begin();
        // A picture that yields no bitmap gets no rectangle either, so nothing names a missing
        // bitmap.
        if (DefineBitsJpeg3(id, file, 0, 0, 90, false, 0)) {
            importer::ImageInfo info = importer::GetImageInfo(file, importer::kProbeContent);
            // The rectangle shape at id + 1 takes the size reported by probing the picture's
            // content.
            DefineBitmapShape(id + 1, id, info.ImageWidth, info.ImageHeight);
        }
        finish();
    }
}

int16_t ReadUnderlayDrawing(const std::string &path)
{
    core::PathArray &paths = Canvas().UnderlayPaths;
    paths.assign(1, core::PathRecord());
    core::DrawingFileContents contents;
    std::string message;
    if (!core::ReadDrawingFile(path, contents, message)) {
        // On a failed read the paths keep only the empty record and the message is discarded.
        return -1;
    }
    paths = std::move(contents.Paths);
    // Empty paths are removed so the count checked by DefineBackground covers only real paths.
    core::RemoveEmptyPaths(paths);
    return 0;
}

namespace {

// Whether the movie begun in the tag buffer starts as the last canvas movie did up to its drawing
// (the header's length and frame count aside, which are patched when it is finished).
bool SameMovieBeforeDrawing(const CanvasMovieState &canvas, const std::vector<uint8_t> &start)
{
    const std::string &last = canvas.MovieBytes;
    const size_t length = start.size();
    // The drawing must start where it started last time, and the last movie must hold at least the
    // whole new prefix.
    if (canvas.DrawingTagStart != length || last.size() < length || length < static_cast<size_t>(kHeaderSize)) {
        return false;
    }
    constexpr size_t kLengthAt = platform::swf::kFileLengthOffset;
    constexpr size_t kLengthEnd = kLengthAt + 4;
    const size_t framesAt = static_cast<size_t>(kHeaderSize) - 2;
    // Three ranges are compared: the bytes before the length field, those between it and the frame
    // count in the header's last two bytes, and every tag after the header up to the drawing.
    return std::memcmp(last.data(), start.data(), kLengthAt) == 0 &&
           std::memcmp(last.data() + kLengthEnd, start.data() + kLengthEnd, framesAt - kLengthEnd) == 0 &&
           std::memcmp(last.data() + kHeaderSize, start.data() + kHeaderSize, length - kHeaderSize) == 0;
}

// Writes the new drawing over the last canvas movie's: true when it could.
bool SpliceCanvasMovie(CanvasMovieState &canvas, const core::PathArray &paths, const core::Rect32 &view)
{
    // Splicing needs the same view, the same movie up to the drawing and a shape tag that
    // SpliceShapeTag could rewrite in place; if any fails the caller writes the whole movie.
    if (!(canvas.DrawingView == view) || !SameMovieBeforeDrawing(canvas, Writer().TagBuffer) ||
        !SpliceShapeTag(canvas.MovieBytes, canvas.DrawingTagStart, kCanvasDrawingId, paths, canvas.DrawingUnits,
                        canvas.DrawingLayout)) {
        return false;
    }
    uint8_t length[4];
    LongToBytes(static_cast<int64_t>(canvas.MovieBytes.size()), length);
    // The spliced movie's size has changed, so its header length is patched.
    std::memcpy(canvas.MovieBytes.data() + platform::swf::kFileLengthOffset, length, sizeof length);
    return true;
}

// Finishes the movie begun in the tag buffer with the whole drawing, written in memory over the
// last movie's bytes.
void WriteWholeCanvasMovie(CanvasMovieState &canvas, const core::PathArray &paths, const core::Rect32 &view)
{
    WriterState &writer = Writer();
    writer.WrittenMovie.swap(canvas.MovieBytes);  // its memory is used again
    OpenMovieInMemory();
    // Where the drawing starts is kept so the next call can check that its prefix matches the
    // movie up to here.
    canvas.DrawingTagStart = writer.WrittenMovie.size();
    DefineShapeOfUnits(kCanvasDrawingId, paths, canvas.DrawingUnits, &canvas.DrawingLayout);
    ControlMovieFile(std::string(), kMovieFlush);
    PlaceSimple(kCanvasDrawingId, -static_cast<int64_t>(view.Left) * kTwipsPerPixel,
                -static_cast<int64_t>(view.Top) * kTwipsPerPixel, 1.0f, kOpaque, kDrawingLayer);
    NextFrame();
    ControlMovieFile(std::string(), kMovieFrames);
    WriteEndTag();
    const bool written = ControlMovieFile(std::string(), kMovieFinish);
    // The finished bytes go back into the state, and the writer holds the last movie's storage.
    canvas.MovieBytes.swap(writer.WrittenMovie);
    std::string().swap(writer.WrittenMovie);  // the last movie's memory: an empty string assigned would keep it
    // A movie much smaller than the last keeps no more memory than a little room to grow.
    std::string &kept = canvas.MovieBytes;
    // Shrinks only when capacity is above size plus a quarter plus the spare bytes: a 400000-byte
    // movie is shrunk once its capacity passes 565536.
    if (kept.capacity() > kept.size() + kept.size() / 4 + kSpareMovieBytes) {
        kept.shrink_to_fit();
    }
    if (!written) {
        // A movie that failed leaves no bytes, so the next call cannot splice into it.
        canvas.MovieBytes.clear();
        canvas.DrawingTagStart = 0;
    }
    canvas.DrawingView = view;
}

}  // namespace

void MakeCanvasMovie()
{
    core::Document &doc = core::Doc();
    core::Host &host = core::GetHost();
    platform::MoviePlayer *player = host.CanvasPlayer();
    if (player) {
        player->SetMovie("a");  // releases the previous canvas movie
    }
    if (doc.CanvasTempFile.empty()) {
        // The temporary file name is made once per document and then reused.
        doc.CanvasTempFile = platform::InstanceFile(platform::kCanvasMovieName);
    }
    const core::CanvasSettings &settings = doc.CurrentSettings;
    const std::string &file = doc.CanvasTempFile;
    CanvasMovieState &canvas = Canvas();
    const core::PathArray &paths = doc.DocPaths;
    const core::Rect32 view = ComputeViewExtent(paths, settings, canvas.DrawingPathExtremes);
    doc.ViewExtent = view;

    // The underlay shows only when the settings enable it and the host has it checked.
    const bool underlay = settings.BackgroundFlag == 1 && host.UnderlayChecked();
    const bool grid = host.GridChecked();
    // Caches are built only when empty, so a cleared cache is rebuilt here on the next movie.
    if (canvas.BackgroundCache.empty() && underlay) {
        BuildBackgroundCache(kCanvasUnderlayId);
    }
    if (canvas.GridCache.empty() && grid) {
        BuildGridCache();
    }
    if (canvas.BackColorCache.empty()) {
        BuildBackColorCache();
    }

    // The movie is as large as the view, whose origin may lie left of or above the canvas.
    BeginMovie(6, view.Right - view.Left, view.Bottom - view.Top, kCanvasFrameRate);
    // Placing at these offsets moves canvas pixel (0, 0) to its place inside the view.
    const int64_t originX = -static_cast<int64_t>(view.Left) * kTwipsPerPixel;
    const int64_t originY = -static_cast<int64_t>(view.Top) * kTwipsPerPixel;
    // The back colour, underlay and grid are appended in this order before the drawing; that
    // prefix is what splicing compares, so any change to it forces a whole movie.
    if (!canvas.BackColorCache.empty()) {
        AppendCache(canvas.BackColorCache);
        PlaceSimple(kCanvasBackColorId, originX, originY, 1.0f, kOpaque, kBackColorLayer);
    }
    if (underlay && !canvas.BackgroundCache.empty()) {
        AppendCache(canvas.BackgroundCache);
        PlaceUnderlay(settings, view, host.UnderlayInFrontChecked());
    }
    if (grid && !canvas.GridCache.empty()) {
        AppendCache(canvas.GridCache);
        PlaceSimple(kCanvasGridId, originX, originY, 1.0f, kOpaque, kGridLayer);
    }
    // Layout keys freed while idle are restored from the unit keys before the units are listed.
    if (std::exchange(canvas.LayoutKeysReleased, false)) {
        canvas.DrawingLayout.Keys = canvas.DrawingUnits.Keys;
    }
    ListShapeUnits(paths, canvas.DrawingUnits, canvas.DrawingPathKeys);
    // Splicing is tried only when the kept bytes belong to this same file.
    const bool spliced = canvas.MovieBytesFile == file && SpliceCanvasMovie(canvas, paths, view);
    if (spliced) {
        // After a splice the tag buffer only served for the comparison and is discarded.
        Writer().TagBuffer.clear();
        ++canvas.MoviesSpliced;
    } else {
        WriteWholeCanvasMovie(canvas, paths, view);
    }
    canvas.MovieBytesFile = file;
    // The new bytes are not yet on disk, so EnsureCanvasMovieFile must write them.
    canvas.FileWritten = false;
    ++canvas.MoviesMade;

    if (player) {
        // Only the low 24 bits of the player back colour are passed.
        player->SetBackgroundColor(static_cast<int32_t>(doc.PlayerBackColor & 0xFFFFFF));
        player->SetQuality2(core::QualityName(settings.Quality));
    }
}

QRectF CanvasMovieArea(const core::Rect32 &viewExtent)
{
    // BeginMovie makes an empty side one pixel.
    const int64_t width = std::max<int64_t>(int64_t{viewExtent.Right} - viewExtent.Left, 1);
    const int64_t height = std::max<int64_t>(int64_t{viewExtent.Bottom} - viewExtent.Top, 1);
    // A view of {-10, 0, -10, 5} has width 0, taken as 1, and height 5, giving 20 by 100 twips.
    return QRectF(0.0, 0.0, static_cast<double>(width * kTwipsPerPixel), static_cast<double>(height * kTwipsPerPixel));
}

std::string_view CanvasMovieBytes(const std::string &file)
{
    const CanvasMovieState &canvas = Canvas();
    // Bytes made for another file are not returned; the view is empty instead.
    return canvas.MovieBytesFile == file ? std::string_view(canvas.MovieBytes) : std::string_view();
}

void LoadCanvasMovieInto(platform::MoviePlayer &player, const std::string &file)
{
    const std::string_view bytes = CanvasMovieBytes(file);
    if (!bytes.empty()) {
        // The movie is handed over from memory when it is there, and otherwise the player loads
        // the file itself.
        player.SetMovieBytes(file, bytes);
    } else {
        player.SetMovie(file);
    }
}

bool EnsureCanvasMovieFile(const std::string &file)
{
    CanvasMovieState &canvas = Canvas();
    // There is nothing to write unless the kept bytes were made for this file.
    if (file.empty() || canvas.MovieBytesFile != file || canvas.MovieBytes.empty()) {
        return false;
    }
    if (!canvas.FileWritten) {
        // The result is remembered, so a movie is written once and a failed write is tried again
        // on the next call.
        canvas.FileWritten = platform::WriteProgramFile(file, canvas.MovieBytes);
    }
    return canvas.FileWritten;
}

}  // namespace movie
