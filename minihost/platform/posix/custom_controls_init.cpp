// The custom control classes exist for every module from the start (the stand-in's window layer
// makes the controls of a page by class name), so initialising them only records the call.
#include "host/custcont.h"
#include "minihost/ui/custom_controls.h"

void InitCustomControls(HINSTANCE module) { minihost::RecordCustomControlsInit(module); }
