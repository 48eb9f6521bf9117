// The check that every text of a window is shown whole finds each way a text is cut.
#include "UncutText.h"

#include "ui/controls/cListbox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTreeView>

#include <algorithm>

#include <gtest/gtest.h>

TEST(UncutText, FindsEachCutText)
{
  // Each control first gets the size it asks for, and the check must then report nothing. Only
  // after that is each one made too small, so a report can be put down to that change.
  QWidget window;
  window.resize(300, 200);
  auto* label = new QLabel("Geändert am", &window);
  auto* wrapped = new QLabel("Ein längerer Hinweis, der über mehrere Zeilen umbrochen wird.", &window);
  wrapped->setWordWrap(true);
  auto* button = new QPushButton("Abbrechen", &window);
  auto* box = new QCheckBox("nur selbst angelegte", &window);
  auto* combo = new QComboBox(&window);
  combo->addItems({"keine Angabe", "Outlook"});
  // The current item is the shorter one. The box is sized for its longest item, and the last check
  // of this test expects "keine Angabe" to be reported although "Outlook" is the one shown.
  combo->setCurrentIndex(1);
  auto* field = new QLineEdit("01.03.2024", &window);
  auto* outside = new QPushButton("OK", &window);
  // Sizes come from sizeHint and not from fixed numbers, because they depend on the font and the
  // style of the machine that runs the test.
  const auto fit = [](QWidget* control, QPoint at) { control->setGeometry(QRect(at, control->sizeHint())); };
  fit(label, {0, 0});
  // The height of a wrapped label depends on its width, so it is asked for at exactly the 120
  // pixels the label gets.
  wrapped->setGeometry(0, 30, 120, wrapped->heightForWidth(120));
  fit(button, {150, 0});
  fit(box, {150, 40});
  fit(combo, {150, 80});
  fit(field, {150, 120});
  fit(outside, {150, 160});
  window.show();
  EXPECT_EQ(UncutText::cutTexts(&window), QStringList());

  // Each one a little too small, the last one past the window's edge.
  label->resize(label->width() - 8, label->height());
  // The wrapped label loses height and the plain one width, so both directions are covered.
  wrapped->resize(wrapped->width(), wrapped->height() - 5);
  button->resize(button->width(), 20);
  box->resize(box->width() - 20, box->height());
  combo->resize(combo->width() - 30, combo->height());
  field->resize(field->width(), 18);
  // This button keeps its full size; only its place changes. From x = 250 it has 50 pixels left in
  // a window 300 wide, so the edge cuts it and not its own room.
  outside->move(250, 160);
  const QStringList faults = UncutText::cutTexts(&window);
  QStringList controls;
  // A report starts with the control's class name here, because none of these controls has an
  // object name. Cutting at the first blank keeps just that name.
  for (const QString& fault : faults)
    controls << fault.section(' ', 0, 0);
  // Two labels and two buttons are reported under one class name each. Their doubles go here, and
  // the labels are counted on their own further down.
  controls.removeDuplicates();
  controls.sort();
  EXPECT_EQ(controls, (QStringList{"QCheckBox", "QComboBox", "QLabel", "QLineEdit", "QPushButton"}))
    << faults.join('\n').toStdString();
  EXPECT_EQ(faults.filter("QLabel").size(), 2) << faults.join('\n').toStdString();
  EXPECT_EQ(faults.filter("cut by the edge").size(), 1) << faults.join('\n').toStdString();
  EXPECT_EQ(faults.filter("\"keine Angabe\"").size(), 1) << "the longest item, not only the current one";
}

// Column headings, tab captions and the texts an action bar paints are checked as well.
TEST(UncutText, FindsCutHeadingsTabCaptionsAndPaintedTexts)
{
  QWidget window;
  window.resize(600, 300);
  QStandardItemModel model(1, 2);
  model.setHorizontalHeaderLabels({"Nachname", "Firmenname"});
  auto* list = new QTreeView(&window);
  list->setObjectName("LBData");
  list->setModel(&model);
  list->setGeometry(0, 0, 400, 100);
  // A stretched last section would fill the rest of the header, and the later resize of column 1
  // to 30 would have no effect.
  list->header()->setStretchLastSection(false);
  list->header()->resizeSection(0, 150);
  list->header()->resizeSection(1, 150);
  auto* tabs = new QTabWidget(&window);
  tabs->setGeometry(0, 110, 400, 80);
  // The pages are made without a parent; addTab hands them to the tab widget, which deletes them.
  tabs->addTab(new QWidget, "Allgemein");
  tabs->addTab(new QWidget, "Ressorts (12)");
  auto* bar = new ActionBar(&window);
  bar->setObjectName("AB_Data");
  bar->setGeometry(0, 200, 300, 23);
  bar->DisplayText("12.345 angezeigt");
  window.show();
  // Lets the pending layout and paint events run, so that the check sees the final places of
  // headings and tabs.
  QApplication::processEvents();
  EXPECT_EQ(UncutText::cutTexts(&window), QStringList());

  // Only the second column becomes too narrow. The first keeps its 150 pixels and shows below that
  // a heading which fits is not reported.
  list->header()->resizeSection(1, 30);
  tabs->tabBar()->setExpanding(false);
  // With eliding on and the scroll buttons off, a tab widget 90 pixels wide has to shorten its
  // captions and cannot scroll them instead.
  tabs->tabBar()->setElideMode(Qt::ElideRight);
  tabs->tabBar()->setUsesScrollButtons(false);
  tabs->resize(90, 80);
  bar->resize(60, 23);
  QApplication::processEvents();
  const QStringList faults = UncutText::cutTexts(&window);
  const auto reports = [&faults](const QString& what) {
    return std::any_of(faults.begin(), faults.end(), [&](const QString& f) { return f.contains(what); });
  };
  EXPECT_TRUE(reports("\"Firmenname\"")) << faults.join('\n').toStdString();
  EXPECT_FALSE(reports("\"Nachname\"")) << faults.join('\n').toStdString();
  EXPECT_TRUE(reports("\"Ressorts (12)\"")) << faults.join('\n').toStdString();
  EXPECT_TRUE(reports("AB_Data \"12.345 angezeigt\"")) << faults.join('\n').toStdString();
}

