#pragma once

#include "ui/kit/SourceListLabelledRow.h"

// A leaf row with icon, tag and selection flag.
class SourceListItem : public SourceListLabelledRow
{
public:
  // The own icon, else the list's default item icon.
  virtual PicturePtr icon() const;
  virtual qint64 indentLevel() const;
};
