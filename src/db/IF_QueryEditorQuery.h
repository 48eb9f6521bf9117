#pragma once

#include <QString>

#include <functional>
#include <memory>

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
  // The form a search-based list keeps in verteiler.suchabfrage; empty when there is none.
  virtual QString StructuredForm() const { return QString(); }

  // The query of a kept structured form, built by the query editor, which installs the reader at
  // start-up (the layers below it cannot build one); none for an empty form or without a reader.
  // A damaged form raises RuntimeException.
  using StructuredFormReader = std::function<std::shared_ptr<const IF_QueryEditorQuery>(const QString& form)>;
  static std::shared_ptr<const IF_QueryEditorQuery> FromStructuredForm(const QString& form);
  static void setStructuredFormReader(StructuredFormReader reader);
};
