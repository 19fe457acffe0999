// Writes the journal the calendar figures are made with (see calendar_journal.h) into a data
// folder, as the app's journal file.
//
//   bench_calendar_journal <data folder> [years = 10] [profiles = 5]

#include <charconv>
#include <filesystem>
#include <iostream>
#include <string_view>

#include "calendar_journal.h"
#include "platform/core/application.h"
#include "platform/core/log.h"
#include "storage/files/resource_helper.h"
#include "storage/manager/database_helper.h"

namespace {

// A whole number from 1 up, the fallback when absent, or -1.
int Number(const char* _text, int _fallback) {
  if (!_text) return _fallback;
  int value = 0;
  const std::string_view text(_text);
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return ec == std::errc() && end == text.data() + text.size() && value > 0 ? value : -1;
}

}  // namespace

int main(int _argc, char** _argv) {
  if (_argc < 2 || _argc > 4) {
    std::cerr << "usage: bench_calendar_journal <data folder> [years] [profiles]\n";
    return 2;
  }
  const int years = Number(_argc > 2 ? _argv[2] : nullptr, 10);
  const int profiles = Number(_argc > 3 ? _argv[3] : nullptr, 5);
  if (years < 0 || profiles < 0) {
    std::cerr << "years and profiles are whole numbers from 1 up\n";
    return 2;
  }
  engine::Debug::SetConsoleEcho(false);
  std::filesystem::create_directories(_argv[1]);
  engine::Application::SetPersistentDataPath(_argv[1]);
  const auto journal = benchjournal::MakeCalendarJournal(years, profiles, benchjournal::NowMs());
  Lumo::Common::Utilities::ResourceHelper::SaveToPersistentData(
      Game::DAL::DatabaseHelper::FILE_NAME, journal, true);
  std::cout << journal->DailyExpressions()->size() << " records of " << profiles << " profiles in "
            << _argv[1] << "\n";
  return 0;
}
