#pragma once

#include <algorithm>
#include <cmath>

namespace Game::Model::Metadata {

// The top of the strength scale; the screens show a score as "x.y/10".
inline constexpr float MAX_MOOD_SCORE = 10.0f;

// A score read from a file may be anything a float holds; only 0 to 10 is a strength, so only
// such scores take part in averages. NaN is none.
inline bool IsUsableScore(float _score) {
  return _score >= 0.0f && _score <= MAX_MOOD_SCORE;
}

// The score as a screen shows it: held to 0 to 10, NaN as 0.
inline float ShownScore(float _score) {
  if (std::isnan(_score)) return 0.0f;
  return std::clamp(_score, 0.0f, MAX_MOOD_SCORE);
}

}  // namespace Game::Model::Metadata
