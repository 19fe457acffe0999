// Where exports go and how they are written: new files that never replace one, the Pictures and
// Documents folders of the XDG user directories, and file links that open only the app's own
// folders.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "platform/core/file_system.h"
#include "platform/render/image.h"
#include "platform/render/png.h"
#include "platform/services/gallery.h"
#include "platform/services/url_opener.h"

namespace {

namespace fs = std::filesystem;

// Owns a fresh folder under /tmp and removes the whole tree when the scope ends. Use it as a local
// and do not copy it: the first copy destroyed would delete the folder under the other.
class TempDir {
 public:
  TempDir() {
    // A writable array and not a pointer to a literal, because mkdtemp puts the unique name in
    // place of the X characters.
    char pattern[] = "/tmp/mj-export-XXXXXX";
    path_ = mkdtemp(pattern);
  }
  ~TempDir() {
    std::error_code ec;
    // The error_code overload reports failure without throwing, which a destructor must not do.
    fs::remove_all(path_, ec);
  }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

// Sets an environment variable for one scope.
class ScopedEnv {
 public:
  ScopedEnv(const char* _name, const std::optional<std::string>& _value) : name_(_name) {
    // Copied before the variable changes, since setenv and unsetenv may invalidate the pointer
    // getenv returned.
    if (const char* old = std::getenv(_name)) old_ = old;
    if (_value)
      setenv(_name, _value->c_str(), 1);
    else
      unsetenv(_name);
  }
  // Locals end in reverse order, so two guards on the same variable unwind properly: the inner one
  // restores what the outer had set, then the outer restores the original.
  ~ScopedEnv() {
    if (old_)
      setenv(name_, old_->c_str(), 1);
    else
      unsetenv(name_);
  }

