// What the common-control initialisations recorded: how often InitCommonControls was called.
#pragma once

namespace minihost {

int CommonControlsInitCount();
void ClearCommonControlsInitLog();

}  // namespace minihost
