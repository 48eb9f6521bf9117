#pragma once

#include <QString>

// A query of the query editor as the list SQL reads it: up to three parts, each a SELECT that
// yields the ids of the persons, company units or clippings found. A search-based distribution
// list stores such a query.
class IF_QueryEditorQuery
{
public:
  virtual ~IF_QueryEditorQuery() = default;
  virtual bool HasPersonenQuery() const = 0;
  virtual bool HasCompaniesQuery() const = 0;
  virtual bool HasClippingsQuery() const = 0;
  virtual QString PersonenQueryString() const = 0;
  virtual QString CompaniesQueryString() const = 0;
  virtual QString ClippingsQueryString() const = 0;
};
