// Out-of-line destructors of the host's abstract interfaces: each interface's type information
// and table live in the host library, so modules only implement the concrete classes.
// (The editor interfaces and the spinner keep theirs with the ui, minihost/ui.)
#include "host/bitmap.h"
#include "host/display.h"
#include "host/iosave.h"
#include "host/reference.h"
#include "host/shading.h"

ISave::~ISave() = default;
ILoad::~ILoad() = default;
PostLoadCallback::~PostLoadCallback() = default;

ViewportTexture::~ViewportTexture() = default;
ViewportHandleMaker::~ViewportHandleMaker() = default;

BitmapPixels::~BitmapPixels() = default;
Bitmap::~Bitmap() = default;
BitmapManager::~BitmapManager() = default;

ShadingContext::~ShadingContext() = default;
MapSamplerInterface::~MapSamplerInterface() = default;

RemapDir::~RemapDir() = default;
