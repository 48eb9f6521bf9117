#pragma once

#include "cFlatRecordSet.h"

#include <QDate>

#include <memory>
#include <optional>

class IF_QueryEditorQuery;

// The list of the clippings page: one row per medium that carried a clipping. Every chosen
// column is written as a quoted identifier.
class cClippingsRecordSet : public cFlatRecordSet
{
public:
  // All clippings with the chosen columns.
  static std::shared_ptr<cClippingsRecordSet> NewInstance();
  // The columns of the clippings view and no rows (the column choice).
  static std::shared_ptr<cClippingsRecordSet> NewInstanceEmpty();

  static QStringList& DisplayedFields();
  static void SetDisplayedFields(const QStringList& fields);
  static QStringList CoreFields();
  static QStringList SelectFields();
  static QString SelectFieldsJoined();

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
