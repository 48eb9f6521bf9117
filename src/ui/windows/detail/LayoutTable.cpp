#include "ui/windows/detail/LayoutTable.h"

#include "platform/gui/DesignUnit.h"
#include "ui/controls/ActionBar.h"
#include "ui/controls/AnchorLayout.h"
#include "ui/controls/CalBlock.h"
#include "ui/controls/cAutoIconButton.h"
#include "ui/controls/cCheckBox.h"
#include "ui/controls/cDateField.h"
#include "ui/controls/cModelComboBox.h"
#include "ui/controls/cModelDateEditField.h"
#include "ui/controls/cModelEMailEditField.h"
#include "ui/controls/cModelEditField.h"
#include "ui/controls/cModelPopup.h"
#include "ui/controls/cModelTextArea.h"
#include "ui/controls/cModelcheckbox.h"
#include "ui/controls/cPopup.h"
#include "ui/controls/cTabPanel.h"
#include "ui/controls/cTimeField.h"
#include "ui/controls/cc_SocialMediaControl.h"
#include "ui/lists/CC_Listbox.h"
#include "ui/lists/cModelIDListbox.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionTabWidgetFrame>
#include <QTabBar>
#include <QTextBrowser>
#include <QToolButton>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <stdexcept>
#include <utility>

namespace {

const QString kWindow = QStringLiteral("window");

// Classes that the tables name and that take no keyboard focus.
bool takesNoFocus(const QString& className)
{
  static const QStringList kNoFocus = {QStringLiteral("Label"),       QStringLiteral("ActionBar"),
                                       QStringLiteral("BevelButton"), QStringLiteral("DisclosureTriangle"),
                                       QStringLiteral("ImageWell"),   QStringLiteral("cAutoIconButton"),
                                       QStringLiteral("CalBlock"),    QStringLiteral("cc_SocialMediaControl")};
  return kNoFocus.contains(className);
}

}  // namespace

LayoutTable::LayoutTable(QWidget* content, QSize designSize) : mContent(content)
{
  mRoot = new AnchorLayout(content, designSize);
  mLayouts.insert(content, mRoot);
}

const char* LayoutTable::qtClassOf(const QString& className)
{
  static const QHash<QString, const char*> kClasses = {
    {QStringLiteral("cModelEditField"), "cModelEditField"},
    {QStringLiteral("cModelEMailEditField"), "cModelEMailEditField"},
    {QStringLiteral("cModelDateEditField"), "cModelDateEditField"},
    {QStringLiteral("cModelComboBox"), "cModelComboBox"},
    {QStringLiteral("cModelPopup"), "cModelPopup"},
    {QStringLiteral("cModelTextArea"), "cModelTextArea"},
    {QStringLiteral("cModelIDListbox"), "cModelIDListbox"},
    {QStringLiteral("TextArea"), "QPlainTextEdit"},
    {QStringLiteral("Label"), "QLabel"},
    {QStringLiteral("ImageWell"), "QLabel"},
    {QStringLiteral("TabPanel"), "cTabPanel"},
    {QStringLiteral("ActionBar"), "ActionBar"},
    {QStringLiteral("BevelButton"), "QToolButton"},
    {QStringLiteral("DisclosureTriangle"), "QToolButton"},
    {QStringLiteral("cAutoIconButton"), "cAutoIconButton"},
    {QStringLiteral("cCheckBox"), "cCheckBox"},
    {QStringLiteral("cModelcheckbox"), "cModelcheckbox"},
    // A field that shows a text the user cannot change by typing.
    {QStringLiteral("TextField"), "QLineEdit"},
    {QStringLiteral("cc_SocialMediaControl"), "cc_SocialMediaControl"},
    {QStringLiteral("PushButton"), "QPushButton"},
    {QStringLiteral("cPopup"), "cPopup"},
    {QStringLiteral("cDateField"), "cDateField"},
    {QStringLiteral("cTimeField"), "cTimeField"},
    {QStringLiteral("CalBlock"), "CalBlock"},
    // A read-only HTML page that loads nothing from outside.
    {QStringLiteral("HTMLViewer"), "QTextBrowser"},
    // A place for a control the window makes itself (an editor behind an interface).
    {QStringLiteral("Container"), "QWidget"},
    {QStringLiteral("CC_Listbox"), "CC_Listbox"},
    {QStringLiteral("Canvas"), "QLabel"},
  };
  return kClasses.value(className, nullptr);
}

