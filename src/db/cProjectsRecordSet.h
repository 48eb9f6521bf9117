#pragma once

#include "cQuotedColumnsList.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>

// The SQL of the projects page: customers with their projects and work units as a tree, read
// from the top level down. No instances.
class cProjectsRecordSet : public cQuotedColumnsList<cProjectsRecordSet>
{
public:
  cProjectsRecordSet() = delete;

  static QStringList DefaultFields();
  // The columns the tree of customers, projects and work units is built from, after the chosen ones.
  static QStringList TreeFields();

  // The customers' rows. The text and the dates do not restrict them (every caller passes none).
  static QString getSQL(const QString& text = QString(), const std::optional<QDate>& from = std::nullopt,
                        const std::optional<QDate>& to = std::nullopt);
  static QString getSQLForBeginningPartOfCustomer(const QString& text);
  // Rows of every level, to be narrowed to one parent's children: the customers' query keeps
  // only the top level and so finds no children.
  static QString getSQLForChildRows();
};
