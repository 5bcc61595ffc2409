/*
 * Keeps partial coverage for a rectangle of device pixels: one mark byte per pixel telling whether
 * it holds anything, and a PartialPixel beside each mark. PartCover owns one anonymous mapping
 * with the marks first and the pixels after them. PartialCover holds a shared PartCover together
 * with its area, so copies share pages until one is drawn into; Rows then gives the writer pages
 * of its own. Start comes before any drawing, and Paste and StartFrom carry the marked pixels of
 * one cover over the area both covers hold.
 */
#include "platform/player/swf_partial_cover.h"

#include <sys/mman.h>

#include <algorithm>
#include <new>
#include <utility>

namespace platform::swf {

PartCover::PartCover(const QRect &area)
{
    if (area.isEmpty()) {
        return;
    }
    // Marks take one byte per pixel, and pixelsAt rounds their total up to the pixels' alignment:
    // for example, 9 marks with an alignment of 4 put the pixels at byte 12.
    const size_t count = static_cast<size_t>(area.width()) * static_cast<size_t>(area.height());
    // The marks, then the pixels from a multiple of their alignment.
    const size_t pixelsAt = (count + alignof(PartialPixel) - 1) / alignof(PartialPixel) * alignof(PartialPixel);
    bytes_ = pixelsAt + count * sizeof(PartialPixel);
    // An anonymous mapping starts zero-filled, so every mark starts unset without any separate
    // clearing.
    void *pages = mmap(nullptr, bytes_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    // On failure rows_ is not set, and Start, checking Rows(), keeps the cover cleared.
    if (pages == MAP_FAILED) {
        bytes_ = 0;
        return;
    }
    pages_ = pages;
    auto *bytes = static_cast<unsigned char *>(pages);
    rows_ = {bytes, reinterpret_cast<PartialPixel *>(bytes + pixelsAt), area};
}

PartCover::~PartCover()
{
    if (pages_ != nullptr) {
        munmap(pages_, bytes_);
    }
}

void PartialRows::Forget(const QRect &rect) const
{
    const QRect within = rect.intersected(area);
    if (marks == nullptr || within.isEmpty()) {
        return;
    }
    for (int y = within.top(); y <= within.bottom(); ++y) {
        uint8_t *row = marks + Index(within.left(), y);
        std::fill(row, row + within.width(), uint8_t(0));
    }
}

void PartialCover::Start(const QRect &area)
{
    Clear();
    if (area.isEmpty()) {
        return;
    }
    // area_ is set only together with pages_, so a non-empty area_ always has pages behind it;
    // AnyMarkedIn relies on this when it reads pages_ without checking it.
    try {
        auto pages = std::make_shared<PartCover>(area);
        if (pages->Rows()) {
            pages_ = std::move(pages);
            area_ = area;
        }
    } catch (const std::bad_alloc &) {
        Clear();
    }
}

void PartialCover::StartFrom(const PartialCover &from, const QRect &area)
{
    Start(area);
    Paste(from);
}

bool PartialCover::Paste(const PartialCover &from)
{
    const QRect shared = area_.intersected(from.area_);
    if (shared.isEmpty()) {
        return true;
    }
    if (!from.AnyMarkedIn(shared)) {
        return Forget(shared);  // nothing to take but that nothing is held there
    }
    const PartialRows source = from.pages_->Rows();
    const PartialRows to = Rows();
    // False when this cover shares its pages and could not get its own.
    if (!to) {
        return false;
    }
    // Only the pixels marked hold anything: those alone are copied, with every mark.
    for (int y = shared.top(); y <= shared.bottom(); ++y) {
        const size_t at = source.Index(shared.left(), y);
        const size_t target = to.Index(shared.left(), y);
        std::copy_n(source.marks + at, shared.width(), to.marks + target);
        for (int x = 0; x < shared.width(); ++x) {
            if (source.marks[at + static_cast<size_t>(x)] != 0) {
                to.pixels[target + static_cast<size_t>(x)] = source.pixels[at + static_cast<size_t>(x)];
            }
        }
    }
    return true;
}

bool PartialCover::Forget(const QRect &rect)
{
    // Checked first so that a cover sharing its pages does not copy them through Rows() just to
    // clear marks that are already clear.
    if (!AnyMarkedIn(rect)) {
        return true;
    }
    const PartialRows rows = Rows();
    rows.Forget(rect);
    // False only when own pages were needed and could not be had.
    return static_cast<bool>(rows);
}

bool PartialCover::AnyMarked() const
{
    return AnyMarkedIn(area_);
}

bool PartialCover::AnyMarkedIn(const QRect &rect) const
{
    const QRect within = rect.intersected(area_);
    if (within.isEmpty()) {
        return false;
    }
    const PartialRows rows = pages_->Rows();
    for (int y = within.top(); y <= within.bottom(); ++y) {
        const uint8_t *row = rows.marks + rows.Index(within.left(), y);
        if (std::any_of(row, row + within.width(), [](uint8_t mark) { return mark != 0; })) {
            return true;
        }
    }
    return false;
}

void PartialCover::Clear()
{
    area_ = QRect();
    pages_.reset();
}

PartialRows PartialCover::Rows()
{
    if (area_.isEmpty()) {
        return {};
    }
    if (pages_.use_count() > 1) {
        // Shared with a copy: drawn into, it takes pages of its own with what it holds.
        PartialCover own;
        // own's pages are not shared, so Paste calling own.Rows() copies nothing again; if this
        // fails, the cover is cleared and callers get empty rows.
        own.Start(area_);
        if (own.IsEmpty() || !own.Paste(*this)) {
            Clear();
            return {};
        }
        *this = std::move(own);
    }
    return pages_->Rows();
}

}  // namespace platform::swf
