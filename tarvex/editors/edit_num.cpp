/*
 * Implements a numeric line edit that filters every way text can get into it. Typed keys and
 * input-method commits pass through FilterTypedKey, which tries the character at the caret and
 * asks TextJeOk about the result. Menu edits and middle-click pastes run inside GuardedEdit, and
 * Paste trims and then checks. keyReleaseEvent takes the text back to F_OldText, the last valid
 * text seen at key down, for anything that got past. Each change of text re-parses FValue through
 * ParseValue, except the field's own rewrites, which SetTextQuietly marks with FFormatProcess.
 * Gaining the focus shows the fixed format; losing it shows the display format.
 */
#include "tarvex/editors/edit_num.h"

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLocale>
#include <QMenu>
#include <QMouseEvent>
#include <QTimer>
#include <cmath>
#include <stdexcept>

#include "tarvex/editors/message_beep.h"

namespace orvx {

TEditNum::TEditNum(QWidget* parent) : QLineEdit(parent) {
  setAcceptDrops(false);  // a drop would bypass the key and paste checks
  QLineEdit::setAlignment(FAlignment | Qt::AlignVCenter);
  connect(this, &QLineEdit::textChanged, this, &TEditNum::TextChangedHandler);
  // This gives the field its first text, value 0 written in the display format, because FFocused
  // is still false.
  SetValue(0);
}

QChar TEditNum::DecimalSeparator() const {
  const QString point = QLocale().decimalPoint();
  return point.isEmpty() ? QChar(u'.') : point.front();
}

// One character is reserved for the separator. With the defaults, 11 - 2 - 1 = 8 integer digits.
int TEditNum::IntegerDigits() const { return F_MaxDecim == 0 ? F_MaxLength : F_MaxLength - F_MaxDecim - 1; }

bool TEditNum::TextJeOk(const QString& text) const {
  QString t = text.trimmed();
  if (t.isEmpty()) return true;
  // A leading minus is not counted toward the length.
  if (t.front() == u'-') t.remove(0, 1);
  if (t.isEmpty()) return true;
  const QChar separator = DecimalSeparator();
  int integers = 0;
  int decimals = 0;  // the separator counts as one
  bool separatorSeen = false;
  for (const QChar c : t) {
    if (c >= u'0' && c <= u'9') {
      ++(separatorSeen ? decimals : integers);
    } else if (c == separator) {
      if (separatorSeen || F_MaxDecim == 0) return false;
      separatorSeen = true;
      ++decimals;
    } else {
      return false;
    }
    // Checking inside the loop fails at the first character too many. With the defaults,
    // "123456789" fails on its ninth digit, and "1,234" fails on its fourth decimal character
    // because the separator counts as one.
    if (decimals > F_MaxDecim + 1 || integers > IntegerDigits()) return false;
  }
  return true;
}

QString TEditNum::FormatValue(double value, TFormatChar format) const {
  if (value == 0) value = 0;  // no "-0,00"
  QLocale locale;
  switch (format) {
    case fchMoney:
      // Currency uses the locale's own currency symbol and decimals, not F_MaxDecim.
      return locale.toCurrencyString(value);
    case fchNumber:
      // Group separators are forced on for the display format and off for the fixed one. The fixed
      // text is what the user edits, and TextJeOk accepts no group separators.
      locale.setNumberOptions(locale.numberOptions() & ~QLocale::OmitGroupSeparator);
      return locale.toString(value, 'f', F_MaxDecim);
    case fchFixed:
    default:
      locale.setNumberOptions(locale.numberOptions() | QLocale::OmitGroupSeparator);
      return locale.toString(value, 'f', F_MaxDecim);
  }
}

void TEditNum::SetValue(double v) {
  if (v == 0) v = 0;
  const QString fixed = FormatValue(v, fchFixed);
  // The length check counts the minus. With MaxLength 11 and 2 decimals, 12345678.9 gives
  // "12345678.90" (11 characters, accepted), while -12345678.9 gives 12 characters and throws. It
  // throws before any state changes.
  if (!std::isfinite(v) || fixed.size() > F_MaxLength) {
    throw std::invalid_argument(QStringLiteral("TEditNum '%1': Value out of range").arg(objectName()).toStdString());
  }
  QString shown = FFocused ? fixed : FormatValue(v, FDisplayFormatChar);
  // A focused field shows 0 as a number even with ClearIfZero set.
  if (v == 0 && !FFocused && FClearIfZero) shown.clear();
  SetTextQuietly(shown);
  // FValue keeps v exactly rather than the rounded text. With 2 decimals, 1.234 shows "1.23" but
  // Value() returns 1.234, because the quiet rewrite skips the re-parse.
  FValue = v;
  FValueOk = true;
}

void TEditNum::SetMaxDecim(int decimals) {
  F_MaxDecim = std::max(decimals, 0);
  // Integers need one character at least, decimals a separator and a digit
  // before it as well.
  const int needed = F_MaxDecim == 0 ? 1 : F_MaxDecim + 2;
  if (F_MaxLength < needed) F_MaxLength = needed;
  Redisplay();
}

void TEditNum::SetMaxLength(int length) {
  if (length <= 0) return;
  F_MaxLength = length;
  // SetMaxLength(3) with 2 decimals leaves room for 1 decimal. SetMaxLength(1) drops the decimals
  // to 0.
  if (F_MaxDecim > 0 && F_MaxLength < F_MaxDecim + 2) F_MaxDecim = std::max(F_MaxLength - 2, 0);
  Redisplay();
}

void TEditNum::SetAlignment(Qt::Alignment alignment) {
  // Only the horizontal part is kept; the vertical part is always centred.
  FAlignment = alignment & Qt::AlignHorizontal_Mask;
  // While focused, the field stays left-aligned. The stored alignment is applied by LeaveField.
  if (!FFocused) QLineEdit::setAlignment(FAlignment | Qt::AlignVCenter);
}

void TEditNum::SetClearIfZero(bool on) {
  FClearIfZero = on;
  Redisplay();
}

void TEditNum::SetDisplayFormatChar(TFormatChar format) {
  if (format == FDisplayFormatChar) return;
  FDisplayFormatChar = format;
  // LeaveField rather than Redisplay, so FormatOnExit and ClearIfZero apply as they do on leaving.
  if (!FFocused) LeaveField();
}

void TEditNum::Redisplay() {
  if (FFocused) {
    SetTextQuietly(FormatValue(FValue, fchFixed));
  } else if (FValue == 0 && FClearIfZero) {
    SetTextQuietly(QString());
  } else {
    SetTextQuietly(FormatValue(FValue, FDisplayFormatChar));
  }
}

void TEditNum::ParseValue() {
  // Skipping the field's own rewrites keeps FValue exact rather than re-reading it from rounded
  // text.
  if (FFormatProcess) return;
  QLocale locale;
  // Group separators are refused, as TextJeOk refuses them. An empty text or a lone minus fails to
  // parse, leaving FValue 0 and ValueOk false.
  locale.setNumberOptions(locale.numberOptions() | QLocale::RejectGroupSeparator);
  bool ok = false;
  const double v = locale.toDouble(text().trimmed(), &ok);
  FValueOk = ok && std::isfinite(v);
  FValue = FValueOk ? v : 0;
}

void TEditNum::SetTextQuietly(const QString& text) {
  // QLineEdit::setText clears the modified flag. It is restored afterwards so that a rewrite by
  // the field does not hide an edit by the user.
  const bool modified = isModified();
  FFormatProcess = true;
  setText(text);
  setModified(modified);
  FFormatProcess = false;
}

void TEditNum::TextChangedHandler() {
  if (FFormatProcess) return;
  ParseValue();
  emit Change();
}

bool TEditNum::IsNumberKey(QChar key) const {
  // Characters outside this set are refused before the text is tried. Those inside it still have
  // to pass TextJeOk.
  return key == u'+' || key == u'-' || (key >= u'0' && key <= u'9') || key == u'E' || key == u'e' ||
         key == DecimalSeparator();
}

// Control characters and DEL count as not printable. They pass the filter untouched, so keys like
// Backspace reach QLineEdit.
bool TEditNum::IsPrintable(QChar key) { return key.unicode() >= 32 && key.unicode() != 127; }

bool TEditNum::KeepsTextValid(QChar key) const {
  if (!IsNumberKey(key)) return false;
  // A read-only field does not change its text, so there is nothing to check.
  if (isReadOnly()) return true;
  QString candidate = text();
  int at = cursorPosition();
  // The key replaces the selection, as QLineEdit would do, before the result is tested.
  if (hasSelectedText()) {
    at = selectionStart();
    candidate.remove(at, selectedText().size());
  }
  candidate.insert(at, key);
  return TextJeOk(candidate);
}

QChar TEditNum::FilterTypedKey(QChar key) {
  if (IsPrintable(key) && !KeepsTextValid(key)) {
    key = QChar();
    MessageBeep();
  }
  // The handler sees a refused key as a null QChar and may still replace it.
  if (OnKeyPress) OnKeyPress(key);
  return key;
}

void TEditNum::keyPressEvent(QKeyEvent* event) {
  // Key down: remember the last valid text for the key-up guard.
  if (TextJeOk(text())) {
    F_OldText = text();
    FOldCursor = cursorPosition();
  }
  // The paste shortcut goes through Paste's trim-and-check instead of QLineEdit's own paste.
  if (event->matches(QKeySequence::Paste)) {
    Paste();
    event->accept();
    return;
  }

  // Shortcuts (Ctrl+A, Ctrl+Z, ...) are the edit's own business; what they
  // leave behind passes the key-up guard. Ctrl with Alt is AltGr typing.
  const Qt::KeyboardModifiers modifiers = event->modifiers();
  if ((modifiers & (Qt::ControlModifier | Qt::MetaModifier)) && !(modifiers & Qt::AltModifier)) {
    QLineEdit::keyPressEvent(event);
    // Shortcuts such as undo may have changed the text, so Value is read again.
    ParseValue();
    return;
  }

  QString typed = event->text();
  // The keypad's decimal key types the locale's separator, whatever the
  // keyboard layout puts on it.
  if ((modifiers & Qt::KeypadModifier) && (typed == u"." || typed == u",")) {
    typed = DecimalSeparator();
  }
  // Key events with empty or multi-character text, such as arrows, go to QLineEdit unfiltered.
  if (typed.size() == 1) {
    const QChar original = typed.front();
    const QChar key = FilterTypedKey(original);
    // There are three outcomes. A refused key is swallowed. An unchanged key is handled by
    // QLineEdit as usual. A key changed by the keypad mapping or by OnKeyPress is inserted
    // directly. In a read-only field, a changed key is dropped.
    if (key.isNull()) {
      event->accept();
    } else if (key == original && typed == event->text()) {
      QLineEdit::keyPressEvent(event);
    } else if (!isReadOnly()) {
      insert(QString(key));
      event->accept();
    }
  } else {
    QLineEdit::keyPressEvent(event);
  }
  ParseValue();
}

void TEditNum::inputMethodEvent(QInputMethodEvent* event) {
  const QString commit = event->commitString();
  if (commit.isEmpty() || isReadOnly()) {
    QLineEdit::inputMethodEvent(event);
    return;
  }
  // A committed text is typed text: each character passes the key filter.
  // What it replaces (around the caret) is selected, as a typed key
  // replaces the selection.
  if (event->replacementLength() > 0) {
    // replacementStart is relative to the caret. With the caret at 5, a start of -2 and a length
    // of 2 select the characters at 3 and 4.
    setSelection(cursorPosition() + event->replacementStart(), event->replacementLength());
  }
  for (const QChar c : commit) {
    const QChar key = FilterTypedKey(c);
    // Refused characters, and characters the handler nulled, are left out.
    if (IsPrintable(key)) insert(QString(key));
  }
  // The text still being composed stays the edit's business.
  QInputMethodEvent composing(event->preeditString(), event->attributes());
  QLineEdit::inputMethodEvent(&composing);
  // The text after the commit becomes the reference for the next key-up guard.
  F_OldText = text();
  FOldCursor = cursorPosition();
  event->accept();
}

void TEditNum::keyReleaseEvent(QKeyEvent* event) {
  // Key up: an edit that left an invalid text (a deleted separator that
  // joins too many digits, say) is taken back.
  if (!TextJeOk(text()) && TextJeOk(F_OldText)) {
    MessageBeep();
    const int cursor = cursorPosition();
    // A plain setText is used, so textChanged re-parses Value and Change fires. The restore counts
    // as a user edit, so the text is marked modified.
    setText(F_OldText);
    setModified(true);
    // The caret is clamped to the restored text, which may be shorter.
    setCursorPosition(std::min(cursor, static_cast<int>(F_OldText.size())));
  }
  F_OldText = text();
  FOldCursor = cursorPosition();
  ParseValue();
  QLineEdit::keyReleaseEvent(event);
}

void TEditNum::Paste() {
  if (isReadOnly()) return;
  const QString before = text();
  QLineEdit::paste();
  const QString trimmed = text().trimmed();
  if (trimmed != text()) setText(trimmed);
  // The caret is moved to the end of the trimmed text.
  setCursorPosition(static_cast<int>(trimmed.size()));
  if (!TextJeOk(trimmed)) {
    MessageBeep();
    setText(before);
  }
}

void TEditNum::GuardedEdit(const std::function<void()>& edit) {
  const QString before = text();
  edit();
  // The text is restored only if it was valid before. An edit of a text that was already invalid
  // is left alone.
  if (!TextJeOk(text()) && TextJeOk(before)) {
    MessageBeep();
    setText(before);
  }
}

void TEditNum::focusInEvent(QFocusEvent* event) {
  // A focus return after an application switch or a popup does not reset FFocused, so the text is
  // not rewritten then.
  if (!FFocused) EnterField();
  QLineEdit::focusInEvent(event);
}

void TEditNum::focusOutEvent(QFocusEvent* event) {
  // Switching to another application or opening a popup menu leaves the
  // field the window's focused control: nothing to reformat.
  if (event->reason() != Qt::ActiveWindowFocusReason && event->reason() != Qt::PopupFocusReason && FFocused) {
    LeaveField();
  }
  QLineEdit::focusOutEvent(event);
}

void TEditNum::EnterField() {
  FFocused = true;
  // The fixed format has no group separators, so the text shown is one that TextJeOk accepts while
  // editing.
  SetTextQuietly(FormatValue(FValue, fchFixed));
  F_OldText = text();
  if (!isReadOnly() && (alignment() & Qt::AlignHorizontal_Mask) != Qt::AlignLeft) {
    QLineEdit::setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // After the click or key that brought the focus has been handled.
    QTimer::singleShot(0, this, [this] {
      // This is checked again in case the focus has already left by the time the timer fires.
      if (FFocused) selectAll();
    });
  }
}

void TEditNum::LeaveField() {
  FFocused = false;
  // Without FormatOnExit, the typed text stays as it was typed.
  if (FFormatOnExit) SetTextQuietly(FormatValue(FValue, FDisplayFormatChar));
  // ClearIfZero applies even when FormatOnExit is off.
  if (FClearIfZero && FValue == 0) SetTextQuietly(QString());
  QLineEdit::setAlignment(FAlignment | Qt::AlignVCenter);
}

void TEditNum::contextMenuEvent(QContextMenuEvent* event) {
  // Our own edit menu, so that every edit in it goes through the checks.
  QMenu menu;
  const bool editable = !isReadOnly();
  auto add = [&](const QString& name, const QString& caption, bool enabled, std::function<void()> run) {
    QAction* action = menu.addAction(caption);
    action->setObjectName(name);
    action->setEnabled(enabled);
    connect(action, &QAction::triggered, this, std::move(run));
  };
  add(QStringLiteral("edit-undo"), QStringLiteral("&Späť"), editable && isUndoAvailable(),
      [this] { GuardedEdit([this] { undo(); }); });
  add(QStringLiteral("edit-redo"), QStringLiteral("&Znova"), editable && isRedoAvailable(),
      [this] { GuardedEdit([this] { redo(); }); });
  menu.addSeparator();
  add(QStringLiteral("edit-cut"), QStringLiteral("&Vystrihnúť"), editable && hasSelectedText(),
      [this] { GuardedEdit([this] { cut(); }); });
  add(QStringLiteral("edit-copy"), QStringLiteral("&Kopírovať"), hasSelectedText(), [this] { copy(); });
  add(QStringLiteral("edit-paste"), QStringLiteral("&Prilepiť"),
      editable && !QGuiApplication::clipboard()->text().isEmpty(), [this] { Paste(); });
  add(QStringLiteral("edit-delete"), QStringLiteral("&Odstrániť"), editable && hasSelectedText(),
      [this] { GuardedEdit([this] { del(); }); });
  menu.addSeparator();
  add(QStringLiteral("select-all"), QStringLiteral("&Vybrať všetko"), !text().isEmpty(), [this] { selectAll(); });
  menu.exec(event->globalPos());
}

void TEditNum::mouseReleaseEvent(QMouseEvent* event) {
  // The middle button pastes the selection on some systems.
  if (event->button() == Qt::MiddleButton) {
    // This wraps the whole base release, which is where such a paste happens.
    GuardedEdit([this, event] { QLineEdit::mouseReleaseEvent(event); });
  } else {
    QLineEdit::mouseReleaseEvent(event);
  }
}

}  // namespace orvx
