#pragma once

#include <string>
#include <vector>

namespace app {

// The whole program after main(): flags, places, the scene and the loop. Returns the exit code.
int AppMain(const std::vector<std::string>& _args);

}  // namespace app
