/*
 * Opens an image with OpenImageIO and copies its size, channel type and 16-bit samples into a
 * plain struct, reporting failure in the error text instead of throwing.
 */
#include "tests/support/image_read_back.h"

#include <OpenImageIO/imageio.h>

namespace testing_support {

ImageReadBack ReadImageBack(const std::string& file) {
  ImageReadBack image;
  OIIO::ImageSpec config;
  config.attribute("oiio:UnassociatedAlpha", 1);  // channels as stored
  auto in = OIIO::ImageInput::open(file, &config);
  if (!in) {
    image.error = "cannot open " + file + ": " + OIIO::geterror();
    return image;
  }
  const OIIO::ImageSpec& spec = in->spec();
  image.width = spec.width;
  image.height = spec.height;
  image.channels = spec.nchannels;
  image.fileFormat = spec.format.c_str();
  image.pixels.resize(static_cast<size_t>(spec.width) * spec.height * spec.nchannels);
  // When this fails, the size fields stay filled in but pixels is emptied, so At() may be used
  // only if Read() is true.
  if (!in->read_image(0, 0, 0, spec.nchannels, OIIO::TypeDesc::UINT16, image.pixels.data())) {
    image.error = "cannot read the pixels of " + file + ": " + in->geterror();
    image.pixels.clear();
  }
  return image;
}

}  // namespace testing_support
