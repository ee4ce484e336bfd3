// The settings interface of bitmap texture maps. The entries only store and answer: callers
// that change a setting send the change notification themselves.
#pragma once

#include "export.h"
#include "mtlbase.h"
#include "types.h"

class UVGen;
class TextureOutput;

class HOST_API BitmapTextureInterface : public Texmap {
 public:
  BitmapTextureInterface();
  ~BitmapTextureInterface() override;

  virtual void SetFilterMode(int mode) = 0;     // 0 pyramidal, 1 summed area, 2 none
  virtual void SetAlphaSource(int source) = 0;  // 0 image alpha, 2 RGB intensity, 3 none (opaque)
  virtual void SetEndCondition(int condition) = 0;  // 0 loop, 1 ping pong, 2 hold
  virtual void SetMonoOutput(int alpha) = 0;    // 0 RGB intensity, 1 alpha
  virtual void SetSpareFlag1(int value) = 0;
  virtual void SetSpareFlag2(int value) = 0;
  virtual void SetMapName(const char* name) = 0;
  virtual void SetStartTime(TimeTicks t) = 0;
  virtual void SetPlaybackRate(float rate) = 0;

  virtual int GetFilterMode() = 0;
  virtual int GetAlphaSource() = 0;
  virtual int GetEndCondition() = 0;
  virtual int GetMonoOutput(int unused) = 0;
  virtual int GetSpareFlag1(int unused) = 0;
  virtual int GetSpareFlag2(int unused) = 0;
  // The image's file name; owned by the map, valid until its name next changes.
  virtual const char* GetMapName() = 0;
  virtual TimeTicks GetStartTime() = 0;
  virtual float GetPlaybackRate() = 0;
  virtual UVGen* GetGenerator() = 0;
  virtual TextureOutput* GetOutputStage() = 0;
};
