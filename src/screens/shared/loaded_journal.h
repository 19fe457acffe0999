#pragma once

#include <functional>

namespace Game::Model::Metadata {
class Gamestate;
}

namespace Game::UI {

// The journal held by the composition root's data manager once it has been read; null before
// that, or when there is no composition root.
Game::Model::Metadata::Gamestate* LoadedJournal();

// Runs _then once the journal's last commit has reached the disk, as the data manager's writer
// reports it; never when that save fails, or when nothing is being saved. A screen confirms a
// save only this way.
void WhenJournalSaved(std::function<void()> _then);

}  // namespace Game::UI
