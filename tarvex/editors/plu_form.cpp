/*
 * Runs the PLU window's two register transfers. A send commits the edited cell and makes sure a
 * port is chosen, then opens a link session. While a TTransferWindow is held, it asks for the
 * range, checks departments and offers to resume an interrupted send from its saved state. It then
 * sends and, if asked, verifies, and every result is reported only after that window is gone. A
 * read fills a vector of PLUs from the register, writes the read-back file and loads the same
 * lines into the grid; both transfers take port and model from the global Program state.
 */
#include "tarvex/editors/plu_form.h"

#include <QStringList>
#include <exception>

#include "platform/host_paths.h"
#include "tarvex/commands/device_errors.h"
#include "tarvex/common/dialogs.h"
#include "tarvex/common/form_lifetime.h"
#include "tarvex/data/grid_file.h"
#include "tarvex/data/plu_table.h"
#include "tarvex/data/program_state.h"
#include "tarvex/data/text_file.h"
#include "tarvex/editors/download_dlg.h"
#include "tarvex/link/link.h"

namespace orvx {

QPointer<TPluForm> PluForm;

namespace {

const QString kPlu = QStringLiteral("PLU");
// More would not fit a message box; the count says how many there are.
constexpr qsizetype kDifferencesShown = 20;

QString Completed(const QString& what) {
  return QStringLiteral("%1 bol úspešne dokončený ...").arg(what);
}

QString PathText(const std::filesystem::path& path) {
  return QString::fromStdU16String(path.u16string());
}

}  // namespace

// Program.DeviceModel is read once here, so the grid's row count and MaxPluCount stay those of the
// model current when the window is made.
TPluForm::TPluForm(QWidget* parent)
    : TTableForm({"PluForm", "PluGrid", QStringLiteral("Plu"), orvx::MaxPluCount(Program.DeviceModel),
                  kPluColumns, PluColumn, kPluNameCol, ValidatePluCell, AcceptPluKey, QSize(576, 496), 0},
                 parent),
      MaxPluCount(orvx::MaxPluCount(Program.DeviceModel)) {}

bool TPluForm::PortChosen() {
  // The connection procedure runs only when no port is set and one is installed; the port is read
  // again afterwards, so the transfer goes on only if that procedure set Program.ComPortNumber.
  if (Program.ComPortNumber == 0 && Pripojenie) Pripojenie();
  return Program.ComPortNumber != 0;
}

void TPluForm::btnSendKasaClick() {
  // A cell the grid refuses to commit, or no port, ends the click before any link is opened.
  if (!Grid->CommitCell() || !PortChosen()) return;
  const TLinkSession link(Program.ComPortNumber);
  if (link.Result() != 0) return;
  TKeptSend sent;
  TVerification check;
  // Declared outside the block so the refusal report after it can name the range that was actually
  // sent, resumed or not.
  int first = 0, last = 0;
  {
    // The window lives only through the dialog, send and verify; every message below is shown
    // after it is gone.
    const TTransferWindow busy;
    if (!DownloadDlg) CreateFormOnce(DownloadDlg);
    if (!DownloadDlg->Execute()) return;
    // CheckPluDepartments gives 0 when every row's department is valid; any other value names the
    // offending line in the message, and nothing is sent.
    if (const int bad = CheckPluDepartments(Table()); bad != 0) {
      Dialogs().MessageDlg(QString::fromStdU16String(DepartmentInvalidLineText(bad)), mtCustom, {mbOK});
      return;
    }
    first = DownloadDlg->PLURangeBegin;
    last = DownloadDlg->PLURangeEnd;
    TRegisterKey key;
    // A failure to read the register key is stored as the transfer result, so it is reported by
    // the same path as a failed send.
    sent.transfer.result = ReadRegisterKey(key);
    if (sent.transfer.result == 0) {
      const std::filesystem::path state_file = PluSendStatePath(FileName());
      // Resuming is offered only when the saved state for this table file is judged ready for this
      // table and register key, and the user agrees; the saved range then replaces the one just
      // chosen.
      const TResumePoint point = JudgeResumePoint(LoadPluSendState(state_file), Table(), key);
      const bool resume = point.verdict == TResumeVerdict::kReady && AskResume(point);
      if (resume) {
        first = point.state.first;
        last = point.state.last;
      }
      // The resume point is passed only when resuming; nullptr starts the range from its
      // beginning.
      sent = SendPluRangeKeepingState(Table(), first, last, Separator(), key, state_file,
                                      resume ? &point : nullptr, ShowProgress);
    }
    // Verification reads back the same first..last that was sent, including a resumed range, and
    // only after a successful send.
    if (sent.transfer.result == 0 && DownloadDlg->VerifyAfterSend) {
      check = VerifyPluRange(Table(), first, last, Separator(), ShowProgress);
    }
  }
  // A state file that cannot be written is warned about even when the send itself succeeded.
  if (!sent.state_error.empty()) {
    Dialogs().ShowWarning(QStringLiteral("Stav odosielania nemožno uložiť (%1); prerušené odosielanie nebude "
                                         "možné dokončiť.")
                              .arg(QString::fromStdString(sent.state_error)));
  }
  // A transfer failure is reported before verification results, and check is only filled when
  // verification ran.
  if (sent.transfer.result != 0) {
    ReportDeviceFailure(sent.transfer.result);
    ShowRefusal(sent.transfer, kPlu, first, last);
    return;
  }
  if (check.result != 0) {
    ReportDeviceFailure(check.result);
    return;
  }
  // Differences are shown as an error instead of the completion message.
  if (!check.differences.empty()) {
    ShowDifferences(check);
    return;
  }
  Dialogs().ShowInformation(Completed(QStringLiteral("Export")));
}

bool TPluForm::AskResume(const TResumePoint& point) {
  return Dialogs().Confirm(
      QStringLiteral("Pokračovať od bloku %1 z %2?").arg(point.BlockNumber()).arg(point.BlockCount()));
}

void TPluForm::ShowDifferences(const TVerification& check) {
  QStringList lines{QStringLiteral("Pokladnica po odoslaní obsahuje iné údaje ako tabuľka:")};
  for (const TRecordDifference& d : check.differences) {
    // The heading is the first line, so 20 PLUs fit before the size exceeds kDifferencesShown;
    // with 25 differences the 21st adds the summary line with the total 25 and stops, while
    // exactly 20 ends the loop with no summary.
    if (lines.size() > kDifferencesShown) {
      lines << QStringLiteral("... a ďalšie PLU (spolu %1)").arg(check.differences.size());
      break;
    }
    QStringList fields;
    for (const int column : d.columns)
      fields << QString::fromStdU16String(std::u16string(PluColumn(column).header));
    lines << QStringLiteral("PLU %1: %2").arg(d.number).arg(fields.join(QStringLiteral(", ")));
  }
  Dialogs().ShowError(lines.join(u'\n'));
}

void TPluForm::btnReadKasaClick() {
  if (!Grid->CommitCell() || !PortChosen()) return;
  const TLinkSession link(Program.ComPortNumber);
  if (link.Result() != 0) return;
  std::vector<TPlu> plus;
  TTableTransfer read;
  {
    const TTransferWindow busy;
    // The register is read into a local vector, so a failed read returns before the grid is
    // touched.
    read = ReadPluTable(Program.DeviceModel, plus, ShowProgress);
  }
  if (read.result != 0) {
    ReportDeviceFailure(read.result);
    return;
  }
  // The lines are built once and serve both the file and the grid.
  const std::vector<std::u16string> lines = ReadBackLines(plus, Separator());
  WriteReadBackFile(lines);
  // The lines as the file holds them, without reading them back from disk:
  // a file that could not be written does not cost the table just read.
  LoadGridLines(Table(), lines);
  TableChanged();
  Dialogs().ShowInformation(Completed(QStringLiteral("Import")));
  ShowUnshown(read, kPlu);
}

void TPluForm::WriteReadBackFile(const std::vector<std::u16string>& lines) {
  const std::filesystem::path path = PluReadBackPath();
  // An empty path is taken to mean neither the program folder nor the user data folder can be
  // written.
  if (path.empty()) {
    Dialogs().ShowError(
        QStringLiteral("Súbor %1 nemožno uložiť: do priečinka programu ani do priečinka údajov "
                       "používateľa sa nedá zapisovať.")
            .arg(QString::fromStdU16String(std::u16string(kPluReadBackFile))));
    return;
  }
  try {
    SaveAnsiTextFile(path, lines);
  } catch (const std::exception& error) {
    Dialogs().ShowException(error);
    return;
  }
  // A parent other than the program directory means the file went to the other folder, and the
  // user is told where.
  if (path.parent_path() != ProgramDirectory()) {
    Dialogs().ShowInformation(
        QStringLiteral("Do priečinka programu sa nedá zapisovať; súbor %1 je uložený v priečinku %2.")
            .arg(QString::fromStdU16String(std::u16string(kPluReadBackFile)), PathText(path.parent_path())));
  }
}

}  // namespace orvx
