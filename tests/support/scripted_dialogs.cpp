/*
 * Implements the scripted dialogs. Each request method builds a TDialogRecord of what the program
 * asked for, then calls Take. Take appends the record and pops the front of the single answer
 * queue that all request kinds share, so a test queues answers in the order the code under test
 * opens its dialogs. An answer is used only if its kind is one the method accepts, or Cancel. A
 * missing or wrong-kind answer adds a line to FProblems, and the method returns what Esc would
 * give: the request's close result, false, an empty name or QDialog::Rejected.
 */
#include "tests/support/scripted_dialogs.h"

#include <QDialog>
#include <algorithm>

namespace orvx {

namespace {
// Gives the word at the front of a non-message description. A value the switch does not list gives
// an empty string.
QString KindName(TDialogKind kind) {
  switch (kind) {
    case TDialogKind::Message: return QStringLiteral("Message");
    case TDialogKind::InputText: return QStringLiteral("InputText");
    case TDialogKind::InputNumber: return QStringLiteral("InputNumber");
    case TDialogKind::SaveFile: return QStringLiteral("SaveFile");
    case TDialogKind::OpenFile: return QStringLiteral("OpenFile");
    case TDialogKind::ShellOpen: return QStringLiteral("ShellOpen");
    case TDialogKind::Modal: return QStringLiteral("Modal");
  }
  return QString();
}
}  // namespace

// A message with caption "Potvrdenie", text "Tlačiť ?" and buttons "&Ano", "&Nie" gives
// "Potvrdenie | Tlačiť ? | &Ano, &Nie". A save dialog with an empty caption and default name
// "a.txt" gives "SaveFile  | a.txt", with two spaces.
QString TDialogRecord::Describe() const {
  const QString bar = QStringLiteral(" | ");
  if (Kind == TDialogKind::Message) return Caption + bar + Text + bar + Buttons.join(QStringLiteral(", "));
  return KindName(Kind) + u' ' + Caption + bar + Text;
}

// Each factory starts from a default answer, whose Kind is Cancel, and sets only the fields that
// its kind's request method reads.
TDialogAnswer TDialogAnswer::Button(int modalResult) {
  TDialogAnswer a;
  a.Kind = TKind::Button;
  a.Result = modalResult;
  return a;
}

TDialogAnswer TDialogAnswer::Input(const QString& text) {
  TDialogAnswer a;
  a.Kind = TKind::Text;
  a.Text = text;
  return a;
}

// The number is stored and later handed back unchanged. No scaling by the input's decimals happens
// here or in InputNumber.
TDialogAnswer TDialogAnswer::InputNumber(int64_t tenThousandths) {
  TDialogAnswer a;
  a.Kind = TKind::Number;
  a.Number = tenThousandths;
  return a;
}

TDialogAnswer TDialogAnswer::File(const QString& name) {
  TDialogAnswer a;
  a.Kind = TKind::File;
  a.Text = name;
  return a;
}

TDialogAnswer TDialogAnswer::Shell(bool opened) {
  TDialogAnswer a;
  a.Kind = TKind::Shell;
  a.Opened = opened;
  return a;
}

TDialogAnswer TDialogAnswer::Modal(std::function<int(QDialog&)> action) {
  TDialogAnswer a;
  a.Kind = TKind::Modal;
  a.Action = std::move(action);
  return a;
}

// A default-constructed answer. Take accepts it for every request kind, whatever kinds the caller
// lists.
TDialogAnswer TDialogAnswer::Cancel() { return TDialogAnswer(); }

// Callable only on an rvalue, so it chains onto a factory, as in
// TDialogAnswer::Button(mrYes).WithMeanwhile(f). The answer is moved out with the effect attached.
TDialogAnswer TDialogAnswer::WithMeanwhile(std::function<void()> effect) && {
  Meanwhile = std::move(effect);
  return std::move(*this);
}

QStringList TScriptedDialogs::Describe() const {
  QStringList lines;
  for (const auto& record : FRecords) lines << record.Describe();
  return lines;
}

// Empties answers, records and problems together, so Pending, Describe and Problems all start over
// from nothing.
void TScriptedDialogs::Clear() {
  FAnswers.clear();
  FRecords.clear();
  FProblems.clear();
}

// The record is appended before any check, so Records and Describe list unanswered requests too. A
// wrong-kind answer is popped and discarded, so the next request meets the answer after it, not
// the same one again. Meanwhile runs only for a taken answer, after it has left the queue and
// before the caller sees it.
bool TScriptedDialogs::Take(const TDialogRecord& record, std::initializer_list<TDialogAnswer::TKind> kinds,
                            TDialogAnswer& answer) {
  FRecords.push_back(record);
  if (FAnswers.empty()) {
    FProblems << QStringLiteral("no answer for: ") + record.Describe();
    return false;
  }
  const TDialogAnswer::TKind kind = FAnswers.front().Kind;
  if (kind != TDialogAnswer::TKind::Cancel && std::find(kinds.begin(), kinds.end(), kind) == kinds.end()) {
    FProblems << QStringLiteral("answer of another kind for: ") + record.Describe();
    FAnswers.pop_front();
    return false;
  }
  answer = std::move(FAnswers.front());
  FAnswers.pop_front();
  if (answer.Meanwhile) answer.Meanwhile();
  return true;
}

int TScriptedDialogs::ShowMessage(const TMessageRequest& request) {
  TDialogRecord record;
  record.Kind = TDialogKind::Message;
  record.Type = request.Type;
  record.Caption = request.ShownCaption();
  record.Text = request.Text;
  record.Buttons = request.ShownCaptions();
  record.Message = request;
  TDialogAnswer answer;
  // A Cancel answer and a refused answer both end as CloseResult, the result closing with Esc
  // gives.
  if (!Take(record, {TDialogAnswer::TKind::Button}, answer) || answer.Kind == TDialogAnswer::TKind::Cancel) {
    return request.CloseResult();
  }
  // The queued result must belong to a shown button. For example, mrNo queued for a dialog showing
  // only OK is noted as a problem, and the close result goes back instead.
  const TMsgDlgButtons shown = request.ShownButtons();
  const bool onDialog = std::any_of(shown.begin(), shown.end(),
                                    [&](TMsgDlgBtn b) { return ButtonModalResult(b) == answer.Result; });
  if (!onDialog) {
    FProblems << QStringLiteral("no button with result %1 on: ").arg(answer.Result) + record.Describe();
    return request.CloseResult();
  }
  return answer.Result;
}

// Initial value, length and mask are recorded for the test to check. On OK the value is replaced,
// and a maxLength of 0 or less cuts nothing: "ABCDEFG" with maxLength 5 goes back as "ABCDE".
bool TScriptedDialogs::InputText(const QString& caption, const QString& label, QString& value, int maxLength,
                                 const QString& mask) {
  TDialogRecord record;
  record.Kind = TDialogKind::InputText;
  record.Caption = caption;
  record.Text = label;
  record.Value = value;
  record.MaxLength = maxLength;
  record.Mask = mask;
  TDialogAnswer answer;
  if (!Take(record, {TDialogAnswer::TKind::Text}, answer) || answer.Kind == TDialogAnswer::TKind::Cancel) return false;
  // What the field would have taken: no more than its maximum length.
  value = maxLength > 0 ? answer.Text.left(maxLength) : answer.Text;
  return true;
}

bool TScriptedDialogs::InputNumber(const QString& caption, const QString& label, int64_t& value, int decimals,
                                   int maxLength) {
  TDialogRecord record;
  record.Kind = TDialogKind::InputNumber;
  record.Caption = caption;
  record.Text = label;
  record.Number = value;
  record.Decimals = decimals;
  record.MaxLength = maxLength;
  TDialogAnswer answer;
  if (!Take(record, {TDialogAnswer::TKind::Number}, answer) || answer.Kind == TDialogAnswer::TKind::Cancel) {
    return false;
  }
  // Decimals and maxLength are only recorded; the queued number replaces the value as it stands.
  value = answer.Number;
  return true;
}

QString TScriptedDialogs::AskSaveFileName(const QString& defaultName, const QString& filter) {
  TDialogRecord record;
  record.Kind = TDialogKind::SaveFile;
  record.Text = defaultName;
  record.Value = filter;
  TDialogAnswer answer;
  // Cancel also fits here. Its Text is empty, so it yields the same empty name as a missing
  // answer.
  if (!Take(record, {TDialogAnswer::TKind::File}, answer)) return QString();
  return answer.Text;
}

// No caption is recorded, so Describe gives "OpenFile  | " with an empty text. A test checks the
// filter, its index and the extension through Records().
QString TScriptedDialogs::AskOpenFileName(const TOpenFileRequest& request) {
  TDialogRecord record;
  record.Kind = TDialogKind::OpenFile;
  record.Value = request.Filter;
  record.FilterIndex = request.FilterIndex;
  record.DefaultExt = request.DefaultExt;
  TDialogAnswer answer;
  if (!Take(record, {TDialogAnswer::TKind::File}, answer)) return QString();
  return answer.Text;
}

bool TScriptedDialogs::ShellOpen(const QString& address) {
  TDialogRecord record;
  record.Kind = TDialogKind::ShellOpen;
  record.Text = address;
  TDialogAnswer answer;
  // A Cancel answer keeps Opened false, so it reports the address as not opened.
  if (!Take(record, {TDialogAnswer::TKind::Shell}, answer)) return false;
  return answer.Opened;
}

// Accepts a Modal action or a plain Button result. The record holds the form's title and object
// name, so forms are told apart in Describe by objectName.
int TScriptedDialogs::ExecModal(QDialog& form) {
  TDialogRecord record;
  record.Kind = TDialogKind::Modal;
  record.Caption = form.windowTitle();
  record.Text = form.objectName();
  TDialogAnswer answer;
  if (!Take(record, {TDialogAnswer::TKind::Modal, TDialogAnswer::TKind::Button}, answer) ||
      answer.Kind == TDialogAnswer::TKind::Cancel) {
    return QDialog::Rejected;
  }
  if (answer.Kind == TDialogAnswer::TKind::Button) return answer.Result;
  // A Modal answer built with an empty function closes the form as rejected, without calling
  // anything.
  return answer.Action ? answer.Action(form) : QDialog::Rejected;
}

}  // namespace orvx
