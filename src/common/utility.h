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
  static constexpr engine::DateTime UnixEpoch{621'355'968'000'000'000LL, engine::DateTimeKind::Utc};

  // ---- time and dates ----
  static uint64_t TimeInTicks(uint64_t milliseconds) { return milliseconds / 10'000; }
  static uint64_t TimeInSeconds(uint64_t milliseconds) { return milliseconds / 1'000; }
  static uint64_t GetCurrentUnixTimestampMilliseconds();
  // Whole milliseconds from UnixEpoch to the value's ticks, read as they are (no zone conversion).
  // Throws std::invalid_argument when the value is absent.
  static uint64_t GetUnixTimestampMilliseconds(const std::optional<engine::DateTime>& value);
  static engine::DateTime DateTimeFromUnixTimestampMilliseconds(uint64_t milliseconds);
  // Seconds from that instant to now; positive for the past.
  static double GetTimeFromNow(uint64_t milliseconds);
  static uint64_t GetTimeDifferenceInSeconds(uint64_t from, uint64_t to) {
    return (from - to) / 1'000;
  }
  // A duration as "1d 5h ", "2m 5s", "0s"...; negative values are shown by their magnitude.
  static std::string ConvertTime(double seconds, bool showMinSecWhenDays, bool showMinutes,
                                 bool showSeconds);
  static std::string ConvertTime(double seconds, bool& timeFromPast, bool showMinSecWhenDays,
                                 bool showMinutes, bool showSeconds);
  // The value minus the current local time cut to whole minutes.
  static engine::TimeSpan DateTimeInTimeSpanFromNow(const engine::DateTime& value);
  static double AddDays(double milliseconds, double days) {
    return milliseconds + days * 86'400'000.0;
  }
  static double AddHours(double milliseconds, double hours) {
    return milliseconds + hours * 3'600'000.0;
  }
  static double AddMinutes(double milliseconds, double minutes) {
    return milliseconds + minutes * 60'000.0;
  }
  static double AddSeconds(double milliseconds, double seconds) {
    return milliseconds + seconds * 1'000.0;
  }
  static engine::DateTime FromUnixTime(int64_t milliseconds);
  // "ddd, MMM dd, yyyy hh:mm tt" of FromUnixTime (UTC).
  static std::string FromUnixTimeInWords(int64_t milliseconds);
  // The text read by the general date parser, as milliseconds from UnixEpoch; none when it does
  // not parse.
  static std::optional<int64_t> GetMillisecondsFromDateTime(std::string_view text);
  // Whole seconds from that instant to now.
  static int64_t GetTimeFromNow(int64_t milliseconds);
  static int64_t GetTimeDifferenceInSeconds(int64_t from, int64_t to) {
    return (from - to) / 1'000;
  }
  // The local time now as "yyyyMMddHHmmss", with a random 1000..9999 appended when asked.
  static std::string GetCurrentTimeStampWithRandomness(bool withRandomness);
  // Whether the value's instant is not later than now. A Utc value is an instant already; a Local
  // or Unspecified value is a local wall-clock time and is placed on the time line by the local
  // zone.
  static bool DateIsNotInFuture(const std::optional<engine::DateTime>& value);

  // ---- files, text and network ----
  static std::string GetPersistentDataPath(const std::string& file);
  static bool FileExistsAtPersistentDataPath(const std::string& file);
  static std::string GetStreamingAssetsPath(const std::string& file);
  static std::string HighlightText(std::string_view color, std::string_view highlightedText,
                                   std::string_view data);
  static std::string HighlightTextGreen(std::string_view highlightedText, std::string_view data) {
    return HighlightText("green", highlightedText, data);
  }
  static std::string HighlightTextRed(std::string_view highlightedText, std::string_view data) {
    return HighlightText("red", highlightedText, data);
  }
  // Reverses characters (UTF-8 sequences stay whole).
  static std::string Reverse(std::string_view text);
  static bool StringIsNew(const std::vector<std::string>& list, std::string_view text);
  // prefix + element, from the last element to the first.
  static std::vector<std::string> AddPrefixToList(const std::vector<std::string>& list,
                                                  std::string_view prefix);
  static bool IsValidEmail(std::string_view text);
  static bool IsConnectedToInternet();

  // ---- scene objects ----
  static void RemoveChildren(engine::GameObject* parent);
  static void DisableChildren(engine::GameObject* parent);
  template <class T>
  static void DisableGameObjectsInList(const std::vector<T*>* list) {
    if (!list) return;
    for (auto it = list->rbegin(); it != list->rend(); ++it) {
      if (*it && (*it)->gameObject()) (*it)->gameObject()->SetActive(false);
    }
  }
  template <class T>
  static void DisableGameObjectsInList(const std::vector<T*>& list) {
    DisableGameObjectsInList(&list);
  }
  // The first element whose object is inactive, activated; none when all are active.
  template <class T>
  static T* GetActiveObject(const std::vector<T*>& items) {
    for (T* item : items) {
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
  static T* GetActiveObjectCreateIfNone(std::vector<T*>& list, engine::GameObject* parent,
                                        const engine::Prefab* templatePrefab,
                                        const std::string& templatePath, bool setParent) {
    const engine::Prefab* source =
        templatePath.empty() ? templatePrefab : engine::Resources::Load(templatePath);
    if (!source) {
      engine::Debug::LogError("Utility-GetActiveObjectCreateIfNone-No template to build from: " +
                              (templatePath.empty() ? std::string("(none)") : templatePath));
      return nullptr;
    }
    const std::string cloneName = source->name + "(Clone)";
    for (T* item : list) {
      engine::GameObject* object = item ? item->gameObject() : nullptr;
      if (!object || object->activeSelf() || object->name() != cloneName) continue;
      if (setParent && parent) object->SetParent(parent, false);
      object->SetActive(true);
      return item;
    }
    engine::GameObject* created = engine::Instantiate(*source, setParent ? parent : nullptr);
    T* component = created ? created->GetComponent<T>() : nullptr;
    if (!component) {
      engine::Debug::LogError("Utility-GetActiveObjectCreateIfNone-The template has no " +
                              engine::TypeName<T>() + ": " + source->name);
      if (created) engine::GameObject::Destroy(created);
      return nullptr;
    }
    list.push_back(component);
    created->SetActive(true);
    return component;
  }
  // A sprite over the whole texture. Sprites here are drawn by their rectangle, centred, so the
  // centre pivot and the 100 pixels per unit of the original are what they do already.
  static engine::render::Sprite GetSpriteFromTexture2D(const engine::render::TexturePtr& texture);
  static int RotateIncrement(int max, int current);
};

}  // namespace Lumo::Common::Utilities
