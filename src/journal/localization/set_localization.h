#pragma once

namespace Game::Model::Metadata {

// Pins number and date conventions of the main thread to United States English with weeks that
// start on Monday, whatever the machine's own language settings.
class SetLocalization {
 public:
  // Call on the main thread once the first scene has loaded.
  static void InitLocalization();
  // Arranges for InitLocalization to run once, right after the next scene load.
  static void RunAfterFirstSceneLoad();
};

}  // namespace Game::Model::Metadata
