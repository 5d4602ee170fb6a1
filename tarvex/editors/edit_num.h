// TEditNum: a single-line field for numbers of a fixed shape - at most so
// many integer digits and decimals. The user can only type texts that stay
// such a number; Value follows the text. Without the focus the field shows the
// number in a display format (fixed, grouped or currency), with the focus the
// plain number, left-aligned. The decimal separator is the user's locale's.
#pragma once

#include <QLineEdit>
#include <QString>
#include <functional>

namespace orvx {

enum TFormatChar { fchFixed, fchNumber, fchMoney };

class TEditNum : public QLineEdit {
  Q_OBJECT

 public:
  explicit TEditNum(QWidget* parent = nullptr);

  // True when `text` may stand in the field (while typing): optional minus,
  // digits and at most one separator within the allowed shape. Empty text and
  // a lone minus pass.
  bool TextJeOk(const QString& text) const;

  double Value() const { return FValue; }
  // Shows `v` and stores it. Throws std::invalid_argument
  // "TEditNum '<objectName>': Value out of range" when `v` written with
  // MaxDecim decimals is longer than MaxLength; the field then keeps its value
  // and text.
  void SetValue(double v);
  // True when the last parse of the text succeeded.
  bool ValueOk() const { return FValueOk; }

  // Decimals allowed, 0 for integers. Negative counts as 0; MaxLength grows to
  // leave room for the separator and one integer digit.
  int MaxDecim() const { return F_MaxDecim; }
  void SetMaxDecim(int decimals);
  // Length of the number text: digits and separator while typing (minus not
  // counted), the whole text, minus included, for SetValue. Values below 1 are
  // ignored; MaxDecim shrinks when it no longer fits.
  int MaxLength() const { return F_MaxLength; }
  void SetMaxLength(int length);

  // Alignment while the field does not have the focus.
  Qt::Alignment Alignment() const { return FAlignment; }
  void SetAlignment(Qt::Alignment alignment);
  bool FormatOnExit() const { return FFormatOnExit; }
  void SetFormatOnExit(bool on) { FFormatOnExit = on; }
  // Show an empty text for the value 0 while the field has no focus.
  bool ClearIfZero() const { return FClearIfZero; }
  void SetClearIfZero(bool on);
  TFormatChar DisplayFormatChar() const { return FDisplayFormatChar; }
  void SetDisplayFormatChar(TFormatChar format);

  // `value` as the field writes it in `format` with MaxDecim decimals.
  QString FormatValue(double value, TFormatChar format) const;

  // The owner's key-press handler: sees every typed character (keys and an
  // input method's committed text) after the field's own filter (a refused
  // one as a null QChar) and may change or drop it (set it to null).
  std::function<void(QChar& key)> OnKeyPress;

 public slots:
  // Paste that keeps the text valid: the pasted result is trimmed, and a
  // result that is not a valid number is refused with a beep.
  void Paste();

 signals:
  // The text changed and Value has been re-parsed from it. Not emitted while
  // the field rewrites its own text.
  void Change();

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void inputMethodEvent(QInputMethodEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  int IntegerDigits() const;
  QChar DecimalSeparator() const;
  bool IsNumberKey(QChar key) const;
  static bool IsPrintable(QChar key);
  // True when `key` typed at the caret (over the selection) leaves a valid text.
  bool KeepsTextValid(QChar key) const;
  // A typed character after the field's filter (a refused one, with a beep,
  // as a null QChar) and the owner's key-press handler.
  QChar FilterTypedKey(QChar key);
  void ParseValue();
  void SetTextQuietly(const QString& text);
  void TextChangedHandler();
  // Rewrites the text from Value in the format in force (after a change of
  // shape or format).
  void Redisplay();
  void EnterField();
  void LeaveField();
  // Runs an edit that did not come from a typed key and takes it back with a
  // beep when it leaves an invalid text.
  void GuardedEdit(const std::function<void()>& edit);

  int F_MaxDecim = 2;
  int F_MaxLength = 11;
  double FValue = 0;
  bool FValueOk = true;
  Qt::Alignment FAlignment = Qt::AlignRight;
  bool FFormatOnExit = true;
  bool FClearIfZero = false;
  TFormatChar FDisplayFormatChar = fchNumber;
  QString F_OldText;
  int FOldCursor = 0;
  bool FFormatProcess = false;
  // The field holds the focus as the window's focused control; a switch to
  // another application or a popup menu does not take it away.
  bool FFocused = false;
};

}  // namespace orvx
