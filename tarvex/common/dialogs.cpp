/*
 * Routes every message box, text or number input, file dialog and browser call through one
 * TDialogs object that is chosen at call time. Dialogs() returns the object installed with
 * SetDialogs, or a function-local TQtDialogs when none is installed. Every free helper here calls
 * Dialogs(), so a replacement put in place by TDialogsOverride takes effect for them at once.
 * TQtDialogs runs real Qt dialogs modally: memo and input dialogs come from the input-dialog
 * factories, and file dialogs are set up from the '|'-separated filter. RunUserAction and
 * OpenInBrowser turn a std::exception into the standard error box rather than letting it
 * propagate.
 */
#include "tarvex/common/dialogs.h"

#include <QDesktopServices>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QUrl>

#include "platform/host_paths.h"
#include "tarvex/common/input_dialogs.h"
#include "tarvex/data/text_helpers.h"
#include "tarvex/common/ui_helpers.h"

namespace orvx {

namespace {

// A function-local static, so the override pointer is initialised before its first use whatever
// the static initialisation order. It is returned by reference so SetDialogs can assign through
// it.
TDialogs*& CurrentDialogs() {
  static TDialogs* current = nullptr;
  return current;
}

// The save dialog starts in the system drive root when SystemDriveRoot gives a non-empty path, and
// in the documents folder otherwise.
QString InitialSaveDirectory() {
  const std::filesystem::path root = SystemDriveRoot();
  if (!root.empty()) return QString::fromStdU16String(root.u16string());
  return SpecialFolderPath(QStandardPaths::DocumentsLocation);
}

}  // namespace

// The TQtDialogs instance is built on the first call and lives to the end of the program. A
// non-null override always wins over it.
TDialogs& Dialogs() {
  static TQtDialogs real;
  TDialogs* current = CurrentDialogs();
  return current != nullptr ? *current : real;
}

// Null restores the real dialogs because Dialogs() falls back when the pointer is null. The
// previous pointer is returned so TDialogsOverride can put it back, which lets overrides nest.
TDialogs* SetDialogs(TDialogs* dialogs) {
  TDialogs* previous = CurrentDialogs();
  CurrentDialogs() = dialogs;
  return previous;
}

int TQtDialogs::ShowMessage(const TMessageRequest& request) {
  auto dialog = CreateMemoMessageDialog(request);
  return dialog->exec();
}

// `value` is written only when the dialog is accepted, so a cancelled input leaves the caller's
// text unchanged.
bool TQtDialogs::InputText(const QString& caption, const QString& label, QString& value, int maxLength,
                           const QString& mask) {
  auto dialog = CreateInputTextDialog(caption, label, value, maxLength, mask);
  if (dialog->exec() != QDialog::Accepted) return false;
  value = dialog->TextValue();
  return true;
}

// NumberValue gives the entry in ten-thousandths, so 12.5 entered becomes 125000. On cancel,
// `value` keeps what the caller passed.
bool TQtDialogs::InputNumber(const QString& caption, const QString& label, int64_t& value, int decimals,
                             int maxLength) {
  auto dialog = CreateInputNumberDialog(caption, label, value, decimals, maxLength);
  if (dialog->exec() != QDialog::Accepted) return false;
  value = dialog->NumberValue();
  return true;
}

// The first selected file is returned with native separators. Cancel or an empty selection gives
// an empty string, which callers read as cancelled.
QString TQtDialogs::AskSaveFileName(const QString& defaultName, const QString& filter) {
  QFileDialog dialog;
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setNameFilters(FileFilterToNameFilters(filter));
  dialog.setDirectory(InitialSaveDirectory());
  dialog.selectFile(defaultName);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return QString();
  return QDir::toNativeSeparators(dialog.selectedFiles().front());
}

QString TQtDialogs::AskOpenFileName(const TOpenFileRequest& request) {
  QFileDialog dialog;
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::ExistingFile);
  const QStringList filters = FileFilterToNameFilters(request.Filter);
  dialog.setNameFilters(filters);
  // FilterIndex counts from 1: with two name filters, index 2 selects the second. Out-of-range
  // values, including 0, leave the dialog's own initial filter.
  if (request.FilterIndex >= 1 && request.FilterIndex <= filters.size()) {
    dialog.selectNameFilter(filters[request.FilterIndex - 1]);
  }
  dialog.setDefaultSuffix(request.DefaultExt);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return QString();
  return QDir::toNativeSeparators(dialog.selectedFiles().front());
}

