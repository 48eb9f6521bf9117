// The application placeholders in a window: its title, labels, text fields and text areas are
// filled; other controls are not.
#include "platform/gui/AppStringsGui.h"

#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// Each control starts with a placeholder in its text, and one call on the window has to reach them
// all.
TEST(AppStringsInAWindow, TitleLabelsFieldsAndAreasAreFilled)
{
  QDialog window;
  window.setWindowTitle("Über {AppName}");
  auto* layout = new QVBoxLayout(&window);
  auto* label = new QLabel("{AppName} Einstellungen", &window);
  // The lower-case spelling must be filled as well, and with the same capitalised name.
  auto* field = new QLineEdit("{appname}", &window);
  auto* area = new QTextEdit(&window);
  area->setPlainText("Willkommen bei {AppName}");
  auto* plain = new QPlainTextEdit("{AppName}", &window);
  auto* box = new QCheckBox("{AppName} beim Start", &window);
  // The list's type is written out because the pointers are of different widget classes.
  for (QWidget* control : std::initializer_list<QWidget*>{label, field, area, plain, box})
    layout->addWidget(control);

  AppStrings::ReplaceAppStrings(&window);

  EXPECT_EQ(window.windowTitle(), "Über Relavo");
  EXPECT_EQ(label->text(), "Relavo Einstellungen");
  EXPECT_EQ(field->text(), "Relavo");
  EXPECT_EQ(area->toPlainText(), "Willkommen bei Relavo");
  EXPECT_EQ(plain->toPlainText(), "Relavo");
  // The check box holds the same placeholder as the label but must keep it unfilled.
  EXPECT_EQ(box->text(), "{AppName} beim Start");
}

}  // namespace
