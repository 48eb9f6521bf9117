#pragma once

#include "ui/controls/IF_InputCheck.h"

#include <QDate>
#include <QLineEdit>

#include <optional>

// An unbound text field for a date, which the window reads and sets itself. Leaving it with a text
// that is no date says so and keeps the focus, and a save refuses it; the empty text is accepted.
class cDateField : public QLineEdit, public IF_InputCheck
{
  Q_OBJECT

public:
  explicit cDateField(QWidget* parent = nullptr);

  // The text as a date; none when it is not one, after the message when report is true (left out
  // while the field's detail window closes).
  std::optional<QDate> getCurrentDate(bool report);
  // Shows the date in the short form, none as the empty text; the window's text-change reaction
  // sees TextChangeHandlerIsSuppressed meanwhile.
  void SetCurrentDate(const std::optional<QDate>& date);
  void SetValueByCode(const QString& text);

  // True only while SetValueByCode assigns the text: window handlers of textChanged test it.
  bool TextChangeHandlerIsSuppressed = false;

  // The message's text for a text that is no date.
  static QString NoDateMessage(const QString& text);
  // A text that is no date; empty for a date and for the empty text.
  QString InputProblem() const override;

protected:
  void focusOutEvent(QFocusEvent* event) override;
};
