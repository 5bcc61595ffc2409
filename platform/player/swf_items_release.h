// Paint items let go off the window's thread. Internal to the player.
#pragma once

#include "platform/player/swf_paint_items.h"

#include <vector>

namespace platform::swf {

// Lets go of items, many of them on a thread of its own: the items a worker's picture replaced
// may hold the last references to a whole drawing's groups, whose paths and outlines take
// milliseconds to free (a recolour of every path replaces all of them).
void ReleaseItemsLater(std::vector<PaintItem> items);
// Waits until the items given to ReleaseItemsLater are let go, so that what is measured or
// given back next (the budgets a render keeps within, the memory the idle release trims)
// counts them gone.
void WaitForItemsReleased();

}  // namespace platform::swf
