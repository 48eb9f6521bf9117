/*
 * Writes test rows as SQL text and hands back the ids the database returns, so that later rows can
 * refer to earlier ones: a company first, then its units, then jobs that tie a person to a unit.
 */
#include "CompanyTestSupport.h"

namespace CompanyTestSupport {

Company insertCompany(const QString& name)
{
  Company company;
  company.id = id("insert into companies (name) values ('" + name + "') returning id");
  // The head office needs the id just returned, so the company row comes first. Its parent is unit
  // 1, which puts it directly under the company.
  company.headOffice =
    id("insert into companyunits (name, type, companies_id, parent_id, telefon) values ('Zentrale', 'Hauptstandort', " +
       number(company.id) + ", 1, '089 100') returning id");
  return company;
}

qint64 insertUnit(qint64 company, qint64 parent, const QString& name, const QString& type, const QString& phone)
{
  // An empty phone is written as NULL, not as an empty text, so "no number" has one form in the
  // test rows.
  return id("insert into companyunits (name, type, companies_id, parent_id, telefon) values ('" + name + "', '" + type +
            "', " + number(company) + ", " + number(parent) + ", " + (phone.isEmpty() ? "NULL" : "'" + phone + "'") +
            ") returning id");
}

qint64 insertPerson(const QString& vorname, const QString& nachname)
{
  return id("insert into personen (vorname, nachname, anrede_adresse, anrede_brief, telefon) values ('" + vorname +
            "', '" + nachname + "', 'Frau', 'Liebe <Vorname>', '030 99') returning id");
}

qint64 insertJob(qint64 person, qint64 unit, const QString& phone, qint64 status)
{
  return id("insert into jobs (personen_id, companyunits_id, telefon, jobstatus_id) values (" + number(person) + ", " +
            number(unit) + ", " + (phone.isEmpty() ? "NULL" : "'" + phone + "'") + ", " + number(status) +
            ") returning id");
}

cModelIDSelection idsOf(const QString& table, const QList<qint64>& ids)
{
  cModelIDSelection selection;
  for (const qint64 value : ids)
    selection.AddModelId(cModelID(cTable(table), value));
  return selection;
}

}  // namespace CompanyTestSupport
