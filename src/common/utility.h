#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/format/date_time.h"
#include "platform/render/texture.h"

namespace Lumo::Common::Utilities {

// Stateless helpers shared by every part of the app: time stamps and durations, paths, small text
// helpers and scene-object chores. Times in milliseconds are unsigned unless a name says otherwise.
class Utility {
 public:
  // 1970-01-01 00:00:00 UTC; a constant, so it is ready before any other start-up code runs.
  static constexpr engine::DateTime UNIX_EPOCH{621'355'968'000'000'000LL,
                                               engine::DateTimeKind::Utc};

  // ---- time and dates ----
  static uint64_t TimeInTicks(uint64_t _milliseconds) { return _milliseconds / 10'000; }
  static uint64_t TimeInSeconds(uint64_t _milliseconds) { return _milliseconds / 1'000; }
  static uint64_t GetCurrentUnixTimestampMilliseconds();
  // Whole milliseconds from UnixEpoch to the value's ticks, read as they are (no zone conversion).
  // Throws std::invalid_argument when the value is absent.
  static uint64_t GetUnixTimestampMilliseconds(const std::optional<engine::DateTime>& _value);
  static engine::DateTime DateTimeFromUnixTimestampMilliseconds(uint64_t _milliseconds);
  // Seconds from that instant to now; positive for the past.
  static double GetTimeFromNow(uint64_t _milliseconds);
  static uint64_t GetTimeDifferenceInSeconds(uint64_t _from, uint64_t _to) {
    return (_from - _to) / 1'000;
  }
  // A duration as "1d 5h ", "2m 5s", "0s"...; negative values are shown by their magnitude.
  static std::string ConvertTime(double _seconds, bool _showMinSecWhenDays, bool _showMinutes,
                                 bool _showSeconds);
  static std::string ConvertTime(double _seconds, bool& _timeFromPast, bool _showMinSecWhenDays,
                                 bool _showMinutes, bool _showSeconds);
  // The value minus the current local time cut to whole minutes.
  static engine::TimeSpan DateTimeInTimeSpanFromNow(const engine::DateTime& _value);
  static double AddDays(double _milliseconds, double _days) {
    return _milliseconds + _days * 86'400'000.0;
  }
  static double AddHours(double _milliseconds, double _hours) {
    return _milliseconds + _hours * 3'600'000.0;
  }
  static double AddMinutes(double _milliseconds, double _minutes) {
    return _milliseconds + _minutes * 60'000.0;
  }
  static double AddSeconds(double _milliseconds, double _seconds) {
    return _milliseconds + _seconds * 1'000.0;
  }
  static engine::DateTime FromUnixTime(int64_t _milliseconds);
  // "ddd, MMM dd, yyyy hh:mm tt" of FromUnixTime (UTC).
  static std::string FromUnixTimeInWords(int64_t _milliseconds);
  // The text read by the general date parser, as milliseconds from UnixEpoch; none when it does
  // not parse.
  static std::optional<int64_t> GetMillisecondsFromDateTime(std::string_view _text);
  // Whole seconds from that instant to now.
  static int64_t GetTimeFromNow(int64_t _milliseconds);
  static int64_t GetTimeDifferenceInSeconds(int64_t _from, int64_t _to) {
    return (_from - _to) / 1'000;
  }
  // The local time now as "yyyyMMddHHmmss", with a random 1000..9999 appended when asked.
  static std::string GetCurrentTimeStampWithRandomness(bool _withRandomness);
  // Whether the value's instant is not later than now. A Utc value is an instant already; a Local
  // or Unspecified value is a local wall-clock time and is placed on the time line by the local
  // zone.
  static bool DateIsNotInFuture(const std::optional<engine::DateTime>& _value);

  // ---- files, text and network ----
  static std::string GetPersistentDataPath(const std::string& _file);
  static bool FileExistsAtPersistentDataPath(const std::string& _file);
  static std::string GetStreamingAssetsPath(const std::string& _file);
  static std::string HighlightText(std::string_view _color, std::string_view _highlightedText,
                                   std::string_view _data);
  static std::string HighlightTextGreen(std::string_view _highlightedText, std::string_view _data) {
    return HighlightText("green", _highlightedText, _data);
  }
  static std::string HighlightTextRed(std::string_view _highlightedText, std::string_view _data) {
    return HighlightText("red", _highlightedText, _data);
  }
  // Reverses characters (UTF-8 sequences stay whole).
  static std::string Reverse(std::string_view _text);
  static bool StringIsNew(const std::vector<std::string>& _list, std::string_view _text);
  // prefix + element, from the last element to the first.
  static std::vector<std::string> AddPrefixToList(const std::vector<std::string>& _list,
                                                  std::string_view _prefix);
  static bool IsValidEmail(std::string_view _text);
  static bool IsConnectedToInternet();

  // ---- scene objects ----
  static void RemoveChildren(engine::GameObject* _parent);
  static void DisableChildren(engine::GameObject* _parent);
  template <class T>
  static void DisableGameObjectsInList(const std::vector<T*>* _list) {
    if (!_list) return;
    for (auto it = _list->rbegin(); it != _list->rend(); ++it) {
      if (*it && (*it)->gameObject()) (*it)->gameObject()->SetActive(false);
    }
  }
  template <class T>
  static void DisableGameObjectsInList(const std::vector<T*>& _list) {
    DisableGameObjectsInList(&_list);
  }
  // The first element whose object is inactive, activated; none when all are active.
  template <class T>
  static T* GetActiveObject(const std::vector<T*>& _items) {
    for (T* item : _items) {
      if (item && item->gameObject() && !item->gameObject()->activeSelf()) {
        item->gameObject()->SetActive(true);
        return item;
      }
    }
    return nullptr;
  }
  // Object pool of rows: reuses the first inactive element that is a copy of the template
  // ("<template>(Clone)"), else builds a new copy (from `templatePrefab`, or from the resources at
  // templatePath when that is not empty) and appends it. With setParent the row goes under parent.
  // The row is activated and returned; none when there is no template to build from.
  template <class T>
  static T* GetActiveObjectCreateIfNone(std::vector<T*>& _list, engine::GameObject* _parent,
                                        const engine::Prefab* _templatePrefab,
                                        const std::string& _templatePath, bool _setParent) {
    const engine::Prefab* source =
        _templatePath.empty() ? _templatePrefab : engine::Resources::Load(_templatePath);
    if (!source) {
      engine::Debug::LogError("Utility-GetActiveObjectCreateIfNone-No template to build from: " +
                              (_templatePath.empty() ? std::string("(none)") : _templatePath));
      return nullptr;
    }
    const std::string cloneName = source->name + "(Clone)";
    for (T* item : _list) {
      engine::GameObject* object = item ? item->gameObject() : nullptr;
      if (!object || object->activeSelf() || object->name() != cloneName) continue;
      if (_setParent && _parent) object->SetParent(_parent, false);
      object->SetActive(true);
      return item;
    }
    engine::GameObject* created = engine::Instantiate(*source, _setParent ? _parent : nullptr);
    T* component = created ? created->GetComponent<T>() : nullptr;
    if (!component) {
      engine::Debug::LogError("Utility-GetActiveObjectCreateIfNone-The template has no " +
                              engine::TypeName<T>() + ": " + source->name);
      if (created) engine::GameObject::Destroy(created);
      return nullptr;
    }
    _list.push_back(component);
    created->SetActive(true);
    return component;
  }
  // A sprite over the whole texture. Sprites here are drawn by their rectangle, centred, so the
  // centre pivot and the 100 pixels per unit of the original are what they do already.
  static engine::render::Sprite GetSpriteFromTexture2D(const engine::render::TexturePtr& _texture);
  static int RotateIncrement(int _max, int _current);
};

}  // namespace Lumo::Common::Utilities
