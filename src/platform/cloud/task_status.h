#pragma once

namespace engine::cloud {

// How an operation of the cloud clients ended; completions read it in this order of interest:
// cancelled, failed, completed.
enum class TaskStatus { Completed, Faulted, Canceled };

}  // namespace engine::cloud
