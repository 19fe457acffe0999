/*
 * Maintains one desktop entry file that starts a command at login. The file's text is put together
 * in memory: ExecLine quotes the command, and EscapeValue keeps a line break inside a value from
 * starting a new line of the entry. Install then compares the result with what is on disk before
 * writing. An object stores only a folder and a file name, so Exists and Remove ask the file
 * system each time.
 */
#include "platform/notify/autostart_entry.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string_view>

#include "platform/core/application.h"
#include "platform/core/file_system.h"

namespace engine::notify {

namespace {

// An unset variable and one set to nothing both come back as "", which DefaultFolder treats alike.
std::string Environment(const char* _name) {
  const char* value = std::getenv(_name);
  return value ? value : "";
}

// A key's value in a desktop entry: the file-level escapes for backslash and line breaks.
std::string EscapeValue(std::string_view _text) {
  std::string out;
  for (char c : _text) {
    if (c == '\\') {
      out += "\\\\";
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c == '\t') {
      out += "\\t";
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace

std::string AutostartEntry::FileNameFor(const std::string& _dataFolder,
                                        const std::string& _defaultDataFolder) {
  // The folders are compared as text, so the same folder spelled with a trailing slash counts as
  // another one and gets a hashed name.
  if (_dataFolder == _defaultDataFolder) return "moodjournal-reminders.desktop";
  // FNV-1a: a short name for the folder that stays the same from build to build.
  std::uint32_t hash = 2166136261u;
  for (unsigned char c : _dataFolder) hash = (hash ^ c) * 16777619u;
  // Eight hex digits and the terminating zero; %08x pads, so a hash of 0x1a2b gives "00001a2b".
  char tag[9];
  std::snprintf(tag, sizeof tag, "%08x", hash);
  return std::string("moodjournal-reminders-") + tag + ".desktop";
}

AutostartEntry::AutostartEntry(std::string _folder, std::string _fileName)
    : folder_(std::move(_folder)), fileName_(std::move(_fileName)) {}

std::string AutostartEntry::DefaultFolder() {
  std::string config = Environment("XDG_CONFIG_HOME");
  // A relative XDG_CONFIG_HOME is ignored, as the XDG base directory rules ask, and HOME decides
  // instead.
  if (config.empty() || config[0] != '/') {
    const std::string home = Environment("HOME");
    if (home.empty()) return "";
    config = home + "/.config";
  }
  return config + "/autostart";
}

std::string AutostartEntry::ExecLine(const std::vector<std::string>& _argv) {
  std::string line;
  for (const auto& arg : _argv) {
    if (!line.empty()) line += ' ';
    // Every argument is quoted, so reserved characters need no thought; inside the quotes
    // ", `, $ and \ take a backslash, and a literal % is written %%.
    std::string quoted = "\"";
    for (char c : arg) {
      if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
      if (c == '%') quoted += '%';
      quoted += c;
    }
    quoted += '"';
    line += quoted;
  }
  // The file-level escapes go on last because a reader of the entry undoes them first. One
  // backslash in an argument becomes two by the quoting and four here; a $ ends up as two
  // backslashes and $.
  return EscapeValue(line);
}

std::string AutostartEntry::Path() const {
  return JoinPath(folder_, fileName_);
}

bool AutostartEntry::Exists() const {
  // With an error code the check does not throw; a failure to look counts as not there.
  std::error_code ec;
  return std::filesystem::exists(Path(), ec);
}

bool AutostartEntry::Install(const std::string& _name, const std::string& _comment,
                             const std::vector<std::string>& _argv, std::string* _error) const {
  const std::string text = "[Desktop Entry]\nType=Application\nName=" + EscapeValue(_name) +
                           "\nComment=" + EscapeValue(_comment) + "\nExec=" + ExecLine(_argv) +
                           "\nTerminal=false\nNoDisplay=true\nX-GNOME-Autostart-enabled=true\n";
  std::string current;
  if (ReadWholeFile(Path(), current) && current == text) return true;
  if (!EnsureDirectory(folder_)) {
    if (_error) *_error = "cannot create the folder " + folder_;
    return false;
  }
  return WriteFileAtomically(Path(), text, _error);
}

bool AutostartEntry::Remove() const {
  std::error_code ec;
  // The result of the removal is not used: an entry that was already absent is a success too, so
  // Exists() decides.
  std::filesystem::remove(Path(), ec);
  return !Exists();
}

}  // namespace engine::notify
