// The editor control on the bundled web editor in a real web view (offscreen): what goes in comes
// back, the output keeps to the rules for e-mail, and the page's requests arrive as titles.
#include "ProcessEventsUntil.h"
#include "mail/cEmailTemplate.h"
#include "mail/gui/CKeditor.h"
#include "platform/gui/IF_WebViews.h"

#include <QWidget>

#include <gtest/gtest.h>

namespace {

class EditorControl : public ::testing::Test
{
protected:
  void SetUp() override
  {
    window = std::make_unique<QWidget>();
    window->resize(900, 600);
    editor = new CKeditor(window.get());
    editor->resize(900, 600);
    editor->setTitleChangedHandler([this](const QString& title) { titles << title; });
    window->show();
  }

  // Loads the page and waits until it has said "init finished".
  void load(const QString& html, bool fullPage)
  {
    titles.clear();
    editor->init(html, fullPage);
    ASSERT_TRUE(ProcessEventsUntil([&] { return editor->InitFinished(); }, 30000)) << titles.join(u'|').toStdString();
  }

  QString run(const QString& script) { return editor->EvaluateJavaScriptCommand(script); }

  std::unique_ptr<QWidget> window;
  CKeditor* editor = nullptr;
  QStringList titles;
};

TEST_F(EditorControl, TextComesBackExactly)
{
  const QString html = QStringLiteral("<p>a\"b'c\\d %$customer Straße</p>");
  editor->init(html, true);
  // The page is not there yet.
  EXPECT_EQ(editor->getHTML(), QString());
  ASSERT_TRUE(ProcessEventsUntil([&] { return editor->InitFinished(); }, 30000)) << titles.join(u'|').toStdString();
  EXPECT_EQ(editor->getPlainText(), QStringLiteral("a\"b'c\\d %$customer Straße"));
  EXPECT_TRUE(titles.contains(QStringLiteral("init finished")));

  run(
    QStringLiteral("tinymce.activeEditor.selection.select(tinymce.activeEditor.getBody(), true);"
                   "tinymce.activeEditor.selection.collapse(false); 'ok'"));
  editor->insertHTML(QStringLiteral("Tom & Jerry's"));
  EXPECT_TRUE(editor->getPlainText().contains(QStringLiteral("Tom & Jerry's"))) << editor->getHTML().toStdString();
  editor->insertHTML(QStringLiteral("x'\\y\n\u2028z"));
  EXPECT_TRUE(editor->getPlainText().contains(QStringLiteral("x'\\y"))) << editor->getHTML().toStdString();
  EXPECT_TRUE(editor->containsHTML());
}

TEST_F(EditorControl, EmptyPagesAndTheCursorFunctions)
{
  EXPECT_FALSE(editor->ExecuteJavaScriptCommand(QStringLiteral("storeCursorLocation();")));
  load(QString(), true);
  EXPECT_EQ(editor->getPlainText(), QStringLiteral("loading..."));
  EXPECT_TRUE(editor->ExecuteJavaScriptCommand(QStringLiteral("storeCursorLocation();")));
  EXPECT_TRUE(editor->ExecuteJavaScriptCommand(QStringLiteral("restoreCursorLocation();")));
  load(QString(), false);
  EXPECT_EQ(editor->getHTML(), QString());
  EXPECT_TRUE(editor->ExecuteJavaScriptCommand(QStringLiteral("storeCursorLocation();")));
}

TEST_F(EditorControl, OutputKeepsToTheRulesForMail)
{
  load(QStringLiteral("<p><img src=\"x.png\" style=\"width: 120px; height:80px\"></p>"
                      "<p style=\"text-align:center;\">mitte</p>"
                      "<p><span style=\"color: rgb(255, 0, 10);\">rot</span><br>zweite Zeile</p>"),
       false);
  const QString html = editor->getHTML();
  SCOPED_TRACE(html.toStdString());
  EXPECT_TRUE(html.contains(QStringLiteral("width=\"120\"")));
  EXPECT_TRUE(html.contains(QStringLiteral("height=\"80\"")));
  EXPECT_FALSE(html.contains(QStringLiteral("120px")));
  EXPECT_TRUE(html.contains(QStringLiteral("align=\"center\"")));
  EXPECT_FALSE(html.contains(QStringLiteral("text-align")));
  EXPECT_TRUE(html.contains(QStringLiteral("#ff000a")));
  EXPECT_FALSE(html.contains(QStringLiteral("rgb(")));
  EXPECT_TRUE(html.contains(QStringLiteral("<br>")));
  EXPECT_FALSE(html.contains(QStringLiteral("<br />")));
}

TEST_F(EditorControl, EditorCommandsBecomeNumberedTitles)
{
  load(QString(), true);
  run(QStringLiteral("tinymce.activeEditor.execCommand('image'); 'ok'"));
  run(QStringLiteral("tinymce.activeEditor.execCommand('mceLink'); 'ok'"));
  run(QStringLiteral("tinymce.activeEditor.execCommand('setTitleToFieldsButtonClicked'); 'ok'"));
  ASSERT_TRUE(ProcessEventsUntil([&] { return titles.contains(QStringLiteral("FieldsButtonClicked3")); }));
  EXPECT_TRUE(titles.contains(QStringLiteral("image1")));
  EXPECT_TRUE(titles.contains(QStringLiteral("link2")));
  // No dialog of the web editor itself opened for them.
  EXPECT_EQ(run(QStringLiteral("String(document.querySelectorAll('.tox-dialog').length)")), QStringLiteral("0"));

  // The reduced page's picture button, and a new page counting from 1 again.
  load(QString(), false);
  run(QStringLiteral("document.querySelector('button[aria-label=\"Bild einfügen\"]').click(); 'ok'"));
  EXPECT_TRUE(ProcessEventsUntil([&] { return titles.contains(QStringLiteral("custimage1")); }))
    << titles.join(u'|').toStdString();
}

}  // namespace
