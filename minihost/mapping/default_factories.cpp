// The factories through which maps get their default coordinate generator and output stage.
#include <new>

#include "host/uvgen.h"
#include "minihost/mapping/default_texture_output.h"
#include "minihost/mapping/default_uvgen.h"

UVGen* GetNewDefaultUVGen() { return new (std::nothrow) minihost::DefaultUVGen(); }

TextureOutput* GetNewDefaultTextureOutput() {
  return new (std::nothrow) minihost::DefaultTextureOutput();
}
