#pragma once

#include <string>
#include <vector>

namespace engine::notify {

// A login entry of the desktop (an XDG autostart desktop entry) that starts a program when the
// user logs in.
class AutostartEntry {
 public:
  AutostartEntry(std::string _folder, std::string _fileName);

  // $XDG_CONFIG_HOME/autostart, or ~/.config/autostart; "" when neither can be found.
  static std::string DefaultFolder();
  // The Exec value for a program and its arguments, quoted and escaped as desktop entries want.
  // The entry's file name for an app on a data folder (both paths absolute): one per folder, so a
  // second folder never takes over the entry of the default one.
  static std::string FileNameFor(const std::string& _dataFolder,
                                 const std::string& _defaultDataFolder);
  static std::string ExecLine(const std::vector<std::string>& _argv);

  std::string Path() const;
  bool Exists() const;
  // Writes the entry (only when its text changed). False when it cannot be written.
  bool Install(const std::string& _name, const std::string& _comment,
               const std::vector<std::string>& _argv, std::string* _error = nullptr) const;
  // Removes the entry; true when it is gone afterwards.
  bool Remove() const;

 private:
  std::string folder_;
  std::string fileName_;
};

}  // namespace engine::notify
