/*
 * Sleeps until scheduled notifications come due and shows them as desktop bubbles. Run takes the
 * folder's agent lock, sets up a folder watch and a timer, then loops: Pass reads the schedule,
 * acts on it and names the next wake-up, ArmTimer sets it, and poll waits for the schedule, the
 * clock or the session bus. Deliver fills shown_, which ties a notification's id to its bubble's
 * server id, so the bus handlers can trace a click or a closed bubble back. The schedule file is
 * shared with the app, so changes to it go through store_.Update under its lock.
 */
#include "platform/notify/reminder_agent.h"

#include <poll.h>
#include <sys/inotify.h>
#include <sys/timerfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "platform/core/application.h"
#include "platform/core/file_system.h"
#include "platform/core/log.h"
#include "platform/notify/process_spawn.h"

namespace engine::notify {

namespace {

std::string Describe(const ScheduledNotification& _n) {
  return std::to_string(_n.id) + " (\"" + _n.notification.title + "\", due " +
         FromUnixMilliseconds(_n.fireAtMs).ToLocalTime().ToString() + ")";
}

}  // namespace

// store_ reads options_.folder, so options_ must stay declared before store_ in the class. The
// handlers capture this, which holds because the agent can be neither copied nor moved.
ReminderAgent::ReminderAgent(Options _options)
    : options_(std::move(_options)),
      store_(options_.folder),
      notifier_(DesktopNotifier::Handlers{
          [this](std::uint32_t _id, const std::string& _action) {
            if (_action == "default") Opened(_id);
          },
          [this](std::uint32_t, const std::string& _token) { activationToken_ = _token; },
          [this](std::uint32_t _id, std::uint32_t) {
            // The service reports its own bubble id while the map is keyed by notification id,
            // hence the search by value. With the entry gone, a later action for that bubble finds
            // nothing in Opened.
            std::erase_if(shown_, [_id](const auto& _e) { return _e.second.serverId == _id; });
          },
          [this](bool _present) {
            if (_present) {
              if (serviceMissing_) Debug::Log("Reminders: a notification service is up");
              serviceMissing_ = false;
            } else {
              shown_.clear();  // its bubbles went with it
            }
          }}) {}

ReminderAgent::~ReminderAgent() {
  if (inotify_ >= 0) ::close(inotify_);
  if (timer_ >= 0) ::close(timer_);
}

int ReminderAgent::Run() {
  if (!EnsureDirectory(options_.folder)) {
    Debug::LogError("Reminders: cannot use the folder " + options_.folder);
    return 1;
  }
  bool busy = false;
  std::string error;
  lock_ = FileLock::TryAcquire(JoinPath(options_.folder, LOCK_NAME), FileLock::Mode::Exclusive,
                               &busy, &error);
  if (!lock_.held()) {
    if (busy) {
      Debug::Log("Reminders: another agent already looks after " + options_.folder);
      return 0;
    }
    Debug::LogError("Reminders: " + error);
    return 1;
  }
  lock_.WriteNote(std::to_string(::getpid()) + "\n");

  // The watch exists before the first Pass reads the schedule: a change saved between that read
  // and the poll stays queued and wakes the poll at once instead of being missed.
  inotify_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (inotify_ < 0 || ::inotify_add_watch(inotify_, options_.folder.c_str(),
                                          IN_MOVED_TO | IN_MOVED_FROM | IN_DELETE) < 0) {
    Debug::LogError(std::string("Reminders: cannot watch the schedule: ") + std::strerror(errno));
    return 1;
  }
  timer_ = ::timerfd_create(CLOCK_REALTIME, TFD_NONBLOCK | TFD_CLOEXEC);
  if (timer_ < 0) {
    Debug::LogError(std::string("Reminders: no timer: ") + std::strerror(errno));
    return 1;
  }
  Debug::Log("Reminders: agent " + std::to_string(::getpid()) + " looks after " +
             store_.FilePath());

  for (;;) {
    bool done = false;
    const std::optional<std::int64_t> wakeAt = Pass(&done);
    if (done) break;
    ArmTimer(wakeAt);

    // The bus descriptor comes last so that a count of 2 leaves it out while there is no
    // connection.
    pollfd fds[3] = {{inotify_, POLLIN, 0}, {timer_, POLLIN, 0}, {notifier_.fd(), 0, 0}};
    nfds_t count = 2;
    if (notifier_.connected()) {
      fds[2].events = notifier_.events();
      count = 3;
    }
    const int timeout = notifier_.connected() ? notifier_.timeoutMs() : -1;
    const int ready = ::poll(fds, count, timeout);
    if (ready < 0 && errno != EINTR) {
      Debug::LogError(std::string("Reminders: poll: ") + std::strerror(errno));
      return 1;
    }
    // Renames and removals only: the schedule is replaced by a rename, while merely opening the
    // lock files would otherwise wake us for nothing.
    alignas(inotify_event) char buffer[4096];
    // The events are thrown away unread because Pass reads the whole schedule again anyway. The
    // descriptor is non-blocking, so the loop ends once the queue is empty.
    while (::read(inotify_, buffer, sizeof buffer) > 0) {
    }
    std::uint64_t expirations = 0;
    // ECANCELED: the wall clock was set; the next pass arms the timer again.
    [[maybe_unused]] ssize_t ignored = ::read(timer_, &expirations, sizeof expirations);
    if (notifier_.connected() && !notifier_.Process())
      Debug::LogWarning("Reminders: the session bus connection was lost (" + notifier_.lastError() +
                        ")");
  }
  Debug::Log("Reminders: nothing is pending; the agent ends");
  return 0;
}

// The order matters: cancelled bubbles are closed first, then due notifications are shown, and the
// choice to end or sleep is made last, on a schedule read after the deliveries.
std::optional<std::int64_t> ReminderAgent::Pass(bool* _done) {
  const std::int64_t now = NowMilliseconds();
  std::string error;
  std::optional<Schedule> schedule = store_.Read(&error);
  if (!schedule) {
    Debug::LogError("Reminders: " + error);
    return now + static_cast<std::int64_t>(options_.retrySeconds * 1000);
  }

  // Bubbles whose notification was cancelled go away.
  for (auto it = shown_.begin(); it != shown_.end();) {
    if (!schedule->Find(it->first)) {
      notifier_.Close(it->second.serverId);
      it = shown_.erase(it);
    } else {
      ++it;
    }
  }

  // The bus is joined once something is due, not at start, and this is also where a lost
  // connection is made again.
  if (schedule->NextFireAtMs() && *schedule->NextFireAtMs() <= now) EnsureConnected(now);
  const bool canShow = notifier_.connected() && !serviceMissing_ && now >= retryAtMs_;
  if (canShow) {
    for (const auto& n : schedule->notifications) {
      if (n.status == NotificationStatus::Scheduled && n.fireAtMs <= now) Deliver(n.id, now);
    }
    // Deliver changes the file, not this copy, which still lists the shown notifications as
    // Scheduled and would give a wake-up time already past.
    schedule = store_.Read(&error);
    if (!schedule) return now + static_cast<std::int64_t>(options_.retrySeconds * 1000);
  }

  const bool lingering = !shown_.empty() && now < lingerUntilMs_;
  // TryFinish must stay last in the condition: it gives up the agent's lock and removes the login
  // entry. If it finds a notification added since the read, the agent goes on, and the save that
  // added it wakes the poll.
  if (!schedule->HasPending() && !lingering && TryFinish()) {
    *_done = true;
    return std::nullopt;
  }

  std::optional<std::int64_t> wake;
  auto earliest = [&wake](std::int64_t _at) {
    if (!wake || _at < *wake) wake = _at;
  };
  if (auto next = schedule->NextFireAtMs()) {
    if (*next > now) {
      earliest(*next);
    } else if (!notifier_.connected() || retryAtMs_ > now) {
      // A failed attempt has set retryAtMs_ ahead, so that instant is used. The one second covers
      // a connection that dropped during this pass without setting a retry time.
      earliest(retryAtMs_ > now ? retryAtMs_ : now + 1000);
    }
    // Due but no service: the service's arrival on the bus wakes us, no timer needed.
  }
  if (lingering) earliest(lingerUntilMs_);
  return wake;
}

// retryAtMs_ is shared with Deliver, so a bubble the service refused also holds back a new
// connection. Connecting clears serviceMissing_, as the next delivery finds out anew whether a
// service answers.
void ReminderAgent::EnsureConnected(std::int64_t _nowMs) {
  if (notifier_.connected() || _nowMs < retryAtMs_) return;
  std::string error;
  if (notifier_.Connect(&error)) {
    serviceMissing_ = false;
    return;
  }
  retryAtMs_ = _nowMs + static_cast<std::int64_t>(options_.retrySeconds * 1000);
  Debug::LogError("Reminders: " + error + "; trying again in " +
                  std::to_string(static_cast<int>(options_.retrySeconds)) + " s");
}

void ReminderAgent::Deliver(int _id, std::int64_t _nowMs) {
  // Marked delivered before it is shown: a crash in between can lose one bubble, but none is
  // ever shown twice.
  std::optional<ScheduledNotification> picked;
  std::optional<Channel> channel;
  std::string error;
  store_.Update(
      [&](Schedule& _s) {
        // Checked again under the lock, because the app may have cancelled the notification since
        // Pass read its copy. What is needed afterwards is copied out, as _s is gone once Update
        // returns.
        ScheduledNotification* n = _s.Find(_id);
        if (!n || n->status != NotificationStatus::Scheduled || n->fireAtMs > _nowMs) return false;
        n->status = NotificationStatus::Delivered;
        n->deliveredAtMs = _nowMs;
        picked = *n;
        if (const Channel* c = _s.FindChannel(n->channel)) channel = *c;
        return true;
      },
      &error);
  if (!picked) {
    // With no error text the change was simply declined, because the notification is gone or no
    // longer due, and there is nothing to report.
    if (!error.empty()) Debug::LogError("Reminders: " + error);
    return;
  }

  // In the language the app shows now, which may not be the one it showed when it scheduled.
  const std::string language = options_.language ? options_.language() : std::string();
  const NotificationTexts texts = picked->notification.TextsIn(language);
  const auto openLabel = options_.openLabels.find(language);
  DesktopNotifier::Bubble bubble;
  bubble.appName = options_.appName;
  bubble.icon =
      picked->notification.smallIcon.empty() ? options_.icon : picked->notification.smallIcon;
  bubble.summary = texts.title;
  // A service with body-markup reads the body as markup, so a plain \"<\" or \"&\" must be
  // escaped; one without it would show the escapes as they are.
  bubble.body = notifier_.HasCapability("body-markup") ? EscapeMarkup(texts.text) : texts.text;
  bubble.actions = {
      {"default", openLabel != options_.openLabels.end() ? openLabel->second : "Open"}};
  // Importance 2 gives urgency 0 (low), 3 and above give 1 (normal). A notification whose channel
  // is not in the schedule also gets 1.
  bubble.urgency = channel && channel->importance < 3 ? 0 : 1;
  bubble.hints = {{"category", "x-moodjournal.reminder"}};
  if (!options_.desktopEntry.empty())
    bubble.hints.emplace_back("desktop-entry", options_.desktopEntry);
  if (!picked->notification.largeIcon.empty())
    bubble.hints.emplace_back("image-path", picked->notification.largeIcon);
  const DesktopNotifier::Result result = notifier_.Notify(bubble);
  if (result.ok) {
    shown_[_id] = Shown{result.id, *picked};
    // Each bubble shown moves the end of the wait on for all of them: with the default 1800 s, one
    // shown 10 minutes after another keeps the agent until 40 minutes after the first.
    lingerUntilMs_ = _nowMs + static_cast<std::int64_t>(options_.lingerSeconds * 1000);
    Debug::Log("Reminders: showed reminder " + Describe(*picked));
    return;
  }

  // Takes the delivered mark back so a later pass tries again. A notification cancelled in the
  // meantime is not brought back.
  store_.Update([&](Schedule& _s) {
    ScheduledNotification* n = _s.Find(_id);
    if (!n) return false;
    n->status = NotificationStatus::Scheduled;
    n->deliveredAtMs = 0;
    return true;
  });
  if (result.NoService()) {
    // No retry time is set here: the presence handler clears the flag when a service appears, and
    // the pass that follows delivers. Other failures give no such signal and so wait out
    // retrySeconds.
    serviceMissing_ = true;
    Debug::LogWarning("Reminders: reminder " + Describe(*picked) +
                      " is due but no notification service runs on the session bus (" +
                      result.errorName + "); it stays pending until one starts");
  } else {
    retryAtMs_ = _nowMs + static_cast<std::int64_t>(options_.retrySeconds * 1000);
    Debug::LogWarning("Reminders: reminder " + Describe(*picked) + " could not be shown (" +
                      result.errorName + ": " + result.errorMessage + "); trying again in " +
                      std::to_string(static_cast<int>(options_.retrySeconds)) + " s");
  }
}

void ReminderAgent::Opened(std::uint32_t _serverId) {
  const Shown* shown = nullptr;
  for (const auto& [id, s] : shown_)
    if (s.serverId == _serverId) shown = &s;
  if (!shown) return;
  const ScheduledNotification clicked = shown->notification;
  // The click is saved before the app is looked for or started, so a newly started app already
  // finds it in the schedule. The whole notification is stored, so it can be read even after its
  // entry has left the list.
  store_.Update([&](Schedule& _s) {
    _s.opened = clicked;
    _s.openedAtMs = NowMilliseconds();
    return true;
  });
  Debug::Log("Reminders: reminder " + std::to_string(clicked.id) + " was clicked");
  if (FileLock::IsTaken(JoinPath(options_.folder, APP_LOCK_NAME))) return;  // the app runs
  std::vector<std::string> environment;
  if (!activationToken_.empty()) {
    environment.push_back("XDG_ACTIVATION_TOKEN=" + activationToken_);
    environment.push_back("DESKTOP_STARTUP_ID=" + activationToken_);
    activationToken_.clear();
  }
  std::string error;
  if (options_.launchCommand.empty()) {
    Debug::LogWarning("Reminders: the app cannot be found beside the agent");
  } else if (!SpawnDetached(options_.launchCommand, environment, "", &error)) {
    Debug::LogError("Reminders: " + error);
  }
}

bool ReminderAgent::TryFinish() {
  // Under the schedule's lock: an app that adds a notification now either does it before (and
  // we stay) or finds our lock free afterwards and starts a new agent.
  bool finished = false;
  // Both paths return false, since nothing in the schedule changes; the outcome travels in
  // finished, because Update also returns true for a declined change.
  store_.Update([&](Schedule& _s) {
    if (_s.HasPending()) return false;
    if (!options_.autostartPath.empty()) {
      std::error_code ec;
      std::filesystem::remove(options_.autostartPath, ec);
    }
    lock_.Release();
    finished = true;
    return false;
  });
  return finished;
}

void ReminderAgent::ArmTimer(std::optional<std::int64_t> _atMs) {
  itimerspec spec{};
  if (_atMs) {
    // A zero it_value would disarm the timer, so an instant at or before 1970 becomes 1 ms, which
    // is past and fires at once. For example 1500 becomes 1 s and 500,000,000 ns. Without an
    // instant the zeros stay and the timer is off.
    const std::int64_t at = *_atMs > 0 ? *_atMs : 1;
    spec.it_value.tv_sec = static_cast<time_t>(at / 1000);
    spec.it_value.tv_nsec = static_cast<long>(at % 1000) * 1'000'000;
  }
  ::timerfd_settime(timer_, TFD_TIMER_ABSTIME | TFD_TIMER_CANCEL_ON_SET, &spec, nullptr);
}

}  // namespace engine::notify
