/*
 * Reads the notification settings from a JSON file over the defaults of the settings type.
 * LoadFromFile reports a failure to its caller, while LoadShipped logs it and falls back to plain
 * defaults, so its callers get an object in either case.
 */
#include "notifications/notification_platform_specific.h"

#include <nlohmann/json.hpp>

#include "platform/core/application.h"
#include "platform/core/file_system.h"
#include "platform/core/log.h"

namespace Game::Common::Managers {

// Returns either complete settings or nothing. The error text is written only on failure and only
// if the caller passed a place for it.
std::optional<NotificationPlatformSpecific> NotificationPlatformSpecific::LoadFromFile(
    const std::string& _path, std::string* _error) {
  std::string text;
  std::string why;
  if (!engine::ReadWholeFile(_path, text, &why)) {
    if (_error) *_error = why;
    return std::nullopt;
  }
  // Broken JSON and a present key of the wrong type both throw, which rejects the whole file; the
  // values read so far are dropped with the local object.
  try {
    const auto j = nlohmann::json::parse(text);
    NotificationPlatformSpecific s;
    // Each key is optional: the member's present value is passed as the fallback, so a missing key
    // keeps its default.
    s.title = j.value("title", s.title);
    s.message = j.value("message", s.message);
    s.titleChinese = j.value("titleChinese", s.titleChinese);
    s.messageChinese = j.value("messageChinese", s.messageChinese);
    s.seconds = j.value("seconds", s.seconds);
    s.defaultMinutes = j.value("defaultMinutes", s.defaultMinutes);
    // The limits sit in an object of their own. Missing altogether, or missing one limit, it
    // leaves the defaults in place.
    if (j.contains("androidLimits")) {
      const auto& l = j["androidLimits"];
      s.androidLimits.titleLimit = l.value("titleLimit", s.androidLimits.titleLimit);
      s.androidLimits.subTitleLimit = l.value("subTitleLimit", s.androidLimits.subTitleLimit);
      s.androidLimits.messageLimit = l.value("messageLimit", s.androidLimits.messageLimit);
    }
    s.smallIconID = j.value("smallIconID", s.smallIconID);
    s.largeIconID = j.value("largeIconID", s.largeIconID);
    s.showTimestamp = j.value("showTimestamp", s.showTimestamp);
    // Enumerations are stored as numbers, so the default is turned into an int for the lookup and
    // the result is cast back.
    s.importance = static_cast<Importance>(j.value("importance", static_cast<int>(s.importance)));
    s.canBypassDnd = j.value("canBypassDnd", s.canBypassDnd);
    s.canShowBadge = j.value("canShowBadge", s.canShowBadge);
    s.enableLights = j.value("enableLights", s.enableLights);
    s.enableVibration = j.value("enableVibration", s.enableVibration);
    s.lockScreenVisibility = static_cast<LockScreenVisibility>(
        j.value("lockScreenVisibility", static_cast<int>(s.lockScreenVisibility)));
    return s;
  } catch (const std::exception& e) {
    if (_error) *_error = e.what();
    return std::nullopt;
  }
}

std::shared_ptr<const NotificationPlatformSpecific> NotificationPlatformSpecific::LoadShipped() {
  const std::string path = engine::JoinPath(engine::Application::streamingAssetsPath(), ASSET_FILE);
  std::string error;
  auto settings = LoadFromFile(path, &error);
  if (!settings) {
    engine::Debug::LogError("[NotificationPlatformSpecific] " + path + ": " + error);
    // A missing or broken file must not stop reminders, so the caller gets default settings rather
    // than null.
    return std::make_shared<const NotificationPlatformSpecific>();
  }
  return std::make_shared<const NotificationPlatformSpecific>(std::move(*settings));
}

}  // namespace Game::Common::Managers
