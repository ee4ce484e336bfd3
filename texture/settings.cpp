// The settings interface: twenty entries that store and answer. None of them checks its value,
// reloads the image or notifies dependents; whoever changes a setting notifies.
#include "module/boundary.h"
#include "texture/Kestrum.h"

int HostFilterCode(int32_t filterMode) {
  switch (filterMode) {
    case kFilterPyramidal: return kBitmapFilterPyramidal;
    case kFilterSummedArea: return kBitmapFilterSummedArea;
    default: return kBitmapFilterNone;
  }
}

void VideoFieldMap::SetFilterMode(int mode) {
  settings.lookup.filterMode = mode;
  // The bitmap keeps its filter when it cannot take the new one; the next load sets it again.
  if (bitmap != nullptr) AtBoundary([&] { bitmap->SetFilter(HostFilterCode(mode)); });
}

void VideoFieldMap::SetAlphaSource(int source) {
  if (source == settings.lookup.alphaSource) return;
  settings.lookup.alphaSource = source;
  colorSampler.SetBitmap(bitmap);
  colorSampler.SetAlphaSource(source);
  alphaSampler.SetBitmap(bitmap);
}

void VideoFieldMap::SetEndCondition(int condition) { settings.endCondition = condition; }

void VideoFieldMap::SetMonoOutput(int alpha) { settings.lookup.monoOutput = alpha; }

void VideoFieldMap::SetSpareFlag1(int value) { settings.spareFlag1 = value; }

void VideoFieldMap::SetSpareFlag2(int value) { settings.spareFlag2 = value; }

// A name that cannot be copied leaves the one there was.
void VideoFieldMap::SetMapName(const char* fileName) {
  AtBoundary([&] { settings.file.SetName(fileName); });
}

void VideoFieldMap::SetStartTime(TimeTicks t) { settings.startTime = t; }

void VideoFieldMap::SetPlaybackRate(float rate) { settings.playbackRate = rate; }

int VideoFieldMap::GetFilterMode() { return settings.lookup.filterMode; }

int VideoFieldMap::GetAlphaSource() { return settings.lookup.alphaSource; }

int VideoFieldMap::GetEndCondition() { return settings.endCondition; }

int VideoFieldMap::GetMonoOutput(int) { return settings.lookup.monoOutput; }

int VideoFieldMap::GetSpareFlag1(int) { return settings.spareFlag1; }

int VideoFieldMap::GetSpareFlag2(int) { return settings.spareFlag2; }

// The description's own text: it lives in the texture until the name next changes.
const char* VideoFieldMap::GetMapName() { return settings.file.Name(); }

TimeTicks VideoFieldMap::GetStartTime() { return settings.startTime; }

float VideoFieldMap::GetPlaybackRate() { return settings.playbackRate; }

UVGen* VideoFieldMap::GetGenerator() { return generator; }

TextureOutput* VideoFieldMap::GetOutputStage() { return outputStage; }

void VideoFieldMap::SetFieldOrder(int32_t order) {
  settings.fieldOrder = order;
  colorSampler.SetFieldOrder(order);
  alphaSampler.SetFieldOrder(order);
}

void VideoFieldMap::AssignSettings(const TextureSettings& value) {
  settings = value;
  SetFieldOrder(value.fieldOrder);
}
