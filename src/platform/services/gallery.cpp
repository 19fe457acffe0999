/*
 * Finds the user's pictures and documents folders by the XDG conventions and writes new files into
 * named folders beneath them. Both lookups go through UserDirectory, which reads the environment
 * again on each call, so nothing is cached here. Names given by callers must pass IsPlainName
 * before they are joined to a path, and an empty path stands for refusal. Saving an image needs an
 * album folder that already exists, so a new album takes a RequestPermission call first; saving a
 * document makes its folder on the way.
 */
#include "platform/services/gallery.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string_view>

#include "platform/core/file_system.h"

namespace engine {

namespace {

std::string Env(const char* _name) {
  const char* value = std::getenv(_name);
  return value ? std::string(value) : std::string();
}

std::string Home() {
  return Env("HOME");
}

// The value of `key` (XDG_PICTURES_DIR, XDG_DOCUMENTS_DIR …) in a user-dirs file: "$HOME/…" or an
// absolute path; "" otherwise.
std::string FromUserDirs(const std::string& _file, std::string_view _key) {
  // A file that cannot be opened leaves the loop without a line, so the result is "" just as when
  // the key is absent.
  std::ifstream in(_file);
  std::string line;
  std::string found;
  while (std::getline(in, line)) {
    const size_t start = line.find_first_not_of(" \t");
    if (start == std::string::npos || line[start] == '#') continue;
    std::string_view rest(line);
    rest.remove_prefix(start);
    // The "=" must follow the key at once, so a longer name that merely begins with the key does
    // not match.
    if (!rest.starts_with(_key) || rest.substr(_key.size()).substr(0, 1) != "=") continue;
    rest.remove_prefix(_key.size() + 1);
    if (rest.size() < 2 || rest.front() != '"') continue;
    const size_t close = rest.find('"', 1);
    if (close == std::string_view::npos) continue;
    std::string value(rest.substr(1, close - 1));
    if (value.starts_with("$HOME")) {
      // Drops the five characters of "$HOME": with HOME=/home/u, "$HOME/Pics" becomes
      // "/home/u/Pics".
      value = Home() + value.substr(5);
    } else if (!value.starts_with("/")) {
      continue;
    }
    found = value;  // the last line wins, as when the file is sourced
  }
  // A directory set to the home folder itself is switched off.
  auto trimmed = [](std::string _path) {
    while (_path.size() > 1 && _path.back() == '/') _path.pop_back();
    return _path;
  };
  if (!found.empty() && trimmed(found) == trimmed(Home())) return {};
  return found;
}

// A file or folder name that stays inside its folder.
bool IsPlainName(const std::string& _name) {
  return !_name.empty() && _name != "." && _name != ".." && _name.find('/') == std::string::npos &&
         _name.find('\0') == std::string::npos;
}

bool WritableFolder(const std::string& _path) {
  std::error_code ec;
  // Adding an entry to a directory takes both write and search permission on it.
  return std::filesystem::is_directory(_path, ec) && ::access(_path.c_str(), W_OK | X_OK) == 0;
}

// Whether the nearest existing folder above `path` lets us make folders in it.
bool CanBeMade(const std::filesystem::path& _path) {
  std::error_code ec;
  // For /home/u/Pictures/Trip with only /home/u present, this passes over Pictures and lets
  // /home/u decide. A relative path ends the walk with an empty parent.
  for (std::filesystem::path p = _path.parent_path(); !p.empty(); p = p.parent_path()) {
    if (std::filesystem::exists(p, ec))
      return std::filesystem::is_directory(p, ec) && ::access(p.c_str(), W_OK | X_OK) == 0;
    // The parent of the root is the root itself, so without this the loop would not end.
    if (p == p.root_path()) break;
  }
  return false;
}

// One of the XDG user directories: the variable `key` when it holds an absolute path, else `key`
// in $XDG_CONFIG_HOME/user-dirs.dirs, else `fallback` in the home folder.
std::string UserDirectory(const char* _key, const char* _fallback) {
  if (const std::string fromEnv = Env(_key); fromEnv.starts_with("/")) return fromEnv;
  std::string config = Env("XDG_CONFIG_HOME");
  // Covers an unset variable as well as a relative path.
  if (!config.starts_with("/")) config = Home() + "/.config";
  if (std::string fromFile = FromUserDirs(config + "/user-dirs.dirs", _key); !fromFile.empty())
    return fromFile;
  return Home() + "/" + _fallback;
}

}  // namespace

const char* ToString(GalleryPermission _permission) {
  switch (_permission) {
    case GalleryPermission::Denied:
      return "Denied";
    case GalleryPermission::Granted:
      return "Granted";
    case GalleryPermission::ShouldAsk:
      return "ShouldAsk";
  }
  return "Denied";
}

std::string Gallery::PicturesFolder() {
  return UserDirectory("XDG_PICTURES_DIR", "Pictures");
}

std::string UserDocuments::Folder() {
  return UserDirectory("XDG_DOCUMENTS_DIR", "Documents");
}

std::string UserDocuments::SubFolder(const std::string& _name) {
  if (!IsPlainName(_name)) return {};
  return (std::filesystem::path(Folder()) / _name).string();
}

std::string UserDocuments::SaveNewFile(const std::string& _subFolder, const std::string& _stem,
                                       const std::string& _extension, std::string_view _bytes,
                                       std::string* _error) {
  const std::string folder = SubFolder(_subFolder);
  // Stem and extension are checked joined, since two harmless parts can make a bad name: "." and
  // "." give "..".
  if (folder.empty() || !IsPlainName(_stem + _extension)) {
    if (_error) *_error = "not a file name: " + _subFolder + "/" + _stem + _extension;
    errno = EINVAL;
    return {};
  }
  if (!EnsureSharedDirectory(folder)) {
    // Building the message may change errno, so it is kept and put back for the caller.
    const int saved = errno;
    if (_error) *_error = "cannot make " + folder + ": " + std::strerror(saved);
    errno = saved;
    return {};
  }
  return WriteNewFile(folder, _stem, _extension, _bytes, _error);
}

std::string Gallery::AlbumFolder(const std::string& _album) {
  if (!IsPlainName(_album)) return {};
  return (std::filesystem::path(PicturesFolder()) / _album).string();
}

GalleryPermission Gallery::CheckPermission(const std::string& _album) {
  const std::string folder = AlbumFolder(_album);
  if (folder.empty()) return GalleryPermission::Denied;
  if (WritableFolder(folder)) return GalleryPermission::Granted;
  std::error_code ec;
  // Something is there but is not a writable folder, perhaps a plain file, so asking would not
  // help.
  if (std::filesystem::exists(folder, ec)) return GalleryPermission::Denied;
  return CanBeMade(folder) ? GalleryPermission::ShouldAsk : GalleryPermission::Denied;
}

GalleryPermission Gallery::RequestPermission(const std::string& _album) {
  const std::string folder = AlbumFolder(_album);
  if (folder.empty()) return GalleryPermission::Denied;
  // The result is not needed: the check below decides, whether the folder was there before, was
  // just made or could not be made.
  EnsureSharedDirectory(folder);
  return WritableFolder(folder) ? GalleryPermission::Granted : GalleryPermission::Denied;
}

GalleryPermission Gallery::SaveImageToGallery(std::span<const std::uint8_t> _png,
                                              const std::string& _album,
                                              const std::string& _fileName,
                                              const SaveCallback& _callback) {
  auto report = [&](const std::string& _error, const std::string& _path) {
    if (_callback) _callback(_error, _path);
  };
  const GalleryPermission permission = CheckPermission(_album);
  // ShouldAsk stops here too; the folder is not made on this path.
  if (permission != GalleryPermission::Granted) {
    report("no permission to write in " + AlbumFolder(_album), "");
    return permission;
  }
  if (!IsPlainName(_fileName)) {
    report("not a file name: " + _fileName, "");
    return permission;
  }
  // Splits at the last dot: "a.b.png" gives "a.b" and ".png".
  const std::filesystem::path name(_fileName);
  std::string error;
  const std::string written = WriteNewFile(
      AlbumFolder(_album), name.stem().string(), name.extension().string(),
      std::string_view(reinterpret_cast<const char*>(_png.data()), _png.size()), &error);
  // An empty path means the write failed. The return value is still Granted then, so only the
  // callback tells of it.
  report(written.empty() ? error : std::string(), written);
  return permission;
}

}  // namespace engine
