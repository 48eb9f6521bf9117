#pragma once

#include "ui/controls/IF_InputCheck.h"
#include "ui/controls/OpenedOnFirstShow.h"

#include <QDateTime>
#include <QLineEdit>

#include <optional>

// A text field for a time of day, "HH:MM" on the 24-hour clock, edited one part at a time: the
// focus, a click, Tab and the arrow keys put it on the hour or the minute, which is then wholly
// selected; digits replace the part, Up and Down step it with wrap-around and no carry. The value
// is a date-time whose date and seconds travel along unchanged. SetCurrentTime raises nothing;
// the user's keys raise TimeChangedByUser (at each key with UpdateModelOnKeyDown, else when the
// field is left). A digit typed into the empty field starts from 00:00; ":" in the hour goes on to
// the minute. Text typed otherwise (letters, a paste, Backspace) is read as a time whenever it is
// one; text that is none stays as typed, and a save refuses it (InputProblem).
class cTimeField : public OpenedOnFirstShow<QLineEdit>, public IF_InputCheck
{
  Q_OBJECT

public:
  explicit cTimeField(QWidget* parent = nullptr);

  // The value; none for an empty field.
  const std::optional<QDateTime>& getCurrentTime() const { return CurrentTime; }
  void SetCurrentTime(const std::optional<QDateTime>& moment);
  // Today at that time.
  void SetCurrentTime(int hour, int minute, int second);
  void Up();
  void Down();

  bool HasFocus = false;
  bool UpdateModelOnKeyDown = true;
  // The active part: 0 none, 1 hour, 2 minute.
  int ActivePart() const { return iLastFrame; }
  // Typed text that is no time of day; empty otherwise.
  QString InputProblem() const override;
  // The time of day a typed text stands for: "9", "09", "9:30", "09:30", "0930", "9.30"; none for
  // any other text.
  static std::optional<QTime> Read(const QString& text);

signals:
  void Open();
  void TimeChangedByUser();
  void evLostfocus();

protected:
  bool event(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void Event_Open() override;

private:
  // True when the key was consumed.
  bool Event_KeyDown(const QKeyEvent* key);
  void Event_SelChange();
  void UpdateTimeDisplay(int part);
  // The part at a character position: 1 hour, 2 minute, 0 none.
  int partAt(int position) const;
  void enterDigit(int digit);
  void step(int delta);
  // The user changed the text past the key handling: it is read when it is a time.
  void TextEdited(const QString& text);

  // True from a change of the text past the key handling until the field is refreshed from its
  // value: the text is the user's, as typed.
  bool mTypedFreely = false;

  std::optional<QDateTime> CurrentTime;
  int iLastFrame = 0;
  int iPositionHourStart = 0;
  int iPositionHourLength = 0;
  int iPositionMinuteStart = 0;
  int iPositionMinuteLength = 0;
  bool assigningSelection = false;
};
