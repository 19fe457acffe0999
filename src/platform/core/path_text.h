#pragma once

#include <string>

namespace engine {

// The parts of a path, from its text alone: no file is looked at. "/a/b.tar.gz": FileName
// "b.tar.gz", ParentFolder "/a", FileStem "b.tar", FileExtension ".gz". A path ending in '/' has
// an empty name.
std::string FileName(const std::string& _path);
std::string ParentFolder(const std::string& _path);
std::string FileStem(const std::string& _path);
std::string FileExtension(const std::string& _path);

}  // namespace engine
