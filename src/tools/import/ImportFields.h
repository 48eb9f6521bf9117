#pragma once

#include <QString>
#include <QStringList>

#include <vector>

// The import's target fields: the labels the import window offers, in its order, and the 47
// arguments of the server's import function, in argument order, each found in the grid by the
// column heading that equals its label (letter case ignored), or its second label when no
// column carries the first. The labels are kept as users know them, misspellings included.
namespace ImportFields {

enum class ElementType { Text, Integer, Date };

struct Argument
{
  QString label;
  QString fallbackLabel;  // empty: none
  ElementType type = ElementType::Text;
};

// The field list of the import window: 47 labels.
const QStringList& FieldListLabels();
// The 47 arguments of f_import_arrays_with_result.
const std::vector<Argument>& Arguments();
// The headings whose columns hold e-mail addresses, checked before the import.
const QStringList& EmailLabels();

}  // namespace ImportFields
