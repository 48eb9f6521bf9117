#pragma once

#include "platform/cvCardLabel.h"

#include <QString>
#include <QStringList>

// One unfolded content line: its label and its value. A quoted-printable value is decoded here
// (in the line's character set, UTF-8 when it names none); the backslash escapes stay, since
// they must be undone per component (Components) or for the whole value (Text).
class cvCardLine
{
public:
  explicit cvCardLine(const QString& line);

  QString Identifier() const { return mvCardLabel.Identifier(); }
  QString PropertyName() const { return mvCardLabel.PropertyName(); }
  bool IsWorkData() const { return mvCardLabel.ContainsWork(); }
  bool IsHomeData() const { return mvCardLabel.ContainsHome(); }
  bool HasType(const QString& upperToken) const { return mvCardLabel.HasType(upperToken); }
  QString Parameter(const QString& upperName) const { return mvCardLabel.Parameter(upperName); }
  const cvCardLabel& Label() const { return mvCardLabel; }

  // The raw value after the first colon (one unescaped final ";" dropped).
  const QString& Value() const { return mCurValue; }
  // The value as one text, unescaped.
  QString Text() const;
  // The value's ";"-separated components, each unescaped; component n counted from 1, empty
  // beyond the last.
  QString Component(int n) const;
  qsizetype ComponentCount() const { return mComponents.size(); }

private:
  QString mCompleteString;
  cvCardLabel mvCardLabel;
  QString mCurValue;
  QStringList mComponents;
};
