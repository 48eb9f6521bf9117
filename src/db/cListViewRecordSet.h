#pragma once

#include <QString>
#include <QStringList>

class cIDList;
class IF_QueryEditorQuery;

// The SQL of the person and company list of the CRM page: the rows of the selected distribution
// lists, departments or company types, of the quick searches, and of a query-editor query. It has
// no instances; running the SQL is the caller's business.
//
// The columns the user chose come from the preferences; they reach the SQL only as identifiers
// (ListSQL::ColumnItem), so a stored column name cannot change a statement.
class cListViewRecordSet
{
public:
  cListViewRecordSet() = delete;

  // The chosen columns, the default (Name, Firma, City, "E-Mail") filled in while none are set.
  static QStringList& DisplayedFields();
  static void SetDisplayedFields(const QStringList& fields);
  static QStringList CoreFields();
  static QStringList HListFields();
  // The chosen columns as select items, then each core field (and with hierarchical each tree
  // field) that they do not hold yet.
  static QStringList SelectFields(bool hierarchical);
  static QString SelectFieldsJoined(bool hierarchical);

  static QString getSQLForVerteilerIDs(const cIDList& ids);
  static QString getSQLForRessortIDs(const cIDList& ids);
  static QString getSQLForCompanyTypeIDs(const cIDList& ids);
  // "%" and "_" in the surname are letters; in the other searches they stay wildcards.
  static QString getSQLForBeginningPartOfNachname(const QString& text);
  static QString getSQLForBeginningPartOfVorname(const QString& text);
  static QString getSQLForBeginningPartOfCity(const QString& text);
  static QString getSQLForPartOfFirmenName(const QString& text, bool fromStart);
  static QString getSQLForJobsForBeginningPartOfCompanyName(const QString& text);
  static QString getSQLForBeginningPartOfFirmenCity(const QString& text);
  // The rows that the query's persons and company-units parts find. A query with neither part
  // finds no row. Raises RuntimeException when a part is not a single SELECT.
  static QString getSQLForQueryEditorQuery(const IF_QueryEditorQuery& query);
};
