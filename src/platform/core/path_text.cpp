/*
 * Splits paths by handing their text to std::filesystem::path and returning one part as a string.
 */
#include "platform/core/path_text.h"

#include <filesystem>

namespace engine {

std::string FileName(const std::string& _path) {
  return std::filesystem::path(_path).filename().string();
}
std::string ParentFolder(const std::string& _path) {
  return std::filesystem::path(_path).parent_path().string();
}
std::string FileStem(const std::string& _path) {
  return std::filesystem::path(_path).stem().string();
}
// A leading dot starts no extension: ".lock" has the stem ".lock" and an empty extension.
std::string FileExtension(const std::string& _path) {
  return std::filesystem::path(_path).extension().string();
}

}  // namespace engine
