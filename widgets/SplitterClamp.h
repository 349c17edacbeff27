#pragma once
// The one rule for where a splitter between two panes may stand: kept off
// the near edge by one margin, then off the far edge by another. In any unit,
// as long as the position, the width and the margins share it.

namespace widgets {

// Below `nearMargin` the position becomes nearMargin; then beyond
// `width - farMargin` it becomes that, so that in a width too small for both
// margins the far one wins.
inline constexpr int ClampSplitter(int x, int width, int nearMargin, int farMargin)
{
    if (x < nearMargin)
        x = nearMargin;
    if (x > width - farMargin)
        x = width - farMargin;
    return x;
}

} // namespace widgets
