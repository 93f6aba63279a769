#pragma once

// The design window's application: its names, its font and its one form.

#include <functional>

#include "window/design_window.h"

namespace ferrovane {

// Runs the application until its form is closed; `beforeShow`, where given,
// is handed the form just before it is shown. Returns the exit code.
int RunDesignApplication(int argc, char* argv[],
                         const std::function<void(TForm1&)>& beforeShow = {});

}  // namespace ferrovane
