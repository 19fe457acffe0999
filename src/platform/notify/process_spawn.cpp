#include "platform/notify/process_spawn.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>

extern char** environ;  // NOLINT(readability-identifier-naming): the C library's name

namespace engine::notify {

namespace {

void CloseDescriptorsFrom(int _first) {
#ifdef SYS_close_range
  if (::syscall(SYS_close_range, static_cast<unsigned>(_first), ~0U, 0U) == 0) return;
#endif
  const long max = ::sysconf(_SC_OPEN_MAX);
  for (long fd = _first; fd < (max > 0 ? max : 1024); ++fd) ::close(static_cast<int>(fd));
}

// The program starts as if from a shell: the mask and ignored signals of this process (blocked
// quit signals, an ignored SIGXFSZ) would otherwise carry over exec and make it deaf to SIGTERM.
// Async-signal-safe, for the child after fork.
void ResetSignals() {
  struct sigaction standard {};
  standard.sa_handler = SIG_DFL;
  for (int signal = 1; signal < NSIG; ++signal) ::sigaction(signal, &standard, nullptr);
  sigset_t none;
  sigemptyset(&none);
  ::sigprocmask(SIG_SETMASK, &none, nullptr);
}

}  // namespace

bool SpawnDetached(const std::vector<std::string>& _argv,
                   const std::vector<std::string>& _environment, const std::string& _stderrPath,
                   std::string* _error) {
  auto fail = [_error](const std::string& _why) {
    if (_error) *_error = _why;
    return false;
  };
  if (_argv.empty() || _argv[0].empty() || _argv[0][0] != '/')
    return fail("the program must be given by its absolute path");
  if (::access(_argv[0].c_str(), X_OK) != 0)
    return fail("cannot run " + _argv[0] + ": " + std::strerror(errno));

  // Everything the child needs is made before fork: after it only async-signal-safe calls run.
  std::vector<char*> argv;
  for (const auto& a : _argv) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  std::vector<std::string> added = _environment;
  std::vector<char*> envp;
  for (char** e = environ; e && *e; ++e) {
    bool replaced = false;
    for (const auto& a : added) {
      const auto eq = a.find('=');
      if (eq != std::string::npos && std::strncmp(*e, a.c_str(), eq + 1) == 0) replaced = true;
    }
    if (!replaced) envp.push_back(*e);
  }
  for (auto& a : added) envp.push_back(a.data());
  envp.push_back(nullptr);
  const char* errPath = _stderrPath.empty() ? "/dev/null" : _stderrPath.c_str();

  int report[2];
  if (::pipe2(report, O_CLOEXEC) != 0) return fail(std::string("pipe: ") + std::strerror(errno));
  const pid_t child = ::fork();
  if (child < 0) {
    ::close(report[0]);
    ::close(report[1]);
    return fail(std::string("fork: ") + std::strerror(errno));
  }
  if (child == 0) {
    // The middle process: a new session, then the real child, then gone at once, so the program
    // is adopted by init and never waits as a zombie on us.
    ::setsid();
    const pid_t grandchild = ::fork();
    if (grandchild != 0) ::_exit(grandchild < 0 ? 1 : 0);
    const int in = ::open("/dev/null", O_RDONLY);
    const int out = ::open("/dev/null", O_WRONLY);
    const int err = ::open(errPath, O_WRONLY | O_CREAT | O_APPEND, 0600);
    if (in >= 0) ::dup2(in, 0);
    if (out >= 0) ::dup2(out, 1);
    if (err >= 0) ::dup2(err, 2);
    ::dup2(report[1], 3);  // stays open until exec succeeds (close-on-exec set below)
    ::fcntl(3, F_SETFD, FD_CLOEXEC);
    CloseDescriptorsFrom(4);
    ResetSignals();
    ::execve(argv[0], argv.data(), envp.data());
    const int code = errno;
    [[maybe_unused]] ssize_t ignored = ::write(3, &code, sizeof code);
    ::_exit(127);
  }
  ::close(report[1]);
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  // Exec closes the pipe (nothing read); a failed exec writes its errno first.
  int code = 0;
  ssize_t n;
  do {
    n = ::read(report[0], &code, sizeof code);
  } while (n < 0 && errno == EINTR);
  ::close(report[0]);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
    return fail("cannot start " + _argv[0] + ": fork failed");
  if (n == static_cast<ssize_t>(sizeof code))
    return fail("cannot start " + _argv[0] + ": " + std::strerror(code));
  return true;
}

std::string RunningProgramPath() {
  char buffer[PATH_MAX];
  const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (n <= 0) return "";
  return std::string(buffer, static_cast<size_t>(n));
}

}  // namespace engine::notify
