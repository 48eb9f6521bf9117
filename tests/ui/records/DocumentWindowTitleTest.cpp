// The title a stored document gives the window that shows it.
#include "model/documents/cDocument.h"

#include <QFile>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

TEST(DocumentWindowTitle, ANewDocumentIsANewTemplateAndAStoredOneItsName)
{
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  QFile file(folder.filePath(QStringLiteral("Pressemappe Müller 2027.pdf")));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("%PDF-1.4");
  file.close();
  const std::shared_ptr<cDocument> document = cDocument::NewFromFile(QFileInfo(file.fileName()));
  QWidget window;
  window.setWindowTitle(QStringLiteral("Dokument"));

  document->SetWindowTitle(window);
  EXPECT_EQ(window.windowTitle(), "Neue Vorlage");

  // Saved, it is new no more.
  document->SetClean();
  document->SetWindowTitle(window);
  EXPECT_EQ(window.windowTitle(), "Pressemappe Müller 2027.pdf");
}
