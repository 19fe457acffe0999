/*
 * Reads, writes, deletes and copies files in the persistent data folder and the shipped assets,
 * optionally scrambling what is stored, and caches loaded prefabs. The functions taking a file
 * name turn it into a full path and pass it to the ones working on paths. Saving creates the
 * folders, scrambles the contents if asked and then replaces the file in one write. Direct reads
 * throw on failure, whereas asynchronous ones run through a loader and a coroutine and report an
 * error or an empty text. The buffers for reading and scrambling belong to the calling thread,
 * while the prefab cache is one for the process.
 */
#include "storage/files/resource_helper.h"

#include <cerrno>
#include <cstring>
#include <system_error>

#include "common/json/json_text.h"
#include "platform/core/application.h"
#include "platform/core/async_loader.h"
#include "platform/core/file_system.h"
#include "platform/core/prefs.h"
#include "platform/core/routine.h"
#include "platform/services/sha1.h"

namespace Lumo::Common::Utilities {

namespace {

// The map is built on the first call and then shared by LoadCached and CachedResources. It holds
// bare pointers, so it frees no prefab, and it has no lock, so callers on several threads would
// have to take turns.
std::map<std::string, const engine::Prefab*>& Cache() {
  static std::map<std::string, const engine::Prefab*> cache;
  return cache;
}

// Drops one leading UTF-8 byte order mark: the five bytes EF BB BF 68 69 become "hi". A text
// shorter than three bytes comes back as it is.
std::string StripByteOrderMark(std::string _text) {
  if (_text.size() >= 3 && _text.compare(0, 3, "\xEF\xBB\xBF") == 0) _text.erase(0, 3);
  return _text;
}

// Shared by the loader's callback and the waiting coroutine. Both hold it through a shared_ptr, so
// it lives until the later of the two is finished.
struct PendingLoad {
  bool done = false;
  ResourceHelper::DownloadRequest request;
};

// Waits for the loader on the helper's instance and hands the finished request over.
engine::Routine DeliverWhenDone(std::shared_ptr<PendingLoad> _pending,
                                ResourceHelper::RequestCallback _onLoad) {
  while (!_pending->done) co_await engine::NextFrame{};
  // The callback gets a reference into the pending load, which this coroutine keeps alive only
  // until it returns; a callback has to copy what it wants to keep.
  if (_onLoad) _onLoad(_pending->request);
}

// The loader's callback never calls _onLoad itself. It only fills the pending request, and the
// coroutine on the helper's instance delivers it once it finds the load done, so the caller's code
// runs as part of that coroutine.
void StartLoad(const std::string& _path, ResourceHelper::RequestCallback _onLoad) {
  auto pending = std::make_shared<PendingLoad>();
  ResourceHelper* helper = ResourceHelper::Instance();
  helper->StartCoroutine(DeliverWhenDone(pending, std::move(_onLoad)), "LoadAsync");
  engine::AsyncLoader::ReadFile(ResourceHelper::LocalToURLPath(_path),
                                [pending](bool _ok, std::string _bytes, std::string _error) {
                                  pending->request.isDone = true;
                                  if (_ok) {
                                    // The text is made from a copy, so bytes keeps the file
                                    // exactly as read, byte order mark included. This has to come
                                    // before _bytes is moved away below.
                                    pending->request.text = StripByteOrderMark(_bytes);
                                    Json::SanitizeUtf8(pending->request.text);
                                    pending->request.bytes = std::move(_bytes);
                                  } else {
                                    // A failed load must leave an error that is not empty, because
                                    // the callbacks in this file take an empty error for success.
                                    pending->request.error =
                                        _error.empty() ? "request failed" : std::move(_error);
                                  }
                                  // Set last: once the coroutine sees it, the request is handed
                                  // over as it stands.
                                  pending->done = true;
                                });
}

}  // namespace

// ---- scrambling

std::string ResourceHelper::EncryptText(std::string_view _data) {
  return Scramble(_data, PRE_STRING, POST_STRING);
}

// Only the lengths of the two strings go in, so a text has to be decoded with the same lengths it
// was encoded with. Changing either length would put files already saved out of step.
std::string ResourceHelper::DecryptText(std::string_view _data) {
  return Unscramble(_data, PRE_STRING.size(), POST_STRING.size());
}

// ---- places

std::string ResourceHelper::WithExtension(const std::string& _fileName,
                                          const std::string& _fileExtension) {
  // Adds the extension unless the name already ends in it. With ".json", "mood" becomes
  // "mood.json", while in "mood.json" the match at 4 plus 5 characters reaches the end at 9 and
  // the name stays.
  const std::size_t at = _fileName.find(_fileExtension);
  if (at != std::string::npos && at + _fileExtension.size() == _fileName.size()) return _fileName;
  return _fileName + _fileExtension;
}

std::string ResourceHelper::GetPersistentDataPath(const std::string& _file) {
  const std::string path = engine::JoinPath(engine::Application::persistentDataPath(), _file);
  engine::Debug::Log(engine::Application::platform() + ": " + path);
  return path;
}

std::string ResourceHelper::GetPersistentDataPath(const std::string& _fileName,
                                                  const std::string& _fileExtension) {
  // The one-argument form logs as well, so each call here leaves two log entries.
  const std::string path = GetPersistentDataPath(WithExtension(_fileName, _fileExtension));
  engine::Debug::Log("<color=red>ResourceHelper-GetPersistentDataPath-</color>Name: " + _fileName +
                     "\nPath: " + path);
  return path;
}

std::string ResourceHelper::GetStreamingAssetsPath(const std::string& _file) {
  // On the desktop the asset area is the shipped assets folder itself.
  const std::string folder = engine::Application::streamingAssetsPath();
  engine::Debug::Log(engine::Application::platform() + ": " + folder);
  return engine::JoinPath(folder, _file);
}

std::string ResourceHelper::GetStreamingAssetsPath(const std::string& _fileName,
                                                   const std::string& _fileExtension) {
  const std::string path = GetStreamingAssetsPath(WithExtension(_fileName, _fileExtension));
  engine::Debug::Log("<color=red>ResourceHelper-GetStreamingAssetsPath-</color>Name: " + _fileName +
                     "\nPath: " + path);
  return path;
}

std::string ResourceHelper::LocalToURLPath(const std::string& _path) {
  return _path.find("file://") != std::string::npos ? _path : "file://" + _path;
}

// ---- existence, deletion, folders

bool ResourceHelper::Exists(const std::string& _path) {
  return engine::IsRegularFile(_path);
}

bool ResourceHelper::ExistsInPersistentData(const std::string& _file) {
  return Exists(GetPersistentDataPath(_file));
}
bool ResourceHelper::ExistsInPersistentData(const std::string& _file,
                                            const std::string& _extension) {
  // The extension is appended as given, without the check in WithExtension, so the name must come
  // without it: "mood.json" with ".json" would look for "mood.json.json".
  return Exists(GetPersistentDataPath(_file + _extension));
}
bool ResourceHelper::ExistsInStreamingAssets(const std::string& _file) {
  const std::string path = GetStreamingAssetsPath(_file);
  // A "jar:" path points into an archive, which a file system check cannot look inside, so the
  // answer is false at once. ExistsInStreamingAssetsAsync goes through the loader instead.
  return path.rfind("jar:", 0) != 0 && Exists(path);
}
bool ResourceHelper::ExistsInStreamingAssets(const std::string& _file,
                                             const std::string& _extension) {
  return ExistsInStreamingAssets(_file + _extension);
}

void ResourceHelper::Delete(const std::string& _path) {
  // A file that is already gone counts as deleted. errno is looked at only after RemoveFile has
  // failed, since it means nothing after a success.
  if (engine::RemoveFile(_path) || errno == ENOENT) return;
  const int why = errno;  // before the message's allocation
  throw std::system_error(why, std::generic_category(), "Cannot delete " + _path);
}

void ResourceHelper::DeleteFromPersistentData(const std::string& _file) {
  Delete(GetPersistentDataPath(_file));
}

void ResourceHelper::CreateDirectoryIfNotExist(const std::string& _filePath) {
  // Creates the folders from the outermost inwards, one per slash. For "/a/b/c.txt" these are "/a"
  // and then "/a/b"; what follows the last slash is taken for the file name and never created. The
  // search starts at 1 so that the leading slash yields no empty folder name.
  for (std::size_t slash = _filePath.find('/', 1); slash != std::string::npos;
       slash = _filePath.find('/', slash + 1)) {
    const std::string folder = _filePath.substr(0, slash);
    if (folder.size() <= 1) continue;
    if (engine::IsFolder(folder)) continue;
    if (!engine::CreatePrivateDirectory(folder))
      throw std::system_error(errno, std::generic_category(), "Cannot create the folder " + folder);
  }
}

// ---- reading

std::string ResourceHelper::ReadBytes(const std::string& _path) {
  // Returns the file unchanged, with any byte order mark still in front, and throws with the
  // reader's own message when it gives one.
  std::string bytes, error;
  if (!engine::ReadWholeFile(_path, bytes, &error))
    throw std::runtime_error(error.empty() ? "Cannot read " + _path : error);
  return bytes;
}

std::string ResourceHelper::ReadBytesFromPersistentData(const std::string& _file) {
  return ReadBytes(GetPersistentDataPath(_file));
}
std::string ResourceHelper::ReadBytesFromPersistentData(const std::string& _file,
                                                        const std::string& _extension) {
  return ReadBytes(GetPersistentDataPath(_file + _extension));
}
std::string ResourceHelper::ReadBytesFromStreamingAssets(const std::string& _file) {
  return ReadBytes(GetStreamingAssetsPath(_file));
}

std::string ResourceHelper::Read(const std::string& _path, bool _encrypted) {
  // The mark is removed before decoding because it is not part of the scrambled text.
  std::string text = StripByteOrderMark(ReadBytes(_path));
  if (_encrypted) return DecryptText(text);
  Json::SanitizeUtf8(text);
  return text;
}

namespace {
struct ReadBuffers {
  std::string bytes;  // the file's bytes, or the piece of them being decoded
  std::string text;
};
// Each thread has its own pair, kept between calls so that one read can reuse the memory of the
// one before. Nothing here needs a lock for that reason.
ReadBuffers& ThreadReadBuffers() {
  thread_local ReadBuffers buffers;
  return buffers;
}

// The scrambled file read in pieces and decoded as they come, the pieces staying in the cache:
// no copy of the whole file is made, nor zero-filled first. False when the text has to be read
// whole after all.
bool ReadScrambledInPieces(const std::string& _path, ReadBuffers& _buffers) {
  // 128 << 10 is 131072 bytes, the least the piece buffer holds. A buffer left larger by an
  // earlier read is used at its full size.
  constexpr std::size_t PIECE = 128 << 10;
  engine::FileReader file;
  std::string error;
  if (!file.Open(_path, &error))
    throw std::runtime_error(error.empty() ? "Cannot read " + _path : error);
  PieceUnscrambler unscrambler(_buffers.text, ResourceHelper::PRE_STRING.size(),
                               ResourceHelper::POST_STRING.size(), file.Size());
  std::string& piece = _buffers.bytes;
  if (piece.size() < PIECE) piece.resize(PIECE);
  std::size_t held = 0;  // bytes at the front of the piece that the unscrambler has not taken
  for (;;) {
    // The buffer is full only when the last Feed took nothing from it. Without more room the next
    // Read would be asked for 0 bytes, and its 0 would be taken for the end of the file.
    if (held == piece.size()) piece.resize(piece.size() * 2);
    const long n = file.Read(piece.data() + held, piece.size() - held, &error);
    if (n < 0) throw std::runtime_error(error.empty() ? "Cannot read " + _path : error);
    if (n == 0) break;
    held += static_cast<std::size_t>(n);
    const std::size_t taken = unscrambler.Feed(std::string_view(piece.data(), held));
    // WHOLE is a signal and not a count, so it is checked before taken is used to move bytes. The
    // caller then reads the file again from its start.
    if (taken == PieceUnscrambler::WHOLE) return false;
    // Bytes not yet taken move to the front, and the next read goes in behind them. If 131070 of
    // 131072 were taken, 2 remain and reading resumes at offset 2. The two ranges can overlap,
    // which memmove allows and memcpy does not.
    std::memmove(piece.data(), piece.data() + taken, held - taken);
    held -= taken;
  }
  // Hands over the bytes still held when the file ended; nothing may be fed after this.
  unscrambler.Finish(std::string_view(piece.data(), held));
  return true;
}
}  // namespace

// The result refers to this thread's buffer, so it holds only until the next ReadIntoBuffer or
// ReleaseReadBuffers on the same thread. Copy it to keep it longer or to pass it to another
// thread.
const std::string& ResourceHelper::ReadIntoBuffer(const std::string& _path, bool _encrypted) {
  ReadBuffers& buffers = ThreadReadBuffers();
  if (_encrypted && ReadScrambledInPieces(_path, buffers)) return buffers.text;
  std::string error;
  // Reached for plain files and for scrambled ones that could not be decoded in pieces. It
  // overwrites the piece left in the same buffer.
  if (!engine::ReadWholeFile(_path, buffers.bytes, &error))
    throw std::runtime_error(error.empty() ? "Cannot read " + _path : error);
  std::string_view bytes = buffers.bytes;
  // Only the view is shortened, so the rest of the file need not be shifted as erasing from the
  // string would do.
  if (bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);
  if (_encrypted) {
    UnscrambleInto(buffers.text, bytes, PRE_STRING.size(), POST_STRING.size());
  } else {
    buffers.text.assign(bytes);
    Json::SanitizeUtf8(buffers.text);
    // Adds spare capacity behind the text without changing its size. It comes last because it is
    // worked out from the final length.
    buffers.text.reserve(buffers.text.size() + Json::READ_PADDING);
  }
  return buffers.text;
}

void ResourceHelper::ReleaseReadBuffers() {
  // Replaces the pair of the calling thread only; other threads keep theirs. A reference obtained
  // from ReadIntoBuffer on this thread loses its text here.
  ThreadReadBuffers() = ReadBuffers();
  engine::ReleaseJsonReaderMemory();
}

std::string ResourceHelper::ReadFromPersistentData(const std::string& _file, bool _encrypted) {
  return Read(GetPersistentDataPath(_file), _encrypted);
}
std::string ResourceHelper::ReadFromStreamingAssets(const std::string& _file, bool _encrypted) {
  return Read(GetStreamingAssetsPath(_file), _encrypted);
}

// ---- writing

std::string& ResourceHelper::ScrambleBuffer() {
  // One buffer per thread, so saves on different threads do not overwrite each other's scrambled
  // text.
  thread_local std::string buffer;
  return buffer;
}

void ResourceHelper::ReserveSaveBuffer(std::size_t _bytes) {
  // The buffer is written over, never shrunk (Base64Output): sized once, it is paged in once.
  std::string& buffer = ScrambleBuffer();
  // Has an effect only for saves on the thread that calls it, since the buffer is per thread. A
  // request below the present size does nothing.
  if (buffer.size() < _bytes) buffer.resize(_bytes);
}

void ResourceHelper::WriteWhole(const std::string& _path, std::string_view _bytes,
                                const SaveCallback& _onDone) {
  std::string error;
  // A failure leaves by exception and never reaches _onDone, which is called after a successful
  // write only.
  if (!engine::WriteFileAtomically(_path, _bytes, &error)) {
    // The code stays with the message: the caller tells a full disk from a locked folder.
    const int code = errno;
    // Joining the message may allocate and change errno, so the code was put aside first.
    throw WriteError(error.empty() ? "Cannot write " + _path : error, code);
  }
  if (_onDone) _onDone(true, Exists(_path), std::string());
}

void ResourceHelper::Save(const std::string& _path, std::string_view _contents, bool _encrypted,
                          const SaveCallback& _onDone) {
  // The folders have to exist before the file can be written into them.
  CreateDirectoryIfNotExist(_path);
  if (_encrypted) {
    std::string& scrambled = ScrambleBuffer();
    // _contents must not be a view of the scramble buffer, which is overwritten here while
    // _contents is being read.
    ScrambleInto(scrambled, _contents, PRE_STRING, POST_STRING);
    WriteWhole(_path, scrambled, _onDone);
  } else {
    WriteWhole(_path, _contents, _onDone);
  }
}

void ResourceHelper::Save(const std::string& _path, const std::string& _bytesArray,
                          const SaveCallback& _onDone) {
  Save(_path, std::string_view(_bytesArray), false, _onDone);
}

void ResourceHelper::SaveToPersistentData(const std::string& _file, std::string_view _contents,
                                          bool _encrypted, const SaveCallback& _onDone) {
  Save(GetPersistentDataPath(_file), _contents, _encrypted, _onDone);
}

// ---- asynchronous loading

void ResourceHelper::LoadAsync(const std::string& _path, RequestCallback _onLoad) {
  StartLoad(_path, std::move(_onLoad));
}

void ResourceHelper::LoadAsync(const std::string& _path, TextCallback _onLoad) {
  StartLoad(_path, [onLoad = std::move(_onLoad)](const DownloadRequest& _request) {
    // A failed load and an empty file both arrive as an empty text. A caller that has to tell them
    // apart should pass a RequestCallback and look at the error.
    if (onLoad) onLoad(_request.error.empty() ? _request.text : std::string());
  });
}

void ResourceHelper::LoadFromStreamingAssetsAsync(const std::string& _file,
                                                  RequestCallback _onLoad) {
  LoadAsync(GetStreamingAssetsPath(_file), std::move(_onLoad));
}
void ResourceHelper::LoadFromStreamingAssetsAsync(const std::string& _file, TextCallback _onLoad) {
  LoadAsync(GetStreamingAssetsPath(_file), std::move(_onLoad));
}
void ResourceHelper::LoadFromPersistentDataAsync(const std::string& _file,
                                                 RequestCallback _onLoad) {
  LoadAsync(GetPersistentDataPath(_file), std::move(_onLoad));
}
void ResourceHelper::LoadFromPersistentDataAsync(const std::string& _file, TextCallback _onLoad) {
  LoadAsync(GetPersistentDataPath(_file), std::move(_onLoad));
}

void ResourceHelper::ReadAsync(const std::string& _path, TextCallback _onRead, bool _encrypted) {
  // Uses the request form of LoadAsync so that the error can be seen here. A failed load, an empty
  // file and a text that cannot be decoded all reach _onRead as an empty string.
  LoadAsync(_path, RequestCallback(
                       [onRead = std::move(_onRead), _encrypted](const DownloadRequest& _request) {
                         std::string text = _request.error.empty() ? _request.text : std::string();
                         // An empty text is not decoded, so a failed load does not add a decoding
                         // error to the log.
                         if (_encrypted && !text.empty()) {
                           try {
                             text = DecryptText(text);
                           } catch (const std::exception& e) {
                             engine::Debug::LogError(std::string("ReadAsync: ") + e.what());
                             text.clear();
                           }
                         }
                         // Outside the try, so an exception thrown by the callback is not logged
                         // as a decoding failure.
                         if (onRead) onRead(text);
                       }));
}

void ResourceHelper::ReadFromPersistentDataAsync(const std::string& _file, TextCallback _onRead,
                                                 bool _encrypted) {
  ReadAsync(GetPersistentDataPath(_file), std::move(_onRead), _encrypted);
}
void ResourceHelper::ReadFromStreamingAssetsAsync(const std::string& _file, TextCallback _onRead,
                                                  bool _encrypted) {
  ReadAsync(GetStreamingAssetsPath(_file), std::move(_onRead), _encrypted);
}

namespace {
// Answers by loading the whole file, so the cost grows with its size. A file without content
// counts as absent. It tests bytes rather than text because a file holding nothing but a byte
// order mark has 3 bytes and an empty text.
ResourceHelper::RequestCallback ExistsCheck(std::function<void(bool)> _isFileExists) {
  return [cb = std::move(_isFileExists)](const ResourceHelper::DownloadRequest& _request) {
    if (cb) cb(_request.error.empty() && !_request.bytes.empty());
  };
}
}  // namespace

void ResourceHelper::ExistsInStreamingAssetsAsync(const std::string& _file,
                                                  std::function<void(bool)> _isFileExists) {
  LoadFromStreamingAssetsAsync(_file, ExistsCheck(std::move(_isFileExists)));
}
void ResourceHelper::ExistsInStreamingAssetsAsync(const std::string& _file,
                                                  const std::string& _extension,
                                                  std::function<void(bool)> _isFileExists) {
  LoadFromStreamingAssetsAsync(_file + _extension, ExistsCheck(std::move(_isFileExists)));
}
void ResourceHelper::ExistsInPersistentDataAsync(const std::string& _file,
                                                 std::function<void(bool)> _isFileExists) {
  LoadFromPersistentDataAsync(_file, ExistsCheck(std::move(_isFileExists)));
}
void ResourceHelper::ExistsInPersistentDataAsync(const std::string& _file,
                                                 const std::string& _extension,
                                                 std::function<void(bool)> _isFileExists) {
  LoadFromPersistentDataAsync(_file + _extension, ExistsCheck(std::move(_isFileExists)));
}

// ---- copying

void ResourceHelper::CopyFileFromStreamingToPersistentPath(const std::string& _functionCaller,
                                                           const std::string& _fileName,
                                                           bool _encrypted, SaveCallback _onDone) {
  // Covers only what happens before the load is under way; the callback below runs later and needs
  // a try of its own. Both handlers just log, without calling _onDone.
  try {
    if (ExistsInPersistentData(_fileName)) {
      // A file already in place is left untouched and reported as a success.
      if (_onDone) _onDone(true, true, std::string());
      return;
    }
    engine::Debug::Log(_functionCaller + ": Copied " + _fileName +
                       " from streamingAssets to persistent data path");
    // The shipped file is read as plain text, hence the false at the end. _encrypted applies to
    // the copy alone, so a plain seed can be stored scrambled.
    ReadFromStreamingAssetsAsync(
        _fileName,
        [_functionCaller, _fileName, _encrypted,
         onDone = std::move(_onDone)](const std::string& _text) {
          try {
            // A journal written while the copy was under way is newer than the seed: keep it.
            if (ExistsInPersistentData(_fileName)) {
              if (onDone) onDone(true, true, std::string());
              return;
            }
            // Passes onDone along, to be called by WriteWhole once the file is written.
            SaveToPersistentData(_fileName, _text, _encrypted, onDone);
          } catch (const std::exception& e) {
            engine::Debug::LogError("CopyFileFromStreamingToPersistentPath-" + _functionCaller +
                                    ": Exception occured on Copying " + _fileName + ": " +
                                    e.what());
          }
        },
        false);
  } catch (const std::exception& e) {
    engine::Debug::Log("CopyFileFromStreamingToPersistentPath-" + _functionCaller +
                       ": Exception occured on Copying " + _fileName + ": " + e.what());
  }
}

void ResourceHelper::CopyFileFromStreamingToPersistentPath(const std::string& _functionCaller,
                                                           const std::string& _fileName,
                                                           const std::string& _fileExtension,
                                                           bool _encrypted, SaveCallback _onDone) {
  CopyFileFromStreamingToPersistentPath(_functionCaller, _fileName + _fileExtension, _encrypted,
                                        std::move(_onDone));
}

// ---- hashes and resources

std::string ResourceHelper::CalculateSHA1Hash(std::string_view _data) {
  return engine::Sha1Hex(_data);
}

bool ResourceHelper::IsValidSHA1Code(const std::string& _key, std::string_view _data) {
  const std::string saved = engine::PlayerPrefs::GetString(_key, "");
  const std::string current = CalculateSHA1Hash(_data);
  // With nothing usable stored under the key, the current hash becomes the reference and the data
  // is accepted.
  if (saved.size() < 2) {
    engine::PlayerPrefs::SetString(_key, current);
    return true;
  }
  // A stored value of exactly two characters accepts any data and is not replaced; a SHA-1 in hex
  // has 40, so it can never be a hash.
  if (saved.size() == 2 || saved == current) return true;
  engine::Debug::LogError("IsValidMD5Code-Saved is NOT EQUAL to Current: " + current);
  // The new hash replaces the old one, so a change is reported once. After A was stored, B gives
  // false, and B again gives true.
  engine::PlayerPrefs::SetString(_key, current);
  return false;
}

const engine::Prefab* ResourceHelper::LoadCached(const std::string& _path) {
  auto& cache = Cache();
  auto it = cache.find(_path);
  // Whatever Load returns is kept, even a null pointer, so each path is loaded once and later
  // calls get the same answer.
  if (it == cache.end()) it = cache.emplace(_path, engine::Resources::Load(_path)).first;
  return it->second;
}

const std::map<std::string, const engine::Prefab*>& ResourceHelper::CachedResources() {
  // This is the live map and not a copy: entries added by later LoadCached calls show up in it.
  return Cache();
}

}  // namespace Lumo::Common::Utilities
