#pragma once

// Layout options of a toolbar.
struct DWToolbarOptions
{
  // x of the first item's left edge; as much stays free at the right end when deciding which
  // items fit.
  int OffsetFromSides = 13;
  // Room a button adds before its content (its width grows by it, its content moves right).
  int ItemsLeftMargin = 0;
  // Room a button adds after its content.
  int ItemsRightMargin = 0;
};
