// Every message, question and input of the windows goes through one TDialogs
// object. The program uses the real Qt dialogs; tests put a scripted
// TDialogs in place to answer and to check exactly what was shown.
//
//   Dialogs().ShowError(text);                    // "Chyba", OK
//   if (Dialogs().Confirm(text)) ...              // "Potvrdenie", &Ano/&Nie
//   MemoMessageDialog(request) / InputText(...) / InputNumber(...)
//   Dialogs().ExecModal(form)                     // the program's own modal forms
#pragma once

#include <QString>
#include <cstdint>
#include <exception>
#include <functional>

#include "tarvex/common/msg_dlg.h"

class QDialog;

namespace orvx {

// What an open dialog offers.
struct TOpenFileRequest {
  QString Filter;       // "description|pattern|..."
  int FilterIndex = 1;  // the entry selected at first, counted from 1
  QString DefaultExt;   // given to a name typed without one ("hex"); empty for none
};

class TDialogs {
 public:
  virtual ~TDialogs() = default;

  // A message dialog; returns the modal result of the button pressed, the
  // cancel button's when it was closed otherwise.
  virtual int ShowMessage(const TMessageRequest& request) = 0;

  // A text input: true when closed with OK; `value` then holds the text.
  // `mask` is an edit mask ("99" or "99;0; "), empty for none.
  virtual bool InputText(const QString& caption, const QString& label, QString& value, int maxLength,
                         const QString& mask) = 0;

  // A number input, the value in ten-thousandths: true when closed with OK;
  // `value` then holds the number entered, in ten-thousandths, rounded.
  virtual bool InputNumber(const QString& caption, const QString& label, int64_t& value, int decimals,
                           int maxLength) = 0;

  // Save and open dialogs; `filter` is "description|pattern|...". The chosen
  // full name, empty when cancelled.
  virtual QString AskSaveFileName(const QString& defaultName, const QString& filter) = 0;
  virtual QString AskOpenFileName(const TOpenFileRequest& request) = 0;
  QString AskOpenFileName(const QString& filter) {
    TOpenFileRequest request;
    request.Filter = filter;
    return AskOpenFileName(request);
  }

  // Opens an address with the desktop's handler; false when nothing opened it.
  virtual bool ShellOpen(const QString& address) = 0;

  // Shows one of the program's own forms modally; returns its result.
  virtual int ExecModal(QDialog& form) = 0;

  // The standard boxes.
  void ShowError(const QString& text) { ShowMessage(Box(text, mtError, {mbOK})); }
  void ShowInformation(const QString& text) { ShowMessage(Box(text, mtInformation, {mbOK})); }
  void ShowWarning(const QString& text) { ShowMessage(Box(text, mtWarning, {mbOK})); }
  // "Potvrdenie" with "&Ano" and "&Nie": true for yes.
  bool Confirm(const QString& text) { return ShowMessage(Box(text, mtConfirmation, {mbYes, mbNo})) == mrYes; }
  int MessageDlg(const QString& text, TMsgDlgType type, const TMsgDlgButtons& buttons) {
    return ShowMessage(Box(text, type, buttons));
  }

  // The application's standard report of an exception: an error box with
  // its message.
  void ShowException(const std::exception& error) { ShowError(QString::fromUtf8(error.what())); }

 private:
  static TMessageRequest Box(const QString& text, TMsgDlgType type, const TMsgDlgButtons& buttons) {
    TMessageRequest request;
    request.Text = text;
    request.Type = type;
    request.Buttons = buttons;
    return request;
  }
};

// The dialogs in force: the real ones unless a test has put others in place.
TDialogs& Dialogs();

// Puts `dialogs` in force (null restores the real ones); returns the previous.
TDialogs* SetDialogs(TDialogs* dialogs);

// Puts a TDialogs in force for one scope.
class TDialogsOverride {
 public:
  explicit TDialogsOverride(TDialogs& dialogs) : FPrevious(SetDialogs(&dialogs)) {}
  ~TDialogsOverride() { SetDialogs(FPrevious); }
  TDialogsOverride(const TDialogsOverride&) = delete;
  TDialogsOverride& operator=(const TDialogsOverride&) = delete;

 private:
  TDialogs* FPrevious;
};

// The real dialogs.
class TQtDialogs : public TDialogs {
 public:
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
};

// The helpers the windows call, all through Dialogs().

// Runs `body` as a user action: an exception that leaves it, after its
// clean-up ran, is shown as the application's standard report and goes no
// further (never out of a Qt event handler).
void RunUserAction(const std::function<void()>& body);

int MemoMessageDialog(const TMessageRequest& request);
int MemoMessageDialog(const QString& text, TMsgDlgType type, const TMsgDlgButtons& buttons,
                      TMsgDlgBtn defaultButton, bool wordWrap, bool useMemo, bool proportionalFont,
                      const QStringList& customCaptions = {});
bool InputText(const QString& caption, const QString& label, QString& value, int maxLength,
               const QString& mask = QString());
bool InputNumber(const QString& caption, const QString& label, int64_t& value, int decimals, int maxLength);

// "Všetky súbory (*.*)" is always offered after `filter`.
QString AskSaveFileName(const QString& defaultName, const QString& filter);
// AskSaveFileName with "Textové súbory (*.txt)|*.txt".
QString AskSaveTextFileName(const QString& defaultName);

// Opens `address` in the browser; "WWW prehliadač nenájdený." when nothing
// opens it. Never throws.
void OpenInBrowser(const QString& address);

// Error box "Chyba: %d\r\n%s" for the firmware update's codes 251-254;
// nothing for other codes.
void ShowUpdateError(uint8_t code);
// The text of such a code, empty for other codes.
QString UpdateErrorText(int code);

}  // namespace orvx
