#pragma once

#include "platform/core/connection.h"

namespace engine::ui {

// What a widget raises (a click, a changed value); subscribers keep the connection or name an
// owner, so a handler never outlives the one it calls.
template <class... Args>
using Event = engine::Event<Args...>;

}  // namespace engine::ui
