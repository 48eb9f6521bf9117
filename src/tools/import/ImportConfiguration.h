#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// The import window's configuration file: the grid's column headings in column order, as
// <root><fieldlist><fieldname>heading</fieldname>...</fieldlist></root>.
namespace ImportConfiguration {

QByteArray ToXml(const QStringList& headings);
// Writes the file in place of an existing one; false when it cannot be written.
bool Save(const QString& path, const QStringList& headings);

// The entries of a configuration: for each child of the document element's first child element,
// its text (nothing for a child without content). The element names play no part. The old
// spelling "E-mail 2(Job)" reads as "E-mail 2 (Job)". None for a text that is not well-formed
// XML or that declares a document type (no DTD, no entities are read from a file).
std::optional<std::vector<std::optional<QString>>> Read(const QByteArray& xml);

}  // namespace ImportConfiguration
