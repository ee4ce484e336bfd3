// The two bands of rows of a field-separated bitmap: the even rows of the frame at the top, the
// odd rows below them. A frame of odd height has one even row more than odd rows, so the top
// band is the taller one.
#pragma once

// Rows of the top band (the frame's even rows): ceil(height / 2).
constexpr int EvenFieldRows(int height) { return height - height / 2; }
// Rows of the bottom band (the frame's odd rows): floor(height / 2).
constexpr int OddFieldRows(int height) { return height / 2; }
