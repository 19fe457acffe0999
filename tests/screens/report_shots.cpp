// Draws the report form in English and Chinese for docs/screenshots/: report_shots <folder>.
// The "sending" picture waits on a local socket that never answers; the failure one sends to a
// local port where nothing listens.
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/core/application.h"
#include "platform/render/png.h"
#include "report_fixture.h"

namespace {

using reportscreen::ReportScreen;

// A port on 127.0.0.1 that takes connections and says nothing (`_listen`), or where nothing
// listens.
int LocalPort(bool _listen, int& _socket) {
  _socket = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(_socket, reinterpret_cast<sockaddr*>(&address), sizeof address);
  socklen_t length = sizeof address;
  getsockname(_socket, reinterpret_cast<sockaddr*>(&address), &length);
  if (_listen) {
    listen(_socket, 4);
  } else {
    close(_socket);
    _socket = -1;
  }
  return ntohs(address.sin_port);
}

bool Save(ReportScreen& _s, const std::filesystem::path& _folder, const std::string& _name) {
  _s.StepFor(0.5);
  const auto path = _folder / (_name + ".png");
  if (!engine::render::WritePngFile(path, _s.ui.Capture())) {
    std::fprintf(stderr, "could not write %s\n", path.c_str());
    return false;
  }
  std::printf("%s\n", path.c_str());
  return true;
}

void Configure(ReportScreen& _s, int _port) {
  _s.report->smtpHost = "127.0.0.1";
  _s.report->smtpPort = _port;
  _s.report->fromEmail = "journal.app@example.org";
  _s.report->toEmail = "devs@example.org";
  _s.report->password = "not-used";
}

bool Shots(const std::filesystem::path& _folder, const std::string& _language,
           const std::string& _suffix) {
  const bool chinese = _language == "Chinese";
  const std::string question =
      chinese ? "昨天的记录在日历上没有标记，但打开那一天能看到内容。"
              : "Yesterday's record has no mark on the calendar, but opening the day shows it.";
  bool ok = true;
  {
    ReportScreen s(_language);
    int silent = -1;
    Configure(s, LocalPort(true, silent));
    s.Open();
    ok &= Save(s, _folder, "report-empty-" + _suffix);
    s.TypeQuestion(question);
    ok &= Save(s, _folder, "report-form-" + _suffix);
    s.Tap("Body/Send");
    ok &= Save(s, _folder, "report-sending-" + _suffix);
    if (silent >= 0) close(silent);
  }
  {
    ReportScreen s(_language);
    int unused = -1;
    Configure(s, LocalPort(false, unused));
    s.Open();
    s.TypeQuestion(question);
    s.Tap("Body/Send");
    s.AwaitSent();
    ok &= Save(s, _folder, "report-failure-" + _suffix);
  }
  {
    ReportScreen s(_language);  // no mail settings on this computer
    // The folder as it is on a user's machine, not the fixture's temporary one.
    engine::Application::SetConfigPath("/home/sam/.config/moodjournal");
    s.Open();
    s.TypeQuestion(question);
    s.Tap("Body/Send");
    ok &= Save(s, _folder, "report-not-set-up-" + _suffix);
  }
  return ok;
}

}  // namespace

int main(int _argc, char** _argv) {
  if (_argc != 2) {
    std::fprintf(stderr, "usage: report_shots <folder>\n");
    return 2;
  }
  const std::filesystem::path folder = _argv[1];
  std::filesystem::create_directories(folder);
  bool ok = Shots(folder, "English", "en");
  ok &= Shots(folder, "Chinese", "zh");
  return ok ? 0 : 1;
}
