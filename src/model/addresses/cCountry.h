#pragma once

#include "model/cModel.h"

// A country of the pick list (table Countries), read from the rows of "Select id as Country_id,
// name as Country from Countries"; never saved. Its text form is its name.
class cCountry : public cModel
{
public:
  // Whether a row carries a country under the names of combined rows.
  static bool RsHasSufficientData(const cRecordSet& row);

protected:
  std::optional<cTable> evGetTable() const override { return cTable(QStringLiteral("Countries")); }
  // The name from "Country", the id from "Country_id"; the prefix is not used.
  bool evInitWithRecordSet(cRecordSet& row, const QString& prefix) override;
};
