#pragma once

#include <string>

#include "common/report_email.h"
#include "journal/localization/translations.h"

namespace Game::UI {

// The report form's own texts, in English and Chinese. They live with the form rather than in
// the shared table, whose keys are fixed designer data.
enum class ReportText {
  Title,
  Intro,
  Question,
  Send,
  Sending,
  Sent,
  NotSetUp,
  NotSetUpWhere,  // "{0}" stands for the settings file
  Busy,
  BadSettings,
  Connect,
  NoTls,
  Certificate,
  Login,
  Rejected,
  Failed,
  OfflineHint,
  SaveFile,
  Copy,
  Saved,  // "{0}" the file's name, "{1}" its folder
  OpenFolder,
  SaveFailed,  // "{0}" the folder
  Copied,
};

std::string ReportTextFor(ReportText _text, Game::Model::Metadata::Translations _language);
// What to tell the user when a report did not go out.
ReportText ReportTextFor(Lumo::Common::Utilities::ReportFailure _failure);

}  // namespace Game::UI
