// A canvas movie written over the last one, where only some paths changed, equals the movie
// written from nothing, byte for byte, after every kind of edit; the file is written only when
// something asks for it.
#include "core/anchor_editing.h"
#include "core/clipboard.h"
#include "core/document.h"
#include "core/groups.h"
#include "core/history.h"
#include "core/host.h"
#include "core/path_attributes.h"
#include "core/path_boolean.h"
#include "core/path_boolean_commands.h"
#include "movie/canvas_movie.h"
#include "movie/movie_writer.h"
#include "platform/player/movie_player.h"
#include "tests/support/canvas_movie_fixture.h"
#include "tests/support/path_edits.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <utility>

namespace {

// A path of every kind in turn: filled, stroked, both, open; solid and gradient fills with and
// without middle stops; straight and curved edges, some longer than one edge record holds.
core::PathRecord MixedPath(int i)
{
    // The index i picks each property through small moduli, so neighbouring paths differ in nearly
    // every respect and the same i always gives the same path; anchors are in twentieths of a
    // pixel.
    core::PathRecord path;
    // Positions wrap within 30000 units past an offset of 200: for i = 1 the path starts at (337,
    // 511), for i = 300 at x = 200 + 41100 % 30000 = 11300.
    const int32_t x = 200 + (i * 137) % 30000;
    const int32_t y = 200 + (i * 311) % 30000;
    // Every seventeenth path gets 70000 more: for i = 17 the size is 100 + 901 + 70000 = 71001.
    const int32_t size = 100 + (i * 53) % 3000 + (i % 17 == 0 ? 70000 : 0);
    // Four corners of a square plus a middle anchor on the bottom edge, raised by i % 7 so that
    // edge is bent for most i.
    path.Anchors = {{x, y}, {x + size, y}, {x + size, y + size}, {x + size / 2, y + size + i % 7}, {x, y + size}};
    // A control point in place of an on-curve anchor makes the edges beside it curved; a third of
    // the paths get one here and a fifth at anchor 3.
    if (i % 3 == 1) {
        path.Anchors[1].AnchorKind = core::kControlPoint;
    }
    if (i % 5 == 2) {
        path.Anchors[3].AnchorKind = core::kControlPoint;
    }
    // Only i = 4, 15, 26 and so on stay open.
    path.blClosed = i % 11 != 4;
    path.FillType = static_cast<int16_t>(i % 5);
    // The unsigned product wraps modulo 2^32 and the shift keeps 24 bits for the colour channels
    // under an opaque alpha byte.
    path.FillColor = 0xFF000000u | static_cast<uint32_t>(i * 2654435761u >> 8);
    path.GradColor = 0xFF20C0E0u;
    path.GradCenterX = x + size / 2;
    path.GradCenterY = y + size / 2;
    path.GradAngle = static_cast<float>(i % 90);
    path.GradRatioX = 0.01f + static_cast<float>(i % 7) * 0.003f;
    path.GradRatioY = 0.02f;
    // A quarter of the paths get middle stops: 1 for i = 3, 2 for i = 7, 3 for i = 11; stops are
    // indexed from 1, at positions 60, 120 and 180.
    if (i % 4 == 3) {
        path.SetStopCount(1 + i % 3);
        for (int32_t s = 1; s <= path.StopCount(); ++s) {
            path.Stops[static_cast<size_t>(s)] = {0xFF808000u + static_cast<uint32_t>(s), s * 60};
        }
    }
    // Stroked unless i is a multiple of three; a multiple of nine gets width 0.
    path.LineMode = static_cast<int16_t>(i % 3 != 0);
    path.LineWidth = 20 * (i % 9);
    path.LineColor = 0xFF0000FFu + static_cast<uint32_t>(i);
    return path;
}

core::PathArray MixedDrawing(int count)
{
    // Entry 0 is an empty record ahead of the count real paths, so the drawing's paths are 1 to
    // count and the edits below never touch index 0.
    core::PathArray paths{core::PathRecord()};
    for (int i = 0; i < count; ++i) {
        paths.push_back(MixedPath(i));
    }
    // Paths 20, 21 and 40 share one compound though they are not next to each other; 30 is hidden
    // and 50 has a single anchor, so each drawing holds these cases.
    paths[20].blCompound = paths[21].blCompound = paths[40].blCompound = true;
    paths[20].CompoundID = paths[21].CompoundID = paths[40].CompoundID = 7;
    paths[30].DispFlags = core::kDispHidden;
    paths[50].Anchors.resize(1);  // draws nothing
    return paths;
}

using testsupport::CanvasMovieHost;
using testsupport::ShiftPath;

// Each case compares a movie written over the previous one with a movie made for the same paths
// with all kept state dropped; the counters gather the writer's per-movie figures across a case.
class CanvasMovieSpliceTest : public testsupport::CanvasMovieFixture<> {
protected:
    void SetUp() override
    {
        CanvasMovieFixture::SetUp();
        // Starts with no movie file on disk, so a check for the file's absence sees only what this
        // case writes.
        std::filesystem::remove(core::Doc().CanvasTempFile);
        core::CanvasSettings &settings = core::Doc().CurrentSettings;
        settings.Width = 1600;
        settings.Height = 1600;
        settings.GridWidth = 2000;
        settings.GridHeight = 2000;
        settings.DrawOutsideFlag = 0;
        host.grid = true;
        // unitsPerThread is read here, so a derived SetUp must set it before calling this one.
        movie::Writer().UnitsPerThread = unitsPerThread;
    }

