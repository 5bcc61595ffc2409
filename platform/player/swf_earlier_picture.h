// The exact picture the player showed before its last one, kept with what it showed: when a
// costly change brings back that movie in that view (an undo or redo of an edit of every path),
// it is shown at once while the worker draws the exact picture again. Internal to the player.
#pragma once

#include "platform/player/swf_retained_picture.h"

#include <QImage>
#include <QRect>
#include <QTransform>

#include <cstdint>
#include <optional>
#include <string_view>

namespace platform::swf {

// A digest of a movie's bytes, hashed in parts on several threads (a large drawing's movie holds
// tens of megabytes) from secrets drawn once per process; never 0. A kept picture is shown for
// another movie only when their digests and frames agree.
uint64_t MovieDigest(std::string_view bytes);

// What a picture shows: a movie's digest and the frame (0 for nothing known).
uint64_t ShownState(uint64_t movieDigest, int32_t frame);

class EarlierPicture {
public:
    // Keeps last (an exact picture, none of its pixels kept from another view) as showing the
    // state shows, instead of the one kept before; its pixels are shared, not copied.
    void Keep(const RetainedPicture &last, uint64_t shows);
    // The kept picture when it shows the state, painted as a picture of target, rect, area,
    // background, view and quality would be; null otherwise.
    const QImage *Showing(uint64_t shows, const QImage &target, const QRect &rect, const QRectF &area,
                          QRgb background, const QTransform &view, Quality quality) const;

    // Forgets the kept picture and gives back its memory.
    void Release() { picture_.reset(); }

private:
    std::optional<RetainedPicture> picture_;
    uint64_t shows_ = 0;
};

}  // namespace platform::swf
