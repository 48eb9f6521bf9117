#pragma once

#include "ui/kit/SourceListElement.h"

// A separator line at the top level; it belongs to no list and is never hit.
class SourceListDivider : public SourceListElement
{};