// The cells of the rows a list holds: the program's lists as they draw them (a bold cell in bold),
// other views as their delegates measure them.
TEST(UncutText, FindsCutCellsOfFilledRows)
{
  QWidget window;
  window.resize(600, 300);
  auto* list = new cListbox(&window);
  list->setObjectName("LB_Receivers");
  list->setGeometry(0, 0, 500, 120);
  list->setColumnCount(2);
  list->setHasHeading(true);
  // Column -1 sets the headings of all columns from one text, split at the tabs.
  list->setHeading(-1, "Name\tStatus");
  list->AddRow("Anna Arm");
  list->setCell(0, 1, "noch nicht versendet");
  list->AddRow("Summe");
  list->setCell(1, 1, "1.850,00 €");
  list->setCellBold(1, 1, true);
  list->setColumnWidths("200,200");
  QStandardItemModel model(1, 1);
  model.setHorizontalHeaderLabels({"Typ"});
  model.setItem(0, 0, new QStandardItem("OpenDocument-Tabellendokument"));
  auto* view = new QTreeView(&window);
  view->setObjectName("treeView");
  view->setModel(&model);
  // Without the room for the expand arrows the cell's width is there for the text alone.
  view->setRootIsDecorated(false);
  view->setGeometry(0, 130, 400, 100);
  view->header()->setStretchLastSection(false);
  view->header()->resizeSection(0, 380);
  window.show();
  QApplication::processEvents();
  EXPECT_EQ(UncutText::cutTexts(&window), QStringList());

  const QFontMetrics plain(list->font());
  QFont boldFont = list->font();
  boldFont.setBold(true);
  // Used only in the failure message of the assertion below.
  const int euros = QFontMetrics(boldFont).horizontalAdvance("1.850,00 €");
  // Wide enough for the plain amount, not for the bold one; the status is cut as well.
  list->setColumnWidths(QStringLiteral("200,%1").arg(plain.horizontalAdvance("1.850,00 €") + 2 * Listbox::kCellMargin));
  // Secures the premise of the test: the bold amount must need more room than its column has. If a
  // font drew bold no wider than plain, the test would stop here and not fail later for an unclear
  // reason.
  ASSERT_GT(list->TextRoomNeeded(1, 1), list->WidthActual(1)) << euros;
  view->header()->resizeSection(0, 60);
  QApplication::processEvents();
  const QStringList faults = UncutText::cutTexts(&window);
  // Rows are counted from 0, and a column is named by its heading.
  EXPECT_EQ(faults.filter("LB_Receivers \"noch nicht versendet\" (row 0, column \"Status\")").size(), 1)
    << faults.join('\n').toStdString();
  EXPECT_EQ(faults.filter("LB_Receivers \"1.850,00 €\" (row 1").size(), 1) << faults.join('\n').toStdString();
  EXPECT_EQ(faults.filter("treeView \"OpenDocument-Tabellendokument\"").size(), 1) << faults.join('\n').toStdString();
  EXPECT_EQ(faults.filter("Anna Arm").size(), 0) << faults.join('\n').toStdString();

  // A list whose columns share its width ends them at its edge.
  list->setColumnWidths("1*,200");
  QApplication::processEvents();
  EXPECT_EQ(UncutText::cutTexts(&window).filter("past the list").size(), 0);
  list->setColumnWidths("1*,900");
  QApplication::processEvents();
  // Measured from the header and not worked out from the widths, because the star column may still
  // keep some width of its own.
  const int past = list->header()->length() - list->viewport()->width();
  ASSERT_GT(past, 0);
  EXPECT_EQ(UncutText::cutTexts(&window)
              .filter(QStringLiteral("LB_Receivers \"LB_Receivers\": the columns run %1 px past the list").arg(past))
              .size(),
            1)
    << UncutText::cutTexts(&window).join('\n').toStdString();
}

// A window whose content scrolls: what lies below the visible part is not cut, a text too large
// for its label still is.
TEST(UncutText, ContentThatScrollsIsCheckedButNotCutByItsViewport)
{
  QWidget window;
  window.resize(300, 150);
  auto* area = new QScrollArea(&window);
  area->setGeometry(0, 0, 300, 150);
  // Made without a parent; setWidget passes it to the scroll area, which owns it from then on.
  auto* content = new QWidget;
  content->resize(280, 600);
  auto* low = new QPushButton("Speichern", content);
  // At y = 550 in an area 150 high the button starts out of sight, but it has its full size and
  // can be scrolled to.
  low->setGeometry(QRect(QPoint(10, 550), low->sizeHint()));
  auto* label = new QLabel("Äquivalenzwert", content);
  // In sight and high enough, so its width of 30 is the one thing that cuts the text.
  label->setGeometry(10, 10, 30, label->sizeHint().height());
  area->setWidget(content);
  window.show();
  QApplication::processEvents();
  const QStringList faults = UncutText::cutTexts(&window);
  EXPECT_EQ(faults.filter("Speichern").size(), 0) << faults.join('\n').toStdString();
  EXPECT_EQ(faults.filter("\"Äquivalenzwert\"").size(), 1) << faults.join('\n').toStdString();
}
