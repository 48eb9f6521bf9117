/*
 * Takes a SELECT text apart into clauses and joins clauses back into text. Parsing sorts the
 * characters into code, quoted text and comments, derives a mask of top-level positions from that,
 * and cuts the clauses off from the end of the text towards its start. On output the parent
 * restrictions are merged into a scratch copy of the condition, whereas an id list is written into
 * the stored condition as soon as it is set. The select list and the FROM list sit behind shared
 * pointers, so a change made in place shows in the clones too.
 */
#include "cSQLQuery.h"

#include "SQLIdentifiers.h"
#include "foundation/StringExtensions.h"

#include <algorithm>
#include <stdexcept>
#include <vector>

namespace {

// Characters that can continue a name. scanSpans needs this to tell the escape prefix E from a
// word that merely ends in e.
bool isWordChar(QChar c) { return c.isLetterOrNumber() || c == u'_' || c == u'$'; }

enum class Span { Code, Quoted, Comment };

// Walks the text in spans: string literals and quoted names (with the server's rules for
// doubled quotes and E'' escapes), comments ("--" to the end of the line, "/* */" nested), and
// the code between them. visit(begin, end, kind) is called for each span in order.
template <class Visit>
void scanSpans(const QString& text, Visit visit)
{
  const qsizetype n = text.size();
  qsizetype codeStart = 0;
  // Reports the pending code before a quoted span or comment; when two such spans touch, nothing
  // is pending and visit gets no empty span.
  auto flushCode = [&](qsizetype upTo) {
    if (upTo > codeStart)
      visit(codeStart, upTo, Span::Code);
  };
  for (qsizetype i = 0; i < n;) {
    const QChar c = text[i];
    const qsizetype start = i;
    if (c == u'\'' || c == u'"') {
      // A backslash escapes only in a literal with the prefix E. In like'a' the e ends a word, so
      // that literal is a plain one.
      const bool escapes =
        c == u'\'' && i > 0 && (text[i - 1] == u'E' || text[i - 1] == u'e') && (i < 2 || !isWordChar(text[i - 2]));
      for (++i; i < n; ++i) {
        if (escapes && text[i] == u'\\') {
          ++i;
        } else if (text[i] == c) {
          // A doubled quote stands for one quote inside the literal: 'it''s' is a single span.
          if (i + 1 < n && text[i + 1] == c)
            ++i;
          else
            break;
        }
      }
      // Steps past the closing quote. Without one, i is already n, or n + 1 after a final
      // backslash, and the limit keeps the span inside the text.
      i = std::min(i + 1, n);
      flushCode(start);
      visit(start, i, Span::Quoted);
      codeStart = i;
    } else if (c == u'-' && i + 1 < n && text[i + 1] == u'-') {
      // The line break stays outside the comment and so remains as white space in the code after
      // it.
      while (i < n && text[i] != u'\n')
        ++i;
      flushCode(start);
      visit(start, i, Span::Comment);
      codeStart = i;
    } else if (c == u'/' && i + 1 < n && text[i + 1] == u'*') {
      int depth = 0;
      while (i < n) {
        if (text[i] == u'/' && i + 1 < n && text[i + 1] == u'*') {
          ++depth;
          i += 2;
        } else if (text[i] == u'*' && i + 1 < n && text[i + 1] == u'/') {
          i += 2;
          if (--depth == 0)
            break;
        } else {
          ++i;
        }
      }
      flushCode(start);
      visit(start, i, Span::Comment);
      codeStart = i;
    } else {
      ++i;
    }
  }
  flushCode(n);
}

// For every character: true when it stands outside string literals, quoted names, comments and
// parentheses. Keywords and commas count only there, so that a value, a comment, a function call
// or a subquery cannot be taken for a piece of the statement.
std::vector<bool> topLevelMask(const QString& text)
{
  std::vector<bool> mask(static_cast<size_t>(text.size()), false);
  // Kept outside the visitor, because a parenthesis can open in one code span and close in a later
  // one, as in coalesce(a, 'x').
  int depth = 0;
  scanSpans(text, [&](qsizetype begin, qsizetype end, Span kind) {
    if (kind != Span::Code)
      return;
    for (qsizetype i = begin; i < end; ++i) {
      // The parentheses themselves stay false. A stray closing one leaves the depth at 0, since a
      // negative depth would mask out the text after it.
      if (text[i] == u'(')
        ++depth;
      else if (text[i] == u')')
        depth = std::max(0, depth - 1);
      else
        mask[static_cast<size_t>(i)] = depth == 0;
    }
  });
  return mask;
}

// The text with every comment replaced by a blank. A statement rebuilt from pieces is one line,
// where a line comment would swallow everything after it.
QString withoutComments(const QString& text)
{
  QString out;
  out.reserve(text.size());
  scanSpans(text, [&](qsizetype begin, qsizetype end, Span kind) {
    if (kind == Span::Comment)
      out += QLatin1Char(' ');
    else
      out += QStringView(text).mid(begin, end - begin);
  });
  return out;
}

// The pieces between top-level commas; pieces are not trimmed, so joining them with ","
// gives the text back.
QStringList splitTopLevel(const QString& text)
{
  const std::vector<bool> mask = topLevelMask(text);
  QStringList pieces;
  qsizetype start = 0;
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (mask[static_cast<size_t>(i)] && text[i] == u',') {
      pieces << text.mid(start, i - start);
      start = i + 1;
    }
  }
  // The last piece is added even when it is empty, so the empty text gives one empty piece and not
  // an empty list.
  pieces << text.mid(start);
  return pieces;
}

