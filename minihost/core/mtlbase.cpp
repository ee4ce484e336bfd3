// Defaults of the base classes of materials and maps. Scene storage of MtlBase lives with the
// scene streams (minihost/scene).
#include "host/mtlbase.h"

#include "host/bitmaptex.h"
#include "host/uvgen.h"

const char TEXMAP_CAT_2D[] = "2D maps";

NameEnumCallback::~NameEnumCallback() = default;

// MtlBase

MtlBase::MtlBase() = default;
MtlBase::~MtlBase() = default;

MtlBase& MtlBase::operator=(const MtlBase& other) {
  if (this != &other) {
    name = other.name;
    identifier = other.identifier;
  }
  return *this;
}

const CStr& MtlBase::GetName() const { return name; }
void MtlBase::SetName(const char* newName) { name = newName; }
void MtlBase::SetIdentifier(uint32_t id) { identifier = id; }

CStr MtlBase::GetFullName() { return name; }
uint32_t MtlBase::Requirements(int) { return 0; }
void MtlBase::Update(TimeTicks, Interval&) {}
Interval MtlBase::Validity(TimeTicks) { return Interval::Forever(); }
void MtlBase::Reset() {}
ParamEditor* MtlBase::CreateEditor(HWND, MaterialEditorInterface*) { return nullptr; }
void MtlBase::EnumAuxFiles(NameEnumCallback&, uint32_t) {}
int MtlBase::RenderBegin(TimeTicks, uint32_t) { return 1; }
int MtlBase::RenderEnd(TimeTicks) { return 1; }

// Texmap

Texmap::Texmap() = default;
Texmap::~Texmap() = default;

void Texmap::CoordinateTransform(AffineTransform&) {}
int Texmap::TilingFlags() { return 0; }
void Texmap::InitializeForSlot(int) {}
void Texmap::SetOutputLevel(TimeTicks, float) {}
// A map without files has nothing to load: the request is handled.
int Texmap::LoadMapFiles(TimeTicks) { return 1; }
int Texmap::SupportsViewportDisplay() { return 0; }
void Texmap::SetViewportDisplay(int) {}
uint32_t Texmap::ViewportHandle(TimeTicks, ViewportHandleMaker&) { return 0; }

// Interfaces derived from the map bases.

BitmapTextureInterface::BitmapTextureInterface() = default;
BitmapTextureInterface::~BitmapTextureInterface() = default;

UVGen::UVGen() = default;
UVGen::~UVGen() = default;

TextureOutput::TextureOutput() = default;
TextureOutput::~TextureOutput() = default;
