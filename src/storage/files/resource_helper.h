#pragma once

#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include "common/json/json_record.h"
#include "common/json/json_snapshot.h"
#include "common/singleton.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "storage/files/scrambler.h"

namespace Lumo::Common::Utilities {

// A file that could not be written, with the errno of the cause (a full disk, a locked folder).
class WriteError : public std::runtime_error {
 public:
  WriteError(const std::string& _message, int _code) : std::runtime_error(_message), code(_code) {}
  int code;
};

// The app's one door to files: the private folder, the shipped asset area, scrambled texts,
// records as JSON, seed copies, hashes and cached engine resources. Everything is class-level; the
// instance exists only to run the asynchronous loads as its routines.
class ResourceHelper : public Singleton<ResourceHelper> {
 public:
  static constexpr std::string_view PRE_STRING = "kemubcrdlsbqgbcnnchcrnbsd";
  static constexpr std::string_view POST_STRING = "huusbssmbhbrejnerdsjrvfdssug";

  // (success, file exists, message)
  using SaveCallback = std::function<void(bool, bool, const std::string&)>;

  // What a finished asset or file request hands over.
  struct DownloadRequest {
    std::string text;   // the bytes as UTF-8 text, a byte-order mark removed
    std::string bytes;  // the bytes as they are
    std::string error;  // empty when the request succeeded
    bool isDone = false;
  };
  using RequestCallback = std::function<void(const DownloadRequest&)>;
  using TextCallback = std::function<void(const std::string&)>;

  // ---- record coding
  template <Json::Record T>
  static std::string EncodeObject(const std::shared_ptr<T>& _data) {
    return Json::Write(_data);
  }
  // The record, also when stray characters precede it; nullptr for an empty text. Throws when no
  // fallback reads, with the first reason found past any stray characters (a key written twice,
  // a value that does not fit its member, a text cut short) rather than the fallbacks' own
  // complaints. With a report, list elements that do not fit are left out and
  // counted instead (Json::ReadReport). _padded: Json::READ_PADDING bytes behind the text may be
  // read (a text Read made), so it is read in place.
  template <Json::Record T>
  static std::shared_ptr<T> DecodeObject(std::string_view _encoded,
                                         Json::ReadReport* _report = nullptr, bool _padded = false);

  static std::string EncryptText(std::string_view _data);
  static std::string DecryptText(std::string_view _data);

  // ---- places
  static std::string GetPersistentDataPath(const std::string& _file);
  static std::string GetPersistentDataPath(const std::string& _fileName,
                                           const std::string& _fileExtension);
  static std::string GetStreamingAssetsPath(const std::string& _file);
  static std::string GetStreamingAssetsPath(const std::string& _fileName,
                                            const std::string& _fileExtension);
  static std::string LocalToURLPath(const std::string& _path);
  // _fileName with _fileExtension appended unless the name already ends with its first occurrence.
  static std::string WithExtension(const std::string& _fileName, const std::string& _fileExtension);

  // ---- existence, deletion, folders
  static bool Exists(const std::string& _path);
  static bool ExistsInPersistentData(const std::string& _file);
  static bool ExistsInPersistentData(const std::string& _file, const std::string& _extension);
  static bool ExistsInStreamingAssets(const std::string& _file);
  static bool ExistsInStreamingAssets(const std::string& _file, const std::string& _extension);
  static void Delete(const std::string& _path);
  static void DeleteFromPersistentData(const std::string& _file);
  static void CreateDirectoryIfNotExist(const std::string& _filePath);

  // ---- synchronous reading; file-system errors are thrown to the caller
  static std::string ReadBytes(const std::string& _path);
  static std::string ReadBytesFromPersistentData(const std::string& _file);
  static std::string ReadBytesFromPersistentData(const std::string& _file,
                                                 const std::string& _extension);
  static std::string ReadBytesFromStreamingAssets(const std::string& _file);
  static std::string Read(const std::string& _path, bool _encrypted);
  // The record; the file's bytes and text go through this thread's read buffers, which are kept
  // for the next read (see ReleaseReadBuffers). _report as for DecodeObject.
  template <Json::Record T>
  static std::shared_ptr<T> Read(const std::string& _path, bool _encrypted,
                                 Json::ReadReport* _report = nullptr) {
    const std::string& text = ReadIntoBuffer(_path, _encrypted);
    return DecodeObject<T>(text, _report, Json::HasReadPadding(text));
  }
  // Gives back the memory of this thread's read buffers and of its JSON parser. A journal of ten
  // years takes tens of megabytes of them, which a run that reads it once has no more use for.
  static void ReleaseReadBuffers();
  static std::string ReadFromPersistentData(const std::string& _file, bool _encrypted);
  template <Json::Record T>
  static std::shared_ptr<T> ReadFromPersistentData(const std::string& _file, bool _encrypted) {
    return Read<T>(GetPersistentDataPath(_file), _encrypted);
  }
  static std::string ReadFromStreamingAssets(const std::string& _file, bool _encrypted);
  template <Json::Record T>
  static std::shared_ptr<T> ReadFromStreamingAssets(const std::string& _file, bool _encrypted) {
    return Read<T>(GetStreamingAssetsPath(_file), _encrypted);
  }

