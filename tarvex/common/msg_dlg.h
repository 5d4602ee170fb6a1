// Message dialogs: their types, buttons and modal results, and the memo
// message dialog that every message box of the program is built from. Long
// texts go into a scrolling memo; buttons can carry their own captions.
#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace orvx {

enum TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };

enum TMsgDlgBtn { mbYes, mbNo, mbOK, mbCancel, mbAbort, mbRetry, mbIgnore, mbAll, mbNoToAll, mbYesToAll, mbHelp, mbClose };

// Buttons left to right in this order.
using TMsgDlgButtons = std::vector<TMsgDlgBtn>;

enum TModalResult : int {
  mrNone = 0,
  mrOk = 1,
  mrCancel = 2,
  mrAbort = 3,
  mrRetry = 4,
  mrIgnore = 5,
  mrYes = 6,
  mrNo = 7,
  mrAll = 8,
  mrNoToAll = 9,
  mrYesToAll = 10,
  mrClose = 11,
};

// Window caption of a type; the custom type takes the application's name.
QString MsgDlgCaption(TMsgDlgType type);
// "OK", "Cancel", ... - the object name of the button.
QString ButtonName(TMsgDlgBtn button);
// "&Ano", "Storno", ... - the standard caption.
QString ButtonCaption(TMsgDlgBtn button);
int ButtonModalResult(TMsgDlgBtn button);

// Everything a message dialog shows.
struct TMessageRequest {
  QString Text;
  TMsgDlgType Type = mtInformation;
  TMsgDlgButtons Buttons{mbOK};
  // Focused button; when absent or not among Buttons: OK, else yes, else the
  // first button.
  std::optional<TMsgDlgBtn> DefaultButton;
  bool WordWrap = true;
  bool UseMemo = false;
  bool ProportionalFont = true;
  // One per button; an empty (blank) entry keeps the standard caption.
  QStringList CustomCaptions;
  // The window caption when not the type's (an empty one included).
  std::optional<QString> Caption;

  // The caption the window shows.
  QString ShownCaption() const { return Caption.value_or(MsgDlgCaption(Type)); }

  // Buttons without repeats, in the given order.
  TMsgDlgButtons ShownButtons() const;
  // The captions on the buttons, left to right.
  QStringList ShownCaptions() const;
  TMsgDlgBtn EffectiveDefault() const;
  // The button of Esc: cancel, else no, else OK; none otherwise.
  std::optional<TMsgDlgBtn> CancelButton() const;
  // The result of closing without a button: the cancel button's, else mrCancel.
  int CloseResult() const;
};

// The dialog; controls are named "Image", "MsgMemo" or "Message", and the
// buttons by ButtonName.
class TMemoMessageDialog : public QDialog {
  Q_OBJECT

 public:
  explicit TMemoMessageDialog(const TMessageRequest& request, QWidget* parent = nullptr);

  const TMessageRequest& Request() const { return FRequest; }
  QPlainTextEdit* MsgMemo() const { return FMemo; }
  QLabel* Message() const { return FMessage; }
  QLabel* Image() const { return FImage; }
  QPushButton* Button(TMsgDlgBtn button) const;

 public slots:
  void reject() override;

 private:
  TMessageRequest FRequest;
  QPlainTextEdit* FMemo = nullptr;
  QLabel* FMessage = nullptr;
  QLabel* FImage = nullptr;
  std::vector<std::pair<TMsgDlgBtn, QPushButton*>> FButtons;
};

// A new dialog laid out for the request, not shown; the caller owns it.
std::unique_ptr<TMemoMessageDialog> CreateMemoMessageDialog(const TMessageRequest& request);

}  // namespace orvx