    // The movie made after the last one, and the movie made for the same paths with nothing kept,
    // every unit encoded in turn; the state kept for the next movie is left as the first made it.
    std::pair<std::string, std::string> MadeAndCold()
    {
        // First the movie over the last one, which may splice; its bytes are copied before the
        // cold movie below replaces them under the same file name.
        movie::MakeCanvasMovie();
        const std::string made(movie::CanvasMovieBytes(core::Doc().CanvasTempFile));
        // Each counter is read and zeroed, so a call adds only the units of its own movie.
        encodedOnThreads += std::exchange(movie::Writer().UnitsEncodedOnThreads, 0);
        restyled += std::exchange(movie::Writer().UnitsRestyled, 0);
        // The state that would carry over to the next movie is saved before both resets, and put
        // back at 299 so the next edit writes over this movie rather than over the cold one.
        movie::CanvasMovieState kept = movie::Canvas();
        movie::ResetWriterForTest();
        movie::ResetCanvasMovieForTest();
        // So large a threshold that no movie ever has that many units: the cold movie encodes
        // every unit in turn, giving the reference bytes.
        movie::Writer().UnitsPerThread = kNeverOnThreads;
        movie::MakeCanvasMovie();
        const std::string cold(movie::CanvasMovieBytes(core::Doc().CanvasTempFile));
        movie::Canvas() = std::move(kept);
        // Set again because the writer's reset may have changed it.
        movie::Writer().UnitsPerThread = unitsPerThread;
        return {made, cold};
    }

