#pragma once

#include <QString>

// The type words of company units (column type of companyunits) and the reserved parent id of
// the units that stand directly under their company.
namespace CompanyUnitTypes {

inline QString Hauptstandort() { return QStringLiteral("Hauptstandort"); }
inline QString Standort() { return QStringLiteral("Standort"); }
inline QString Abteilung() { return QStringLiteral("Abteilung"); }

// parent_id of the head office and the locations: the placeholder row 1 of companyunits.
inline constexpr qint64 kTopLevelParentId = 1;

// Letter case does not matter.
inline bool IsHauptstandort(const QString& type) { return type.compare(Hauptstandort(), Qt::CaseInsensitive) == 0; }
// The head office and the locations; every other type counts as a department.
inline bool IsStandort(const QString& type)
{
  return IsHauptstandort(type) || type.compare(Standort(), Qt::CaseInsensitive) == 0;
}

}  // namespace CompanyUnitTypes
