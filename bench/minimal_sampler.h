// The least a lookup through the host's sampler interface can do: the cell of the field's band
// that u and v fall in (coordinates taken modulo 1), one 16-bit RGBA read and the conversion to
// floats. Reads band 0 (the top half) of a separated frame, v = 0 at the band's bottom row, as
// the field sampler does at parity 0 and field order even.
//
// It lives in a file of its own and is made behind the interface so that its benchmark pays the
// virtual call that every sampler pays: with the class in sight, the compiler guesses the
// object's type, compares the function pointer against that guess and inlines the lookup into
// the benchmark's loop, which then measures neither the call nor the colour's return through
// the calling convention.
#pragma once

#include <memory>

#include "host/bitmap.h"
#include "host/shading.h"

namespace bench {

// The sampler reads frame (frameWidth × frameHeight pixels, rows from 0 at the top), which must
// outlive it.
std::unique_ptr<MapSamplerInterface> MakeMinimalSampler(const BMM_Color_64* frame, int frameWidth,
                                                        int frameHeight);

}  // namespace bench
