#pragma once

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace testsupport {

// The local SMTP peer (tests/peers/smtp) as its peer.json describes it. The peer lives for the
// whole session and keeps every mail it took, from every test and every run: a test finds its own
// mails by a mark of its own, never by counting.
struct SmtpPeer {
  int starttlsPort = 0;
  int plainPort = 0;
  std::string caFile, otherCaFile, mailDir, user, password;
};

inline std::optional<SmtpPeer> ReadSmtpPeer(std::string& _why) {
  const char* dir = std::getenv("MJ_PEER_DIR");
  if (!dir) {
    _why = "MJ_PEER_DIR is not set: run the tests through scripts/with-peers";
    return std::nullopt;
  }
  std::ifstream in(std::filesystem::path(dir) / "smtp" / "peer.json");
  const nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
  if (j.is_discarded()) {
    _why = std::string("the SMTP peer left no peer.json in ") + dir;
    return std::nullopt;
  }
  return SmtpPeer{j["starttlsPort"], j["plainPort"], j["caFile"],  j["otherCaFile"],
                  j["mailDir"],      j["user"],      j["password"]};
}

// A mark no other test, no other process and no earlier run puts in a mail.
inline std::string UniqueMark(const std::string& _what) {
  static std::atomic<int> counter{0};
  const auto now = std::chrono::system_clock::now().time_since_epoch().count();
  return _what + "-" + std::to_string(getpid()) + "-" + std::to_string(now % 1000000000) + "-" +
         std::to_string(counter++);
}

// The mails the peer saved (<n>.json, renamed into place once whole) whose body holds the mark.
inline std::vector<nlohmann::json> MailsWith(const SmtpPeer& _peer, const std::string& _mark) {
  std::vector<nlohmann::json> found;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(_peer.mailDir, ec)) {
    if (entry.path().extension() != ".json") continue;
    std::ifstream in(entry.path());
    nlohmann::json mail = nlohmann::json::parse(in, nullptr, false);
    if (mail.is_discarded() || !mail["body"].is_string()) continue;
    if (mail["body"].get<std::string>().find(_mark) != std::string::npos)
      found.push_back(std::move(mail));
  }
  return found;
}

}  // namespace testsupport
