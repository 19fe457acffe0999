#pragma once

namespace Game::Firebase {

// How a sign-in ended that signed nobody in; None while one is under way, after one that
// succeeded, and before the first.
enum class SignInFailure {
  None,
  TimedOut,  // the browser did not come back in time
  Declined,  // the user turned it down in the browser
  Failed,    // anything else: the network, the provider, the cloud's own step
};

}  // namespace Game::Firebase
