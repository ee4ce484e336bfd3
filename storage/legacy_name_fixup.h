// Finishes the load of one texture after the whole scene is in: ends the window in which the
// texture has three references, and applies the image name an older file stored in a chunk of
// its own. Made for each load and handed to the host, it deletes itself once it has run.
#pragma once

#include "host/iosave.h"

class VideoFieldMap;

class LegacyNameFixup final : public PostLoadCallback {
 public:
  explicit LegacyNameFixup(VideoFieldMap* served) : texture(served) {}
  void RunAfterLoad(ILoad* iload) override;

 private:
  VideoFieldMap* texture;
};
