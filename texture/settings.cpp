// The settings interface: twenty entries that store and answer. None of them checks its value,
// reloads the image or notifies dependents; whoever changes a setting notifies.
#include "texture/Kestrum.h"

int HostFilterCode(int32_t filterMode) {
  switch (filterMode) {
    case kFilterPyramidal: return kBitmapFilterPyramidal;
    case kFilterSummedArea: return kBitmapFilterSummedArea;
    default: return kBitmapFilterNone;
  }
}

void VideoFieldMap::SetFilterMode(int mode) {
  filterMode = mode;
  if (bitmap != nullptr) bitmap->SetFilter(HostFilterCode(mode));
}

void VideoFieldMap::SetAlphaSource(int source) {
  if (source == alphaSource) return;
  alphaSource = source;
  colorSampler.SetBitmap(bitmap);
  colorSampler.SetAlphaSource(source);
  alphaSampler.SetBitmap(bitmap);
}

void VideoFieldMap::SetEndCondition(int condition) { endCondition = condition; }

void VideoFieldMap::SetMonoOutput(int alpha) { monoOutput = alpha; }

void VideoFieldMap::SetSpareFlag1(int value) { spareFlag1 = value; }

void VideoFieldMap::SetSpareFlag2(int value) { spareFlag2 = value; }

void VideoFieldMap::SetMapName(const char* fileName) { bitmapInfo.SetName(fileName); }

void VideoFieldMap::SetStartTime(TimeTicks t) { startTime = t; }

void VideoFieldMap::SetPlaybackRate(float rate) { playbackRate = rate; }

int VideoFieldMap::GetFilterMode() { return filterMode; }

int VideoFieldMap::GetAlphaSource() { return alphaSource; }

int VideoFieldMap::GetEndCondition() { return endCondition; }

int VideoFieldMap::GetMonoOutput(int) { return monoOutput; }

int VideoFieldMap::GetSpareFlag1(int) { return spareFlag1; }

int VideoFieldMap::GetSpareFlag2(int) { return spareFlag2; }

// The description's own text: it lives in the texture until the name next changes.
const char* VideoFieldMap::GetMapName() { return bitmapInfo.Name(); }

TimeTicks VideoFieldMap::GetStartTime() { return startTime; }

float VideoFieldMap::GetPlaybackRate() { return playbackRate; }

UVGen* VideoFieldMap::GetGenerator() { return generator; }

TextureOutput* VideoFieldMap::GetOutputStage() { return outputStage; }

void VideoFieldMap::SetFieldOrder(int32_t order) {
  fieldOrder = order;
  colorSampler.SetFieldOrder(order);
  alphaSampler.SetFieldOrder(order);
}