// The place of a keyword including one blank on each side; both members stay -1 when there is no
// match. In "a from t" the keyword "from" gives start 1 and end 7.
struct KeywordHit
{
  qsizetype start = -1;  // the blank before the keyword
  qsizetype end = -1;    // after the blank that follows it
};

// The first top-level occurrence of the keyword (one or two words) with white space on both
// sides, letter case ignored.
KeywordHit findKeyword(const QString& text, const std::vector<bool>& mask, const QStringList& words)
{
  auto topSpace = [&](qsizetype i) { return i < text.size() && mask[static_cast<size_t>(i)] && text[i].isSpace(); };
  // Starts at 1 because a blank must come before the keyword; one at the very start of the text is
  // not found.
  for (qsizetype i = 1; i < text.size(); ++i) {
    if (!topSpace(i - 1) || !mask[static_cast<size_t>(i)])
      continue;
    qsizetype p = i;
    bool matched = true;
    for (int w = 0; w < words.size() && matched; ++w) {
      if (w > 0) {
        if (!topSpace(p)) {
          matched = false;
          break;
        }
        // Two words may be separated by a run of white space, line breaks included.
        while (topSpace(p))
          ++p;
      }
      if (text.mid(p, words[w].size()).compare(words[w], Qt::CaseInsensitive) != 0) {
        matched = false;
        break;
      }
      p += words[w].size();
    }
    // The blank required after the keyword keeps "limit" from matching the start of "limits".
    if (matched && topSpace(p))
      return {i - 1, p + 1};
  }
  return {};
}

}  // namespace

cSQLQuery::cSQLQuery()
  : mFieldsToSelect(std::make_shared<QStringList>()), mTablesToSelectFrom(std::make_shared<QStringList>())
{}

// Delegates first, because parsing begins with Reset(), which clears the lists through their
// pointers.
cSQLQuery::cSQLQuery(const QString& fullSQL) : cSQLQuery() { InitWithFullSQL(fullSQL); }

QString cSQLQuery::effectiveCondition() const
{
  // Built on a copy: asking for the text leaves the query as it was.
  cSQLQuery scratch;
  scratch.mConditionClause = mConditionClause;
  if (mParentIDList)
    scratch.AppendCondition(
      true, QStringLiteral("parent_id=Any(") + mParentIDList->getAsSQLFriendlyArrayString() + QLatin1Char(')'));
  if (mParentModelIDs) {
    static const QStringList treeTables = {"verteiler", "ressorts", "companytypes"};
    const std::optional<cModelID> parent =
      mParentModelIDs->Count() == 1 ? mParentModelIDs->getFirstModelID() : std::nullopt;
    // A single parent from one of these tables is looked up in the row's parent_ids, together with
    // the table name, since the bare id does not tell the table. Several parents, or one from
    // another table, are matched by parent_model_id.
    if (parent && treeTables.contains(parent->TableName(), Qt::CaseInsensitive)) {
      scratch.AppendCondition(true, parent->getIdAsString() + QStringLiteral("=any(parent_ids) and \"table\"=") +
                                      StringExtensions::getAsSQLFriendlyString(parent->TableName()));
    } else {
      scratch.AppendCondition(true,
                              QStringLiteral("parent_model_id=Any") + mParentModelIDs->getasSQLfriendlyArrayString());
    }
  }
  return scratch.mConditionClause;
}

