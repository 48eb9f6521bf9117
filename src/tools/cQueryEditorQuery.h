#pragma once

#include "cQuerySearch.h"
#include "db/IF_QueryEditorQuery.h"

#include <QString>

#include <memory>
#include <vector>

class cPGDatabase;
class cRecordSet;

// The result of the query editor: up to three searches, over persons, company units and
// clippings. A search-based distribution list keeps it in its column "suchabfrage" in structured
// form (StructuredForm), and every reader builds the statements again from the program's own
// templates, so nothing a user stored runs as SQL text. The SQL texts that older lists kept in
// "personenquery" and "companiesquery" are not run: such a list reports HasUnconvertedSQL()
// until an administrator converts it.
//
// The object does not change after construction; the searches are shared with whoever made it.
class cQueryEditorQuery : public IF_QueryEditorQuery
{
public:
  using SearchPtr = std::shared_ptr<const cQuerySearch>;

  cQueryEditorQuery() = default;
  cQueryEditorQuery(SearchPtr personen, SearchPtr companies, SearchPtr clippings);
  // From the current row of a record set of verteiler: the column "suchabfrage" (NULL or empty
  // gives no search), and whether "personenquery" or "companiesquery" hold old SQL texts, when
  // the row has them. Raises cQueryInputError for a damaged structured form.
  explicit cQueryEditorQuery(cRecordSet& row);
  // From the text of StructuredForm; an empty text gives no search. Raises cQueryInputError.
  static cQueryEditorQuery FromStructuredForm(const QString& form);

  // The JSON text kept in verteiler.suchabfrage: {"version":1,"personen":{...},"companyunits":{...}};
  // the empty text when there is no search (stored as NULL). The clippings search is not kept.
  QString StructuredForm() const override;

  bool HasPersonenQuery() const override { return mPersonen != nullptr; }
  bool HasCompaniesQuery() const override { return mCompanies != nullptr; }
  bool HasClippingsQuery() const override { return mClippings != nullptr; }
  bool HasQuery() const { return HasPersonenQuery() || HasCompaniesQuery() || HasClippingsQuery(); }
  // The statement texts with the values written as escaped literals, for the list SQL that embeds
  // them; the empty text for a kind without search. Raises cQueryInputError for a row that
  // cannot run.
  QString PersonenQueryString() const override;
  QString CompaniesQueryString() const override;
  QString ClippingsQueryString() const override;

  const SearchPtr& PersonenSearch() const { return mPersonen; }
  const SearchPtr& CompaniesSearch() const { return mCompanies; }
  const SearchPtr& ClippingsSearch() const { return mClippings; }
  const SearchPtr& Search(QueryFields::Kind kind) const;

  // The row held old SQL texts and no structured form.
  bool HasUnconvertedSQL() const { return mUnconvertedSQL; }

  // Runs the search of the kind with its values bound, in a read-only transaction under the
  // time-out of stored queries, and returns the ids it found in the server's order (none for a
  // kind without search). Raises cQueryInputError or the database's exceptions.
  std::vector<qint64> FindIds(cPGDatabase& database, QueryFields::Kind kind) const;
  // The number of records the search of the kind finds, the same way, within the time-out
  // (milliseconds).
  qint64 CountHits(cPGDatabase& database, QueryFields::Kind kind, int timeoutMs) const;

  bool operator==(const cQueryEditorQuery& other) const;

private:
  static bool sameSearch(const SearchPtr& a, const SearchPtr& b);

  SearchPtr mPersonen;
  SearchPtr mCompanies;
  SearchPtr mClippings;
  bool mUnconvertedSQL = false;
};