  // ---- writing: the file is replaced atomically (temporary file, flush, rename), so a failed or
  // interrupted save leaves the previous file whole; a symbolic link is written through. Failures
  // are thrown (WriteError, or std::system_error for a folder that cannot be made), both with the
  // cause's errno; the callback then is not called.
  static void Save(const std::string& _path, std::string_view _contents, bool _encrypted,
                   const SaveCallback& _onDone = nullptr);
  static void Save(const std::string& _path, const std::string& _bytesArray,
                   const SaveCallback& _onDone);
  // A record is scrambled straight from the JSON writer, without a copy of its text.
  template <Json::Record T>
  static void Save(const std::string& _path, const std::shared_ptr<T>& _contents, bool _encrypted,
                   const SaveCallback& _onDone = nullptr) {
    if (!_encrypted) {
      Save(_path, std::string_view(EncodeObject(_contents)), false, _onDone);
      return;
    }
    CreateDirectoryIfNotExist(_path);
    WriteWhole(_path, ScrambleJsonOver(ScrambleBuffer(), _contents, PRE_STRING, POST_STRING),
               _onDone);
  }
  // A snapshot of a record (Json::Snapshot) the same way, on any thread: the copy is taken where
  // the record lives, its text made and written here.
  template <Json::Record T>
  static void Save(const std::string& _path, const Json::Snapshot<T>& _snapshot, bool _encrypted,
                   const SaveCallback& _onDone = nullptr) {
    CreateDirectoryIfNotExist(_path);
    if (!_encrypted) {
      WriteWhole(_path, Json::Write(_snapshot), _onDone);
      return;
    }
    WriteWhole(_path, ScrambleJsonOver(ScrambleBuffer(), _snapshot, PRE_STRING, POST_STRING),
               _onDone);
  }
  // Gives this thread's save buffer room for a file of _bytes now, so that the first save of a
  // run does not grow it (and page it in) as it goes.
  static void ReserveSaveBuffer(std::size_t _bytes);
  static void SaveToPersistentData(const std::string& _file, std::string_view _contents,
                                   bool _encrypted, const SaveCallback& _onDone = nullptr);
  template <Json::Record T>
  static void SaveToPersistentData(const std::string& _file, const std::shared_ptr<T>& _contents,
                                   bool _encrypted, const SaveCallback& _onDone = nullptr) {
    Save(GetPersistentDataPath(_file), _contents, _encrypted, _onDone);
  }

  // ---- asynchronous loading; callbacks come on the main thread once the request has finished
  static void LoadAsync(const std::string& _path, RequestCallback _onLoad);
  static void LoadAsync(const std::string& _path, TextCallback _onLoad);
  static void LoadFromStreamingAssetsAsync(const std::string& _file, RequestCallback _onLoad);
  static void LoadFromStreamingAssetsAsync(const std::string& _file, TextCallback _onLoad);
  static void LoadFromPersistentDataAsync(const std::string& _file, RequestCallback _onLoad);
  static void LoadFromPersistentDataAsync(const std::string& _file, TextCallback _onLoad);

  static void ReadAsync(const std::string& _path, TextCallback _onRead, bool _encrypted);
  template <Json::Record T>
  static void ReadAsync(const std::string& _path, std::function<void(std::shared_ptr<T>)> _onRead,
                        bool _encrypted);
  static void ReadFromPersistentDataAsync(const std::string& _file, TextCallback _onRead,
                                          bool _encrypted);
  static void ReadFromStreamingAssetsAsync(const std::string& _file, TextCallback _onRead,
                                           bool _encrypted);
  template <Json::Record T>
  static void ReadFromPersistentDataAsync(const std::string& _file,
                                          std::function<void(std::shared_ptr<T>)> _onRead,
                                          bool _encrypted) {
    ReadAsync<T>(GetPersistentDataPath(_file), std::move(_onRead), _encrypted);
  }
  template <Json::Record T>
  static void ReadFromStreamingAssetsAsync(const std::string& _file,
                                           std::function<void(std::shared_ptr<T>)> _onRead,
                                           bool _encrypted) {
    ReadAsync<T>(GetStreamingAssetsPath(_file), std::move(_onRead), _encrypted);
  }

