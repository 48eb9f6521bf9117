#pragma once

#include "db/IF_QueryEditorQuery.h"

// A query-editor query of the list tests: each part is there when its SELECT text is set.
struct QueryEditorQueryStub : IF_QueryEditorQuery
{
  QString persons, units, clippings;
  bool HasPersonenQuery() const override { return !persons.isEmpty(); }
  bool HasCompaniesQuery() const override { return !units.isEmpty(); }
  bool HasClippingsQuery() const override { return !clippings.isEmpty(); }
  QString PersonenQueryString() const override { return persons; }
  QString CompaniesQueryString() const override { return units; }
  QString ClippingsQueryString() const override { return clippings; }
};
