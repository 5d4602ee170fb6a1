// The main window's journal downloads: the options dialog, then the
// download with the communication window and the packet counter, then the
// results viewer or one file per month or Z report.
#include <QApplication>
#include <QStringList>
#include <filesystem>
#include <optional>

#include "platform/host_paths.h"
#include "tarvex/commands/journal_procedures.h"
#include "tarvex/common/dialogs.h"
#include "tarvex/common/form_lifetime.h"
#include "tarvex/common/in_prev_form.h"
#include "tarvex/common/info2_form.h"
#include "tarvex/data/number_text.h"
#include "tarvex/data/program_state.h"
#include "tarvex/link/link.h"
#include "tarvex/main/ej_form.h"
#include "tarvex/main/main_form.h"

namespace orvx {
namespace {

// Shown by both downloads when no port number is set (ComPortNumber is 0).
const QString kNoPort = QStringLiteral("Nebol nastavený komunikačný port");
const QString kToDateInEarlierMonth = QStringLiteral("Dátum do nesmie byť v skoršom mesiaci ako dátum od.");
// Shown when ProgramOutputDirectory returns an empty path.
const QString kNowhereToSave = QStringLiteral(
    "Súbory EJ nie je kam uložiť: do priečinka programu ani do priečinka používateľských údajov sa nedá "
    "zapisovať.");
// %1 receives the directory the files actually went to.
const QString kSavedElsewhere =
    QStringLiteral("Do priečinka programu sa nedá zapisovať. Súbory EJ boli uložené do priečinka\r\n%1");

// The communication window of one download: shown with the hourglass and
// its animation, closed on every way out.
class TCommunicationWindow {
 public:
  // If show or StartAnimation throws, the destructor never runs for a half-built object, so Close
  // undoes the cursor and the form before rethrowing.
  TCommunicationWindow() {
    CreateFormOnce(Info2Form);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
      Info2Form->show();
      Info2Form->StartAnimation();
    } catch (...) {
      Close();
      throw;
    }
  }
  // Runs on normal exit and when the download throws, so the cursor and window never outlive the
  // download.
  ~TCommunicationWindow() { Close(); }
  TCommunicationWindow(const TCommunicationWindow&) = delete;
  TCommunicationWindow& operator=(const TCommunicationWindow&) = delete;

  // Static, so it needs no window object when it is passed as the packet callback. It does nothing
  // once the form is gone.
  static void ShowPacket(int packets) {
    if (Info2Form) Info2Form->UpdatePacket(packets);
  }

 private:
  // restoreOverrideCursor pops the one wait cursor that the constructor pushed; the animation
  // stops before the form is released.
  void Close() {
    if (Info2Form) Info2Form->StopAnimation();
    ReleaseForm(Info2Form);
    QApplication::restoreOverrideCursor();
  }
};

// The options dialog's answer.
struct TEjChoice {
  // The range string is filled in by the caller from the fields below, once per range when saving.
  TJournalRequest request;  // without its range
  TCivilTime date_from, date_to;
  int z_from = 0, z_to = 0;
};

// Nothing when the dialog was closed without a range button.
std::optional<TEjChoice> AskJournalOptions(QWidget* owner) {
  QPointer<TEjForm> dialog;
  CreateFormOnce(dialog, owner);
  TReleaseFormGuard release(dialog);
  const int result = Dialogs().ExecModal(*dialog);
  // Only the two range buttons produce mrYes or mrNo; closing the window any other way returns
  // nothing.
  if (result != mrYes && result != mrNo) return std::nullopt;
  TEjChoice choice;
  choice.request.kind = result == mrYes ? TJournalRangeKind::kByDate : TJournalRangeKind::kByNumber;
  choice.request.mode = dialog->Mode();
  choice.request.documents = dialog->Documents();
  choice.date_from = dialog->DateFrom();
  choice.date_to = dialog->DateTo();
  choice.z_from = dialog->ZFrom();
  choice.z_to = dialog->ZTo();
  return choice;
}

QStringList ToStringList(const std::vector<std::u16string>& lines) {
  QStringList out;
  out.reserve(static_cast<qsizetype>(lines.size()));
  for (const auto& line : lines) out.push_back(QString::fromStdU16String(line));
  return out;
}

QString DottedDate(const TCivilTime& date) {
  return QString::fromStdString(FormatCivil("dd.MM.yyyy", date));
}
// For example, 7 gives "0007".
QString FourDigits(int n) {
  return QString::fromStdU16String(ZeroPadded(n, 4));
}

// The viewer's description: range, mode and document types.
QString JournalHeading(const TEjChoice& choice) {
  const bool byDate = choice.request.kind == TJournalRangeKind::kByDate;
  // Any mode other than normal is labelled as all modes.
  return QStringLiteral("Žurnál fiskálného modulu v intervale %1 .. %2\rpre %3 a %4")
      .arg(byDate ? DottedDate(choice.date_from) : FourDigits(choice.z_from),
           byDate ? DottedDate(choice.date_to) : FourDigits(choice.z_to),
           choice.request.mode == TJournalMode::kNormal ? QStringLiteral("Normal Mode State")
                                                        : QStringLiteral("All Mode State"),
           choice.request.documents == TJournalDocuments::kAll ? QStringLiteral("Fiscal Copy")
                                                               : QStringLiteral("All Copy"));
}

// When an earlier save finished some of the files: whether to keep them
// and save only the rest.
bool AskSkipSaved(TJournalRequest request, const std::vector<std::string>& ranges,
                  const std::filesystem::path& dir) {
  // request is a copy, so overwriting its range here leaves the caller's request untouched.
  int complete = 0;
  for (const auto& range : ranges) {
    request.range = range;
    if (JournalRangeSaved(request, dir)) ++complete;
  }
  // Asks only when at least one range is already complete, for example "2 z 5". When none is
  // complete it returns false without asking.
  return complete > 0 &&
         Dialogs().Confirm(
             QStringLiteral("%1 z %2 súborov EJ je už v priečinku %3 uložených celých. Preskočiť ich "
                            "a uložiť len ostatné?")
                 .arg(complete)
                 .arg(ranges.size())
                 .arg(QString::fromStdU16String(dir.u16string())));
}

}  // namespace

