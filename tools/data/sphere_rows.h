// The ball's latitudes and the texture rows they reach through the remapping table, shared by the tables
// and by the height picture drawn to be seen through them.
#pragma once

namespace gen {

// Latitudes the ball shows from its top (0) to its bottom (127): the shape table's rows, halved.
constexpr int kSphereLatitudes = 128;

// Row pair (2q, 2q + 1) a single look-up in the remapping table sends latitude q to, halved: 1 to 127.
int sphereRowStep(int latitude);

// Texture row at which latitude q (0 to 127) is seen after both look-ups: 4 to 254, rising with q.
int sphereTextureRow(int latitude);

}  // namespace gen
