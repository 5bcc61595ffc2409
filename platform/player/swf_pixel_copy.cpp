/*
 * Copies 32-bit pixels between images row by row with memcpy, and fills areas with an opaque
 * colour. CopyArea splits large areas into runs of rows for several threads and copies small ones
 * through CopyAreaToBand. DetachAround gives an image pixels of its own, copying only the parts
 * AreaAround leaves around the area. CopyShifted copies where moved pixels land and returns
 * AreaAround's remainder. Every memcpy moves four bytes per pixel, so both images must share a
 * 32-bit format.
 */
#include "platform/player/swf_pixel_copy.h"

#include "platform/base/parallel_for.h"

#include <QPainter>

#include <algorithm>
#include <cstring>

namespace platform::swf {

void FillArea(QImage &image, const QRect &area, QRgb color)
{
    const QImage::Format format = image.format();
    // Other formats go through QPainter, which converts the colour to the image's format.
    if (format != QImage::Format_RGB32 && format != QImage::Format_ARGB32 &&
        format != QImage::Format_ARGB32_Premultiplied) {
        QPainter painter(&image);
        painter.fillRect(area, QColor::fromRgb(color));
        return;
    }
    // The opaque colour's pixels written row by row, as the painter writes them, without its setup.
    const QRect part = area.intersected(image.rect());
    // Forcing the alpha byte to 0xFF keeps the pixel opaque whatever alpha color carried;
    // Format_RGB32 expects that byte to be 0xFF.
    const QRgb pixel = color | 0xFF000000u;
    for (int y = part.top(); y <= part.bottom(); ++y) {
        QRgb *row = reinterpret_cast<QRgb *>(image.scanLine(y)) + part.left();
        std::fill(row, row + part.width(), pixel);
    }
}

void CopyArea(const QImage &from, QImage &to, const QRect &area)
{
    // A whole picture (6 MB in a large window) is copied on several threads: one copies it no
    // faster than memory lets a single core.
    constexpr int64_t kPixelsCopiedAlone = 256 * 1024;
    constexpr size_t kRowsPerPart = 64;
    // The product is taken in 64 bits so that it cannot overflow. A 512 x 512 area is exactly
    // 262144 pixels and is copied on several threads; a 511 x 512 area is copied on this thread.
    if (int64_t{area.width()} * area.height() < kPixelsCopiedAlone) {
        CopyAreaToBand(from, to, area, 0);
        return;
    }
    // The rows are reached through the pixels' addresses: the image's own accessors would detach
    // it from each thread.
    uchar *out = to.bits();
    const uchar *in = from.constBits();
    const qsizetype outStride = to.bytesPerLine();
    const qsizetype inStride = from.bytesPerLine();
    const size_t rowBytes = static_cast<size_t>(area.width()) * sizeof(QRgb);
    // This is a byte offset, the same in both images because both are read at the same scene
    // columns.
    const qsizetype left = qsizetype{area.left()} * qsizetype{sizeof(QRgb)};
    // Each job gets up to 64 rows and writes rows no other job writes.
    platform::RunInParts(static_cast<size_t>(area.height()), kRowsPerPart, [&](size_t, size_t begin, size_t end) {
        for (size_t row = begin; row < end; ++row) {
            const qsizetype y = area.top() + static_cast<qsizetype>(row);
            std::memcpy(out + y * outStride + left, in + y * inStride + left, rowBytes);
        }
    });
}

void CopyAreaToBand(const QImage &from, QImage &band, const QRect &area, int top)
{
    const size_t rowBytes = static_cast<size_t>(area.width()) * sizeof(QRgb);
    for (int y = area.top(); y <= area.bottom(); ++y) {
        // Scene row y lands on band row y - top: with top 100, row 130 goes to band row 30.
        std::memcpy(band.scanLine(y - top) + area.left() * sizeof(QRgb),
                    from.constScanLine(y) + area.left() * sizeof(QRgb), rowBytes);
    }
}

void DetachAround(QImage &image, const QRect &area)
{
    // An unshared image detaches nothing when written, and an image of another depth cannot be
    // copied four bytes per pixel, so either is left alone.
    if (image.isNull() || image.isDetached() || image.depth() != 32) {
        return;
    }
    QImage own(image.size(), image.format());
    if (own.isNull()) {
        return;
    }
    own.setDevicePixelRatio(image.devicePixelRatio());
    own.setDotsPerMeterX(image.dotsPerMeterX());
    own.setDotsPerMeterY(image.dotsPerMeterY());
    // The pixels of area itself are not copied into own, because the caller paints over them.
    for (const QRect &part : AreaAround(image.rect(), area.intersected(image.rect()))) {
        CopyArea(image, own, part);
    }
    image = std::move(own);
}

void PasteImage(const QImage &part, QImage &to, QPoint at)
{
    const size_t rowBytes = static_cast<size_t>(part.width()) * sizeof(QRgb);
    for (int y = 0; y < part.height(); ++y) {
        std::memcpy(to.scanLine(at.y() + y) + at.x() * sizeof(QRgb), part.constScanLine(y), rowBytes);
    }
}

std::vector<QRect> CopyShifted(const QImage &from, QImage &to, const QRect &area, QPoint shift)
{
    return CopyShifted(from, to, area, shift, area);
}

std::vector<QRect> CopyShifted(const QImage &from, QImage &to, const QRect &area, QPoint shift, const QRect &painted)
{
    // Example: area (0,0,100,100) with shift (10,0) gives landed (10,0,90,100); source column 10 -
    // 10 = 0 is read, and the strip (0,0,10,100) is returned.
    const QRect landed = area.intersected(painted.translated(shift));
    if (landed.isEmpty()) {
        return {area};
    }
    const size_t rowBytes = static_cast<size_t>(landed.width()) * sizeof(QRgb);
    for (int y = landed.top(); y <= landed.bottom(); ++y) {
        std::memcpy(to.scanLine(y) + landed.left() * sizeof(QRgb),
                    from.constScanLine(y - shift.y()) + (landed.left() - shift.x()) * sizeof(QRgb), rowBytes);
    }
    return AreaAround(area, landed);
}

std::vector<QRect> AreaAround(const QRect &area, const QRect &hole)
{
    if (hole.isEmpty()) {
        return area.isEmpty() ? std::vector<QRect>() : std::vector<QRect>{area};
    }
    std::vector<QRect> parts;
    // The strips above and below the hole take the full width of area, while the side strips take
    // only the hole's rows, so no pixel falls in two parts.
    for (const QRect &part : {QRect(area.left(), area.top(), area.width(), hole.top() - area.top()),
                              QRect(area.left(), hole.bottom() + 1, area.width(), area.bottom() - hole.bottom()),
                              QRect(area.left(), hole.top(), hole.left() - area.left(), hole.height()),
                              QRect(hole.right() + 1, hole.top(), area.right() - hole.right(), hole.height())}) {
        if (!part.isEmpty()) {
            parts.push_back(part);
        }
    }
    return parts;
}

}  // namespace platform::swf