QWidget* LayoutTable::make(const LayoutEntry& entry) const
{
  const QString& c = entry.className;
  if (c == QLatin1String("cModelEditField"))
    return new cModelEditField;
  if (c == QLatin1String("cModelEMailEditField"))
    return new cModelEMailEditField;
  if (c == QLatin1String("cModelDateEditField"))
    return new cModelDateEditField;
  if (c == QLatin1String("cModelComboBox"))
    return new cModelComboBox;
  if (c == QLatin1String("cModelPopup"))
    return new cModelPopup;
  if (c == QLatin1String("cModelTextArea"))
    return new cModelTextArea;
  if (c == QLatin1String("cModelIDListbox"))
    return new cModelIDListbox;
  if (c == QLatin1String("CC_Listbox"))
    return new CC_Listbox;
  if (c == QLatin1String("Canvas")) {
    auto* canvas = new QLabel;
    canvas->setAttribute(Qt::WA_TranslucentBackground);
    canvas->setAlignment(Qt::AlignCenter);
    return canvas;
  }
  if (c == QLatin1String("TextArea")) {
    auto* area = new QPlainTextEdit;
    area->setTabChangesFocus(true);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    return area;
  }
  if (c == QLatin1String("Label") || c == QLatin1String("ImageWell")) {
    auto* label = new QLabel;
    label->setTextFormat(Qt::PlainText);
    if (c == QLatin1String("ImageWell")) {
      label->setFrameShape(QFrame::StyledPanel);
      label->setAlignment(Qt::AlignCenter);
    }
    return label;
  }
  if (c == QLatin1String("TabPanel"))
    return new cTabPanel;
  if (c == QLatin1String("ActionBar"))
    return new ActionBar;
  if (c == QLatin1String("BevelButton")) {
    auto* button = new QToolButton;
    button->setAutoRaise(true);
    return button;
  }
  if (c == QLatin1String("DisclosureTriangle")) {
    auto* triangle = new QToolButton;
    triangle->setCheckable(true);
    triangle->setAutoRaise(true);
    triangle->setArrowType(Qt::RightArrow);
    QObject::connect(triangle, &QToolButton::toggled, triangle,
                     [triangle](bool open) { triangle->setArrowType(open ? Qt::DownArrow : Qt::RightArrow); });
    return triangle;
  }
  if (c == QLatin1String("cAutoIconButton"))
    return new cAutoIconButton;
  if (c == QLatin1String("cCheckBox"))
    return new cCheckBox;
  if (c == QLatin1String("cModelcheckbox"))
    return new cModelcheckbox;
  if (c == QLatin1String("TextField")) {
    auto* field = new QLineEdit;
    field->setReadOnly(true);
    return field;
  }
  if (c == QLatin1String("cc_SocialMediaControl"))
    return new cc_SocialMediaControl;
  if (c == QLatin1String("Container"))
    return new QWidget;
  if (c == QLatin1String("PushButton"))
    return new QPushButton;
  if (c == QLatin1String("cPopup"))
    return new cPopup;
  if (c == QLatin1String("cDateField"))
    return new cDateField;
  if (c == QLatin1String("cTimeField"))
    return new cTimeField;
  if (c == QLatin1String("CalBlock"))
    return new CalBlock;
  if (c == QLatin1String("HTMLViewer")) {
    auto* viewer = new QTextBrowser;
    viewer->setOpenLinks(false);
    viewer->setOpenExternalLinks(false);
    return viewer;
  }
  throw std::invalid_argument("layout table: unknown class " + c.toStdString());
}

AnchorLayout* LayoutTable::layoutOf(QWidget* container, const QRectF& designRect)
{
  if (AnchorLayout* layout = mLayouts.value(container))
    return layout;
  auto* layout = new AnchorLayout(container, designRect);
  mLayouts.insert(container, layout);
  return layout;
}

QWidget* LayoutTable::containerOf(const LayoutEntry& entry)
{
  if (entry.parent == kWindow)
    return mContent;
  QWidget* parent = control(entry.parent);
  if (!parent)
    throw std::invalid_argument("layout table: " + entry.name.toStdString() + " before its parent");
  if (auto* panel = qobject_cast<QTabWidget*>(parent)) {
    QWidget* page = panel->widget(entry.page - 1);
    if (!page)
      throw std::invalid_argument("layout table: " + entry.name.toStdString() + " on a missing page");
    return page;
  }
  return parent;
}

QRectF LayoutTable::pageDesignRect(QTabWidget* panel, const QRect& panelRect) const
{
  // Where the panel will put its pages, as the panel itself works it out once it is shown; kept
  // in fractions of a design unit, so that the pages' controls stand on the window's grid.
  const qreal unit = DesignUnit::of(panel->font());
  const QSize size = DesignUnit::pixels(panelRect.size(), panel->font());
  QStyleOptionTabWidgetFrame option;
  option.initFrom(panel);
  option.rect = QRect(QPoint(0, 0), size);
  option.lineWidth = panel->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, panel);
  option.shape = QTabBar::RoundedNorth;
  option.tabBarSize = panel->tabBar()->sizeHint();
  option.tabBarRect = QRect(QPoint(0, 0), option.tabBarSize);
  const QRect contents = panel->style()->subElementRect(QStyle::SE_TabWidgetTabContents, &option, panel);
  return QRectF(panelRect.left() + contents.left() / unit, panelRect.top() + contents.top() / unit,
                contents.width() / unit, contents.height() / unit);
}

