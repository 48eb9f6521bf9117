#include "ui/controls/cTimeField.h"

#include <QKeyEvent>
#include <QMouseEvent>

namespace {

QString twoDigits(int value) { return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0')); }

}  // namespace

cTimeField::cTimeField(QWidget* parent)
  : OpenedOnFirstShow<QLineEdit>(parent), CurrentTime(QDateTime::currentDateTime())
{
  setAlignment(Qt::AlignRight);
  UpdateTimeDisplay(0);
  connect(this, &QLineEdit::selectionChanged, this, &cTimeField::Event_SelChange);
  connect(this, &QLineEdit::cursorPositionChanged, this, &cTimeField::Event_SelChange);
}

void cTimeField::Event_Open()
{
  setReadOnly(false);
  UpdateTimeDisplay(0);
  emit Open();
}

void cTimeField::SetCurrentTime(const std::optional<QDateTime>& moment)
{
  CurrentTime = moment;
  UpdateTimeDisplay(iLastFrame);
}

void cTimeField::SetCurrentTime(int hour, int minute, int second)
{
  SetCurrentTime(QDateTime(QDate::currentDate(), QTime(hour, minute, second)));
}

void cTimeField::UpdateTimeDisplay(int part)
{
  if (!CurrentTime) {
    setText(QString());
    return;
  }
  const bool before = assigningSelection;
  assigningSelection = true;
  const QString hour = twoDigits(CurrentTime->time().hour());
  const QString minute = twoDigits(CurrentTime->time().minute());
  const QString separator = QStringLiteral(":");
  setText(hour + separator + minute);
  iPositionHourStart = 0;
  iPositionHourLength = int(hour.size());
  iPositionMinuteStart = iPositionHourStart + iPositionHourLength + int(separator.size());
  iPositionMinuteLength = int(minute.size());
  if (HasFocus) {
    if (part == 1)
      setSelection(iPositionHourStart, iPositionHourLength);
    else if (part == 2)
      setSelection(iPositionMinuteStart, iPositionMinuteLength);
    else
      setCursorPosition(0);
    iLastFrame = part;
  } else {
    deselect();
    setCursorPosition(0);
    iLastFrame = 0;
  }
  assigningSelection = before;
}

int cTimeField::partAt(int position) const
{
  if (position >= iPositionHourStart && position <= iPositionHourStart + iPositionHourLength)
    return 1;
  if (position >= iPositionMinuteStart && position <= iPositionMinuteStart + iPositionMinuteLength)
    return 2;
  return 0;
}

void cTimeField::focusInEvent(QFocusEvent* event)
{
  QLineEdit::focusInEvent(event);
  HasFocus = true;
  UpdateTimeDisplay(1);
}

void cTimeField::focusOutEvent(QFocusEvent* event)
{
  QLineEdit::focusOutEvent(event);
  HasFocus = false;
  UpdateTimeDisplay(0);
  if (!UpdateModelOnKeyDown)
    emit TimeChangedByUser();
  emit evLostfocus();
}

void cTimeField::mousePressEvent(QMouseEvent* event)
{
  if (!hasFocus())
    setFocus(Qt::MouseFocusReason);
  UpdateTimeDisplay(partAt(cursorPositionAt(event->position().toPoint())));
  event->accept();
}

// The part stays wholly selected: no drag selection, no word selection.
void cTimeField::mouseMoveEvent(QMouseEvent* event) { event->accept(); }
void cTimeField::mouseDoubleClickEvent(QMouseEvent* event) { mousePressEvent(event); }

void cTimeField::Event_SelChange()
{
  if (assigningSelection || !CurrentTime)
    return;
  assigningSelection = true;
  if (!HasFocus) {
    deselect();
    iLastFrame = 0;
  } else {
    const int start = hasSelectedText() ? selectionStart() : cursorPosition();
    iLastFrame = partAt(start);
    const int spanStart = iLastFrame == 1 ? iPositionHourStart : (iLastFrame == 2 ? iPositionMinuteStart : 0);
    const int spanLength = iLastFrame == 1 ? iPositionHourLength : (iLastFrame == 2 ? iPositionMinuteLength : 0);
    if (selectionStart() != spanStart || selectionLength() != spanLength) {
      if (spanLength > 0)
        setSelection(spanStart, spanLength);
      else
        setCursorPosition(spanStart);
    }
  }
  assigningSelection = false;
}

bool cTimeField::event(QEvent* event)
{
  // Tab reaches the key handling before the focus moves on.
  if (event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Tab && key->modifiers() == Qt::NoModifier && Event_KeyDown(key))
      return true;
  }
  return OpenedOnFirstShow<QLineEdit>::event(event);
}

void cTimeField::keyPressEvent(QKeyEvent* event)
{
  if (Event_KeyDown(event))
    return;
  QLineEdit::keyPressEvent(event);
}

bool cTimeField::Event_KeyDown(const QKeyEvent* key)
{
  if (iLastFrame == 0 || !CurrentTime)
    return false;
  const bool hour = iLastFrame == 1;
  switch (key->key()) {
  case Qt::Key_Tab:
  case Qt::Key_Right:
    if (!hour)
      return false;
    UpdateTimeDisplay(2);
    return true;
  case Qt::Key_Left:
    if (!hour)
      UpdateTimeDisplay(1);
    return true;
  case Qt::Key_Up:
    Up();
    return true;
  case Qt::Key_Down:
    Down();
    return true;
  default:
    break;
  }
  const QString text = key->text();
  // Digits of the numeric keypad count as digits.
  if (text.size() == 1 && text[0].isDigit() && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
    enterDigit(text[0].digitValue());
    return true;
  }
  return false;
}

void cTimeField::enterDigit(int digit)
{
  const int maximum = iLastFrame == 1 ? 23 : 59;
  const QString selected = selectedText();
  int candidate = (selected.right(2) + QString::number(digit)).toInt();
  if (candidate > maximum)
    candidate = digit;
  const QTime time = CurrentTime->time();
  const QTime changed = iLastFrame == 1 ? QTime(candidate, time.minute(), time.second(), time.msec())
                                        : QTime(time.hour(), candidate, time.second(), time.msec());
  CurrentTime->setTime(changed);
  UpdateTimeDisplay(iLastFrame);
  if (UpdateModelOnKeyDown)
    emit TimeChangedByUser();
}

void cTimeField::step(int delta)
{
  if (iLastFrame == 0 || !CurrentTime)
    return;
  const QTime time = CurrentTime->time();
  QTime changed;
  if (iLastFrame == 1)
    changed = QTime((time.hour() + delta + 24) % 24, time.minute(), time.second(), time.msec());
  else
    changed = QTime(time.hour(), (time.minute() + delta + 60) % 60, time.second(), time.msec());
  CurrentTime->setTime(changed);
  emit TimeChangedByUser();
  UpdateTimeDisplay(iLastFrame);
}

void cTimeField::Up()
{
  step(1);
  if (UpdateModelOnKeyDown)
    emit TimeChangedByUser();
}

void cTimeField::Down() { step(-1); }
