#pragma once

#include "cQuotedColumnsList.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>

// The SQL of the sent-history page: the mailings as the top level of a tree. No instances.
class cVersandAktionenRecordSet : public cQuotedColumnsList<cVersandAktionenRecordSet>
{
public:
  cVersandAktionenRecordSet() = delete;

  static QStringList DefaultFields();
  // The columns the tree of sendings and their deliveries is built from, after the chosen ones.
  static QStringList TreeFields();

  // The mailings whose subject or sender holds the text (all for the empty text), made or sent
  // within the dates; a missing date leaves that side open.
  static QString getSQL(const QString& text = QString(), const std::optional<QDate>& from = std::nullopt,
                        const std::optional<QDate>& to = std::nullopt);
  // The mailings of the six months up to today.
  static QString getSQLForLast6MonthsOnly(const QDate& today = QDate::currentDate());
  // Six months before the day; a day the earlier month lacks (31 August) gives that month's last
  // day (29 February in a leap year).
  static QDate SixMonthsBefore(const QDate& day);
};
