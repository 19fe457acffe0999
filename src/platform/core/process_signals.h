#pragma once

namespace engine {

// Makes SIGTERM, SIGHUP and SIGINT (a logout, a shutdown, Ctrl-C) end the app the way closing its
// window does, so the quit still commits the journal; and makes a file-size limit fail the write
// that crosses it instead of killing the process (SIGXFSZ ignored). Call it once, before any other
// thread starts: the signals are then taken by one thread of their own, never by a handler that
// interrupts the main thread.
void RouteProcessSignals();

}  // namespace engine
