#pragma once

#include "cQuotedColumnsList.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>

class cModelID;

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
  // The rows directly below a customer or project row, in the view's order and collapsed, always
  // with the eight columns of the page's default whatever the top level shows.
  static QString getSQLForRowsBelow(const cModelID& parent);
};
