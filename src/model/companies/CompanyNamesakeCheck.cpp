/*
 * Runs one lookup and turns the number of rows found into silence, a question or a message. Run
 * first compares the name with the one the caller keeps, then queries, then stores the name, and
 * talks to the user last. Exceptions derived from std::exception, from the query or the dialogs,
 * are logged and answered with Failed.
 */
#include "model/companies/CompanyNamesakeCheck.h"

#include "db/DB.h"
#include "db/cID.h"
#include "db/cRecordSet.h"
#include "foundation/ExceptionHelpers.h"
#include "foundation/StringExtensions.h"
#include "foundation/UIStuff.h"

#include <exception>

QString CompanyNamesakeCheck::Statement(const QString& name, const cID& ownId)
{
  // The company's own row is left out, so that a stored company does not report itself.
  return QStringLiteral("Select id from companies where name=") + StringExtensions::getAsSQLFriendlyString(name) +
         QStringLiteral(" and id !=") + ownId.getAsSQLFriendlyString() +
         QStringLiteral(" and f_record_visible_to_currentuser(companies)");
}

CompanyNamesakeCheck::Outcome CompanyNamesakeCheck::Run(const QString& name, const cID& ownId, QString& checkedName,
                                                        QWidget* parent, const NamesakeOpener& open)
{
  if (name.isEmpty() || name.compare(checkedName, Qt::CaseInsensitive) == 0)
    return Outcome::Skipped;
  std::shared_ptr<cRecordSet> rows;
  try {
    rows = DB::DB_Select(Statement(name, ownId));
  } catch (const std::exception& e) {
    // Not remembered: the next focus loss looks the name up again.
    ExceptionHelpers::LogError(QStringLiteral("Die Suche nach gleichnamigen Firmen ist fehlgeschlagen: ") +
                               ExceptionHelpers::Message(e));
    return Outcome::Failed;
  }
  // Stored before a dialog opens: if the dialog's focus change sets off another check of this
  // name, that check is skipped.
  checkedName = name;
  const qint64 count = rows ? rows->rowCount() : 0;
  if (count == 0)
    return Outcome::None;
  try {
    if (count == 1) {
      // Columns count from 1; the id is the only one selected.
      const qint64 id = rows->getAsInteger(1);
      if (UIStuff::gConfirm(QStringLiteral("Es gibt schon eine Firma dieses Namens."), QString(), false,
                            QStringLiteral("Anzeigen"), QStringLiteral("Ignorieren"), parent) &&
          open)
        open(id);
      return Outcome::Offered;
    }
    UIStuff::gMessageWithinParentWindow(
      QStringLiteral("Es gibt schon ") + QString::number(count) + QStringLiteral(" Firmen dieses Namens."), parent, 0);
    return Outcome::Told;
  } catch (const std::exception& e) {
    ExceptionHelpers::LogError(QStringLiteral("Die gleichnamige Firma konnte nicht gezeigt werden: ") +
                               ExceptionHelpers::Message(e));
    return Outcome::Failed;
  }
}
