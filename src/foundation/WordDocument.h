#pragma once

#include <QByteArray>
#include <QDomDocument>
#include <QString>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

// A Word document (.docx) whose merge fields are filled: a field is its name between « and » in
// the document's text. Word splits such a text over several runs when it was typed or edited in
// bits, so the runs that hold one field are merged into the first of them before fields are
// matched; the rest of the formatting stays. Only the main text is looked at, not headers or
// footers. The archive goes through the zip plugin (ZipArchives).
class WordDocument
{
public:
  // What a document may unpack to: each part of the archive, and all parts together. A part
  // larger than a mebibyte may also be at most 200 times its compressed size.
  static constexpr qint64 kMaxPartBytes = qint64(64) << 20;
  static constexpr qint64 kMaxBytes = qint64(256) << 20;

  enum class OpenFailure { NoDocument, TooLarge };
  // None when the bytes are no readable .docx, or one that unpacks to more than the bounds
  // (failure says which). Raises PluginLoader::PluginMissingException without the zip plugin.
  static std::optional<WordDocument> OpenData(const QByteArray& bytes, OpenFailure* failure = nullptr);

  // A document of its own with the same content, as OpenData of the same bytes would give.
  WordDocument Copy() const;

  // The paragraphs' texts, one line each.
  QString Text() const;
  // How often «name» stands in the text.
  int CountTag(const QString& name) const;
  // Replaces the next «name» (all: every one) by the text; line breaks in it become line breaks
  // of the document. False when there was none.
  bool ReplaceTag(const QString& name, const QString& text, bool all);

  // The .docx bytes; WriteFile writes them to a new file. False when the archive could not be
  // made or written, or the file exists already (it is left as it is); error then holds the
  // errno of the failed call on the file (0 for a failed archive).
  QByteArray ToBytes(bool* ok = nullptr) const;
  bool WriteFile(const QString& path, int* error = nullptr) const;

private:
  struct Entry
  {
    QString name;
    QByteArray data;
  };
  struct Package
  {
    std::vector<Entry> entries;
    int bodyEntry = -1;
  };

  WordDocument(std::shared_ptr<const Package> package, QDomDocument body);
  void mergeFieldRuns();

  std::shared_ptr<const Package> mPackage;
  QDomDocument mBody;
};