void LayoutTable::addPages(QTabWidget* panel, const LayoutEntry& entry)
{
  const QStringList captions = entry.text.split(QLatin1Char('\t'));
  for (const QString& caption : captions) {
    auto* page = new QWidget;
    page->setObjectName(entry.name + QStringLiteral("_page%1").arg(panel->count() + 1));
    panel->addTab(page, caption);
  }
  const QRectF pageRect = pageDesignRect(panel, entry.rect);
  for (int i = 0; i < panel->count(); ++i)
    layoutOf(panel->widget(i), pageRect);
}

QWidget* LayoutTable::add(const LayoutEntry& entry)
{
  if (mControls.contains(entry.name))
    throw std::invalid_argument("layout table: " + entry.name.toStdString() + " twice");
  QWidget* container = containerOf(entry);
  QWidget* control = make(entry);
  control->setObjectName(entry.name);
  AnchorLayout* layout = mLayouts.value(container);
  // A control inside another control: that control's rectangle is its container's design.
  if (!layout)
    layout = layoutOf(container, this->entry(entry.parent)->rect);
  layout->addWidget(control, entry.rect,
                    Locks::fromLetters(entry.locks == QLatin1String("none") ? QString() : entry.locks));
  if (takesNoFocus(entry.className) || !entry.tabStop)
    control->setFocusPolicy(Qt::NoFocus);
  if (!entry.helpTag.isEmpty())
    control->setToolTip(entry.helpTag);
  if (auto* panel = qobject_cast<QTabWidget*>(control)) {
    if (!entry.tabStop)
      panel->tabBar()->setFocusPolicy(Qt::NoFocus);
    addPages(panel, entry);
  } else if (auto* label = qobject_cast<QLabel*>(control)) {
    label->setText(entry.text);
  } else if (auto* box = qobject_cast<QCheckBox*>(control)) {
    box->setText(entry.text);
  } else if (auto* button = qobject_cast<QPushButton*>(control)) {
    button->setText(entry.text);
  } else if (auto* field = qobject_cast<QLineEdit*>(control); field && field->isReadOnly()) {
    field->setText(entry.text);
  }
  if (!entry.visible)
    control->hide();
  mEntries.push_back(entry);
  mControls.insert(entry.name, control);
  return control;
}

void LayoutTable::adopt(const LayoutEntry& entry, QWidget* control)
{
  if (mControls.contains(entry.name))
    throw std::invalid_argument("layout table: " + entry.name.toStdString() + " twice");
  control->setObjectName(entry.name);
  mEntries.push_back(entry);
  mControls.insert(entry.name, control);
}

void LayoutTable::addAll(const std::vector<LayoutEntry>& entries)
{
  for (const LayoutEntry& entry : entries)
    add(entry);
}

const LayoutEntry* LayoutTable::entry(const QString& name) const
{
  const auto found =
    std::find_if(mEntries.begin(), mEntries.end(), [&name](const LayoutEntry& e) { return e.name == name; });
  return found == mEntries.end() ? nullptr : &*found;
}

