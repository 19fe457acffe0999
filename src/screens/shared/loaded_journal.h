#pragma once

namespace Game::Model::Metadata {
class Gamestate;
}

namespace Game::UI {

// The journal held by the composition root's data manager once it has been read; null before
// that, or when there is no composition root.
Game::Model::Metadata::Gamestate* LoadedJournal();

}  // namespace Game::UI
