#pragma once

// The design window's application: its names, its font and its one window.

#include <functional>

#include "window/main_window.h"

namespace ferrovane {

// Runs the application until its window is closed; `beforeShow`, where
// given, is handed the window just before it is shown. A design file named
// on the command line is opened once the window shows. Returns the exit code.
int RunDesignApplication(int argc, char* argv[],
                         const std::function<void(MainWindow&)>& beforeShow = {});

}  // namespace ferrovane
