#pragma once

#include <string>
#include <vector>

namespace engine::notify {

// Starts a program on its own, outside this process's session: it keeps running when this process
// ends and is never this process's child to wait for. No shell is involved; `_argv[0]` must be an
// absolute path. Standard input and output go to /dev/null, standard error to `_stderrPath` (when
// given, appended) or /dev/null. `_environment` entries ("NAME=value") are added to this process's
// environment. The program gets no blocked and no ignored signals. False when the program cannot be
// started (see _error).
bool SpawnDetached(const std::vector<std::string>& _argv,
                   const std::vector<std::string>& _environment = {},
                   const std::string& _stderrPath = "", std::string* _error = nullptr);

// The path of the running program, or "" when it cannot be found.
std::string RunningProgramPath();

}  // namespace engine::notify
