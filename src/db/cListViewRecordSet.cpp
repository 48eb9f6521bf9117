/*
 * Builds the SELECT statements that fill the list views; nothing is run here. The column list
 * comes from SelectFields, which starts with the displayed fields shared by the whole program and
 * adds the columns the lists need besides. Name and city searches go through treeSelect, the id
 * lists read from server functions, and the query editor's statement is put together from its
 * person and company parts. A change of the displayed fields therefore affects every statement
 * built afterwards, but none built before.
 */
#include "cListViewRecordSet.h"

#include "IF_QueryEditorQuery.h"
#include "ListSQL.h"
#include "cDisplayedFields.h"
#include "cIDList.h"

namespace {

// Created on first use and kept until the program ends. "E-Mail" carries its SQL quotes because of
// the hyphen and the capitals.
cDisplayedFields& displayed()
{
  static cDisplayedFields fields(
    {QStringLiteral("Name"), QStringLiteral("Firma"), QStringLiteral("City"), QStringLiteral("\"E-Mail\"")});
  return fields;
}

// Joins the source and the condition without a space between them, so one of the two has to bring
// it: either the source ends with one ("vwl ") or the condition starts with one (" where").
QString treeSelect(const QString& from, const QString& condition)
{
  return QStringLiteral("Select ") + cListViewRecordSet::SelectFieldsJoined(true) + QStringLiteral(" from ") + from +
         condition;
}

}  // namespace

// Hands out a reference, not a copy: a caller that changes the list changes the columns of later
// statements.
QStringList& cListViewRecordSet::DisplayedFields() { return displayed().Fields(); }

void cListViewRecordSet::SetDisplayedFields(const QStringList& fields) { displayed().Set(fields); }

QStringList cListViewRecordSet::CoreFields()
{
  // The name table is a reserved word in SQL and needs the quotes.
  return {QStringLiteral("\"table\""), QStringLiteral("personen_id"), QStringLiteral("isActive"),
          QStringLiteral("model_id"), QStringLiteral("id")};
}

QStringList cListViewRecordSet::HListFields()
{
  return {QStringLiteral("parent_id"), QStringLiteral("parent_model_id"), QStringLiteral("hassubs"),
          QStringLiteral("level"), QStringLiteral("opensubs")};
}

// The displayed columns come first, in their own order; the core columns and, for a tree, the
// hierarchy columns follow. The source of a hierarchical statement must therefore offer all of
// HListFields.
QStringList cListViewRecordSet::SelectFields(bool hierarchical)
{
  QStringList items;
  for (const QString& column : DisplayedFields())
    items << ListSQL::ColumnItem(column);
  items = ListSQL::AppendMissing(items, CoreFields());
  if (hierarchical)
    items = ListSQL::AppendMissing(items, HListFields());
  return items;
}

QString cListViewRecordSet::SelectFieldsJoined(bool hierarchical)
{
  return SelectFields(hierarchical).join(QLatin1Char(','));
}

// A flat list: the function's result is asked for without the hierarchy columns.
QString cListViewRecordSet::getSQLForVerteilerIDs(const cIDList& ids)
{
  return QStringLiteral("select ") + SelectFieldsJoined(false) + QStringLiteral(" from f_list_for_verteilerids(") +
         ids.getAsSQLFriendlyArrayString() + QStringLiteral(") order by f_getorderbyfriendlyversion(Name)");
}

QString cListViewRecordSet::getSQLForRessortIDs(const cIDList& ids)
{
  return QStringLiteral("select ") + SelectFieldsJoined(false) + QStringLiteral(" from f_list_for_ressortsids(") +
         ids.getAsSQLFriendlyArrayString() + QStringLiteral(") order by name");
}

// Unlike the two lists above, this one asks for the hierarchy columns and sets no order of its
// own.
QString cListViewRecordSet::getSQLForCompanyTypeIDs(const cIDList& ids)
{
  return QStringLiteral("select ") + SelectFieldsJoined(true) + QStringLiteral(" from f_list_for_companytypesids1(") +
         ids.getAsSQLFriendlyArrayString() + QLatin1Char(')');
}

QString cListViewRecordSet::getSQLForBeginningPartOfNachname(const QString& text)
{
  return treeSelect(QStringLiteral("vw_hllist_personen"),
                    QStringLiteral(" where f_lowerutf8(nachname) like ") + ListSQL::PrefixPattern(text));
}

