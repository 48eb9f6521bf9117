#include "platform/cvCardLine.h"

#include "platform/vCardText.h"

namespace {

// A colon inside a quoted parameter value (X-LABEL="Privat: Bonn") belongs to the label.
QString LabelOf(const QString& line) { return line.left(vCardText::LabelEnd(line)); }

QString ValueOf(const QString& line) { return line.mid(vCardText::LabelEnd(line) + 1); }

// True when the character at the end is escaped by an odd run of backslashes before it.
bool EndIsEscaped(const QString& value)
{
  qsizetype backslashes = 0;
  for (qsizetype i = value.size() - 2; i >= 0 && value.at(i) == u'\\'; --i)
    ++backslashes;
  return backslashes % 2 == 1;
}

}  // namespace

cvCardLine::cvCardLine(const QString& line)
  : mCompleteString(line), mvCardLabel(LabelOf(line)), mCurValue(ValueOf(line))
{
  if (mvCardLabel.IsQuotedPrintable()) {
    // A card of an old mail program may escape Latin-1 without naming it, as its lines may hold it.
    mCurValue =
      vCardText::Decoded(vCardText::DecodeQuotedPrintable(mCurValue), mvCardLabel.getCurEncoding().toLatin1());
  }
  if (mCurValue.endsWith(u';') && !EndIsEscaped(mCurValue))
    mCurValue.chop(1);
  mComponents = vCardText::Components(mCurValue);
}

QString cvCardLine::Text() const { return vCardText::Unescape(mCurValue); }

QString cvCardLine::Component(int n) const
{
  return n >= 1 && n <= mComponents.size() ? mComponents.at(n - 1) : QString();
}
