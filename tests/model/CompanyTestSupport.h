#pragma once

#include "ModelTestSupport.h"

#include "db/cModelIDSelection.h"

#include <QStringList>

// Companies with their units and jobs written straight into the database, for the tests of
// companies, company units and jobs.
namespace CompanyTestSupport {

inline qint64 id(const QString& sql) { return plainValue(sql).toLongLong(); }
inline QString number(qint64 n) { return QString::number(n); }

// A company with its head office "Zentrale" (phone "089 100").
struct Company
{
  qint64 id = 0;
  qint64 headOffice = 0;
};
Company insertCompany(const QString& name);
// A unit of the company below the parent (1: directly under the company).
qint64 insertUnit(qint64 company, qint64 parent, const QString& name, const QString& type = QStringLiteral("Abteilung"),
                  const QString& phone = QString());
qint64 insertPerson(const QString& vorname, const QString& nachname);
qint64 insertJob(qint64 person, qint64 unit, const QString& phone = QString(), qint64 status = 6);

// The record ids of one table.
cModelIDSelection idsOf(const QString& table, const QList<qint64>& ids);

class CompanyTest : public ModelTestSupport::ModelTest
{
protected:
  // The confirmations asked so far, one "message | explanation" each.
  QStringList asked() const
  {
    QStringList lines;
    for (const auto& question : mUi->confirmations())
      lines << question.message + QStringLiteral(" | ") + question.explanation;
    return lines;
  }
  QStringList told() const
  {
    QStringList lines;
    for (const auto& message : mUi->messages())
      lines << message.message;
    return lines;
  }
};

}  // namespace CompanyTestSupport
