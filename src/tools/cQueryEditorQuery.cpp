/*
 * Converts the searches of the query editor between their stored JSON form and memory, and runs
 * them. A record set row or a stored text goes through FromStructuredForm, which builds one
 * cQuerySearch per stored kind; StructuredForm writes them back. FindIds and CountHits run a
 * search with bound values, while the three query string methods give the same statement with its
 * values written in.
 */
#include "cQueryEditorQuery.h"

#include "db/ListSQL.h"
#include "db/cPGDatabase.h"
#include "db/cRecordSet.h"
#include "foundation/NilObjectException.h"

#include <QJsonDocument>

using namespace QueryFields;

namespace {

// StructuredForm writes this number and FromStructuredForm accepts no other, so raising it makes
// forms stored before unreadable unless the reader still takes the old number.
constexpr int kFormVersion = 1;

// The stored kinds: the clippings search belongs to the clippings page and is not kept.
constexpr Kind kStoredKinds[] = {Kind::Personen, Kind::CompanyUnits};

// A row without the column counts as one with an empty text, so the check for old SQL also works
// on record sets that did not select it.
QString optionalText(cRecordSet& row, const QString& column)
{
  try {
    return row.stringValue(column);
  } catch (const NilObjectException&) {
    return QString();
  }
}

}  // namespace

cQueryEditorQuery::cQueryEditorQuery(SearchPtr personen, SearchPtr companies, SearchPtr clippings)
  : mPersonen(std::move(personen)), mCompanies(std::move(companies)), mClippings(std::move(clippings))
{}

cQueryEditorQuery::cQueryEditorQuery(cRecordSet& row)
{
  *this = FromStructuredForm(row.stringValue(QStringLiteral("suchabfrage")));
  // This must follow the assignment, which replaces the whole object and with it the flag. Old SQL
  // texts are looked at only when the form gave no search.
  if (!HasQuery())
    mUnconvertedSQL = !optionalText(row, QStringLiteral("personenquery")).trimmed().isEmpty() ||
                      !optionalText(row, QStringLiteral("companiesquery")).trimmed().isEmpty();
}

cQueryEditorQuery cQueryEditorQuery::FromStructuredForm(const QString& form)
{
  if (form.trimmed().isEmpty())
    return {};
  QJsonParseError error;
  const QJsonDocument document = QJsonDocument::fromJson(form.toUtf8(), &error);
  if (error.error != QJsonParseError::NoError || !document.isObject() ||
      document.object().value(QStringLiteral("version")).toInt() != kFormVersion)
    throw cQueryInputError(QStringLiteral("Die gespeicherte Suche ist beschädigt."));
  const QJsonObject object = document.object();
  // Filled in the order of kStoredKinds: index 0 is handed on as the persons search, index 1 as
  // the company units search, so a change to that list must be matched here.
  SearchPtr searches[2];
  for (size_t i = 0; i < std::size(kStoredKinds); ++i) {
    const QJsonValue part = object.value(KindKey(kStoredKinds[i]));
    if (part.isObject())
      searches[i] = std::make_shared<const cQuerySearch>(cQuerySearch::FromJson(kStoredKinds[i], part.toObject()));
    else if (!part.isUndefined() && !part.isNull())
      throw cQueryInputError(QStringLiteral("Die gespeicherte Suche ist beschädigt."));
  }
  return cQueryEditorQuery(searches[0], searches[1], nullptr);
}

QString cQueryEditorQuery::StructuredForm() const
{
  if (!mPersonen && !mCompanies)
    return QString();
  QJsonObject object{{QStringLiteral("version"), kFormVersion}};
  for (const Kind kind : kStoredKinds)
    if (const SearchPtr& search = Search(kind))
      object.insert(KindKey(kind), search->ToJson());
  return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

// The reference points at a member, so it must not outlive this object; the pointer in it may be
// null.
const cQueryEditorQuery::SearchPtr& cQueryEditorQuery::Search(Kind kind) const
{
  switch (kind) {
  case Kind::Personen:
    return mPersonen;
  case Kind::CompanyUnits:
    return mCompanies;
  case Kind::Clippings:
    break;
  }
  return mClippings;
}

// Values go in as literals because only the text is returned: a bound statement would leave $1
// without its value.
QString cQueryEditorQuery::PersonenQueryString() const
{
  return mPersonen ? mPersonen->Statement(cQuerySearch::Values::Literal).sql : QString();
}

QString cQueryEditorQuery::CompaniesQueryString() const
{
  return mCompanies ? mCompanies->Statement(cQuerySearch::Values::Literal).sql : QString();
}

QString cQueryEditorQuery::ClippingsQueryString() const
{
  return mClippings ? mClippings->Statement(cQuerySearch::Values::Literal).sql : QString();
}

std::vector<qint64> cQueryEditorQuery::FindIds(cPGDatabase& database, Kind kind) const
{
  std::vector<qint64> ids;
  const SearchPtr& search = Search(kind);
  if (!search)
    return ids;
  const cQueryStatement statement = search->Statement();
  const PgResultPtr result =
    database.sqlSelectReadOnly(statement.sql, statement.params, ListSQL::kStoredQueryTimeoutMs);
  const int rows = PQntuples(result.get());
  ids.reserve(size_t(rows));
  // fromRawData does not copy, so each number is read while result still owns the bytes.
  for (int row = 0; row < rows; ++row)
    ids.push_back(
      QByteArray::fromRawData(PQgetvalue(result.get(), row, 0), PQgetlength(result.get(), row, 0)).toLongLong());
  return ids;
}

qint64 cQueryEditorQuery::CountHits(cPGDatabase& database, Kind kind, int timeoutMs) const
{
  const SearchPtr& search = Search(kind);
  if (!search)
    return 0;
  const cQueryStatement statement = search->Statement();
  // The server counts, so no ids travel. The wrapper adds no parameter, and $1, $2 keep their
  // numbers.
  const PgResultPtr result =
    database.sqlSelectReadOnly(QStringLiteral("select count(*) from (") + statement.sql + QStringLiteral(") as hits"),
                               statement.params, timeoutMs);
  return QByteArray(PQgetvalue(result.get(), 0, 0)).toLongLong();
}

// Two null pointers are equal, a null and a search are not; different objects are compared by
// content.
bool cQueryEditorQuery::sameSearch(const SearchPtr& a, const SearchPtr& b) { return a == b || (a && b && *a == *b); }

bool cQueryEditorQuery::operator==(const cQueryEditorQuery& other) const
{
  return sameSearch(mPersonen, other.mPersonen) && sameSearch(mCompanies, other.mCompanies) &&
         sameSearch(mClippings, other.mClippings) && mUnconvertedSQL == other.mUnconvertedSQL;
}
