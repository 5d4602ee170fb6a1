// The firmware update and the distribution: a new image goes into the
// register through the library `online`, which takes the serial port from
// the program's own link (closed meanwhile), downloads the image with the
// progress window fed from its callback, sends the set-up commands and gives
// the port back at the end of every pass.
#include <QApplication>
#include <QEventLoop>
#include <QProgressBar>
#include <QTimer>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/codepage.h"
#include "platform/host_paths.h"
#include "tarvex/commands/device_errors.h"
#include "tarvex/common/dialogs.h"
#include "tarvex/common/info_form.h"
#include "tarvex/data/program_state.h"
#include "tarvex/editors/message_beep.h"
#include "tarvex/main/main_form.h"

namespace orvx {
namespace {

// The library's connection: answer wait, resends and speed of its commands.
constexpr int32_t kLibraryTimeoutMs = 5000;
constexpr int32_t kLibraryRetries = 2;
constexpr int32_t kLibrarySpeed = 9600;
// The register starts its new firmware before the set-up commands.
constexpr int kSetupPauseMs = 500;

// Results of __DownLoadProgram.
constexpr int32_t kDownloadDone = 0;
constexpr int32_t kDownloadFailed = 1;
constexpr int32_t kDownloadNoPort = -1;
// Results of __Execute that are told.
constexpr int32_t kExecuteTimeout = -1;
constexpr int32_t kExecuteFail = -2;

const QString kImageFilter = QStringLiteral("*.hex|*.hex|*.bin|*.bin|*.txt|*.txt|*.*|*.*");

// The updates' own codes for ShowUpdateError.
constexpr uint8_t kErrPortNotOpened = 251;
constexpr uint8_t kErrPortNotClosed = 252;
constexpr uint8_t kErrDownload = 253;
constexpr uint8_t kErrAccessCode = 254;

// Waits with the windows painted; nothing the user does meanwhile starts a
// second action while the library holds the port.
void PauseKeepingWindowsPainted(int ms) {
  QEventLoop loop;
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  loop.exec(QEventLoop::ExcludeUserInputEvents);
}

// A text for the library (8-bit host code page); empty when a character of
// it has no place there and the library would be handed another name.
std::optional<std::string> LibraryText(const std::u16string& text) {
  std::string ansi = Utf16ToAnsi(text);
  if (AnsiToUtf16(ansi) != text) return std::nullopt;
  return ansi;
}

// Configures the library for the program's port and opens its connection;
// false, told with 251, when it did not open.
bool OpenLibrary() {
  const std::string port = "COM" + std::to_string(Program.ComPortNumber);
  __Config(kLibraryTimeoutMs, kLibraryRetries, kLibrarySpeed, port.c_str());
  __Open();
  if (__Active() != 0) return true;
  ShowUpdateError(kErrPortNotOpened);
  return false;
}

// One pass over a register: the progress window while it lives, then the
// library's connection closed (252 when it stays open) and the window gone.
class TLibraryPass {
 public:
  TLibraryPass() : FProgress(0) {}
  ~TLibraryPass() {
    __Close();
    if (__Active() != 0) ShowUpdateError(kErrPortNotClosed);
  }
  TLibraryPass(const TLibraryPass&) = delete;
  TLibraryPass& operator=(const TLibraryPass&) = delete;

 private:
  TCommunicationProgress FProgress;
};

// Downloads `file`; true when the set-up may follow. A failure is told.
bool DownloadImage(const std::u16string& file, bool announce_success) {
  const std::optional<std::string> name = LibraryText(file);
  const int32_t result = name ? __DownLoadProgram(name->c_str(), FirmwareProgress) : kDownloadFailed;
  switch (result) {
    case kDownloadNoPort: ShowUpdateError(kErrPortNotOpened); return false;
    case kDownloadFailed: ShowUpdateError(kErrDownload); return false;
    case kDownloadDone:
      if (announce_success) Dialogs().ShowInformation(QStringLiteral("Update firmware prebehol v poriadku ..."));
      return true;
    default: return true;
  }
}

}  // namespace

void ONLINE_CALL FirmwareProgress(int32_t Total, int32_t Current, int32_t) {
  if (Current <= 0) return;
  if (InfoForm) {
    InfoForm->ProgressBar1->setRange(0, Total);
    InfoForm->ProgressBar1->setValue(Current);
  }
  QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

int32_t TMainForm::LibraryCommand(const TLibraryCommand& command) {
  // The answer is not read; the buffer only has to hold it.
  ReceBuf.fill(0);
  const int32_t result = __Execute(command.id, static_cast<int32_t>(command.data.size()),
                                   reinterpret_cast<const uint8_t*>(command.data.data()), ReceBuf.data());
  if (result == kExecuteFail) Dialogs().MessageDlg(QStringLiteral("Fail"), mtCustom, {mbOK});
  if (result == kExecuteTimeout) Dialogs().MessageDlg(QStringLiteral("Timeout"), mtCustom, {mbOK});
  return result;
}

// Every command goes, whatever the one before it answered.
void TMainForm::RunSetupCommands(const std::vector<TLibraryCommand>& commands) {
  PauseKeepingWindowsPainted(kSetupPauseMs);
  for (const TLibraryCommand& command : commands) LibraryCommand(command);
}

void TMainForm::FirmwareExecute() {
  const TUpdateState state = CheckUpdateState(Program.ComPortNumber, ReportDeviceFailure);
  if (state.z_report_due) {
    Dialogs().ShowError(QStringLiteral("Update firmware je možné spustiť len na pokladnici po Dennej uzávierke\r"
                                       "Vytlačte je na pokladnici !"));
    return;
  }
  QString code;
  if (!InputText(QStringLiteral("Zadajte heslo ..."), QString(), code, 5)) return;
  if (!IsDayCode(code.toStdU16String(), Program.RegisterDateTime)) {
    ShowUpdateError(kErrAccessCode);
    return;
  }
  // Built before the port is taken: a malformed password setting stops here.
  const std::vector<TLibraryCommand> setup = FirmwareSetupCommands(SetupDensity(false, Program.DeviceModel));
  if (!OpenLibrary()) return;
  const TLibraryPass pass;
  const bool orv = Program.DeviceModel == kModelOrv;
  const QString file = Dialogs().AskOpenFileName(
      TOpenFileRequest{kImageFilter, orv ? 2 : 1, orv ? QStringLiteral("bin") : QStringLiteral("hex")});
  if (file.isEmpty()) return;
  if (!DownloadImage(file.toStdU16String(), true)) return;
  if (!state.fiscalised) RunSetupCommands(setup);
}

void TMainForm::DistributionExecute() {
  const std::vector<TLibraryCommand> setup = FirmwareSetupCommands(SetupDensity(true, Program.DeviceModel));
  if (!OpenLibrary()) return;
  // Each download opens the library's port again at its end: the next pass
  // needs no new configuration.
  do {
    {
      const TLibraryPass pass;
      const std::filesystem::path file =
          ProgramDirectory() / DistributionFileName(Program.DeviceModel, Program.FirmwareNumber);
      if (!DownloadImage(file.u16string(), false)) return;
      RunSetupCommands(setup);
    }
    MessageBeep();
  } while (Dialogs().Confirm(QStringLiteral("Potvrď spustenie update na ďalšej pokladnici !")));
}

}  // namespace orvx