// fromUserInput turns a bare host name or a path into a URL, for example giving a host without a
// scheme an http scheme. A false result from openUrl is what OpenInBrowser reports.
bool TQtDialogs::ShellOpen(const QString& address) { return QDesktopServices::openUrl(QUrl::fromUserInput(address)); }

// Through this hook a scripted TDialogs can answer the program's own forms instead of running a
// modal loop.
int TQtDialogs::ExecModal(QDialog& form) { return form.exec(); }

// Only std::exception is caught here; other thrown types pass on.
void RunUserAction(const std::function<void()>& body) {
  try {
    body();
  } catch (const std::exception& error) {
    Dialogs().ShowException(error);
  }
}

int MemoMessageDialog(const TMessageRequest& request) { return Dialogs().ShowMessage(request); }

// Packs the arguments into a request and sends it through the same ShowMessage as the request
// overload, so both forms reach the dialogs alike.
int MemoMessageDialog(const QString& text, TMsgDlgType type, const TMsgDlgButtons& buttons, TMsgDlgBtn defaultButton,
                      bool wordWrap, bool useMemo, bool proportionalFont, const QStringList& customCaptions) {
  TMessageRequest request;
  request.Text = text;
  request.Type = type;
  request.Buttons = buttons;
  request.DefaultButton = defaultButton;
  request.WordWrap = wordWrap;
  request.UseMemo = useMemo;
  request.ProportionalFont = proportionalFont;
  request.CustomCaptions = customCaptions;
  return Dialogs().ShowMessage(request);
}

bool InputText(const QString& caption, const QString& label, QString& value, int maxLength, const QString& mask) {
  return Dialogs().InputText(caption, label, value, maxLength, mask);
}

bool InputNumber(const QString& caption, const QString& label, int64_t& value, int decimals, int maxLength) {
  return Dialogs().InputNumber(caption, label, value, decimals, maxLength);
}

QString AskSaveFileName(const QString& defaultName, const QString& filter) {
  // The all-files entry is appended to every filter, so it is always last. With the text-file
  // filter there are two entries, text files first.
  return Dialogs().AskSaveFileName(defaultName, filter + QStringLiteral("|Všetky súbory (*.*)|*.*"));
}

QString AskSaveTextFileName(const QString& defaultName) {
  return AskSaveFileName(defaultName, QStringLiteral("Textové súbory (*.txt)|*.txt"));
}

// A false result from ShellOpen becomes an error box, and a std::exception from it becomes the
// standard report.
void OpenInBrowser(const QString& address) {
  try {
    if (!Dialogs().ShellOpen(address)) Dialogs().ShowError(QStringLiteral("WWW prehliadač nenájdený."));
  } catch (const std::exception& error) {
    Dialogs().ShowException(error);
  }
}

// Only 251 to 254 have a text. Any other code gives an empty string, which ShowUpdateError reads
// as "show nothing".
QString UpdateErrorText(int code) {
  switch (code) {
    case 251: return QStringLiteral("Komunikačný port sa nepodarilo otvoriť!");
    case 252: return QStringLiteral("Komunikačný port sa nepodarilo zatvoriť!");
    case 253: return QStringLiteral("Počas update firmware došlo k chybe ...");
    case 254: return QStringLiteral("Zadané heslo je nesprávne");
    default: return QString();
  }
}

void ShowUpdateError(uint8_t code) {
  const QString text = UpdateErrorText(code);
  // Codes without a text return before any dialog is shown.
  if (text.isEmpty()) return;
  Dialogs().ShowError(QStringLiteral("Chyba: %1\r\n%2").arg(code).arg(text));
}

}  // namespace orvx
