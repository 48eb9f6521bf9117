#pragma once

#include "cAnschrift.h"

// A block that arrives ready-made as free text (a column of a query).
class cAnschriftOfUnknownType : public cAnschrift
{
public:
  explicit cAnschriftOfUnknownType(const QString& text);

  // The line break found in the text: the platform line end, else CR, else LF; empty for none.
  const QString& LineDelimiter() const { return mLineDelimiter; }

protected:
  // A block needs at least two lines.
  bool evIsInComplete() const override;
  QString evStringvalue() const override { return mAnschriftString; }

private:
  QString mAnschriftString;
  QString mLineDelimiter;
};
