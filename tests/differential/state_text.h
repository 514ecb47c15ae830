// What the log shows after every step: the host DCs, the library's map and
// colour-key state, and every live bitmap with a hash of its pixels.
#pragma once

#include <string>

#include "pool.h"

namespace zdiff {

// " | <host DCs> | <library state> | <bitmaps>"
//  host DC:  d1[b3 bk=1 tc=000000 sm=1]   (selected bitmap, "-" for the DC's
//            own; background mode, text colour, stretch mode)
//  library:  map=3x2:<hash of the cells>, or map=none:3x2 when no map is
//            loaded (the size is kept); view=10x8 key=ff00ff:1 (colour key
//            as 0xRRGGBB, and the flag)
//  bitmap:   b1:16x9x32=<hash of blue, green, red>/<hash of alpha> for a
//            32-bit DIB, b2:16x9x8=<hash> for another DIB (the bytes as the
//            bitmap describes them: bmWidthBytes x bmHeight from bmBits),
//            b3:16x9x32:ddb for a device-dependent bitmap (its size only)
std::string stateText(const Pool& pool);

// The two 32-bit halves of a map size call.
std::string sizePair(long long packed);

}  // namespace zdiff
