// The module-wide constants. Both are constant-initialised, so they hold their values before any
// code of the module runs, the class descriptor's construction included.
#include "module/module.h"

extern constexpr Class_ID kVideoFieldMapClassId{0x185E5729, 0x1E7550F8};

extern constexpr RgbaColor kNoImageColor{0.0f, 0.0f, 0.0f, 0.0f};
