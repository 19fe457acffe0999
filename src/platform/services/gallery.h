#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

namespace engine {

// What the gallery lets the app do. On the desktop "permission" means that the album folder can be
// made and written; ShouldAsk is an album that does not exist yet but can be made.
enum class GalleryPermission { Denied, Granted, ShouldAsk };
const char* ToString(GalleryPermission _permission);

// The user's picture gallery: albums are folders in the Pictures folder of the XDG user
// directories. Saving never replaces a picture: a taken name gets "-2", "-3", … before its
// extension, and a file appears whole or not at all.
class Gallery {
 public:
  // $XDG_PICTURES_DIR, else XDG_PICTURES_DIR of the user-dirs configuration
  // ($XDG_CONFIG_HOME/user-dirs.dirs), else ~/Pictures.
  static std::string PicturesFolder();
  static std::string AlbumFolder(const std::string& _album);

  static GalleryPermission CheckPermission(const std::string& _album);
  // Makes the album folder; Granted when it then exists and can be written.
  static GalleryPermission RequestPermission(const std::string& _album);

  // Called with an error text ("" on success) and the path written ("" on failure).
  using SaveCallback = std::function<void(const std::string& _error, const std::string& _path)>;
  // Writes PNG bytes into the album under `fileName` (or the next free name) and calls back once,
  // before it returns. Returns the permission the album had.
  static GalleryPermission SaveImageToGallery(std::span<const std::uint8_t> _png,
                                              const std::string& _album,
                                              const std::string& _fileName,
                                              const SaveCallback& _callback);
};

// The user's documents folder of the XDG user directories, where the app keeps files meant for the
// user to read or pass on (a problem report, say) in a folder of its own.
class UserDocuments {
 public:
  // $XDG_DOCUMENTS_DIR, else XDG_DOCUMENTS_DIR of $XDG_CONFIG_HOME/user-dirs.dirs, else
  // ~/Documents.
  static std::string Folder();
  // `name` inside Folder(); "" for a name that would leave it.
  static std::string SubFolder(const std::string& _name);
  // Writes a new file in SubFolder(`subFolder`), made first if missing (0755 less the umask),
  // as WriteNewFile does: never replacing a file, 0644 less the umask. Returns the path written, or
  // "" with `error` set and errno telling why.
  static std::string SaveNewFile(const std::string& _subFolder, const std::string& _stem,
                                 const std::string& _extension, std::string_view _bytes,
                                 std::string* _error = nullptr);
};

}  // namespace engine