  static void ExistsInStreamingAssetsAsync(const std::string& _file,
                                           std::function<void(bool)> _isFileExists);
  static void ExistsInStreamingAssetsAsync(const std::string& _file, const std::string& _extension,
                                           std::function<void(bool)> _isFileExists);
  static void ExistsInPersistentDataAsync(const std::string& _file,
                                          std::function<void(bool)> _isFileExists);
  static void ExistsInPersistentDataAsync(const std::string& _file, const std::string& _extension,
                                          std::function<void(bool)> _isFileExists);

  // ---- copying and the rest
  static void CopyFileFromStreamingToPersistentPath(const std::string& _functionCaller,
                                                    const std::string& _fileName, bool _encrypted,
                                                    SaveCallback _onDone = nullptr);
  static void CopyFileFromStreamingToPersistentPath(const std::string& _functionCaller,
                                                    const std::string& _fileName,
                                                    const std::string& _fileExtension,
                                                    bool _encrypted,
                                                    SaveCallback _onDone = nullptr);
  static std::string CalculateSHA1Hash(std::string_view _data);
  static bool IsValidSHA1Code(const std::string& _key, std::string_view _data);

  // The engine resource at _path, loaded once (also when nothing was found) and then cached.
  static const engine::Prefab* LoadCached(const std::string& _path);
  static const std::map<std::string, const engine::Prefab*>& CachedResources();

 private:
  // The buffer scrambled saves are made in, one per thread: the journal is saved on every change,
  // so its megabytes are kept instead of paged in again each time.
  static std::string& ScrambleBuffer();
  // Read of _path into this thread's read buffers; the text that came of it.
  static const std::string& ReadIntoBuffer(const std::string& _path, bool _encrypted);
  // Replaces the file at _path by _bytes, then reports to _onDone; throws when it cannot.
  static void WriteWhole(const std::string& _path, std::string_view _bytes,
                         const SaveCallback& _onDone);

  template <Json::Record T>
  static std::shared_ptr<T> DecodeFrom(std::string_view _encoded, char _bracket,
                                       Json::ReadReport* _report, bool _padded);
};

template <Json::Record T>
std::shared_ptr<T> ResourceHelper::DecodeFrom(std::string_view _encoded, char _bracket,
                                              Json::ReadReport* _report, bool _padded) {
  const std::size_t at = _encoded.find(_bracket);
  if (at == std::string_view::npos)
    throw Json::JsonException(std::string("No '") + _bracket + "' in the text");
  if (_report) *_report = {};
  // The same end as the whole text: still padded.
  return Json::Read<T>(_encoded.substr(at), _report, _padded);
}

template <Json::Record T>
std::shared_ptr<T> ResourceHelper::DecodeObject(std::string_view _encoded,
                                                Json::ReadReport* _report, bool _padded) {
  // The reason given is the first read's that began at a bracket: the fallbacks only step over
  // stray characters in front, and what they then fail on (a text cut short read from its first
  // '[' is no object) says nothing about the record. A text with no bracket at all gets the
  // whole read's reason.
  const std::size_t start = _encoded.find_first_not_of(" \t\r\n");
  const bool startsAtBracket =
      start != std::string_view::npos && (_encoded[start] == '{' || _encoded[start] == '[');
  std::exception_ptr whole;
  std::exception_ptr first;
  auto fallback = [&](char _bracket) -> std::shared_ptr<T> {
    try {
      return DecodeFrom<T>(_encoded, _bracket, _report, _padded);
    } catch (...) {
      if (!first && _encoded.find(_bracket) != std::string_view::npos)
        first = std::current_exception();
      throw;
    }
  };
  auto reason = [&] { return first ? first : whole; };
  try {
    if (_report) *_report = {};
    return Json::Read<T>(_encoded, _report, _padded);
  } catch (const Json::JsonException&) {
    whole = std::current_exception();
    if (startsAtBracket) first = whole;
    try {
      return fallback('{');
    } catch (...) {
      try {
        return fallback('[');
      } catch (...) {
        std::rethrow_exception(reason());
      }
    }
  } catch (...) {
    whole = std::current_exception();
    if (startsAtBracket) first = whole;
    try {
      return fallback('{');
    } catch (...) {
      std::rethrow_exception(reason());
    }
  }
}

template <Json::Record T>
void ResourceHelper::ReadAsync(const std::string& _path,
                               std::function<void(std::shared_ptr<T>)> _onRead, bool _encrypted) {
  LoadAsync(_path,
            TextCallback([onRead = std::move(_onRead), _encrypted](const std::string& _text) {
              std::shared_ptr<T> record;
              try {
                record = DecodeObject<T>(_encrypted ? DecryptText(_text) : _text);
              } catch (const std::exception& e) {
                engine::Debug::LogError(std::string("ReadAsync: ") + e.what());
              }
              if (onRead) onRead(std::move(record));
            }));
}

}  // namespace Lumo::Common::Utilities
