/*
 * Keeps the installed reader in one function-local static and passes stored forms on to it.
 */
#include "db/IF_QueryEditorQuery.h"

namespace {
IF_QueryEditorQuery::StructuredFormReader& reader()
{
  static IF_QueryEditorQuery::StructuredFormReader installed;
  return installed;
}
}  // namespace

std::shared_ptr<const IF_QueryEditorQuery> IF_QueryEditorQuery::FromStructuredForm(const QString& form)
{
  // Calling an empty std::function would throw std::bad_function_call.
  if (form.trimmed().isEmpty() || !reader())
    return nullptr;
  return reader()(form);
}

void IF_QueryEditorQuery::setStructuredFormReader(StructuredFormReader installed) { reader() = std::move(installed); }
