#pragma once

#include <QString>

// Texts of the application that several windows share.
namespace AppStrings {
// The caption of cancel buttons.
QString kCancel();
// "©" directly followed by the copyright holder's name.
QString AppCopyright();
// The text with the application placeholders filled in, letter case ignored: {AppName},
// {AppVersion_Short}, {AppVersion_Long}, {AppVersion_CreatedOnAt}, {AppCopyright}, {AppURL},
// {AppEmail}. Any other name in braces stays; a text without "{" comes back as it is.
QString ReplaceAppStrings(const QString& text);
}  // namespace AppStrings
