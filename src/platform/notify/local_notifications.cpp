/*
 * Schedules reminders by editing a schedule in a folder shared with a separate agent process, and
 * reports what happened to them. Edits go through store_.Update, whose callback returns whether
 * there is something to save; afterwards AfterChange brings the login entry and the agent in line
 * with what is still pending. In the other direction, a watch thread notices a replaced schedule
 * file and posts Refresh to the main thread. Refresh compares the schedule with known_, the
 * statuses seen last, and raises the received and opened events.
 */
#include "platform/notify/local_notifications.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <limits>

#include "platform/core/application.h"
#include "platform/core/dispatcher.h"
#include "platform/core/file_system.h"
#include "platform/core/log.h"
#include "platform/notify/process_spawn.h"
#include "platform/notify/reminder_agent.h"

namespace engine::notify {

namespace {

// Empty until Configure is called, which is how Instance() tells that it has to fall back on its
// own defaults.
std::optional<LocalNotifications::Options>& ConfiguredOptions() {
  static std::optional<LocalNotifications::Options> options;
  return options;
}

std::unique_ptr<LocalNotifications>& TheInstance() {
  static std::unique_ptr<LocalNotifications> instance;
  return instance;
}

}  // namespace

// self_ is a shared cell holding this object's address. Tasks posted by the watch thread keep only
// a weak reference to it, so they can tell whether the object still exists.
LocalNotifications::LocalNotifications(Options _options)
    : options_(std::move(_options)),
      store_(options_.folder),
      self_(std::make_shared<LocalNotifications*>(this)) {
  if (!options_.autostartFolder.empty())
    autostart_.emplace(options_.autostartFolder, options_.autostartName);
  if (EnsureDirectory(options_.folder)) {
    // Shared mode lets several holders have this lock at once, and trying instead of waiting keeps
    // the constructor from blocking. The lock lasts as long as appLock_ holds it.
    appLock_ = FileLock::TryAcquire(JoinPath(options_.folder, ReminderAgent::APP_LOCK_NAME),
                                    FileLock::Mode::Shared);
  }
  // A click that started the app: taken once, so a later start does not report it again.
  std::string error;
  const std::int64_t now = NowMilliseconds();
  const bool read = store_.Update(
      [&](Schedule& _s) {
        // The baseline for Refresh: reminders already delivered by now are recorded as such and
        // are not reported as new.
        Remember(_s);
        if (!_s.opened) return false;
        // An old click is cleared like a fresh one, but only a click at most OPENED_FRESH_MS old
        // becomes the launch intent.
        if (now - _s.openedAtMs <= OPENED_FRESH_MS) launchIntent_ = IntentOf(*_s.opened);
        _s.opened.reset();
        _s.openedAtMs = 0;
        return true;
      },
      &error);
  if (!read) Debug::LogError("Reminders: the schedule cannot be used: " + error);
  if (options_.watch) StartWatch();
}

// The order matters: joining the thread first means nothing more is posted, and dropping self_
// then turns tasks still in the queue into no-ops.
LocalNotifications::~LocalNotifications() {
  StopWatch();
  self_.reset();
}

LocalNotifications& LocalNotifications::Instance() {
  auto& instance = TheInstance();
  if (!instance) {
    Options options;
    if (ConfiguredOptions()) {
      options = *ConfiguredOptions();
    } else {
      options.folder = JoinPath(Application::persistentDataPath(), FOLDER_NAME);
      // Without a watch thread, Refresh runs only when somebody calls it.
      options.watch = false;
    }
    instance = std::make_unique<LocalNotifications>(std::move(options));
  }
  return *instance;
}

// Null when no instance exists; unlike Instance(), this does not create one.
LocalNotifications* LocalNotifications::Current() {
  return TheInstance().get();
}

// Destroys the present instance, so references obtained from Instance() earlier dangle. The next
// Instance() call builds a new one from these options.
void LocalNotifications::Configure(Options _options) {
  TheInstance().reset();
  ConfiguredOptions() = std::move(_options);
}

// The configured options stay, so a later Instance() call starts again with them.
void LocalNotifications::Shutdown() {
  TheInstance().reset();
}

std::vector<Channel> LocalNotifications::GetNotificationChannels() const {
  std::string error;
  auto schedule = store_.Read(&error);
  if (!schedule) throw NotificationError(error);
  return schedule->channels;
}

void LocalNotifications::RegisterNotificationChannel(const Channel& _channel) {
  // What the schedule's reader would refuse is never written.
  if (_channel.importance < 0 || _channel.importance > 5 || _channel.lockScreenVisibility < -1 ||
      _channel.lockScreenVisibility > 1)
    throw NotificationError("channel " + _channel.id +
                            " has an importance or visibility out of range");
  std::string error;
  const bool ok = store_.Update(
      [&](Schedule& _s) {
        // A channel with a known id is replaced in place, so registering it again neither
        // duplicates it nor changes the order.
        auto it = std::find_if(_s.channels.begin(), _s.channels.end(),
                               [&](const Channel& _c) { return _c.id == _channel.id; });
        if (it == _s.channels.end()) {
          _s.channels.push_back(_channel);
        } else {
          *it = _channel;
        }
        return true;
      },
      &error);
  if (!ok) throw NotificationError(error);
}

int LocalNotifications::SendNotification(const Notification& _notification,
                                         const std::string& _channelId) {
  std::string error;
  // A callback that returns false is not a failure of Update, so a refusal is carried out in this
  // string and thrown after the call.
  std::string refused;
  int id = 0;
  const std::int64_t now = NowMilliseconds();
  const bool ok = store_.Update(
      [&](Schedule& _s) {
        if (!_s.FindChannel(_channelId)) {
          refused = "no notification channel \"" + _channelId + "\" is registered";
          return false;
        }
        _s.Prune(now, KEEP_DELIVERED_MS);
        // Checked before the increment below, which would overflow at the maximum. With a 32-bit
        // int the last id handed out is 2147483646.
        if (_s.nextId == std::numeric_limits<int>::max()) {
          refused = "every notification id has been used";
          return false;
        }
        ScheduledNotification entry;
        entry.id = _s.nextId++;
        entry.channel = _channelId;
        entry.notification = _notification;
        entry.fireAtMs = FireAtMilliseconds(_notification.fireTime);
        _s.notifications.push_back(entry);
        // Puts the new id into known_; Refresh skips ids it does not find there, so its delivery
        // would go unreported.
        Remember(_s);
        id = entry.id;
        return true;
      },
      &error);
  if (!ok) throw NotificationError("cannot schedule the notification: " + error);
  if (!refused.empty()) throw NotificationError(refused);
  AfterChange(true);
  return id;
}

// Unavailable means the schedule could not be read, Unknown that it holds no such id, for instance
// after a cancel.
NotificationStatus LocalNotifications::CheckScheduledNotificationStatus(int _id) const {
  auto schedule = store_.Read();
  if (!schedule) return NotificationStatus::Unavailable;
  const ScheduledNotification* n = schedule->Find(_id);
  return n ? n->status : NotificationStatus::Unknown;
}

void LocalNotifications::CancelNotification(int _id) {
  std::string error;
  bool pending = false;
  const bool ok = store_.Update(
      [&](Schedule& _s) {
        const auto before = _s.notifications.size();
        std::erase_if(_s.notifications,
                      [_id](const ScheduledNotification& _n) { return _n.id == _id; });
        Remember(_s);
        // Counted after the erase, so cancelling the last pending reminder also takes away the
        // login entry. An id that does not exist is no error: nothing is saved, but AfterChange
        // still runs.
        pending = _s.HasPending();
        return _s.notifications.size() != before;
      },
      &error);
  if (!ok)
    throw NotificationError("cannot cancel notification " + std::to_string(_id) + ": " + error);
  AfterChange(pending);
}

// An unreadable schedule gives an empty list, the same as one without reminders.
std::vector<ScheduledNotification> LocalNotifications::ScheduledNotifications() const {
  auto schedule = store_.Read();
  return schedule ? schedule->notifications : std::vector<ScheduledNotification>{};
}

void LocalNotifications::Refresh() {
  std::vector<NotificationIntent> shown;
  std::optional<NotificationIntent> clicked;
  store_.Update([&](Schedule& _s) {
    // Only a step from Scheduled to Delivered counts. If id 7 was Scheduled in known_ and is
    // Delivered now, it is reported once; Remember below then stores Delivered, so the next pass
    // is silent. It must therefore come after this loop.
    for (const auto& n : _s.notifications) {
      auto it = known_.find(n.id);
      if (n.status == NotificationStatus::Delivered && it != known_.end() &&
          it->second == NotificationStatus::Scheduled)
        shown.push_back(IntentOf(n));
    }
    Remember(_s);
    // known_ lives in memory only, so without a click to clear there is nothing to save, even when
    // deliveries were found.
    if (!_s.opened) return false;
    clicked = IntentOf(*_s.opened);
    _s.opened.reset();
    _s.openedAtMs = 0;
    return true;
  });
  // Handlers run after Update has returned, so one that calls SendNotification does not nest one
  // update in another. Deliveries go first, so a bubble shown and clicked between two passes is
  // reported in that order.
  for (const auto& intent : shown) received_.Invoke(intent);
  if (clicked) opened_.Invoke(*clicked);
}

void LocalNotifications::EnsureAgent() {
  if (options_.agentCommand.empty()) return;
  auto schedule = store_.Read();
  if (!schedule || !schedule->HasPending()) return;
  // A held lock means an agent that will see this change: it ends only after finding nothing
  // pending under the schedule's lock. A free one may belong to an agent just started and not yet
  // locked, or to one that has just seen nothing pending and ends: start one either way, as a
  // second agent finds the first one's lock and ends at once.
  if (FileLock::IsTaken(JoinPath(options_.folder, ReminderAgent::LOCK_NAME))) return;
  std::string error;
  if (SpawnDetached(options_.agentCommand, {}, JoinPath(options_.folder, ReminderAgent::LOG_NAME),
                    &error)) {
    Debug::Log("Reminders: started the reminder agent " + options_.agentCommand[0]);
  } else {
    Debug::LogError("Reminders: cannot start the reminder agent: " + error);
  }
}

NotificationIntent LocalNotifications::IntentOf(const ScheduledNotification& _n) {
  NotificationIntent intent{_n.id, _n.channel, _n.notification};
  // The time is rebuilt from the stored milliseconds, the value the schedule fires by, and given
  // in local time.
  intent.notification.fireTime = FromUnixMilliseconds(_n.fireAtMs).ToLocalTime();
  return intent;
}

void LocalNotifications::Remember(const Schedule& _schedule) {
  // Starting from empty drops ids that were cancelled or pruned.
  known_.clear();
  for (const auto& n : _schedule.notifications) known_[n.id] = n.status;
}

// Call it after Update has returned, since EnsureAgent reads the schedule again. Failures here are
// logged and not thrown: the change itself is already stored.
void LocalNotifications::AfterChange(bool _pending) {
  if (autostart_ && !options_.agentCommand.empty()) {
    std::string error;
    if (_pending) {
      if (!autostart_->Install(Application::productName() + " reminders",
                               "Shows the journal's reminders at their time", options_.agentCommand,
                               &error))
        Debug::LogError("Reminders: cannot register the agent for the next login: " + error);
    } else {
      autostart_->Remove();
    }
  }
  if (_pending) EnsureAgent();
}

void LocalNotifications::StartWatch() {
  const int inotify = ::inotify_init1(IN_CLOEXEC);
  if (inotify < 0) return;
  // The folder is watched, not the file, because a file renamed over the old one is a new inode
  // that a watch on the old would miss. A write in place does not trigger this.
  if (::inotify_add_watch(inotify, options_.folder.c_str(), IN_MOVED_TO) < 0) {
    ::close(inotify);
    return;
  }
  stopFd_ = ::eventfd(0, EFD_CLOEXEC);
  if (stopFd_ < 0) {
    ::close(inotify);
    return;
  }
  std::weak_ptr<LocalNotifications*> weak = self_;
  // The thread gets copies of the descriptors and the weak reference, not this, so it touches no
  // member. It owns the inotify descriptor and closes it at the end.
  watch_ = std::thread([inotify, stop = stopFd_, weak] {
    alignas(inotify_event) char buffer[4096];
    for (;;) {
      pollfd fds[2] = {{inotify, POLLIN, 0}, {stop, POLLIN, 0}};
      if (::poll(fds, 2, -1) < 0) continue;
      // Looked at before the file events, so a stop wins over changes that are still waiting.
      if (fds[1].revents) break;
      const ssize_t n = ::read(inotify, buffer, sizeof buffer);
      bool changed = false;
      // One read can return several events of different length: a 16-byte header plus len bytes of
      // padded name, so a len of 32 moves on by 48. A failed read gives -1 and skips the loop.
      // However many events match, one Refresh is posted.
      for (ssize_t at = 0; at < n;) {
        const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
        if (event->len && std::strcmp(event->name, ReminderSchedule::FILE_NAME) == 0)
          changed = true;
        at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
      }
      if (changed) {
        MainThread::Post([weak] {
          if (auto self = weak.lock(); self && *self) (*self)->Refresh();
        });
      }
    }
    ::close(inotify);
  });
}

void LocalNotifications::StopWatch() {
  // True when the watch never started or was already stopped, so calling this again does nothing.
  if (!watch_.joinable()) return;
  const std::uint64_t one = 1;
  // Makes the eventfd readable, which wakes the poll that otherwise waits without limit. The
  // descriptor is closed only after the join, as the thread polls it until then.
  [[maybe_unused]] const ssize_t ignored = ::write(stopFd_, &one, sizeof one);
  watch_.join();
  ::close(stopFd_);
  stopFd_ = -1;
}

}  // namespace engine::notify
