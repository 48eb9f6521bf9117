#pragma once

#include <QString>

// Texts of the application that several windows share.
namespace AppStrings {
// The caption of cancel buttons.
QString kCancel();
}  // namespace AppStrings
