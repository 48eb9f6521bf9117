/*
 * Builds a select over a database function, with the person's id written into the text as its
 * argument.
 */
#include "cRessortsRecordSet.h"

std::shared_ptr<cRessortsRecordSet> cRessortsRecordSet::NewInstanceForPersonId(const cID& personId)
{
  return std::shared_ptr<cRessortsRecordSet>(
    new cRessortsRecordSet(QStringLiteral("Select * from f_ressorts_getfor_personen_id(") +
                           personId.getAsSQLConditionString() + QLatin1Char(')')));
}
