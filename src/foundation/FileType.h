#pragma once

#include <QString>
#include <QStringList>

// A kind of file as the program names it: its Name (mostly a MIME type text) is what dialogs get
// as their filter and what the database stores as a document's type. The classic Mac type and
// creator codes are kept as data; they mean nothing to a Linux file system.
class FileType
{
public:
  QString Name;
  QString Extensions;  // separated by ";"
  QString MacType;
  QString MacCreator;
  QString MimeType;
  QString UTI;
  bool Imported = false;
  QString ConformsTo;

  // The text form is Name. The first conversion registers the type, so that a dialog filter
  // made of names can be turned back into file patterns.
  QString toString() const;

  // The file-name patterns of the extensions ("*.jpg"); "*" for "All Files".
  QStringList patterns() const;

  // A registered type by name (case-insensitive), or nullptr.
  static const FileType* registered(const QString& name);

  // The name filters of a file dialog for a filter text of joined names ("image/jpeg;image/png"):
  // one "Description (*.ext ...)" per registered name, the description German ("Word-Dokument")
  // where one is known, else the name; unknown names are left out.
  static QStringList dialogNameFilters(const QString& filter);

private:
  void registerType() const;
  mutable bool mRegistered = false;
};

// Joining gives the texts joined by ";", with ";;" collapsed to ";".
QString operator+(const FileType& a, const FileType& b);
QString operator+(const FileType& a, const QString& b);
QString operator+(const QString& a, const FileType& b);