QString cSQLQuery::getSelectSQL(bool idsOnly) const
{
  QString sql = QStringLiteral("Select ");
  sql += idsOnly ? QStringLiteral("id") : mFieldsToSelect->join(QLatin1Char(','));
  const QString tables = getTablesToSelectFrom();
  if (!tables.isEmpty())
    sql += QStringLiteral(" From ") + tables;
  // Join clauses carry their own leading blank from AppendJoinTableWithJoinCondition.
  sql += mJoinTableClauses;
  const QString condition = effectiveCondition();
  if (!condition.isEmpty())
    sql += QStringLiteral(" Where ") + condition;
  // The id form ends here, so a row limit set on the query does not shorten the list of ids.
  if (idsOnly)
    return sql;
  if (!mGroupByClause.isEmpty())
    sql += QStringLiteral(" Group By ") + mGroupByClause;
  if (!mOrderByClause.isEmpty())
    sql += QStringLiteral(" Order By ") + mOrderByClause;
  if (!mMaxResultClause.isEmpty())
    sql += QStringLiteral(" limit ") + mMaxResultClause;
  return sql;
}

QString cSQLQuery::getCountSQL() const
{
  QString sql = QStringLiteral("Select count(*) From ") + getTablesToSelectFrom();
  if (!mConditionClause.isEmpty())
    sql += QStringLiteral(" WHERE ") + mConditionClause;
  return sql;
}

void cSQLQuery::SetMaxResultClause(const QString& maximum)
{
  // Both the empty text and "0" mean no limit.
  if (maximum.isEmpty() || maximum == QLatin1String("0"))
    mMaxResultClause.clear();
  else
    mMaxResultClause = QLatin1Char(' ') + maximum;
}

void cSQLQuery::SetIDList(const std::optional<cIDList>& list, const QString&)
{
  mIDList = list;
  if (!list)
    return;
  // The qualifier keeps id unambiguous when a joined table has an id column too.
  const QString qualifier = SQLIdentifiers::Quoted(list->TableName().toLower());
  // An empty list is still a restriction. As "IN ()" is not valid SQL, it is written with the
  // single id 0.
  if (list->IsEmpty())
    AppendCondition(true, qualifier + QStringLiteral(".id IN (0)"));
  else
    AppendCondition(true, qualifier + QStringLiteral(".id IN (") + list->stringValue() + QLatin1Char(')'));
}

// Each cut takes the text from its keyword to the current end and moves that end to the blank
// before the keyword. "Select a,b from t where x=1 limit 5" yields "5", then "x=1", then "t", and
// leaves "a,b" as the select list.
void cSQLQuery::InitWithFullSQL(const QString& fullSQL)
{
  Reset();
  const QString text = withoutComments(fullSQL);
  // Made from the text without comments, because the positions in mask and text must agree.
  const std::vector<bool> mask = topLevelMask(text);
  qsizetype remainderEnd = text.size();
  auto cut = [&](const QStringList& words) -> std::optional<QString> {
    const KeywordHit hit = findKeyword(text, mask, words);
    // A hit beyond the current end lies in a piece already taken and counts as missing.
    if (hit.start < 0 || hit.end > remainderEnd)
      return std::nullopt;
    const QString piece = text.mid(hit.end, remainderEnd - hit.end).trimmed();
    remainderEnd = hit.start;
    return piece;
  };
  // The cuts must run from the last clause to the first: taking "where" before "order by" would
  // leave the sort order inside the condition.
  if (const auto limit = cut({"limit"}))
    mMaxResultClause = *limit;
  if (const auto orderBy = cut({"order", "by"}))
    mOrderByClause = *orderBy;
  if (const auto groupBy = cut({"group", "by"}))
    mGroupByClause = *groupBy;
  if (const auto where = cut({"where"}))
    mConditionClause = *where;
  if (const auto from = cut({"from"}))
    SetTablesToSelectFrom(*from);
  // Only the blanks before "Select" are skipped: blanks and line breaks between the list and
  // "From" belong to the end of the list.
  const QString head = text.left(remainderEnd);
  qsizetype leading = 0;
  while (leading < head.size() && head[leading].isSpace())
    ++leading;
  // Skips the six letters of "Select" without comparing them. An empty list is stored as no items,
  // which looksValid() relies on.
  const QString selectList = head.mid(leading + 6).trimmed();
  mFieldsToSelect = std::make_shared<QStringList>(selectList.isEmpty() ? QStringList() : splitTopLevel(selectList));
}

