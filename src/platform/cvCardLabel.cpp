/*
 * Takes apart the label of a vCard line, such as "item1.TEL;TYPE=WORK". The constructor cuts it at
 * the semicolons and sorts the parameters into character set, quoted-printable flag, upper-case
 * types and other named values; PropertyName() works on the first part alone.
 */
#include "platform/cvCardLabel.h"

#include <QStringDecoder>

namespace {

QString Unquoted(QString text)
{
  text = text.trimmed();
  // The size test leaves a lone quote as it is, since it would count as both start and end.
  if (text.size() >= 2 && text.startsWith(u'"') && text.endsWith(u'"'))
    return text.mid(1, text.size() - 2);
  return text;
}

// The label cut at every ";" outside a quoted parameter value.
QStringList Parameters(const QString& label)
{
  QStringList parts;
  bool quoted = false;
  qsizetype start = 0;
  for (qsizetype i = 0; i < label.size(); ++i) {
    if (label.at(i) == u'"')
      quoted = !quoted;
    else if (label.at(i) == u';' && !quoted) {
      parts.append(label.mid(start, i - start));
      start = i + 1;
    }
  }
  parts.append(label.mid(start));
  return parts;
}

}  // namespace

cvCardLabel::cvCardLabel(const QString& label) : mCompleteString(label.trimmed())
{
  const QStringList parts = Parameters(mCompleteString);
  // Parameters() returns at least one part, even for an empty label, so first() is valid.
  mIdentifyingLabel = parts.first();
  for (qsizetype i = 1; i < parts.size(); ++i) {
    const QString& part = parts.at(i);
    const qsizetype eq = part.indexOf(u'=');
    const QString name = (eq < 0 ? QString() : part.left(eq)).trimmed().toUpper();
    // A parameter without "=" counts as a type: "TEL;HOME" reads like "TEL;TYPE=HOME".
    const QString value = eq < 0 ? part : part.mid(eq + 1);
    if (name == QLatin1String("CHARSET")) {
      const QString charset = Unquoted(value);
      mTextEncoding = QStringDecoder(charset.toLatin1().constData()).isValid() ? charset : QString();
      continue;
    }
    // No continue here: ENCODING also goes into mParameters below.
    if (name == QLatin1String("ENCODING"))
      mQuotedPrintable = Unquoted(value).compare(QLatin1String("QUOTED-PRINTABLE"), Qt::CaseInsensitive) == 0;
    if (!name.isEmpty() && name != QLatin1String("TYPE")) {
      mParameters.insert(name, Unquoted(value));
      continue;
    }
    for (const QString& token : Unquoted(value).split(u',', Qt::SkipEmptyParts)) {
      const QString upper = token.trimmed().toUpper();
      if (upper == QLatin1String("QUOTED-PRINTABLE"))
        mQuotedPrintable = true;
      else
        mTypes.append(upper);
    }
  }
}

QString cvCardLabel::PropertyName() const
{
  // "item1.tel" gives "TEL".
  const qsizetype dot = mIdentifyingLabel.lastIndexOf(u'.');
  return (dot < 0 ? mIdentifyingLabel : mIdentifyingLabel.mid(dot + 1)).trimmed().toUpper();
}
