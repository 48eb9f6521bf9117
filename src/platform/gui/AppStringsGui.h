#pragma once

class QWidget;

// The application texts that need widgets; they live in the GUI library so that the core texts
// stay free of it.
namespace AppStrings {

// Fills the application placeholders (AppStrings::ReplaceAppStrings) into the window's title and
// into the texts of its labels, text fields and text areas; other controls are left alone.
void ReplaceAppStrings(QWidget* window);

}  // namespace AppStrings
