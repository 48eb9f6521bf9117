#pragma once

#include "cFlatRecordSet.h"
#include "cQuotedColumnsList.h"

#include <QDate>

#include <memory>
#include <optional>

class IF_QueryEditorQuery;

// The list of the clippings page: one row per medium that carried a clipping. Every chosen
// column is written as a quoted identifier.
class cClippingsRecordSet : public cFlatRecordSet, public cQuotedColumnsList<cClippingsRecordSet>
{
public:
  // All clippings with the chosen columns.
  static std::shared_ptr<cClippingsRecordSet> NewInstance();
  // The columns of the clippings view and no rows (the column choice).
  static std::shared_ptr<cClippingsRecordSet> NewInstanceEmpty();

  static QStringList DefaultFields();
  static QStringList CoreFields();
  // The chosen columns, then each core field they do not hold yet.
  static QStringList SelectFields();

  static QString getSQLForShowingAll();
  static QString getSQLForBeginningPartOfThema(const QString& text);
  static QString getSQLForBeginningPartOfKunde(const QString& text);
  // The empty text without a date.
  static QString getSQLForErscheinungsdatum(const std::optional<QDate>& date);
  // The empty text without a query or without a clippings part. Raises RuntimeException when the
  // part is not a single SELECT.
  static QString getSQLForQueryEditorQuery(const IF_QueryEditorQuery* query);

protected:
  explicit cClippingsRecordSet(const QString& sql) : cFlatRecordSet(sql, std::nullopt) {}
  QStringList evGetHiddenColumns() const override;
};
