#pragma once

#include <memory>
#include <string>

#include "app/options.h"
#include "platform/core/backend.h"
#include "platform/core/engine.h"

namespace app {

// The window (or the offscreen surface with --headless) the app draws into.
bool CreateBackend(const Options& options, std::unique_ptr<engine::Backend>& backend,
                   std::string& error);
// Registers and loads the app's scene: the composition root object and the canvas with its screens.
bool BuildApp(engine::Engine& player, const Options& options);

}  // namespace app
