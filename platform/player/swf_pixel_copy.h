// Copies of pixels between 32-bit images, and opaque fills of areas. Internal to the player.
#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>

#include <vector>

namespace platform::swf {

// Fills area of image with an opaque colour, as every picture's background is painted.
void FillArea(QImage &image, const QRect &area, QRgb color);
// Copies the pixels of area between two images of one size and 32-bit format.
void CopyArea(const QImage &from, QImage &to, const QRect &area);
// The same into band, an image of rows top on of such an image (its other rows left out).
void CopyAreaToBand(const QImage &from, QImage &band, const QRect &area, int top);
// Readies a 32-bit image whose area is about to be painted over wholly for writing: an image
// sharing its pixels with another is given pixels of its own, of which only those around area
// are copied (writing would copy them all). Left as it is where there is no memory for that.
void DetachAround(QImage &image, const QRect &area);
// Copies the whole of part into to (of part's 32-bit format) with its top left corner at at;
// part lies within to.
void PasteImage(const QImage &part, QImage &to, QPoint at);
// The parts of area around hole (which lies within it, or is empty): the rows above and below
// the hole across area, then the columns beside it; empty parts are left out.
std::vector<QRect> AreaAround(const QRect &area, const QRect &hole);
// Copies the pixels of area moved by shift (those that land within area) between two such images;
// returns the parts of area no pixel landed on.
std::vector<QRect> CopyShifted(const QImage &from, QImage &to, const QRect &area, QPoint shift);
// The same where only the painted part of from holds pixels to move.
std::vector<QRect> CopyShifted(const QImage &from, QImage &to, const QRect &area, QPoint shift, const QRect &painted);

}  // namespace platform::swf