QString cListViewRecordSet::getSQLForBeginningPartOfVorname(const QString& text)
{
  // LIKE tells upper from lower case, so the pattern is lowered to match the lowered column.
  return treeSelect(QStringLiteral("vw_hllist_personen vwl "),
                    QStringLiteral("where f_lowerutf8(vorname) like ") + ListSQL::PrefixPattern(text).toLower());
}

QString cListViewRecordSet::getSQLForBeginningPartOfCity(const QString& text)
{
  return treeSelect(QStringLiteral("vw_hllist_personen vwl "),
                    QStringLiteral("where f_lowerutf8(city) like ") + ListSQL::PrefixPattern(text).toLower());
}

QString cListViewRecordSet::getSQLForPartOfFirmenName(const QString& text, bool fromStart)
{
  // With fromStart the name has to begin with the text; otherwise the text may stand anywhere in
  // it.
  const QString pattern = fromStart ? ListSQL::PrefixPattern(text) : ListSQL::ContainsPattern(text);
  return treeSelect(QStringLiteral("vw_hllist_companiestree vwl "),
                    QStringLiteral("where f_lowerutf8(firma) like ") + pattern.toLower());
}

QString cListViewRecordSet::getSQLForJobsForBeginningPartOfCompanyName(const QString& text)
{
  // The tree view holds rows of several tables. The regclass comparison keeps the jobs, and
  // parent_table limits them to those directly below a company or a company unit.
  return treeSelect(QStringLiteral("vw_hllist_companiestree vwl "),
                    QStringLiteral(" where lower(firma) like ") + ListSQL::PrefixPattern(text) +
                      QStringLiteral(" and \"table\"='jobs'::regclass and parent_table in ('companies','companyunits')"
                                     " order by level,f_getorderbyfriendlyversion(name)"));
}

QString cListViewRecordSet::getSQLForBeginningPartOfFirmenCity(const QString& text)
{
  return treeSelect(QStringLiteral("vw_hllist_companiestree vwl "),
                    QStringLiteral("where f_lowerutf8(city) like ") + ListSQL::PrefixPattern(text).toLower());
}

QString cListViewRecordSet::getSQLForQueryEditorQuery(const IF_QueryEditorQuery& query)
{
  const bool persons = query.HasPersonenQuery();
  const bool units = query.HasCompaniesQuery();
  // One part alone reads from its own view; both parts, or neither, read from the combined tree.
  const QString view = persons && !units   ? QStringLiteral("vw_hllist_personen")
                       : units && !persons ? QStringLiteral("vw_hllist_companiestree")
                                           : QStringLiteral("vw_hllist_tree");
  QStringList conditions;
  // The inner "or" is in parentheses because "and" binds tighter; without them, rows with the
  // parent table personen would be found whatever their personen_id.
  if (persons)
    conditions << QStringLiteral("vwl.personen_id in (") + ListSQL::StoredQuerySubSelect(query.PersonenQueryString()) +
                    QStringLiteral(") and ('personen'::regclass=vwl.table or vwl.parent_table='personen')");
  if (units)
    conditions << (persons ? QStringLiteral("vwl.parent_table='companyunits' and companyunits_id in (")
                           : QStringLiteral("vwl.table='companyunits'::regclass and companyunits_id in (")) +
                    ListSQL::StoredQuerySubSelect(query.CompaniesQueryString()) + QLatin1Char(')');
  // Without a part nothing is asked for, so nothing is found (rather than a broken statement).
  if (conditions.isEmpty())
    conditions << QStringLiteral("false");
  // The parts are joined with "or", so a row that fits either the persons or the companies is
  // found. Each part is a chain of "and" and needs no parentheses of its own.
  QString sql = QStringLiteral("Select ") + SelectFieldsJoined(true) + QStringLiteral(" from ") + view +
                QStringLiteral(" vwl where ") + conditions.join(QStringLiteral(" or "));
  // Only the company tree on its own is sorted, which keeps the rows of a company together with
  // the lower levels first; otherwise the order is left to the server.
  if (units && !persons)
    sql += QStringLiteral(" order by companies_id,level");
  return sql;
}