void LayoutTable::applyBuddies() const
{
  // Label and field lie on the same ground: the same page of the same container, or the field lies
  // on the window over the label's panel.
  const auto sameGround = [](const LayoutEntry& field, const LayoutEntry& label) {
    return (field.parent == label.parent && field.page == label.page) || field.parent == kWindow;
  };
  // Controls that carry their own caption or are no field to name.
  static const QStringList kNoBuddy = {QStringLiteral("TabPanel"), QStringLiteral("PushButton"),
                                       QStringLiteral("cCheckBox"), QStringLiteral("cModelcheckbox"),
                                       QStringLiteral("Container")};
  QHash<const LayoutEntry*, std::pair<QLabel*, int>> taken;
  for (const LayoutEntry& label : mEntries) {
    auto* caption = qobject_cast<QLabel*>(control(label.name));
    if (label.className != QLatin1String("Label") || !caption || label.text.trimmed().isEmpty())
      continue;
    const LayoutEntry* best = nullptr;
    int bestDistance = 0;
    for (const LayoutEntry& field : mEntries) {
      if (takesNoFocus(field.className) || kNoBuddy.contains(field.className) || !sameGround(field, label) ||
          !field.tabStop || !control(field.name))
        continue;
      const QRect& l = label.rect;
      const QRect& f = field.rect;
      // Above the field, left edges nearly in line; or left of its first line.
      const int below = f.top() - l.bottom();
      const bool above = below >= -3 && below <= 16 && std::abs(f.left() - l.left()) <= 12;
      const int right = f.left() - l.right();
      const bool beside =
        right >= -3 && right <= 24 && std::abs(l.center().y() - (f.top() + std::min(f.height(), 22) / 2)) <= 6;
      if (!above && !beside)
        continue;
      const int distance = above ? below + std::abs(f.left() - l.left()) : right;
      if (!best || distance < bestDistance) {
        best = &field;
        bestDistance = distance;
      }
    }
    if (!best)
      continue;
    // A field named by two labels keeps the nearer one.
    const auto previous = taken.constFind(best);
    if (previous == taken.constEnd() || bestDistance < previous.value().second)
      taken.insert(best, {caption, bestDistance});
  }
  for (auto it = taken.constBegin(); it != taken.constEnd(); ++it) {
    QWidget* field = control(it.key()->name);
    QLabel* caption = it.value().first;
    caption->setBuddy(field);
    // A screen reader looks for the buddy among the field's siblings only; a field that lies over
    // its label's panel, or that its window moved elsewhere, takes the label's text as its name.
    if (caption->parentWidget() != field->parentWidget() && field->accessibleName().isEmpty())
      field->setAccessibleName(caption->text());
  }
}

void LayoutTable::applyTabOrder() const
{
  std::vector<QWidget*> chain;
  // The children of a parent by page, tab index and creation, each followed by its own children.
  const auto visit = [&](const auto& self, const QString& parent) -> void {
    std::vector<std::size_t> children;
    for (std::size_t i = 0; i < mEntries.size(); ++i)
      if (mEntries[i].parent == parent)
        children.push_back(i);
    std::stable_sort(children.begin(), children.end(), [this](std::size_t a, std::size_t b) {
      return std::pair(mEntries[a].page, mEntries[a].tab) < std::pair(mEntries[b].page, mEntries[b].tab);
    });
    for (const std::size_t i : children) {
      QWidget* child = control(mEntries[i].name);
      if (auto* panel = qobject_cast<QTabWidget*>(child)) {
        if (panel->tabBar()->focusPolicy() != Qt::NoFocus)
          chain.push_back(panel->tabBar());
      } else if (child->focusPolicy() & Qt::TabFocus) {
        chain.push_back(child);
      }
      self(self, mEntries[i].name);
    }
  };
  visit(visit, kWindow);
  for (std::size_t i = 1; i < chain.size(); ++i)
    QWidget::setTabOrder(chain[i - 1], chain[i]);
}

void LayoutTable::moveToPage(const QString& name, const QString& tabPanel, int page)
{
  QWidget* moved = control(name);
  auto* panel = qobject_cast<QTabWidget*>(control(tabPanel));
  const LayoutEntry* placed = entry(name);
  if (!moved || !panel || !placed || !panel->widget(page - 1))
    throw std::invalid_argument("layout table: cannot move " + name.toStdString());
  QWidget* target = panel->widget(page - 1);
  if (moved->parentWidget() == target)
    return;
  const bool visible = !moved->isHidden();
  if (AnchorLayout* from = mLayouts.value(moved->parentWidget()))
    from->removeWidget(moved);
  AnchorLayout* to = mLayouts.value(target);
  to->addWidget(moved, placed->rect,
                Locks::fromLetters(placed->locks == QLatin1String("none") ? QString() : placed->locks));
  // From the page's present size on, as if the control had been designed into it now; the page
  // takes that size at once, so that the control's design is worked out against it.
  const qreal unit = DesignUnit::of(target->font());
  const QRect panelRect(QPoint(int(std::lround(panel->x() / unit)), int(std::lround(panel->y() / unit))),
                        QSize(int(std::lround(panel->width() / unit)), int(std::lround(panel->height() / unit))));
  const QRectF pageRect = pageDesignRect(panel, panelRect);
  const auto pixel = [unit](qreal design) { return int(std::lround(design * unit)); };
  const QSize pageSize(pixel(pageRect.width()), pixel(pageRect.height()));
  target->resize(pageSize);
  to->setGeometry(QRect(QPoint(0, 0), pageSize));
  // Each edge on the window's grid, as the page's own controls stand.
  const QRect& design = placed->rect;
  const QPoint origin(pixel(pageRect.left()), pixel(pageRect.top()));
  AnchorLayout::setControlGeometry(
    moved,
    QRect(QPoint(pixel(design.left()), pixel(design.top())) - origin,
          QPoint(pixel(design.left() + design.width()) - 1, pixel(design.top() + design.height()) - 1) - origin));
  moved->setVisible(visible);
}
