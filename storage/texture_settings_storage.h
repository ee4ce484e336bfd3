// The texture's settings in the host's scene chunks (ids in storage/chunk_ids.h), as free
// functions over the settings value: the texture's Save and Load add its base data, the layout
// marker and the older layout's name around them.
#pragma once

#include <cstdint>

#include "host/iosave.h"
#include "texture/texture_settings.h"

// Writes the settings' chunks from the filter mode to the image description, in the order of
// storage/chunk_ids.h; the conditional ones only where the value differs from a new texture's.
// A failing image description does not stop the save: its result is answered so that the host
// does not report the image's name as stored.
IOResult SaveTextureSettings(ISave* isave, const TextureSettings& settings);

// Reads the current chunk, whose id is id, into settings when it is one of the settings'
// chunks; any other chunk is left alone. A damaged value (a short chunk, a rate that is not
// finite) leaves the setting as it was. Answers the image description's load, else kIoOk.
IOResult LoadTextureSettingsChunk(ILoad* iload, uint16_t id, TextureSettings& settings);

// Repairs what a whole load may have left out of range: an unknown alpha source becomes the
// image's alpha.
void RepairLoadedSettings(TextureSettings& settings);