    static constexpr size_t kNeverOnThreads = std::numeric_limits<size_t>::max() / 4;
    // The writer's own default, the same value the first instantiation passes.
    size_t unitsPerThread = movie::WriterState().UnitsPerThread;
    int64_t encodedOnThreads = 0;
    int64_t restyled = 0;  // units that took their records from kept ones
};

// The same, with the units of the movies made after the first encoded as the writer does (param
// 512) or on threads whenever two are to be encoded (param 1).
class CanvasMovieSpliceThreads : public CanvasMovieSpliceTest, public testing::WithParamInterface<size_t> {
protected:
    void SetUp() override
    {
        // Must come before the base SetUp, which hands this value to the writer.
        unitsPerThread = GetParam();
        CanvasMovieSpliceTest::SetUp();
    }
    void TearDown() override
    {
        // Over a whole case at least one movie must have used threads when one unit per thread is
        // allowed.
        if (GetParam() == 1) {
            EXPECT_GT(encodedOnThreads, 0) << "no unit was encoded on a thread";
        }
        CanvasMovieSpliceTest::TearDown();
    }
};

TEST_P(CanvasMovieSpliceThreads, EveryEditWrittenOverTheLastMovieEqualsAMovieWrittenFromNothing)
{
    using Edit = void (*)(core::PathArray &);
    // The edits apply one after another to the same drawing, each building on all before it.
    const struct {
        const char *name;
        Edit edit;
        bool spliced;  // few enough units changed to write over the last movie
    } edits[] = {
        {"nothing", [](core::PathArray &) {}, true},
        {"move one", [](core::PathArray &p) { ShiftPath(p[12], 40, -20); }, true},
        {"move the first", [](core::PathArray &p) { ShiftPath(p[1], 7, 3); }, true},
        {"move the last", [](core::PathArray &p) { ShiftPath(p.back(), -300, 5); }, true},
        {"widen the shape's bounds", [](core::PathArray &p) { ShiftPath(p[60], 2000000, 1000000); }, true},
        {"line width of one", [](core::PathArray &p) { p[33].LineWidth = 65535; p[33].LineMode = 1; }, true},
        {"recolour one", [](core::PathArray &p) { p[14].FillColor = 0xFF00FF00; }, true},
        {"recolour scattered", [](core::PathArray &p) {
             // Every 37th path from 5: 5, 42, 79 and onward, about eleven of the 400.
             for (size_t i = 5; i < p.size(); i += 37) p[i].FillType = core::kFillRadial;
         }, true},
        {"more stops", [](core::PathArray &p) { p[71].SetStopCount(4); }, true},
        {"an edge made curved", [](core::PathArray &p) { p[9].Anchors[2].AnchorKind = core::kControlPoint; }, true},
        {"anchors added", [](core::PathArray &p) {
             // A new anchor between anchors 1 and 2, 5000 units right of anchor 1.
             p[45].Anchors.insert(p[45].Anchors.begin() + 2, {p[45].Anchors[1].X + 5000, p[45].Anchors[1].Y + 9});
         }, true},
        {"delete one", [](core::PathArray &p) { p.erase(p.begin() + 70); }, true},
        {"delete the first", [](core::PathArray &p) { p.erase(p.begin() + 1); }, true},
        {"insert a copy", [](core::PathArray &p) { p.insert(p.begin() + 90, p[3]); }, true},
        {"paste at the end", [](core::PathArray &p) { p.push_back(p[5]); ShiftPath(p.back(), 100, 100); }, true},
        {"group", [](core::PathArray &p) {
             p[80].blGroup = p[81].blGroup = true;
             p[80].GroupID = p[81].GroupID = 4;
         }, true},
        {"compound made", [](core::PathArray &p) {
             p[100].blCompound = p[101].blCompound = true;
             p[100].CompoundID = p[101].CompoundID = 9;
         }, true},
        {"compound member moved", [](core::PathArray &p) { ShiftPath(p[40], 0, 60); }, true},
        {"compound's first member moved", [](core::PathArray &p) { ShiftPath(p[20], -30, 0); }, true},
        {"hidden one moved", [](core::PathArray &p) { ShiftPath(p[30], 500, 500); }, true},
        {"compound's first member hidden", [](core::PathArray &p) { p[20].DispFlags = core::kDispHidden; }, true},
        {"member of a compound without a unit moved", [](core::PathArray &p) { ShiftPath(p[21], 90, 0); }, true},
        {"compound's first member shown", [](core::PathArray &p) { p[20].DispFlags = 0; }, true},
        {"compound broken", [](core::PathArray &p) { p[100].blCompound = p[101].blCompound = false; }, true},
        {"hide", [](core::PathArray &p) { p[8].DispFlags = core::kDispHidden; }, true},
        {"show", [](core::PathArray &p) { p[8].DispFlags = 0; }, true},
        {"to the front", [](core::PathArray &p) { std::rotate(p.begin() + 390, p.begin() + 391, p.end()); }, true},
        {"to the back", [](core::PathArray &p) { std::rotate(p.begin() + 1, p.begin() + 200, p.begin() + 201); }, false},
        {"move all", [](core::PathArray &p) { for (size_t i = 1; i < p.size(); ++i) ShiftPath(p[i], 20, 20); }, false},
        {"recolour all", [](core::PathArray &p) { for (auto &path : p) path.FillColor ^= 0x00FFFF; }, false},
        {"recolour all back", [](core::PathArray &p) { for (auto &path : p) path.FillColor ^= 0x00FFFF; }, false},
        // Styles of other lengths over the same records: gradients moved, stops added, lines drawn.
        {"every gradient moved", [](core::PathArray &p) {
             for (auto &path : p) {
                 path.GradCenterX += 70001;
                 path.GradRatioX *= 3;
             }
         }, false},
        {"stops for all", [](core::PathArray &p) { for (auto &path : p) path.SetStopCount(path.StopCount() % 4 + 1); }, false},
        {"lines recoloured and filled ones unstroked", [](core::PathArray &p) {
             for (auto &path : p) {
                 path.LineColor ^= 0x00FF00;
                 path.LineMode = static_cast<int16_t>(path.FillType == core::kFillSolid ? 0 : path.LineMode);
             }
         }, false},
        {"move one after all", [](core::PathArray &p) { ShiftPath(p[120], 1, 1); }, true},
        {"all deleted", [](core::PathArray &p) { p.resize(1); }, false},
        {"one drawn", [](core::PathArray &p) { p.push_back(MixedPath(3)); }, true},
    };
    core::Doc().DocPaths = MixedDrawing(400);
    movie::MakeCanvasMovie();
    // Kept so the final step can put the whole first drawing back at once.
    const core::PathArray start = core::Doc().DocPaths;
    for (const auto &edit : edits) {
        SCOPED_TRACE(edit.name);
        // Every other edit comes after the window was idle: the room given back meanwhile
        // changes nothing of the next movie, nor whether it is written over the last one.
        if ((&edit - edits) % 2 == 1) {
            // Called before edits at odd indices only, so half the edits follow an idle release
            // and half do not.
            movie::ReleaseIdleWriterRoom();
        }
        edit.edit(core::Doc().DocPaths);
        // MoviesSpliced grows by one for each movie written over the last; the change over one
        // call tells whether this edit was spliced.
        const int64_t splicedBefore = movie::Canvas().MoviesSpliced;
        const int64_t restyledBefore = restyled;
        const auto [made, cold] = MadeAndCold();
        EXPECT_EQ(movie::Canvas().MoviesSpliced - splicedBefore, edit.spliced ? 1 : 0);
        // ASSERT rather than EXPECT: later edits build on this state, so a mismatch would only
        // repeat.
        ASSERT_EQ(made, cold);
        // Only the two whole-drawing recolours are checked for reuse, and only when threads encode
        // every pair of units.
        if (GetParam() == 1 && std::string_view(edit.name).starts_with("recolour all")) {
            // Units encoded on threads over the records kept for the last movie.
            EXPECT_GT(restyled - restyledBefore, 300);
        }
    }
    // Undo: back to the first drawing in one step.
    core::Doc().DocPaths = start;
    // The whole document changes back in one assignment; made must still equal cold.
    const auto [made, cold] = MadeAndCold();
    EXPECT_EQ(made, cold);
}

// The same after the document's commands, each movie made after the last; undo and redo give back
// the very document each step recorded.
TEST_P(CanvasMovieSpliceThreads, EveryCommandKeepsTheMovieExactAndUndoRestoresTheDocument)
{
    // kNoStep commands add no history entry, kStep commands add one, kUndoOrRedo ones only move
    // HistoryPos.
    enum Kind { kNoStep, kStep, kUndoOrRedo };
    auto moveSelected = [](int32_t dx, int32_t dy) {
        for (int32_t i = 1; i <= core::Doc().DocPathCount(); ++i) {
            // The selected test sits in the loop condition, so an unselected path runs no
            // iterations; a selected one has every anchor from 0 to AnchorMax moved.
            for (int32_t k = 0; core::DocPath(i).blSelected && k <= core::DocPath(i).AnchorMax(); ++k) {
                core::MoveAnchor(dx, dy, i, k);
            }
        }
    };
    const struct {
        const char *name;
        std::function<void()> command;
        Kind kind;
    } commands[] = {
        {"select one", [] { core::SelectPathOrGroup(12, true); }, kNoStep},
        {"move it", [&] { moveSelected(300, -40); core::RecordHistory(); }, kStep},
        {"recolour it", [] { core::SetSelectedColors({0xFF0000FFu, 0xFF00FF00u, 0xFFFF0000u}, true, true, true); }, kStep},
        {"an anchor added", [] {
             const core::AnchorPoint a = core::DocPath(12).Anchors[0];
             core::AddAnchorOnSegment(12, 0, 1, a.X + 50, a.Y + 5);
             core::RecordHistory();
         }, kStep},
        {"undo", core::UndoHistory, kUndoOrRedo},
        {"undo again", core::UndoHistory, kUndoOrRedo},
        {"redo", core::RedoHistory, kUndoOrRedo},
        {"copy and paste", [] {
             core::CopySelectedPaths(0, 0);
             core::PastePaths(500, 700, false, -1);
             core::RecordHistory();
         }, kStep},
        {"union of two", [] {
             core::DeselectAllPaths();
             core::SelectPathOrGroup(60, true);
             core::SelectPathOrGroup(61, true);
             core::ApplyFragment(core::kFragmentUnion);
             core::RecordHistory();
         }, kStep},
        {"a group made", [] {
             core::SelectPathOrGroup(90, true);
             core::MakeGroup(true);
             core::RecordHistory();
         }, kStep},
        {"to the front", [] {
             core::ChangePathOrder(core::kOrderToFront);
             core::RecordHistory();
         }, kStep},
        {"hidden", [] {
             core::SetPathVisibleLock(core::kHideSelected);
             core::RecordHistory();
         }, kStep},
        {"deleted", [] {
             core::DeleteSelectedPaths();
             core::RecordHistory();
         }, kStep},
        {"undo the deletion", core::UndoHistory, kUndoOrRedo},
        {"undo the hiding", core::UndoHistory, kUndoOrRedo},
        {"undo the order", core::UndoHistory, kUndoOrRedo},
        {"redo the order", core::RedoHistory, kUndoOrRedo},
        {"redo the hiding", core::RedoHistory, kUndoOrRedo},
        {"redo the deletion", core::RedoHistory, kUndoOrRedo},
        {"a drag put back", [&] {
             // The snapshot is taken before the move and restored after it, with no history entry,
             // so the document is back as it was while the movie must still come out exact.
             core::SelectPathOrGroup(33, true);
             core::SavePathSnapshot();
             moveSelected(40, 40);
             core::RestorePathSnapshot();
         }, kNoStep},
        {"move all", [&] {
             core::SelectAllPaths();
             moveSelected(-20, 10);
             core::RecordHistory();
         }, kStep},
        {"undo the move of all", core::UndoHistory, kUndoOrRedo},
        {"move one after all", [&] {
             core::DeselectAllPaths();
             core::SelectPathOrGroup(150, true);
             moveSelected(7, 7);
             core::RecordHistory();
         }, kStep},
    };
    core::ResetHistoryForTest();
    core::ResetClipboardForTest();
    core::Doc().DocPaths = MixedDrawing(400);
    core::StartHistoryWithDocument();
    movie::MakeCanvasMovie();
    // recorded[n] is the document that history entry n holds; entry 0 is the drawing
    // StartHistoryWithDocument began with.
    std::vector<core::PathArray> recorded{core::Doc().DocPaths};  // the document each entry holds
    for (const auto &command : commands) {
        SCOPED_TRACE(command.name);
        command.command();
        // After a step HistoryPos is the new entry's index; after undo or redo it is the entry now
        // shown.
        const auto pos = static_cast<size_t>(core::History().HistoryPos);
        if (command.kind == kStep) {
            ASSERT_TRUE(pos >= 1 && pos <= recorded.size());
            // Entries from pos on are dropped before the new one goes in: after move, recolour and
            // anchor (pos 3), two undos and a redo leave pos 2, so copy and paste gives pos 3,
            // drops the anchor entry and makes four entries.
            recorded.resize(pos);  // the redo tail is dropped
            recorded.push_back(core::Doc().DocPaths);
        } else if (command.kind == kUndoOrRedo) {
            ASSERT_LT(pos, recorded.size());
            // Undo and redo must give back exactly the paths recorded for that entry.
            EXPECT_EQ(core::Doc().DocPaths, recorded[pos]);
        }
        const auto [made, cold] = MadeAndCold();
        ASSERT_EQ(made, cold);
    }
    core::ResetHistoryForTest();
    core::ResetClipboardForTest();
}

// A long run of small random edits at every bit alignment: each movie equals one written from
// nothing.
TEST_P(CanvasMovieSpliceThreads, RandomSmallEditsKeepTheMovieExact)
{
    core::Doc().DocPaths = MixedDrawing(150);
    movie::MakeCanvasMovie();
    // A fixed seed, so every run makes the same 300 edits.
    std::mt19937 random(12345);
    // An index from 1 to count - 1, never the empty record 0; count stays at least 20 because
    // erasing stops there.
    auto pick = [&random](size_t count) { return 1 + random() % (count - 1); };
    for (int step = 0; step < 300; ++step) {
        core::PathArray &paths = core::Doc().DocPaths;
        switch (random() % 6) {
        case 0:
            // Moves of -2000 to 2000 across and 0 to 30 down, so paths land at every offset within
            // the encoded positions.
            ShiftPath(paths[pick(paths.size())], static_cast<int32_t>(random() % 4001) - 2000, static_cast<int32_t>(random() % 31));
            break;
        case 1:
            paths[pick(paths.size())].LineWidth = static_cast<int32_t>(random() % 400);
            break;
        case 2:
            paths[pick(paths.size())] = MixedPath(static_cast<int>(random() % 1000));
            break;
        case 3:
            if (paths.size() > 20) {
                paths.erase(paths.begin() + static_cast<ptrdiff_t>(pick(paths.size())));
            }
            break;
        case 4:
            paths.insert(paths.begin() + static_cast<ptrdiff_t>(pick(paths.size())), MixedPath(static_cast<int>(random() % 1000)));
            break;
        default:
            // An anchor appended at a random x and y = 100, changing that path's anchor count.
            paths[pick(paths.size())].Anchors.push_back({static_cast<int32_t>(random() % 40000), 100});
            break;
        }
        SCOPED_TRACE(step);
        const auto [made, cold] = MadeAndCold();
        ASSERT_EQ(made, cold);
    }
    // Over 250 of the 300 movies must have been written over the last one, so most small edits
    // splice.
    EXPECT_GT(movie::Canvas().MoviesSpliced, 250);
}

// A large shape's changed units are found in parts on several threads: a run of them across two
// parts is one run, as are changes far apart in two.
TEST_F(CanvasMovieSpliceTest, ALargeShapesChangesAreFoundWhereverThePartsMeet)
{
    // 40000 paths plus the empty record, enough for the search for changed units to split into
    // parts.
    core::Doc().DocPaths = MixedDrawing(40000);
    movie::MakeCanvasMovie();
    const int64_t spliced = movie::Canvas().MoviesSpliced;
    // The paths moved a little: one in each part, a run across the parts' meeting, the last.
    const std::vector<std::pair<int, int>> edits[] = {{{3, 3}, {30003, 30003}}, {{19960, 20040}}, {{40000, 40000}}};
    for (const auto &runs : edits) {
        // Labelled by the first index of the round's first run.
        SCOPED_TRACE(runs.front().first);
        for (const auto &[first, last] : runs) {
            for (int i = first; i <= last; ++i) {
                ShiftPath(core::Doc().DocPaths[static_cast<size_t>(i)], 40, 20);
            }
        }
        const auto [made, cold] = MadeAndCold();
        ASSERT_EQ(made, cold);
    }
    // All three rounds must have spliced.
    EXPECT_EQ(movie::Canvas().MoviesSpliced, spliced + 3);
}

// Anything around the drawing changed makes the whole movie again.
TEST_F(CanvasMovieSpliceTest, AChangeAroundTheDrawingWritesTheWholeMovie)
{
    using Change = void (*)(CanvasMovieHost &);
    // Each change is followed by a small path move, so a splice would be possible were it not for
    // the change.
    const struct {
        const char *name;
        Change change;
    } changes[] = {
        {"grid hidden", [](CanvasMovieHost &h) { h.grid = false; }},
        {"grid shown", [](CanvasMovieHost &h) { h.grid = true; }},
        {"background colour", [](CanvasMovieHost &) {
             core::Doc().CurrentSettings.BackColorG = 99;
             // The cached background is cleared along with the setting so the new colour is drawn.
             movie::ClearBackColorCache();
         }},
        {"canvas size", [](CanvasMovieHost &) {
             core::Doc().CurrentSettings.Width = 900;
             // A new size also clears the grid cache, since the grid covers the canvas.
             movie::ClearBackColorCache();
             movie::ClearGridCache();
         }},
        {"canvas height", [](CanvasMovieHost &) {
             core::Doc().CurrentSettings.Height = 700;
             movie::ClearBackColorCache();
             movie::ClearGridCache();
         }},
    };
    core::Doc().DocPaths = MixedDrawing(100);
    movie::MakeCanvasMovie();
    for (const auto &change : changes) {
        SCOPED_TRACE(change.name);
        change.change(host);
        ShiftPath(core::Doc().DocPaths[5], 10, 10);
        const int64_t splicedBefore = movie::Canvas().MoviesSpliced;
        const auto [made, cold] = MadeAndCold();
        // No splice counted: the movie is made whole, and must still equal the cold one.
        EXPECT_EQ(movie::Canvas().MoviesSpliced, splicedBefore);
        ASSERT_EQ(made, cold);
    }
}

TEST_F(CanvasMovieSpliceTest, TheFileIsWrittenOnlyWhenAskedFor)
{
    const std::string file = core::Doc().CanvasTempFile;
    core::Doc().DocPaths = MixedDrawing(60);
    movie::MakeCanvasMovie();
    // Making the movie keeps it in memory only; no file appears until asked for.
    EXPECT_FALSE(std::filesystem::exists(file));  // an edit writes no file
    EXPECT_TRUE(movie::EnsureCanvasMovieFile(file));
    EXPECT_EQ(testsupport::ReadAll(file), std::string(movie::CanvasMovieBytes(file)));
    // The same write time after a second request shows the file was not written again.
    const auto written = std::filesystem::last_write_time(file);
    EXPECT_TRUE(movie::EnsureCanvasMovieFile(file));  // already there: not written again
    EXPECT_EQ(std::filesystem::last_write_time(file), written);

    ShiftPath(core::Doc().DocPaths[3], 100, 0);
    movie::MakeCanvasMovie();
    // After an edit the file on disk holds the old movie, so it differs from the new bytes until
    // asked for again.
    EXPECT_NE(testsupport::ReadAll(file), std::string(movie::CanvasMovieBytes(file)));  // not rewritten by the edit
    EXPECT_TRUE(movie::EnsureCanvasMovieFile(file));
    EXPECT_EQ(testsupport::ReadAll(file), std::string(movie::CanvasMovieBytes(file)));

    // Another movie's name gets nothing; a file that cannot be written is reported, the movie kept.
    const std::string other = testsupport::TempPath("other.tmp");
    // Bytes are given only for the document's own temp file name; any other name gets an empty
    // result and no file.
    EXPECT_TRUE(movie::CanvasMovieBytes(other).empty());
    EXPECT_FALSE(movie::EnsureCanvasMovieFile(other));
    EXPECT_FALSE(std::filesystem::exists(other));
    // A path inside a folder that does not exist, so writing fails.
    core::Doc().CanvasTempFile = testsupport::TempPath("no such folder/_canvtemp.tmp");
    movie::MakeCanvasMovie();
    EXPECT_FALSE(movie::EnsureCanvasMovieFile(core::Doc().CanvasTempFile));
    // The failed write leaves the movie in memory.
    EXPECT_FALSE(movie::CanvasMovieBytes(core::Doc().CanvasTempFile).empty());
}

// Two thread settings: the writer's default, and 1, under which any two units go to threads.
INSTANTIATE_TEST_SUITE_P(UnitsPerThread, CanvasMovieSpliceThreads,
                         testing::Values(movie::WriterState().UnitsPerThread, size_t{1}));

}  // namespace
