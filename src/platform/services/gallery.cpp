#include "platform/services/gallery.h"

#include <unistd.h>

#include <cstdlib>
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

// The value of XDG_PICTURES_DIR in a user-dirs file: "$HOME/…" or an absolute path; "" otherwise.
std::string PicturesFromUserDirs(const std::string& _file) {
  std::ifstream in(_file);
  std::string line;
  std::string found;
  while (std::getline(in, line)) {
    const size_t start = line.find_first_not_of(" \t");
    if (start == std::string::npos || line[start] == '#') continue;
    std::string_view rest(line);
    rest.remove_prefix(start);
    constexpr std::string_view KEY = "XDG_PICTURES_DIR=";
    if (!rest.starts_with(KEY)) continue;
    rest.remove_prefix(KEY.size());
    if (rest.size() < 2 || rest.front() != '"') continue;
    const size_t close = rest.find('"', 1);
    if (close == std::string_view::npos) continue;
    std::string value(rest.substr(1, close - 1));
    if (value.starts_with("$HOME")) {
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
  return std::filesystem::is_directory(_path, ec) && ::access(_path.c_str(), W_OK | X_OK) == 0;
}

// Whether the nearest existing folder above `path` lets us make folders in it.
bool CanBeMade(const std::filesystem::path& _path) {
  std::error_code ec;
  for (std::filesystem::path p = _path.parent_path(); !p.empty(); p = p.parent_path()) {
    if (std::filesystem::exists(p, ec))
      return std::filesystem::is_directory(p, ec) && ::access(p.c_str(), W_OK | X_OK) == 0;
    if (p == p.root_path()) break;
  }
  return false;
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
  if (const std::string fromEnv = Env("XDG_PICTURES_DIR"); fromEnv.starts_with("/")) return fromEnv;
  std::string config = Env("XDG_CONFIG_HOME");
  if (!config.starts_with("/")) config = Home() + "/.config";
  if (std::string fromFile = PicturesFromUserDirs(config + "/user-dirs.dirs"); !fromFile.empty())
    return fromFile;
  return Home() + "/Pictures";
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
  if (std::filesystem::exists(folder, ec)) return GalleryPermission::Denied;
  return CanBeMade(folder) ? GalleryPermission::ShouldAsk : GalleryPermission::Denied;
}

GalleryPermission Gallery::RequestPermission(const std::string& _album) {
  const std::string folder = AlbumFolder(_album);
  if (folder.empty()) return GalleryPermission::Denied;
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
  if (permission != GalleryPermission::Granted) {
    report("no permission to write in " + AlbumFolder(_album), "");
    return permission;
  }
  if (!IsPlainName(_fileName)) {
    report("not a file name: " + _fileName, "");
    return permission;
  }
  const std::filesystem::path name(_fileName);
  std::string error;
  const std::string written = WriteNewFile(
      AlbumFolder(_album), name.stem().string(), name.extension().string(),
      std::string_view(reinterpret_cast<const char*>(_png.data()), _png.size()), &error);
  report(written.empty() ? error : std::string(), written);
  return permission;
}

}  // namespace engine
