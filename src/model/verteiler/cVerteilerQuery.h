#pragma once

#include "db/IF_QueryEditorQuery.h"

#include <QString>

// The search a search-based distribution list keeps: the SELECT texts of its persons part and of
// its company-units part as the row stored them (either may be empty). It has no clippings part.
class cVerteilerQuery : public IF_QueryEditorQuery
{
public:
  cVerteilerQuery(const QString& personenQuery, const QString& companiesQuery)
    : mPersonenQuery(personenQuery), mCompaniesQuery(companiesQuery)
  {}

  bool HasPersonenQuery() const override { return !mPersonenQuery.isEmpty(); }
  bool HasCompaniesQuery() const override { return !mCompaniesQuery.isEmpty(); }
  bool HasClippingsQuery() const override { return false; }
  QString PersonenQueryString() const override { return mPersonenQuery; }
  QString CompaniesQueryString() const override { return mCompaniesQuery; }
  QString ClippingsQueryString() const override { return QString(); }

private:
  QString mPersonenQuery;
  QString mCompaniesQuery;
};
