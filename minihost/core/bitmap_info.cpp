// BitmapInfo as a record. Listing its files is the bitmap manager's (minihost/bmm); its stored
// form is the scene streams' (minihost/scene).
#include "host/bitmap.h"

BitmapInfo::BitmapInfo() = default;
BitmapInfo::BitmapInfo(const BitmapInfo& other) = default;
BitmapInfo& BitmapInfo::operator=(const BitmapInfo& other) = default;
BitmapInfo::~BitmapInfo() = default;

const char* BitmapInfo::Name() const { return name.data(); }
const char* BitmapInfo::Device() const { return device.data(); }
void BitmapInfo::SetName(const char* newName) { name = newName; }
void BitmapInfo::SetDevice(const char* newDevice) { device = newDevice; }
