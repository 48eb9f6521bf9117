#pragma once

#include "db/cModelSelection.h"

// Counting, listing and indexing the records of a provider (a record or a selection). Each
// asks the provider anew for its selection; a provider that is none, or gives none, raises
// NilObjectException.
namespace ModelProviderExtensions {
cModelSelection::ModelPtr getFirstModel(IF_ModelProvider* provider);
qint64 Count(IF_ModelProvider* provider);
std::vector<cModelSelection::ModelPtr> Values(IF_ModelProvider* provider);
cModelSelection::ModelPtr getModelForIndex(IF_ModelProvider* provider, qint64 index);
bool IsEmpty(IF_ModelProvider* provider);
}  // namespace ModelProviderExtensions
