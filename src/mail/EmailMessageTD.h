#pragma once

#include "mail/EmailMessage.h"

#include <QStringList>

#include <memory>

class QFileInfo;
class cContactPartner;

// The message handed to a mail program: an EmailMessage whose MIME source can be taken as an
// edited copy. Once taken, the copy is the message's source, and the pictures the HTML refers
// to by file become content ids and their parts inline, as text edits of the copy.
class EmailMessageTD : public EmailMessage
{
public:
  // Its copy is edited as text, and its HTML read back from it.
  EmailMessageTD() { VerbatimBodies = true; }

  // The copy while customised, else the generated source.
  QString Source() override;
  // Ends customisation, then reads the text into the message.
  void setSource(const QString& source) override;
  // The generated source, also while customised.
  QString ParentSource();

  QString CustomSource() const { return mCustomSource; }
  // Stored unchanged; the empty text ends customisation.
  void setCustomSource(const QString& source) { mCustomSource = source; }
  bool Customized() const { return !mCustomSource.isEmpty(); }

  // The part delimiter, from the Content-Type header; worked out on first request and kept.
  QString Boundary();

  // The header blocks of the source's sections: the message's own first, then each part's, each up
  // to and including the CR of its last line; empty for a section without an empty line.
  QStringList HeaderParts();
  // The first header block that contains the text; empty when none does.
  QString FindHeaderPart(const QString& text);
  // The part's Content-disposition line becomes "Content-disposition: " and the word, without
  // parameters. False for a word other than "attachment" or "inline" (nothing customised), and
  // when the part or its line is not found (customised).
  bool setContentDisposition(const QString& partName, const QString& disposition);
  // The n-th file's reference src="file://<path>" becomes src="cid:<n as 00000>"; false at the
  // first file whose reference is not in the source (those before it stay rewritten).
  bool setContentIDs(const QList<QFileInfo>& files);
  // The HTML document of the copy, from its first <html> to the first </html> after it; the
  // HTML body while not customised.
  QString CustomizedHTML();

  std::shared_ptr<cContactPartner> mContactpartner;

private:
  void Customize();

  QString mCustomSource;
  QString mBoundary;
};
