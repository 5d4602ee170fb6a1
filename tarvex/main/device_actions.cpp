// The main window's device functions: each opens the link, runs one or two
// command functions, reports a failure with the error box and the error
// clear, and closes the link on every path.
#include <QLocale>
#include <cmath>

#include "platform/codepage.h"
#include "tarvex/commands/clock_commands.h"
#include "tarvex/commands/device_errors.h"
#include "tarvex/commands/login_commands.h"
#include "tarvex/commands/report_commands.h"
#include "tarvex/commands/status_commands.h"
#include "tarvex/commands/transfer_buffer.h"
#include "tarvex/common/dialogs.h"
#include "tarvex/common/form_lifetime.h"
#include "tarvex/common/o_programe_form.h"
#include "tarvex/data/program_state.h"
#include "tarvex/link/link.h"
#include "tarvex/main/main_form.h"

namespace orvx {
namespace {

constexpr int32_t kErrServicePassword = 29;
const QString kServiceCentreOnly =
    QStringLiteral("!!!  Pre zmenu dátumu a času kontaktujte svoje Servisné stredisko !!!");

// Closes the link when the action ends, also through an exception.
class TLinkSession {
 public:
  TLinkSession() : FOpen(OpenLink(Program.ComPortNumber) == 0) {}
  ~TLinkSession() {
    if (FOpen) CloseLink();
  }
  TLinkSession(const TLinkSession&) = delete;
  TLinkSession& operator=(const TLinkSession&) = delete;
  bool IsOpen() const { return FOpen; }

 private:
  bool FOpen;
};

void ReportFailure(int32_t r) {
  if (r == 0) return;
  ShowDeviceError(r);
  ClearDeviceError();
}

std::string ToAnsi(const QString& text) { return Utf16ToAnsi(text.toStdU16String()); }

// One status report; true when the user asked for the other one.
bool ShowStatusReport(const std::u16string& report, const QString& otherCaption) {
  const int result = MemoMessageDialog(QString::fromStdU16String(report), mtInformation, {mbOK, mbAll}, mbOK,
                                       /*wordWrap=*/false, /*useMemo=*/false, /*proportionalFont=*/true,
                                       {QString(), otherCaption});
  return result == mrAll;
}

}  // namespace

void TMainForm::RunOneCommand(const std::function<int32_t()>& command) {
  TLinkSession link;
  if (!link.IsOpen()) return;
  ReportFailure(command());
}

void TMainForm::XClerkReportExecute() { RunOneCommand(PrintClerkReport); }
void TMainForm::XDrawerReportExecute() { RunOneCommand(PrintDrawerReport); }
void TMainForm::actXDailyReportExecute() { RunOneCommand(PrintXReport); }
void TMainForm::actZDailyReportExecute() { RunOneCommand(PrintZReport); }
void TMainForm::EJmoduleinfoExecute() { RunOneCommand(PrintJournalModuleInfo); }
void TMainForm::EJz_infoExecute() { RunOneCommand(PrintJournalZInfo); }

// Without a code of their own the commands send the configured ones.
void TMainForm::EJopenExecute() {
  RunOneCommand([] { return OpenJournalModule(nullptr); });
}

void TMainForm::EJcloseExecute() {
  RunOneCommand([] { return CloseJournalModule(nullptr); });
}

void TMainForm::actStatusExecute() {
  THWStatus hw;
  TSWStatus sw;
  {
    TLinkSession link;
    if (!link.IsOpen()) return;
    GetHWStatus(hw);
    GetSWStatus(sw);
  }
  const std::u16string hwReport = HWStatusReport(hw);
  const std::u16string swReport = SWStatusReport(sw, QLocale().decimalPoint().at(0).unicode());
  while (ShowStatusReport(hwReport, QStringLiteral("SW status")) &&
         ShowStatusReport(swReport, QStringLiteral("HW status"))) {
  }
}

// Date (or time) of the register: service login first on the default model,
// where a refused password means only a service centre may change the clock;
// the ORV model takes an empty text as today (now) and needs no login.
void TMainForm::SetRegisterClock(bool date) {
  TLinkSession link;
  if (!link.IsOpen()) return;
  QString text;
  if (!InputText(date ? QStringLiteral("Nastavenie dátumu") : QStringLiteral("Nastavenie času"),
                 date ? QStringLiteral("DDMMYYYY") : QStringLiteral("HHMMSS"), text, date ? 8 : 6)) {
    return;
  }
  const std::string value = ToAnsi(text);
  int32_t r = 0;
  if (Program.DeviceModel == kModelOrv) {
    r = date ? SetDateOrToday(value.c_str()) : SetTimeOrNow(value.c_str());
  } else {
    r = ServiceLogin(DefaultServicePassword.c_str());
    if (r == 0) {
      r = date ? SetDate(value.c_str()) : SetTime(value.c_str());
    } else if (r == kErrServicePassword) {
      ClearDeviceError();
      Dialogs().ShowInformation(kServiceCentreOnly);
      r = 0;
    }
  }
  ReportFailure(r);
}

void TMainForm::actSetDateExecute() { SetRegisterClock(true); }
void TMainForm::actSetTimeExecute() { SetRegisterClock(false); }

void TMainForm::actClerkLoginExecute() {
  int64_t clerk = 10000;  // 1, in ten-thousandths
  if (!InputNumber(QStringLiteral("Zadajte ID pokladníka"), QStringLiteral("(rozsah 1 - 4)"), clerk, 0, 1)) return;
  QString password;
  if (!InputText(QStringLiteral("Zadajte HESLO pokladníka"), QString(), password, 3)) return;
  TLinkSession link;
  if (!link.IsOpen()) return;
  const auto number = static_cast<int32_t>(std::llround(static_cast<double>(clerk) / 10000.0));
  ReportFailure(ClerkLogin(number, ToAnsi(password).c_str()));
}

void TMainForm::PmodepassExecute() {
  QString password;
  if (!InputText(QStringLiteral("Zadajte %1 heslo %2 režimu ...").arg(QString(), QStringLiteral("P")),
                 QStringLiteral("(numerické znaky v dľžke %1 znakov)").arg(QStringLiteral("4")), password, 4)) {
    return;
  }
  DefaultPModePassword = password.toStdU16String();
  ShowPModePassword();
}

void TMainForm::OprogrameExecute() {
  QPointer<TOProgrameForm> about;
  CreateFormOnce(about, this);
  TReleaseFormGuard guard(about);
  Dialogs().ExecModal(*about);
}

}  // namespace orvx
