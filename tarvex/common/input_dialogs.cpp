/*
 * Builds the text and number input dialogs used by TQtDialogs, and converts edit masks into Qt
 * input masks. ParseEditMask turns a mask of up to three ';'-separated fields into a Qt input
 * mask, a per-position literal map, a save-literals flag and a blank character. TextValue uses
 * that map to rebuild the value from what the field shows. BuildInputDialog lays out the label,
 * the field and OK/Storno in units of the font's average character size. The two Create functions
 * set up the field before or after that layout.
 */
#include "tarvex/common/input_dialogs.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <cmath>

#include "tarvex/common/form_lifetime.h"
#include "tarvex/data/text_helpers.h"
#include "tarvex/common/ui_helpers.h"
#include "tarvex/editors/edit_num.h"

namespace orvx {

TEditMask ParseEditMask(const QString& mask) {
  // Fields are separated by ';' that is not escaped.
  QStringList fields{QString()};
  for (qsizetype i = 0; i < mask.size(); ++i) {
    // An escaped character stays in the current field together with its backslash. Only three
    // fields are made, so a ';' inside the third is kept as text.
    if (mask[i] == u'\\' && i + 1 < mask.size()) {
      fields.back() += mask[i];
      fields.back() += mask[++i];
    } else if (mask[i] == u';' && fields.size() < 3) {
      fields << QString();
    } else {
      fields.back() += mask[i];
    }
  }
  TEditMask result;
  // In the second field, "0" means literals are left out of the value, and any other non-empty
  // text keeps them; an empty field leaves the default.
  if (fields.size() > 1 && !fields[1].isEmpty()) result.SaveLiterals = fields[1] != u"0";
  // The first character of the third field is the blank shown in empty positions.
  if (fields.size() > 2 && !fields[2].isEmpty()) result.Blank = fields[2].front();

  // Characters with a special meaning in a Qt input mask; a literal that is one of them gets a
  // backslash.
  static const QString qtMeta = QStringLiteral("AaNnXx90Dd#HhBb><!\\[]{};");
  const QString& m = fields[0];
  QString out;
  auto literal = [&](QChar c) {
    if (qtMeta.contains(c)) out += u'\\';
    out += c;
    result.Literal.push_back(true);
  };
  auto slot = [&](QChar c) {
    out += c;
    result.Literal.push_back(false);
  };
  // Each position that shows a character appends exactly one Literal entry, so Literal's index
  // matches the index in the displayed text. The case switches '<', '>' and '!' add none.
  for (qsizetype i = 0; i < m.size(); ++i) {
    const QChar c = m[i];
    switch (c.unicode()) {
      case u'\\':
        if (i + 1 < m.size()) literal(m[++i]);
        break;
      case u'!': break;  // leading blanks: no counterpart, the text is the same
      case u'>':
        // The pair '><' turns case conversion off, which is '!' in a Qt mask.
        if (i + 1 < m.size() && m[i + 1] == u'<') {
          out += u'!';
          ++i;
        } else {
          out += u'>';
        }
        break;
      case u'<': out += u'<'; break;
      case u'L': slot(u'A'); break;
      case u'l': slot(u'a'); break;
      case u'A': slot(u'N'); break;
      case u'a': slot(u'n'); break;
      case u'C': slot(u'X'); break;
      case u'c': slot(u'x'); break;
      // '0' and '9' are swapped: here '0' is a required digit and '9' an optional one, which in Qt
      // are '9' and '0'.
      case u'0': slot(u'9'); break;
      case u'9': slot(u'0'); break;
      case u'#': slot(u'#'); break;
      // '_' stands for a literal space.
      case u'_': literal(u' '); break;
      default: literal(c); break;
    }
  }
  // Mask "99-99;0;_" gives the Qt mask "00-00;_", Literal false,false,true,false,false, literals
  // not saved, and '_' as the blank.
  result.InputMask = out + u';' + result.Blank;
  return result;
}

TInputDialog::TInputDialog(QWidget* parent) : QDialog(parent) {}

QString TInputDialog::TextValue() const {
  if (!Masked) return Edit->text();
  // Reads displayText so that literals and blanks sit at their positions. With the mask above and
  // 1, 2, 3 typed, the display is "12-3_" and the value is "123 ".
  const QString shown = Edit->displayText();
  QString value;
  for (qsizetype i = 0; i < shown.size(); ++i) {
    // Positions beyond the map count as non-literal.
    const bool isLiteral = static_cast<size_t>(i) < Mask.Literal.size() && Mask.Literal[static_cast<size_t>(i)];
    if (isLiteral && !Mask.SaveLiterals) continue;
    value += (!isLiteral && shown[i] == Mask.Blank) ? QChar(u' ') : shown[i];
  }
  return value;
}

int64_t TInputDialog::NumberValue() const {
  // Rounded to the nearest ten-thousandth, so 1.23456 gives 12346. Without a number field the
  // result is 0.
  return NumEdit != nullptr ? static_cast<int64_t>(std::llround(NumEdit->Value() * 10000.0)) : 0;
}

namespace {

// The common frame of both inputs: caption, label, the field, OK and Storno,
// placed in dialog units of the font.
std::unique_ptr<TInputDialog> BuildInputDialog(const QString& caption, const QString& label, QLineEdit* edit,
                                               TEditNum* numEdit) {
  auto dialog = std::make_unique<TInputDialog>();
  dialog->setObjectName(QStringLiteral("InputDialog"));
  dialog->setWindowTitle(caption);
  // Sizes are in dialog units: a quarter of the average character width across, and an eighth of
  // its height down. With W = 6, the 180-unit client width is 270 pixels.
  const QFontMetrics fm(dialog->font());
  const QSize avg = AverageCharSize(fm);
  const int W = avg.width();
  const int H = avg.height();
  int clientWidth = MulDiv(180, W, 4);
  const int clientHeight = MulDiv(63, H, 8);

  dialog->Label = new QLabel(label, dialog.get());
  dialog->Label->setObjectName(QStringLiteral("Label"));
  dialog->Label->setTextFormat(Qt::PlainText);
  dialog->Label->move(MulDiv(8, W, 4), MulDiv(8, H, 8));
  dialog->Label->adjustSize();

  // The caller creates the field without a parent; the dialog adopts and owns it from here on.
  edit->setParent(dialog.get());
  edit->setObjectName(QStringLiteral("Edit"));
  edit->setGeometry(MulDiv(8, W, 4), MulDiv(19, H, 8), MulDiv(164, W, 4), edit->sizeHint().height());
  dialog->Edit = edit;
  dialog->NumEdit = numEdit;

  const int buttonTop = MulDiv(41, H, 8);
  const int buttonWidth = MulDiv(50, W, 4);
  const int buttonHeight = MulDiv(14, H, 8);
  dialog->OKButton = new QPushButton(QStringLiteral("OK"), dialog.get());
  dialog->OKButton->setObjectName(QStringLiteral("OKButton"));
  dialog->OKButton->setGeometry(MulDiv(38, W, 4), buttonTop, buttonWidth, buttonHeight);
  dialog->OKButton->setDefault(true);
  QObject::connect(dialog->OKButton, &QPushButton::clicked, dialog.get(), &QDialog::accept);
  dialog->CancelButton = new QPushButton(QStringLiteral("Storno"), dialog.get());
  dialog->CancelButton->setObjectName(QStringLiteral("CancelButton"));
  dialog->CancelButton->setGeometry(MulDiv(92, W, 4), buttonTop, buttonWidth, buttonHeight);
  dialog->CancelButton->setAutoDefault(false);
  QObject::connect(dialog->CancelButton, &QPushButton::clicked, dialog.get(), &QDialog::reject);

  // A label longer than the window would be cut off.
  clientWidth = std::max(clientWidth, dialog->Label->geometry().right() + 1 + MulDiv(8, W, 4));
  // A number dialog is also widened to one and a half times the caption's width.
  if (numEdit != nullptr) clientWidth = std::max(clientWidth, fm.horizontalAdvance(caption) * 6 / 4);
  dialog->setFixedSize(clientWidth, clientHeight);
  // Focused without the select-all of a Tab: the text input decides itself
  // what is selected.
  edit->setFocus(Qt::OtherFocusReason);
  CenterForm(dialog.get());
  return dialog;
}

}  // namespace

std::unique_ptr<TInputDialog> CreateInputTextDialog(const QString& caption, const QString& label,
                                                    const QString& value, int maxLength, const QString& mask) {
  auto* edit = new QLineEdit;
  // A non-positive length allows 32767 characters.
  edit->setMaxLength(maxLength > 0 ? maxLength : 32767);
  bool masked = false;
  TEditMask editMask;
  if (!mask.isEmpty()) {
    // A mask without ';' gets ";0; ", so literals are not saved and blanks are spaces.
    editMask = ParseEditMask(mask.contains(u';') ? mask : mask + QStringLiteral(";0; "));
    edit->setInputMask(editMask.InputMask);
    masked = true;
  }
  // The text is set after the mask, so it is laid into the mask's positions.
  edit->setText(value);
  auto dialog = BuildInputDialog(caption, label, edit, nullptr);
  dialog->Masked = masked;
  dialog->Mask = editMask;
  // Non-blank initial text is selected so that typing replaces it. For blank text nothing is
  // selected and the cursor goes to the start.
  if (!IsBlankText(value.toStdU16String())) {
    edit->selectAll();
  } else {
    edit->deselect();
    edit->setCursorPosition(0);
  }
  return dialog;
}

std::unique_ptr<TInputDialog> CreateInputNumberDialog(const QString& caption, const QString& label, int64_t value,
                                                      int decimals, int maxLength) {
  auto* edit = new TEditNum;
  edit->setObjectName(QStringLiteral("Edit"));
  edit->SetMaxLength(maxLength);
  edit->SetMaxDecim(decimals);
  auto dialog = BuildInputDialog(caption, label, edit, edit);
  // Ten-thousandths are divided back before the value is shown, so 125000 becomes 12.5.
  edit->SetValue(static_cast<double>(value) / 10000.0);
  return dialog;
}

}  // namespace orvx
