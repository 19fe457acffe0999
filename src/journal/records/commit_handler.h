#pragma once

#include <functional>

namespace Game::Model::Metadata {

// Writes a committed journal. The composition root installs one that hands the commit to its data
// manager; it answers false when nobody can take the commit (no data manager yet).
using CommitHandler = std::function<bool()>;

void SetCommitHandler(CommitHandler _handler);
const CommitHandler& GetCommitHandler();

}  // namespace Game::Model::Metadata
