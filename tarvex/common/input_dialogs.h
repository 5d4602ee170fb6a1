// The text and number input dialogs, built at run time and laid out in
// dialog units of their font, and the edit masks of the text input.
#pragma once

#include <QDialog>
#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

class QLabel;
class QLineEdit;
class QPushButton;

namespace orvx {

class TEditNum;

// An edit mask "mask;save literals;blank" ("99;0; "): '0' a digit, '9' an
// optional digit, '#' digit or sign, 'L'/'l' a letter, 'A'/'a' a letter or
// digit, 'C'/'c' any character (upper case required, lower case optional),
// '>' '<' "<>" case conversion, '\' a literal, anything else a literal.
struct TEditMask {
  QString InputMask;            // the same mask for QLineEdit
  bool SaveLiterals = true;     // literals are part of the value
  QChar Blank = u'_';           // shown in empty positions
  std::vector<bool> Literal;    // per position of the text
};
TEditMask ParseEditMask(const QString& mask);

class TInputDialog : public QDialog {
  Q_OBJECT

 public:
  explicit TInputDialog(QWidget* parent = nullptr);

  QLabel* Label = nullptr;
  QLineEdit* Edit = nullptr;          // the text field, or the TEditNum
  TEditNum* NumEdit = nullptr;        // set for the number input
  QPushButton* OKButton = nullptr;
  QPushButton* CancelButton = nullptr;
  bool Masked = false;
  TEditMask Mask;

  // The value of the text field: with a mask that does not save literals,
  // the characters typed (blanks as spaces) without the literals.
  QString TextValue() const;
  // The number in ten-thousandths, rounded.
  int64_t NumberValue() const;
};

std::unique_ptr<TInputDialog> CreateInputTextDialog(const QString& caption, const QString& label,
                                                    const QString& value, int maxLength, const QString& mask);
// Throws std::invalid_argument when the value does not fit maxLength.
std::unique_ptr<TInputDialog> CreateInputNumberDialog(const QString& caption, const QString& label, int64_t value,
                                                      int decimals, int maxLength);

}  // namespace orvx
