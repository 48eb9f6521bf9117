#pragma once

#include "model/cModel.h"

#include <QString>

// The base of every postal address, a small record: the country, the rule that decides whether
// it counts as German, and the events through which each kind of address gives its
// completeness, its text, its place and its comparison.
//
// Making an address asks no right and draws no id: Constructor() does nothing here (the kinds
// say whether the address is new); an id is drawn when the address is first written.
class cAdresse : public cModel
{
public:
  using cModel::Constructor;
  void Constructor() {}

  // True unless the kind says the address is incomplete.
  bool IsComplete() const { return !evIsIncomplete(); }
  // The address as text (lines joined by the platform line end), empty when the kind gives none.
  QString stringValue() const { return evStringvalue(); }
  QString Operator_Convert() const { return stringValue(); }
  // False for an address without country and for the German forms "D", "BRD", "D-" and
  // "Deutschland" (blanks around them and letter case do not matter); true for anything else.
  bool IsNonGermanAddress() const;
  // True for the German forms "D", "BRD", "D-" and "Deutschland", blanks and letter case aside.
  static bool IsGermanCountry(const QString& country);
  // 0 when the two addresses are equal, -1 when not; never an order.
  int Operator_Compare(const cAdresse* other) const { return evOperatorCompare(other); }
  QString getOrt() const { return evGetOrt(); }

protected:
  cAdresse() = default;

  virtual bool evIsIncomplete() const { return false; }
  virtual QString evStringvalue() const { return QString(); }
  virtual int evOperatorCompare(const cAdresse* other) const = 0;
  virtual QString evGetOrt() const { return QString(); }

  // Parts are compared without regard to letter case.
  static bool SameText(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

  QString mCountry;
};
