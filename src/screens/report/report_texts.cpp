/*
 * Looks up the report form's wording in two steps: a failure is first mapped to a ReportText, and
 * that value then picks one English and Chinese pair out of a fixed table. The two ReportTextFor
 * overloads can therefore be nested, the inner one choosing the message and the outer one the
 * language. Placeholders such as {0} are returned as they stand, and the caller fills them in.
 */
#include "screens/report/report_texts.h"

#include <array>
#include <utility>

namespace Game::UI {

using Game::Model::Metadata::Translations;
using Lumo::Common::Utilities::ReportFailure;

namespace {

// Pairs are found by position alone, so one added or moved needs the same change in the enum. The
// array's size must grow too: a missing pair would be left with null pointers, from which no
// std::string may be made.
struct Pair {
  const char* english;
  const char* chinese;
};

// In the order of ReportText.
constexpr std::array<Pair, 23> TEXTS{{
    {"Report a problem", "报告问题"},
    {"Tell us what went wrong. The report also carries a description of this computer and the "
     "app's recent log, which holds counts, never your stories.",
     "请告诉我们遇到了什么问题。报告还会附上这台电脑的说明和应用最近的日志，日志只记录数量，"
     "不含你写下的内容。"},
    {"What happened?", "发生了什么？"},
    {"Send", "发送"},
    {"Sending your report…", "正在发送报告…"},
    {"Thank you! Your report was sent.", "谢谢！报告已发送。"},
    {"Sending reports is not set up on this computer: the mail settings are missing.",
     "这台电脑还没有设置发送报告：缺少邮件设置。"},
    {"Add them to {0}; the README's \"Report settings\" says how.",
     "请在 {0} 中填写，README 的“Report settings”一节有说明。"},
    {"A report is on its way already.", "已有一份报告正在发送。"},
    {"The mail settings on this computer cannot be used.", "这台电脑上的邮件设置无法使用。"},
    {"Cannot reach the mail server. Check the connection and try again.",
     "无法连接邮件服务器。请检查网络后重试。"},
    {"The mail server offers no encrypted connection, so nothing was sent.",
     "邮件服务器不支持加密连接，因此没有发送。"},
    {"The mail server's certificate could not be verified, so nothing was sent.",
     "无法验证邮件服务器的证书，因此没有发送。"},
    {"The mail server refused the login. Check the sender address and the password.",
     "邮件服务器拒绝登录。请检查发件地址和密码。"},
    {"The mail server refused the report.", "邮件服务器拒绝了这份报告。"},
    {"The report could not be sent. Please try again later.", "报告未能发送，请稍后再试。"},
    {"Meanwhile you can save the report as a file or copy it, and pass it on yourself.",
     "你也可以先把报告保存为文件或复制下来，自行转交。"},
    {"Save as a file", "保存为文件"},
    {"Copy to clipboard", "复制到剪贴板"},
    {"Saved {0} in {1}", "已保存 {0}，位于 {1}"},
    {"Open folder", "打开文件夹"},
    {"The report could not be saved in {0}.", "报告未能保存到 {0}。"},
    {"The report was copied to the clipboard.", "报告已复制到剪贴板。"},
}};

}  // namespace

// ReportText::Saved has the value 19 and so reads the twentieth pair. at() throws
// std::out_of_range for a value past the table, and a language other than Chinese gets English.
std::string ReportTextFor(ReportText _text, Translations _language) {
  const Pair& pair = TEXTS.at(static_cast<std::size_t>(_text));
  return _language == Translations::Chinese ? pair.chinese : pair.english;
}

ReportText ReportTextFor(ReportFailure _failure) {
  switch (_failure) {
    case ReportFailure::MissingSettings:
      return ReportText::NotSetUp;
    case ReportFailure::Busy:
      return ReportText::Busy;
    case ReportFailure::BadSettings:
      return ReportText::BadSettings;
    case ReportFailure::Connect:
      return ReportText::Connect;
    case ReportFailure::NoTls:
      return ReportText::NoTls;
    case ReportFailure::Certificate:
      return ReportText::Certificate;
    case ReportFailure::Login:
      return ReportText::Login;
    case ReportFailure::Rejected:
      return ReportText::Rejected;
    // None and Cancelled have no wording of their own and share the general text with Other. The
    // switch has no default, so a compiler can warn when a new failure is left out.
    case ReportFailure::None:
    case ReportFailure::Cancelled:
    case ReportFailure::Other:
      break;
  }
  return ReportText::Failed;
}

}  // namespace Game::UI
