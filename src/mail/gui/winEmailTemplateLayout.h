#pragma once

#include "ui/windows/detail/LayoutTable.h"

#include <vector>

// The mail template window as a layout table: 912 x 734 design units, the header with sender,
// customer, subject, attachments and the tracking options, the tab panel with its five pages and
// the link label under it, in creation order. Texts are the window's own.
namespace winEmailTemplateLayout {

inline constexpr int kWidth = 912;
inline constexpr int kHeight = 734;
inline constexpr int kMinWidth = 910;
inline constexpr int kMinHeight = 616;
inline constexpr int kMaxWidth = 1300;
inline constexpr int kMaxHeight = 1200;

const std::vector<LayoutEntry>& Entries();

}  // namespace winEmailTemplateLayout
