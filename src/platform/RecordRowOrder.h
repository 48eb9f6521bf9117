#pragma once

#include "platform/ListRows.h"

#include <QDate>
#include <QString>

#include <vector>

// The order of a record list's rows by one column, as one key per row so that a long list is
// sorted with one key made per row instead of texts read and dates parsed for every pair:
// - the summary row stays under all others in both directions;
// - empty cells come first, all equal to each other;
// - in a date column cells that read as dates go by day and time, cells that do not follow
//   them by text;
// - every other text goes by its ASCII form without regard to case ("Ärger" beside "Arger");
// - equal keys go by record id (table name, then id); rows without one are equal among
//   themselves and come before those with one.
// Every rule compares whole keys, so the order is a strict weak ordering whatever the cells hold.
class RecordRowOrder
{
public:
  RecordRowOrder(const ListRows& rows, int column, bool dateColumn);

  // The keys of all rows, ties included.
  std::vector<ListRows::SortKey> keys() const;
  // Two rows compared as the keys compare them, for ascending order: -1, 0 or 1. The summary row
  // answers as the last row of the direction given.
  int compare(int row1, int row2, bool ascending) const;

  // Whether a heading marks a date column by itself: "am" or a heading ending in " am".
  static bool IsDateHeading(const QString& heading);
  // Reads dd.MM.yyyy (with an optional time after a blank) quickly, else the user's forms
  // (LocaleReading::ParseDate). The fraction is the time of day.
  static bool ReadDay(const QString& text, double& day);

private:
  ListRows::SortKey keyWithoutTie(int row) const;

  const ListRows& mRows;
  int mColumn;
  bool mDateColumn;
};
