/*
 * Edits a time of day in two modes. Normally the hour or the minute is selected as a whole,
 * iLastFrame tells which (0 none, 1 hour, 2 minute), and keys change CurrentTime, from which
 * UpdateTimeDisplay rebuilds the text. A key not handled that way reaches the line edit, and the
 * resulting edit sets mTypedFreely: from then on the text is the user's own and is parsed by Read
 * until UpdateTimeDisplay returns to the first mode.
 */
#include "ui/controls/cTimeField.h"

#include "model/IF_DetailWindow.h"
#include "ui/controls/ModelBinding.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QRegularExpression>

namespace {

QString twoDigits(int value) { return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0')); }

// A digit as a German time field takes it: 0 to 9, no other script's digits.
bool isPlainDigit(const QString& text) { return text.size() == 1 && text[0] >= u'0' && text[0] <= u'9'; }

}  // namespace

std::optional<QTime> cTimeField::Read(const QString& text)
{
  // The separator may be missing: "930" is read as 9 and 30, as the hour gives back a digit to
  // leave two for the minute, and "1830" as 18 and 30. "9" alone is 9:00; "18:3" does not match.
  static const QRegularExpression form(QStringLiteral("^([0-9]{1,2})(?:[:.]?([0-9]{2}))?$"));
  const QRegularExpressionMatch match = form.match(text.trimmed());
  if (!match.hasMatch())
    return std::nullopt;
  const int hour = match.captured(1).toInt();
  const int minute = match.captured(2).isEmpty() ? 0 : match.captured(2).toInt();
  // The pattern checks the digits only, so "24:00" gets this far and is refused here.
  if (hour > 23 || minute > 59)
    return std::nullopt;
  return QTime(hour, minute);
}

QString cTimeField::InputProblem() const
{
  const QString typed = text().trimmed();
  // A text built by UpdateTimeDisplay needs no check, so only the user's own is examined; an empty
  // field counts as no time, not as a problem.
  if (!mTypedFreely || typed.isEmpty() || Read(typed))
    return QString();
  return QStringLiteral("„") + typed +
         QStringLiteral("“ ist keine gültige Uhrzeit. Bitte geben Sie sie als Stunden:Minuten ein, etwa 09:30.");
}

void cTimeField::TextEdited(const QString& typed)
{
  // From here on the key, mouse and selection handling leave the text to the line edit.
  mTypedFreely = true;
  if (typed.trimmed().isEmpty()) {
    CurrentTime.reset();
  } else if (const std::optional<QTime> time = Read(typed)) {
    // The day is kept and only the time replaced; a field without a moment takes today. While
    // "1830" is typed, "18" sets 18:00, "183" is no time (1:83) and leaves 18:00 standing, and
    // "1830" sets 18:30.
    const QDate day = CurrentTime ? CurrentTime->date() : QDate::currentDate();
    CurrentTime = QDateTime(day, *time);
  } else {
    // Not written anywhere: the window holds it as unsaved all the same.
    if (IF_DetailWindow* window = ModelBinding::DetailWindowOf(this))
      window->SetDirty();
    return;
  }
  if (UpdateModelOnKeyDown)
    emit TimeChangedByUser();
}

cTimeField::cTimeField(QWidget* parent)
  : OpenedOnFirstShow<QLineEdit>(parent), CurrentTime(QDateTime::currentDateTime())
{
  setAlignment(Qt::AlignRight);
  UpdateTimeDisplay(0);
  connect(this, &QLineEdit::selectionChanged, this, &cTimeField::Event_SelChange);
  connect(this, &QLineEdit::cursorPositionChanged, this, &cTimeField::Event_SelChange);
  // textEdited is raised for edits by the user but not for setText, so rebuilding the display does
  // not switch to free typing.
  connect(this, &QLineEdit::textEdited, this, &cTimeField::TextEdited);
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
  // The selected part is passed on, so a moment set during editing leaves the user on the hour or
  // minute. No TimeChangedByUser is raised.
  UpdateTimeDisplay(iLastFrame);
}

void cTimeField::SetCurrentTime(int hour, int minute, int second)
{
  SetCurrentTime(QDateTime(QDate::currentDate(), QTime(hour, minute, second)));
}

void cTimeField::UpdateTimeDisplay(int part)
{
  mTypedFreely = false;
  if (!CurrentTime) {
    setText(QString());
    return;
  }
  // setText and the selection calls below raise the signals that lead to Event_SelChange, which
  // must not react to half-built text. The former value is put back at the end instead of false,
  // so an outer caller's guard holds.
  const bool before = assigningSelection;
  assigningSelection = true;
  const QString hour = twoDigits(CurrentTime->time().hour());
  const QString minute = twoDigits(CurrentTime->time().minute());
  const QString separator = QStringLiteral(":");
  setText(hour + separator + minute);
  iPositionHourStart = 0;
  iPositionHourLength = int(hour.size());
  // For "09:30" the hour covers position 0 with length 2 and the minute position 3 with length 2.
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
  // Both ends count: in "09:30" the caret positions 0 to 2 belong to the hour and 3 to 5 to the
  // minute.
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
  // A text that was left uncorrected is kept on return; otherwise editing starts at the hour.
  if (!mTypedFreely)
    UpdateTimeDisplay(1);
}

void cTimeField::focusOutEvent(QFocusEvent* event)
{
  QLineEdit::focusOutEvent(event);
  // Cleared before the display is rebuilt, so that UpdateTimeDisplay removes the selection and
  // resets iLastFrame. A valid free text is brought into form there: "930" becomes "09:30".
  HasFocus = false;
  // What the user typed and is no time stays to be corrected.
  if (InputProblem().isEmpty())
    UpdateTimeDisplay(0);
  else
    deselect();
  // Without updates at each key, typed digits have not been reported yet; the window learns of
  // them here, before evLostfocus.
  if (!UpdateModelOnKeyDown)
    emit TimeChangedByUser();
  emit evLostfocus();
}

void cTimeField::mousePressEvent(QMouseEvent* event)
{
  // Text of the user's own is edited as in any text field.
  if (mTypedFreely) {
    QLineEdit::mousePressEvent(event);
    return;
  }
  if (!hasFocus())
    setFocus(Qt::MouseFocusReason);
  // The focus must be there first, because UpdateTimeDisplay selects a part only while HasFocus is
  // set.
  UpdateTimeDisplay(partAt(cursorPositionAt(event->position().toPoint())));
  event->accept();
}

// The part stays wholly selected: no drag selection, no word selection.
void cTimeField::mouseMoveEvent(QMouseEvent* event)
{
  if (mTypedFreely)
    QLineEdit::mouseMoveEvent(event);
  else
    event->accept();
}
void cTimeField::mouseDoubleClickEvent(QMouseEvent* event)
{
  if (mTypedFreely)
    QLineEdit::mouseDoubleClickEvent(event);
  else
    mousePressEvent(event);
}

void cTimeField::Event_SelChange()
{
  if (assigningSelection || !CurrentTime || mTypedFreely)
    return;
  assigningSelection = true;
  if (!HasFocus) {
    deselect();
    iLastFrame = 0;
  } else {
    const int start = hasSelectedText() ? selectionStart() : cursorPosition();
    // Widens whatever the caret or selection touches to the whole part: End puts the caret at 5 in
    // "09:30", which is in the minute, so 3 to 5 is selected.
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
    // On the hour, Tab is used up by selecting the minute; on the minute Event_KeyDown declines
    // and the focus moves on as usual.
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
  if (mTypedFreely)
    return false;
  const bool digit = isPlainDigit(key->text()) && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
  // The empty field starts from midnight, on the hour.
  if (!CurrentTime && digit && HasFocus) {
    // The digit is not consumed here: the hour is now selected, so it goes on to enterDigit below,
    // and a 7 typed into the empty field gives 07:00.
    CurrentTime = QDateTime(QDate::currentDate(), QTime(0, 0));
    UpdateTimeDisplay(1);
  }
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
    // On the hour the key is taken without effect, so the line edit does not move the caret.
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
  // Digits of the numeric keypad count as digits.
  if (digit) {
    enterDigit(key->text()[0].digitValue());
    return true;
  }
  // The separator goes on from the hour to the minute, as typed in "18:30".
  if (key->text() == QLatin1String(":") || key->text() == QLatin1String(".")) {
    if (hour)
      UpdateTimeDisplay(2);
    return true;
  }
  // Keys such as Backspace go to the line edit; the edit they cause starts free typing.
  return false;
}

void cTimeField::enterDigit(int digit)
{
  const int maximum = iLastFrame == 1 ? 23 : 59;
  const QString selected = selectedText();
  // Relies on the part being wholly selected. On the hour "09" a 1 makes 91, above 23, so the
  // digit starts afresh as 01; a following 8 makes 18.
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
