#pragma once

#include "ui/windows/detail/LayoutTable.h"

#include <vector>

// The person window as a layout table: the frame of 813 x 534 design units, the head panel with
// the names and salutations, the six pages of the main tab panel, the job details beside it and
// the anonymisation box, in creation order. Texts are the window's own.
namespace winPersonLayout {

inline constexpr int kWidth = 813;
inline constexpr int kHeight = 534;
// While the status details of the selected job are shown.
inline constexpr int kWideWidth = 1000;
inline constexpr int kMainWidth = 773;
inline constexpr int kWideMainWidth = 960;

const std::vector<LayoutEntry>& Entries();

// The six job-detail controls that lie beside the main tab panel until they are shown.
const QStringList& JobDetailControls();

}  // namespace winPersonLayout