void TMainForm::UploadejdataExecute() {
  if (Program.ComPortNumber == 0) {
    Dialogs().ShowError(kNoPort);
    return;
  }
  std::optional<TEjChoice> asked = AskJournalOptions(this);
  if (!asked) return;
  TEjChoice& choice = *asked;
  const bool byDate = choice.request.kind == TJournalRangeKind::kByDate;
  // The range is built from the fields of whichever range button closed the dialog.
  choice.request.range = byDate ? JournalDateRange(choice.date_from, choice.date_to)
                                : JournalNumberRange(choice.z_from, choice.z_to);
  TLinkSession link(Program.ComPortNumber);
  // The link is opened before the communication window, and the function returns without a window
  // if the link did not open.
  if (link.Result() != 0) return;
  std::vector<std::u16string> lines;
  {
    // Scoped so that the window and cursor are gone before the results viewer opens.
    TCommunicationWindow window;
    lines = DownloadJournal(choice.request, Program.DeviceModel, /*not_found_ends=*/false,
                            TCommunicationWindow::ShowPacket);
  }
  ShowResults(QStringLiteral("Žurnál v intervale od..do.. (%1)")
                  .arg(byDate ? QStringLiteral("dátum") : QStringLiteral("číslo")),
              JournalHeading(choice), ToStringList(lines),
              QString::fromStdString(JournalFileName(choice.request)));
}

void TMainForm::actUploadEjSaveExecute() {
  if (Program.ComPortNumber == 0) {
    Dialogs().ShowError(kNoPort);
    return;
  }
  std::optional<TEjChoice> asked = AskJournalOptions(this);
  if (!asked) return;
  TEjChoice& choice = *asked;
  std::vector<std::string> ranges;
  if (choice.request.kind == TJournalRangeKind::kByDate) {
    // Date ranges are split by month; no value means the to-date falls in an earlier month than
    // the from-date.
    const auto months = BuildJournalRanges(choice.date_from, choice.date_to);
    if (!months) {
      Dialogs().ShowError(kToDateInEarlierMonth);
      return;
    }
    ranges = *months;
  } else {
    ranges = BuildJournalRanges(choice.z_from, choice.z_to);
  }
  // An empty list of ranges ends quietly, with no link opened.
  if (ranges.empty()) return;
  const std::filesystem::path dir = ProgramOutputDirectory();
  if (dir.empty()) {
    Dialogs().ShowError(kNowhereToSave);
    return;
  }
  // Asked once, before any link is opened, and the answer applies to every range.
  const bool skip_saved = AskSkipSaved(choice.request, ranges, dir);
  int saved = 0;
  try {
    for (const auto& range : ranges) {
      choice.request.range = range;
      if (skip_saved && JournalRangeSaved(choice.request, dir)) continue;
      // Each range gets its own link and window, both closed at the end of the iteration. A link
      // that fails to open skips only that range.
      TLinkSession link(Program.ComPortNumber);
      if (link.Result() != 0) continue;
      TCommunicationWindow window;
      SaveJournalRange(choice.request, Program.DeviceModel, dir, TCommunicationWindow::ShowPacket);
      // Counts only the ranges whose save returned without throwing.
      ++saved;
    }
  } catch (const std::exception& error) {
    // The ranges finished before keep their files: the user learns where below.
    Dialogs().ShowException(error);
  }
  // The location is told only when something was saved outside the program's own directory.
  if (saved > 0 && dir != ProgramDirectory()) {
    Dialogs().ShowInformation(kSavedElsewhere.arg(QString::fromStdString(dir.string())));
  }
}

}  // namespace orvx
