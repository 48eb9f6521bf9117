#pragma once

#include <QByteArray>
#include <QDomDocument>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

// A Word document (.docx) whose merge fields are filled: a field is its name between « and » in
// the document's text, a name of no blanks (a « » quotation of several words is text). Word splits
// such a text over several runs when it was typed or edited in bits, so the runs that hold a field
// are merged into the first of them when that field is filled, and only then: the formatting of
// every other text, a quotation's included, stays. Only the main text is looked at, not headers
// or footers. The archive goes through the zip plugin (ZipArchives).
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
  // The names of the fields in the text, each once, in the order they first stand there.
  QStringList FieldNames() const;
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

  WordDocument(std::shared_ptr<const Package> package, QDomDocument body, QStringList merged);
  void mergeFieldRuns(const QString& name);

  std::shared_ptr<const Package> mPackage;
  QDomDocument mBody;
  // The fields whose runs are merged already.
  QStringList mMerged;
};
