// The base classes of materials and maps, and the interface of 2D texture maps.
#pragma once

#include <cstdint>

#include "cstr.h"
#include "export.h"
#include "reference.h"
#include "shading.h"
#include "types.h"
#include "win32.h"

class MaterialEditorInterface;
class ParamEditor;
class ViewportHandleMaker;

// The category text of 2D maps.
HOST_API extern const char TEXMAP_CAT_2D[];

// Receives the names of the files an object uses.
class HOST_API NameEnumCallback {
 public:
  virtual ~NameEnumCallback();
  virtual void AddName(const char* name) = 0;
};

// Base of materials and maps: the name the user gave it and the host's bookkeeping.
class HOST_API MtlBase : public ReferenceTarget {
 public:
  MtlBase();
  ~MtlBase() override;
  // Copies the base data (name, identifier, flags), not the references.
  MtlBase& operator=(const MtlBase& other);

  const CStr& GetName() const;
  void SetName(const char* name);
  // The identifier the host keeps for this map; 0 when none was given.
  uint32_t Identifier() const { return identifier; }
  void SetIdentifier(uint32_t id);

  // Writes and reads the base data inside the current chunk.
  IOResult Save(ISave* isave) override;
  IOResult Load(ILoad* iload) override;

  // The full name the host lists the map under. The default is the name.
  virtual CStr GetFullName();
  // Requirement flags of the map (what the renderer must supply) for a sub-material.
  virtual uint32_t Requirements(int subMaterial);
  // Brings the object up to date for t; narrows valid to where that state holds.
  virtual void Update(TimeTicks t, Interval& valid);
  // The span over which the state at t holds.
  virtual Interval Validity(TimeTicks t);
  // Returns the object to the host's defaults.
  virtual void Reset();
  // An editor for the material editor; the caller owns it (DeleteEditor). Null when none.
  virtual ParamEditor* CreateEditor(HWND editorWindow, MaterialEditorInterface* editor);
  // Lists the files the object uses. The default lists none.
  virtual void EnumAuxFiles(NameEnumCallback& callback, uint32_t flags);
  // Called before and after a render; answer 1.
  virtual int RenderBegin(TimeTicks t, uint32_t flags);
  virtual int RenderEnd(TimeTicks t);

 private:
  CStr name;
  uint32_t identifier = 0;
};

// A texture map: evaluated per shaded point.
class HOST_API Texmap : public MtlBase {
 public:
  Texmap();
  ~Texmap() override;

  virtual RgbaColor EvaluateColor(ShadingContext& sc) = 0;
  virtual float EvaluateMono(ShadingContext& sc) = 0;
  // The change of the surface normal that the map's mono value causes.
  virtual Vector3 EvaluateNormalPerturbation(ShadingContext& sc) = 0;

  // The texture-coordinate transform of the map's generator. The default leaves m unchanged.
  virtual void CoordinateTransform(AffineTransform& m);
  virtual int TilingFlags();
  // Sets the map up for the kind of material slot it is put in.
  virtual void InitializeForSlot(int slotType);
  virtual void SetOutputLevel(TimeTicks t, float level);
  // Loads the map's image files for time t, before a render at t; answers 1 when handled.
  virtual int LoadMapFiles(TimeTicks t);

  // Viewport display of the map.
  virtual int SupportsViewportDisplay();
  virtual void SetViewportDisplay(int on);
  // The value the viewport draws the map with at t; 0 when there is nothing to show.
  virtual uint32_t ViewportHandle(TimeTicks t, ViewportHandleMaker& maker);
};