QString cSQLQuery::getFieldname(int position) const
{
  // For the items a, b, c position 0 gives b and 1 gives c; -1 gives a, and 2 raises.
  const int index = position + 1;
  if (index < 0 || index >= mFieldsToSelect->size())
    throw std::out_of_range("select list position " + std::to_string(position) + " outside the list");
  return mFieldsToSelect->at(index);
}

void cSQLQuery::SetFieldsToSelect(const QStringList& fields)
{
  // Changed in place so that clones sharing the list see the new columns; a new list object would
  // cut them off. Of names that differ only in letter case the first is kept.
  mFieldsToSelect->clear();
  for (const QString& field : fields)
    if (!mFieldsToSelect->contains(field, Qt::CaseInsensitive))
      mFieldsToSelect->append(field);
}

void cSQLQuery::Reset()
{
  mFieldsToSelect->clear();
  mTablesToSelectFrom->clear();
  mConditionClause.clear();
  mGroupByClause.clear();
  mMaxResultClause.clear();
  mIDList.reset();
  mParentModelIDs.reset();
}

void cSQLQuery::SetTablesToSelectFrom(const QString& tables)
{
  for (const QString& piece : splitTopLevel(tables))
    AppendTableToSelectFrom(piece.trimmed());
}

void cSQLQuery::AppendTableToSelectFrom(const QString& table)
{
  // The test for empty text also absorbs the empty piece that splitTopLevel returns for an empty
  // text.
  if (table.isEmpty() || mTablesToSelectFrom->contains(table, Qt::CaseInsensitive))
    return;
  mTablesToSelectFrom->append(table);
}

void cSQLQuery::AppendCondition(bool isAnd, const QString& condition)
{
  // The added condition gets parentheses so that an OR inside it stays together: "a=1" and then
  // "b=2 or c=3" gives "a=1 AND (b=2 or c=3)".
  if (mConditionClause.isEmpty())
    mConditionClause = condition;
  else
    mConditionClause += (isAnd ? QStringLiteral(" AND (") : QStringLiteral(" OR (")) + condition + QLatin1Char(')');
}

void cSQLQuery::SetParentIDList(const std::optional<cIDList>& list, bool merge)
{
  // Merging null keeps the held list. With nothing held, merge acts as a plain set; without merge,
  // null removes the restriction.
  if (merge && mParentIDList) {
    if (list)
      mParentIDList = mParentIDList->Union(*list);
    return;
  }
  mParentIDList = list;
}

std::shared_ptr<cSQLQuery> cSQLQuery::Clone() const
{
  auto clone = std::make_shared<cSQLQuery>();
  clone->mConditionClause = mConditionClause;
  // Copies the pointer, not the list; this is what makes a clone follow later column changes.
  clone->mFieldsToSelect = mFieldsToSelect;
  clone->mGroupByClause = mGroupByClause;
  // Assigned directly, because the copied condition already holds the id restriction and SetIDList
  // would add it again.
  if (mIDList)
    clone->mIDList = mIDList->Clone();
  clone->mJoinTableClauses = mJoinTableClauses;
  clone->mMaxResultClause = mMaxResultClause;
  clone->mOrderByClause = mOrderByClause;
  if (mParentIDList)
    clone->mParentIDList = mParentIDList->Clone();
  clone->mTablesToSelectFrom = mTablesToSelectFrom;
  return clone;
}