 private:
  // Keeps only the pointer, so the name must outlive the guard; the tests pass string literals.
  const char* name_;
  std::optional<std::string> old_;
};

// A file that cannot be opened gives "", so comparing with non-empty text also proves that the
// file exists.
std::string Read(const fs::path& _path) {
  std::ifstream in(_path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The first file gets the plain name and numbering starts at 2, so three writes under one stem
// give no suffix, "-2" and "-3". Reading the first one back shows that it kept its text.
TEST(WriteNewFileTest, ATakenNameGetsTheNextNumberAndNothingIsReplaced) {
  TempDir dir;
  const std::string folder = dir.path().string();
  EXPECT_EQ(engine::WriteNewFile(folder, "20240317093015", ".png", "first"),
            folder + "/20240317093015.png");
  EXPECT_EQ(engine::WriteNewFile(folder, "20240317093015", ".png", "second"),
            folder + "/20240317093015-2.png");
  EXPECT_EQ(engine::WriteNewFile(folder, "20240317093015", ".png", "third"),
            folder + "/20240317093015-3.png");
  EXPECT_EQ(Read(dir.path() / "20240317093015.png"), "first");
  EXPECT_EQ(Read(dir.path() / "20240317093015-3.png"), "third");
  // No temporary file stays behind.
  int files = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator(dir.path())) ++files;
  EXPECT_EQ(files, 3);

  std::string error;
  // The folder is not created here; the returned path is empty and the reason goes to error.
  EXPECT_EQ(engine::WriteNewFile((dir.path() / "missing").string(), "x", ".png", "y", &error), "");
  EXPECT_FALSE(error.empty());
}

TEST(GalleryTest, PicturesFolderFollowsTheUserDirectories) {
  TempDir dir;
  const std::string home = (dir.path() / "home").string();
  const std::string config = (dir.path() / "config").string();
  fs::create_directories(config);
  ScopedEnv homeEnv("HOME", home);
  ScopedEnv configEnv("XDG_CONFIG_HOME", config);
  // Unset so that the lookup reaches user-dirs.dirs. The variable has priority over the file, as
  // the end of the test shows.
  ScopedEnv picturesEnv("XDG_PICTURES_DIR", std::nullopt);
  auto userDirs = [&](const std::string& _text) {
    std::ofstream(config + "/user-dirs.dirs") << _text;
  };

  struct Case {
    const char* file;  // user-dirs.dirs; nullptr: none
    std::string expected;
  };
  // $HOME is replaced by the variable's value, so "$HOME/Bilder" becomes home + "/Bilder". A
  // relative path is refused, an entry naming the home folder itself counts as none, and another
  // key's line has no effect; all three give home + "/Pictures".
  const Case cases[] = {
      {nullptr, home + "/Pictures"},
      {"# xdg-user-dirs\nXDG_PICTURES_DIR=\"$HOME/Bilder\"\n", home + "/Bilder"},
      {"XDG_PICTURES_DIR=\"/srv/photos\"\n", "/srv/photos"},
      {"XDG_PICTURES_DIR=\"relative/photos\"\n", home + "/Pictures"},
      {"XDG_PICTURES_DIR=\"$HOME/\"\n", home + "/Pictures"},  // switched off
      {"XDG_DOCUMENTS_DIR=\"$HOME/Docs\"\n", home + "/Pictures"},
  };
  for (const Case& c : cases) {
    // Removing a file that is not there is no error, so the first case and the cases after it
    // start alike. It also shows that the file is read on each call.
    fs::remove(config + "/user-dirs.dirs");
    if (c.file) userDirs(c.file);
    EXPECT_EQ(engine::Gallery::PicturesFolder(), c.expected) << (c.file ? c.file : "no file");
  }
  ScopedEnv explicitEnv("XDG_PICTURES_DIR", std::string("/mnt/pictures"));
  EXPECT_EQ(engine::Gallery::PicturesFolder(), "/mnt/pictures");
  EXPECT_EQ(engine::Gallery::AlbumFolder("Mood Journal"), "/mnt/pictures/Mood Journal");
  // An album is a name inside the pictures folder; one that would climb out of it gives no path.
  EXPECT_EQ(engine::Gallery::AlbumFolder("../elsewhere"), "");
}

TEST(GalleryTest, PermissionIsAnAlbumThatCanBeMadeAndWritten) {
  TempDir dir;
  ScopedEnv picturesEnv("XDG_PICTURES_DIR", (dir.path() / "Pictures").string());
  using engine::GalleryPermission;
  // Neither the album nor its parent exists yet, but both could be made, which is ShouldAsk and
  // not Denied. Only RequestPermission then creates them.
  EXPECT_EQ(engine::Gallery::CheckPermission("Album"), GalleryPermission::ShouldAsk);
  EXPECT_FALSE(fs::exists(dir.path() / "Pictures" / "Album")) << "checking makes nothing";
  EXPECT_EQ(engine::Gallery::RequestPermission("Album"), GalleryPermission::Granted);
  EXPECT_EQ(engine::Gallery::CheckPermission("Album"), GalleryPermission::Granted);

  // Starts as "unset", so the empty error expected below can only come from the callback. The
  // checks follow the call directly, so the callback has to run before SaveImageToGallery returns.
  std::string error = "unset", path;
  const std::uint8_t bytes[] = {1, 2, 3};
  EXPECT_EQ(engine::Gallery::SaveImageToGallery(bytes, "Album", "a.png",
                                                [&](const std::string& _e, const std::string& _p) {
                                                  error = _e;
                                                  path = _p;
                                                }),
            GalleryPermission::Granted);
  EXPECT_EQ(error, "");
  EXPECT_EQ(path, (dir.path() / "Pictures" / "Album" / "a.png").string());
  // By now error is empty and path is filled, so both checks after this call fail unless the
  // callback runs again with new values.
  engine::Gallery::SaveImageToGallery(bytes, "Album", "../a.png",
                                      [&](const std::string& _e, const std::string& _p) {
                                        error = _e;
                                        path = _p;
                                      });
  EXPECT_NE(error, "") << "a file name stays inside the album";
  EXPECT_EQ(path, "");

  // A file where the album should be: no way to make it.
  std::ofstream(dir.path() / "Pictures" / "Blocked") << "x";
  EXPECT_EQ(engine::Gallery::CheckPermission("Blocked"), GalleryPermission::Denied);
  EXPECT_EQ(engine::Gallery::RequestPermission("Blocked"), GalleryPermission::Denied);
}

// Gives four octal digits such as "0640", set-id and sticky bits included, or "missing", which
// matches no expected mode and reads clearly in a failure message.
std::string Mode(const fs::path& _path) {
  struct stat info {};
  if (::stat(_path.c_str(), &info) != 0) return "missing";
  char text[8];
  std::snprintf(text, sizeof text, "%04o", info.st_mode & 07777);
  return text;
}

// The writers under every umask: a new file is 0644 less the umask, the gallery's fresh album 0755
// less it, also where a default ACL of the folder would give everyone everything.
// The documents folder is found as the Pictures folder is, from its own key.
TEST(UserDocumentsTest, FolderFollowsTheUserDirectories) {
  TempDir dir;
  const std::string home = (dir.path() / "home").string();
  const std::string config = (dir.path() / "config").string();
  fs::create_directories(config);
  ScopedEnv homeEnv("HOME", home);
  ScopedEnv configEnv("XDG_CONFIG_HOME", config);
  ScopedEnv documentsEnv("XDG_DOCUMENTS_DIR", std::nullopt);
  struct Case {
    const char* file;  // user-dirs.dirs; nullptr: none
    std::string expected;
  };
  // The third row holds both keys and must yield its own. XDG_DOCUMENTS_DIRX shows that the key
  // has to match in full and not just as a prefix. "$HOME" without a slash counts as switched off,
  // as "$HOME/" does for pictures.
  const Case cases[] = {
      {nullptr, home + "/Documents"},
      {"XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n", home + "/Dokumente"},
      {"XDG_DOCUMENTS_DIR=\"/srv/papers\"\nXDG_PICTURES_DIR=\"/srv/photos\"\n", "/srv/papers"},
      {"XDG_PICTURES_DIR=\"$HOME/Bilder\"\n", home + "/Documents"},
      {"XDG_DOCUMENTS_DIRX=\"/srv/other\"\n", home + "/Documents"},
      {"XDG_DOCUMENTS_DIR=\"$HOME\"\n", home + "/Documents"},  // switched off
  };
  for (const Case& c : cases) {
    fs::remove(config + "/user-dirs.dirs");
    if (c.file) std::ofstream(config + "/user-dirs.dirs") << c.file;
    EXPECT_EQ(engine::UserDocuments::Folder(), c.expected) << (c.file ? c.file : "no file");
  }
  ScopedEnv explicitEnv("XDG_DOCUMENTS_DIR", std::string("/mnt/docs"));
  EXPECT_EQ(engine::UserDocuments::Folder(), "/mnt/docs");
  EXPECT_EQ(engine::UserDocuments::SubFolder("Mood Journal"), "/mnt/docs/Mood Journal");
  EXPECT_EQ(engine::UserDocuments::SubFolder(".."), "");
}

// A saved document makes its folder as an album is made and never replaces a file.
TEST(UserDocumentsTest, SaveNewFileMakesTheFolderAndKeepsEveryFile) {
  TempDir dir;
  ScopedEnv documentsEnv("XDG_DOCUMENTS_DIR", (dir.path() / "Documents").string());
  // 027 takes write from the group and everything from others: a folder of 0755 becomes 0750 and a
  // file of 0644 becomes 0640. The umask belongs to the process, so it is put back before the
  // first check.
  const mode_t old = ::umask(027);
  const std::string first =
      engine::UserDocuments::SaveNewFile("Mood Journal", "20270103150000", ".txt", "one");
  const std::string second =
      engine::UserDocuments::SaveNewFile("Mood Journal", "20270103150000", ".txt", "two");
  std::string error;
  const std::string outside =
      engine::UserDocuments::SaveNewFile("Mood Journal", "../escape", ".txt", "x", &error);
  ::umask(old);
  const fs::path folder = dir.path() / "Documents" / "Mood Journal";
  EXPECT_EQ(first, (folder / "20270103150000.txt").string());
  EXPECT_EQ(second, (folder / "20270103150000-2.txt").string());
  EXPECT_EQ(Read(first), "one");
  EXPECT_EQ(Read(second), "two");
  EXPECT_EQ(Mode(folder), "0750");
  EXPECT_EQ(Mode(first), "0640");
  EXPECT_EQ(outside, "");
  EXPECT_FALSE(error.empty());
  // The refused name would have landed one level up, in Documents, so the check looks there and
  // does not rely on the returned error alone.
  EXPECT_FALSE(fs::exists(folder / ".." / "escape.txt"));
}

// Runs three writers, the album's creation, WriteNewFile and WritePngFile, under each umask and
// compares the modes. Under 002 and 000 a file requested as 0666 would come out as 0664 or 0666;
// the expected 0644 shows the upper limit.
TEST(ExportModesTest, NewFilesAndAlbumsTakeTheUmaskNeverMoreThan0644) {
  struct Case {
    const char* name;
    mode_t umask;
    bool openAcl;
    const char* file;
    const char* album;
  };
  const Case cases[] = {
      {"umask 077", 077, false, "0600", "0700"},
      {"umask 022", 022, false, "0644", "0755"},
      {"umask 002", 002, false, "0644", "0755"},
      {"umask 000", 000, false, "0644", "0755"},
      {"umask 027 under an open default ACL", 027, true, "0640", "0750"},
  };
  engine::render::Image picture;
  picture.width = 2;
  picture.height = 2;
  picture.channels = 3;
  // 2 × 2 pixels with 3 channels make 12 bytes.
  picture.pixels.assign(12, 200);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const fs::path pictures = dir.path() / "Pictures";
    fs::create_directories(pictures);
    if (c.openAcl) {
      // The kernel's form: version 2, then tag, permissions, id for owner, group and others.
      const std::uint32_t blob[] = {2,          0x00070001, 0xffffffff, 0x00070004,
                                    0xffffffff, 0x00070020, 0xffffffff};
      // When a folder has a default ACL, Linux does not apply the umask to files created in it.
      // The 0640 and 0750 of this row therefore appear only if the writers take the umask into
      // account themselves.
      if (::setxattr(pictures.c_str(), "system.posix_acl_default", blob, sizeof blob, 0) != 0) {
        std::printf("skipped '%s': no ACLs on this file system\n", c.name);
        continue;
      }
    }
    ScopedEnv picturesEnv("XDG_PICTURES_DIR", pictures.string());
    // Set around the writers alone. Their results are kept in variables and checked after it is
    // restored, because a failing ASSERT here would leave the test with the umask still changed.
    const mode_t old = ::umask(c.umask);
    const bool granted =
        engine::Gallery::RequestPermission("Album") == engine::GalleryPermission::Granted;
    const std::string written = engine::WriteNewFile(pictures.string(), "new", ".pdf", "%PDF");
    const bool png = engine::render::WritePngFile(pictures / "own.png", picture);
    ::umask(old);
    ASSERT_TRUE(granted);
    EXPECT_EQ(Mode(pictures / "Album"), c.album);
    EXPECT_EQ(Mode(written), c.file) << "WriteNewFile";
    ASSERT_TRUE(png);
    EXPECT_EQ(Mode(pictures / "own.png"), c.file) << "WritePngFile";
  }
}

// Asks about the same album before and after AllowFileFolder, then tries links that resemble it
// but lead elsewhere.
TEST(UrlOpenerTest, FileLinksOpenOnlyTheFoldersAllowed) {
  TempDir dir;
  const fs::path album = dir.path() / "Pictures" / "Mood Journal";
  fs::create_directories(album);
  fs::create_directories(dir.path() / "Private");
  fs::create_symlink(dir.path() / "Private", album / "link");
  // FileUrl writes the space as %20. The cases below build on this form, since a link with a raw
  // space is refused even for the allowed folder.
  const std::string albumUrl = engine::UrlOpener::FileUrl(album.string());
  EXPECT_NE(albumUrl.find("Mood%20Journal"), std::string::npos) << albumUrl;
  EXPECT_FALSE(engine::UrlOpener::IsAllowed(albumUrl)) << "not allowed yet";

  engine::UrlOpener::AllowFileFolder(album.string());
  struct Case {
    std::string url;
    bool allowed;
  };
  // A link is judged by where it leads: "..", plain or with its slashes written as %2F, and a
  // symbolic link are followed out of the album and refused. "Mood Journal 2" begins with the
  // allowed path as text but is another folder, so comparing prefixes alone would wrongly accept
  // it. An encoded line break and a relative path are refused too.
  const Case cases[] = {
      {albumUrl, true},
      {albumUrl + "/20240317093015.png", true},
      {engine::UrlOpener::FileUrl((dir.path() / "Pictures").string()), false},
      {albumUrl + "/../../Private", false},
      {albumUrl + "%2F..%2F..%2FPrivate", false},
      {albumUrl + "/link", false},  // a symbolic link out of the folder
      {engine::UrlOpener::FileUrl(album.string() + " 2"), false},
      {"file://" + album.string(), false},  // a space is never part of a link
      {albumUrl + "%0Arm", false},
      {"file:relative/path", false},
  };
  for (const Case& c : cases) EXPECT_EQ(engine::UrlOpener::IsAllowed(c.url), c.allowed) << c.url;
}

}  // namespace
