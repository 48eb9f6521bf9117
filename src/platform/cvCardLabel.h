#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

// The part of a content line before its first colon: the property name with its group prefix
// and the parameters. Type parameters are kept as upper-case tokens, whether written bare
// (TEL;WORK;VOICE), as TYPE=WORK or as a comma list (TYPE=VOICE,HOME).
class cvCardLabel
{
public:
  explicit cvCardLabel(const QString& label);

  // The character set named by the last CHARSET parameter; empty when none or unknown.
  const QString& getCurEncoding() const { return mTextEncoding; }
  // The property name with its group prefix, as written (for example item1.ADR).
  const QString& Identifier() const { return mIdentifyingLabel; }
  // The property name without its group prefix, in upper case.
  QString PropertyName() const;
  bool HasType(const QString& upperToken) const { return mTypes.contains(upperToken); }
  // The type tokens in the order written.
  const QStringList& Types() const { return mTypes; }
  bool ContainsWork() const { return HasType(QStringLiteral("WORK")); }
  bool ContainsHome() const { return HasType(QStringLiteral("HOME")); }
  bool IsQuotedPrintable() const { return mQuotedPrintable; }
  // The value of the last parameter of that name other than TYPE (VALUE, ENCODING, MEDIATYPE),
  // unquoted; empty when the label has none.
  QString Parameter(const QString& upperName) const { return mParameters.value(upperName); }

private:
  QString mCompleteString;
  QString mTextEncoding;
  QString mIdentifyingLabel;
  QStringList mTypes;
  bool mQuotedPrintable = false;
  QHash<QString, QString> mParameters;
};
