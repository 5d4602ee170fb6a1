// A TDialogs for tests: it shows nothing, records every request - kind, type,
// caption, text, buttons - and answers from a queue the test fills. A request
// without an answer, or with an answer of the wrong kind, is closed as Esc
// would close it and noted in Problems().
//
//   TScriptedDialogs dialogs;
//   TDialogsOverride use(dialogs);
//   dialogs.Queue(TDialogAnswer::Button(mrYes));
//   ... run the window code ...
//   EXPECT_EQ(dialogs.Describe(), QStringList{"Potvrdenie | Vytlačiť obsah okna ? | &Ano, &Nie"});
#pragma once

#include <QStringList>
#include <deque>
#include <functional>
#include <vector>

#include "tarvex/common/dialogs.h"

namespace orvx {

enum class TDialogKind { Message, InputText, InputNumber, SaveFile, OpenFile, ShellOpen, Modal };

struct TDialogRecord {
  TDialogKind Kind = TDialogKind::Message;
  TMsgDlgType Type = mtCustom;  // message dialogs
  QString Caption;              // window caption
  QString Text;                 // message; input label; default file name; address; form name
  QStringList Buttons;          // captions shown, left to right (message dialogs)
  QString Value;                // initial text of a text input; filter of a file dialog
  int FilterIndex = 0;          // filter entry selected at first (open dialogs)
  QString DefaultExt;           // extension given to a bare name (open dialogs)
  int64_t Number = 0;           // initial value of a number input
  int MaxLength = 0;
  int Decimals = 0;
  QString Mask;
  TMessageRequest Message;      // the whole request of a message dialog

  // "Caption | Text | Buttons" for messages, "Kind Caption | Text" otherwise.
  QString Describe() const;
};

struct TDialogAnswer {
  enum class TKind { Button, Text, Number, File, Shell, Modal, Cancel };
  TKind Kind = TKind::Cancel;
  int Result = 0;
  QString Text;
  int64_t Number = 0;
  bool Opened = false;
  std::function<int(QDialog&)> Action;
  // What happens while the dialog is open (a port going away, say): runs when
  // the dialog takes this answer, before the answer goes back.
  std::function<void()> Meanwhile;

  // A message dialog closed with the button of this modal result, or a
  // modal form closed with this result.
  static TDialogAnswer Button(int modalResult);
  // A text input closed with OK holding `text`.
  static TDialogAnswer Input(const QString& text);
  // A number input closed with OK holding `tenThousandths`.
  static TDialogAnswer InputNumber(int64_t tenThousandths);
  // A file dialog closed with this name (empty: cancelled).
  static TDialogAnswer File(const QString& name);
  // The desktop could (or could not) open the address.
  static TDialogAnswer Shell(bool opened);
  // A modal form: `action` gets the form, may work it, and returns its result.
  static TDialogAnswer Modal(std::function<int(QDialog&)> action);
  // Any dialog closed with Esc.
  static TDialogAnswer Cancel();

  // This answer, with `effect` run while the dialog is open.
  TDialogAnswer WithMeanwhile(std::function<void()> effect) &&;
};

class TScriptedDialogs : public TDialogs {
 public:
  void Queue(TDialogAnswer answer) { FAnswers.push_back(std::move(answer)); }

  const std::vector<TDialogRecord>& Records() const { return FRecords; }
  // Describe() of every record, in order.
  QStringList Describe() const;
  // Requests that found no fitting answer.
  const QStringList& Problems() const { return FProblems; }
  // Answers not used yet.
  size_t Pending() const { return FAnswers.size(); }
  void Clear();

  int ShowMessage(const TMessageRequest& request) override;
  bool InputText(const QString& caption, const QString& label, QString& value, int maxLength,
                 const QString& mask) override;
  bool InputNumber(const QString& caption, const QString& label, int64_t& value, int decimals,
                   int maxLength) override;
  QString AskSaveFileName(const QString& defaultName, const QString& filter) override;
  using TDialogs::AskOpenFileName;
  QString AskOpenFileName(const TOpenFileRequest& request) override;
  bool ShellOpen(const QString& address) override;
  int ExecModal(QDialog& form) override;

 private:
  // The next answer when it is one of `kinds` (Cancel always fits); else
  // nothing, with a problem noted.
  bool Take(const TDialogRecord& record, std::initializer_list<TDialogAnswer::TKind> kinds, TDialogAnswer& answer);

  std::deque<TDialogAnswer> FAnswers;
  std::vector<TDialogRecord> FRecords;
  QStringList FProblems;
};

}  // namespace orvx
