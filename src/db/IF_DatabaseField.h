#pragma once

#include <QDateTime>
#include <QString>

#include <cstdint>
#include <optional>

// One named value of a result row, read as the type the caller wants; its picture, which needs
// the graphics system, through DatabaseFieldPictures::PictureValue.
class IF_DatabaseField
{
public:
  virtual ~IF_DatabaseField() = default;
  virtual bool BooleanValue() const = 0;
  virtual std::optional<QDateTime> DateValue() const = 0;
  virtual double DoubleValue() const = 0;
  virtual std::int64_t IntegerValue() const = 0;
  virtual QString Name() const = 0;
  virtual QString Stringvalue(bool flag = true) const = 0;
  // A fixed-point amount in ten-thousandths.
  virtual std::int64_t CurrencyValue() const = 0;
};
