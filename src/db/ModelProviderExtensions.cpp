/*
 * Answers questions about a provider's records by way of selectionOf, which turns a null provider
 * or a missing selection into an exception, so that the other functions can use the selection
 * without testing it.
 */
#include "db/ModelProviderExtensions.h"

#include "foundation/NilObjectException.h"

namespace ModelProviderExtensions {
namespace {
std::shared_ptr<cModelSelection> selectionOf(IF_ModelProvider* provider)
{
  std::shared_ptr<cModelSelection> selection = provider ? provider->getAsModelSelection() : nullptr;
  if (!selection)
    throw NilObjectException(QStringLiteral("Es gibt keine Auswahl von Datensätzen."));
  return selection;
}
}  // namespace

cModelSelection::ModelPtr getFirstModel(IF_ModelProvider* provider)
{
  const std::shared_ptr<cModelSelection> selection = selectionOf(provider);
  // An empty selection gives null here; index 0 is asked for only when a record exists.
  return selection->IsEmpty() ? nullptr : selection->getModelForIndex(0);
}

qint64 Count(IF_ModelProvider* provider) { return selectionOf(provider)->Count(); }

std::vector<cModelSelection::ModelPtr> Values(IF_ModelProvider* provider) { return selectionOf(provider)->Values(); }

cModelSelection::ModelPtr getModelForIndex(IF_ModelProvider* provider, qint64 index)
{
  return selectionOf(provider)->getModelForIndex(index);
}

// Raises like Count when there is no selection.
bool IsEmpty(IF_ModelProvider* provider) { return Count(provider) == 0; }
}  // namespace ModelProviderExtensions
