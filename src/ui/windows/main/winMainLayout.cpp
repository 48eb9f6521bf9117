// The main window's controls with their design values, the fitting of the pages to the window at
// open and the toolbar with the module switcher and the quick search.
#include "ui/windows/main/winMain.h"

#include "platform/gui/NamedPictures.h"
#include "settings/gui/ActionGuard.h"
#include "ui/controls/ActionBar.h"
#include "ui/controls/AnchorLayout.h"
#include "ui/controls/Splitter.h"
#include "ui/controls/cInitializeableTextfield.h"
#include "ui/controls/cPopup.h"
#include "ui/kit/DWToolbar.h"
#include "ui/lists/cModelIDListbox.h"
#include "ui/windows/detail/cBusyStateProgressbar.h"
#include "ui/windows/detail/cc_BusyStateDisplayer.h"
#include "ui/windows/main/MainWindowQuickSearch.h"
#include "ui/windows/main/cRecordSetDisplayTimer.h"

#include <QAction>
#include <QActionGroup>
#include <QEvent>
#include <QHBoxLayout>
#include <QIcon>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QStackedWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

namespace {

// A timer of the layout tables: single (fires once, then stops) or off; both start when asked.
QTimer* makeTimer(QObject* owner, const char* name, int periodMs, bool single, bool running)
{
  auto* timer = new QTimer(owner);
  timer->setObjectName(QLatin1String(name));
  timer->setInterval(periodMs);
  timer->setSingleShot(single);
  if (running)
    timer->start();
  return timer;
}

template <class Control>
Control* named(Control* control, const char* name)
{
  control->setObjectName(QLatin1String(name));
  return control;
}

struct ListDesign
{
  int columns;
  const char* widths;
  bool heading;
  bool border;
  bool horizontalScrollBar;
  bool focusRing;
  bool multipleSelection;
  bool resizableColumns;
};

void applyListDesign(cModelIDListbox* list, const ListDesign& design)
{
  // The lists' design font; the data list and the tree take theirs from the preferences at open.
  list->setFont(winMain::ListFont(QStringLiteral("systemsmall"), 0));
  list->setColumnCount(design.columns);
  if (design.widths[0] != '\0')
    list->setColumnWidths(QString::fromLatin1(design.widths));
  list->setHasHeading(design.heading);
  list->setFrameShape(design.border ? QFrame::StyledPanel : QFrame::NoFrame);
  list->setHorizontalScrollBarPolicy(design.horizontalScrollBar ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
  list->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  list->setAttribute(Qt::WA_MacShowFocusRect, design.focusRing);
  list->setSelectionMode(design.multipleSelection ? QAbstractItemView::ExtendedSelection
                                                  : QAbstractItemView::SingleSelection);
  for (int column = 0; column < design.columns; ++column)
    list->setUserResizable(column, design.resizableColumns);
}

// Gives every page of the panel the panel's size, not only the page shown (which is all that the
// stacked layout sizes), so that a page shown later stands right at once.
class PagesFollowPanel : public QObject
{
public:
  explicit PagesFollowPanel(QStackedWidget* panel) : QObject(panel), mPanel(panel) { panel->installEventFilter(this); }

  bool eventFilter(QObject* watched, QEvent* event) override
  {
    if (watched == mPanel && event->type() == QEvent::Resize) {
      for (int page = 0; page < mPanel->count(); ++page)
        mPanel->widget(page)->setGeometry(mPanel->contentsRect());
    }
    return false;
  }

private:
  QStackedWidget* mPanel;
};

// The module pages as the switcher and the module requests name them.
const char* const kPageNames[] = {"CRM", "Clippings", "Versandhistorie", "Projekte"};

}  // namespace

void winMain::CreateControls()
{
  mContent = new QWidget(this);
  mContent->setObjectName(QStringLiteral("Content"));
  setCentralWidget(mContent);
  mContentLayout = new AnchorLayout(mContent, kDesignSize);
  mContent->setMinimumSize(mContentLayout->pixels(kMinimumSize));
  mContent->setMaximumSize(mContentLayout->pixels(kMaximumSize));
  // The pages are sized here, before the window's first layout pass, so that the fitting at open
  // starts from the design.
  mContent->resize(mContentLayout->pixels(kDesignSize));

  // 1: the page panel shows no tabs and starts on the CRM page.
  TB_Main = named(new QStackedWidget(mContent), "TB_Main");
  for (int page = kPageCRM; page <= kPageProjects; ++page)
    TB_Main->addWidget(makePage(page));
  TB_Main->setCurrentIndex(kPageCRM);
  new PagesFollowPanel(TB_Main);
  mContentLayout->addWidget(TB_Main, 0, 0, 880, 518, QStringLiteral("LTRB"));
  wireControl(QStringLiteral("TB_Main"));

  AnchorLayout* crm = mPageLayouts[kPageCRM];
  LBData = named(new cModelIDListbox(TB_Main->widget(kPageCRM)), "LBData");
  applyListDesign(LBData, {4, "", true, true, true, false, true, true});
  crm->addWidget(LBData, 268, 0, 611, 495, QStringLiteral("LTRB"));
  wireControl(QStringLiteral("LBData"));

  LbVerteiler = named(new cModelIDListbox(TB_Main->widget(kPageCRM)), "LbVerteiler");
  applyListDesign(LbVerteiler, {1, "", false, true, false, false, true, false});
  LbVerteiler->AddRow(QStringLiteral("Verteiler"));
  crm->addWidget(LbVerteiler, 0, 0, 268, 499, QStringLiteral("LTB"));
  wireControl(QStringLiteral("LbVerteiler"));

  AB_Verteiler = named(new ActionBar(TB_Main->widget(kPageCRM)), "AB_Verteiler");
  crm->addWidget(AB_Verteiler, 0, 499, 268, 21, QStringLiteral("LB"));
  wireControl(QStringLiteral("AB_Verteiler"));

  AB_Data = named(new ActionBar(TB_Main->widget(kPageCRM)), "AB_Data");
  crm->addWidget(AB_Data, 268, 499, 611, 21, QStringLiteral("LRB"));
  wireControl(QStringLiteral("AB_Data"));

  AnchorLayout* clippings = mPageLayouts[kPageClippings];
  LBClippings = named(new cModelIDListbox(TB_Main->widget(kPageClippings)), "LBClippings");
  applyListDesign(LBClippings, {4, "", true, true, true, true, true, true});
  clippings->addWidget(LBClippings, 0, 0, 880, 498, QStringLiteral("LTRB"));
  wireControl(QStringLiteral("LBClippings"));

  AB_Clippings = named(new ActionBar(TB_Main->widget(kPageClippings)), "AB_Clippings");
  clippings->addWidget(AB_Clippings, -1, 496, 880, 22, QStringLiteral("LRB"));
  wireControl(QStringLiteral("AB_Clippings"));

  // The progress bars lie inside their action bars, at the bars' right ends.
  const auto barWithProgress = [this](int page, const char* listName, const char* barName, const char* progressName,
                                      const char* widths, int columns, bool multiple, int progressLeft,
                                      cModelIDListbox*& list, ActionBar*& bar, cBusyStateProgressbar*& progress) {
    AnchorLayout* layout = mPageLayouts[page];
    list = named(new cModelIDListbox(TB_Main->widget(page)), listName);
    applyListDesign(list, {columns, widths, true, false, true, false, multiple, true});
    layout->addWidget(list, 0, 0, 880, 499, QStringLiteral("LTRB"));
    wireControl(QLatin1String(listName));

    bar = named(new ActionBar(TB_Main->widget(page)), barName);
    layout->addWidget(bar, 0, 499, 880, 20, QStringLiteral("LRB"));
    wireControl(QLatin1String(barName));

    auto* inBar = new AnchorLayout(bar, QSize(880, 20), QPoint(0, 499));
    progress = named(new cBusyStateProgressbar(bar), progressName);
    progress->setRange(0, 0);
    progress->hide();
    inBar->addWidget(progress, progressLeft, 502, 100, 15, QStringLiteral("RB"));
    wireControl(QLatin1String(progressName));
  };
  barWithProgress(kPageSentHistory, "LBSentStuff", "AB_SentStuff", "ProgressBarSentStuff", "25%,35%,80,80,120,120", 6,
                  false, 764, LBSentStuff, AB_SentStuff, ProgressBarSentStuff);
  barWithProgress(kPageProjects, "LB_Projects", "AB_projects", "ProgressBarProjects", "25%,35%,80,80,120", 5, true, 769,
                  LB_Projects, AB_projects, ProgressBarProjects);

  Splitter1 = named(new Splitter(TB_Main->widget(kPageCRM)), "Splitter1");
  Splitter1->setMinimum(0);
  Splitter1->setMaximum(0);
  crm->addWidget(Splitter1, 269, 0, 5, 520, QStringLiteral("LTB"));
  wireControl(QStringLiteral("Splitter1"));

  TI_SearchfieldFocusSetter = makeTimer(this, "TI_SearchfieldFocusSetter", 1, true, true);
  wireControl(QStringLiteral("TI_SearchfieldFocusSetter"));
  TI_MarkVerteiler = makeTimer(this, "TI_MarkVerteiler", 1, true, true);
  wireControl(QStringLiteral("TI_MarkVerteiler"));

  // The kit's toolbar: room for it is in the design, but the window shows its own toolbar.
  DWToolbar1 = named(new DWToolbar(mContent), "DWToolbar1");
  DWToolbar1->Customizable = true;
  DWToolbar1->UseWindowToolbarButton = true;
  DWToolbar1->DragReorder = true;
  DWToolbar1->UseAquaSkin = true;
  DWToolbar1->StartDisplayMode = 0;
  DWToolbar1->SmoothResize = true;
  DWToolbar1->MoveControls = true;
  DWToolbar1->HasBorder = true;
  DWToolbar1->CanBeHidden = true;
  DWToolbar1->HasFocus = false;
  DWToolbar1->TextBold = false;
  DWToolbar1->setFocusPolicy(Qt::NoFocus);
  DWToolbar1->hide();
  mContentLayout->addWidget(DWToolbar1, 881, -54, 879, 57, QStringLiteral("LTR"));
  wireControl(QStringLiteral("DWToolbar1"));

  // Off, 1000 ms, until a list query's rows arm it.
  RecordSetDisplayTimer = named(new cRecordSetDisplayTimer(this), "RecordSetDisplayTimer");
  RecordSetDisplayTimer->setInterval(1000);
  wireControl(QStringLiteral("RecordSetDisplayTimer"));
  TI_ResizeWindow = makeTimer(this, "TI_ResizeWindow", 20, true, true);
  wireControl(QStringLiteral("TI_ResizeWindow"));

  // The quick-search controls of the design lie above the content area; the quick search the
  // user sees is the toolbar's search field.
  TF_QuickQuery = named(new cInitializeableTextfield(mContent), "TF_QuickQuery");
  TF_QuickQuery->setToolTip(QStringLiteral("sucht nach \"beginnt mit ...\"."));
  mContentLayout->addWidget(TF_QuickQuery, 1612, -88, 126, 22, QStringLiteral("TR"));
  wireControl(QStringLiteral("TF_QuickQuery"));
  PU_Searchfields = named(new cPopup(mContent), "PU_Searchfields");
  mContentLayout->addWidget(PU_Searchfields, 1405, -90, 195, 22, QStringLiteral("TR"));
  // Hidden as well: the keyboard must never move into a field nobody can see.
  TF_QuickQuery->hide();
  PU_Searchfields->hide();
  wireControl(QStringLiteral("PU_Searchfields"));

  const auto busyIndicator = [this](const char* name, int left, int top) {
    auto* indicator = named(new cc_BusyStateDisplayer(mContent), name);
    indicator->hide();
    mContentLayout->addWidget(indicator, left, top, 244, 34, QStringLiteral("none"));
    wireControl(QLatin1String(name));
    return indicator;
  };
  cc_BusyStateDisplayerCRM = busyIndicator("cc_BusyStateDisplayerCRM", 963, 219);
  CanvasLoaderContainerProjects = busyIndicator("CanvasLoaderContainerProjects", 1012, 320);
  CanvasLoaderContainerSentStuff = busyIndicator("CanvasLoaderContainerSentStuff", 968, 133);
  CanvasLoaderContainerClippings = busyIndicator("CanvasLoaderContainerClippings", 927, 276);

  TI_OpenInfoDisplayTimer = makeTimer(this, "TI_OpenInfoDisplayTimer", 1, true, false);
  wireControl(QStringLiteral("TI_OpenInfoDisplayTimer"));

  // Keyboard order: the page panel, then the two hidden quick-search controls; on the CRM page
  // the data list before the tree.
  setTabOrder(LBData, LbVerteiler);
  for (QWidget* noFocus :
       {static_cast<QWidget*>(AB_Verteiler), static_cast<QWidget*>(AB_Data), static_cast<QWidget*>(AB_Clippings),
        static_cast<QWidget*>(AB_SentStuff), static_cast<QWidget*>(AB_projects), static_cast<QWidget*>(Splitter1)})
    noFocus->setFocusPolicy(Qt::NoFocus);
}

QWidget* winMain::makePage(int page)
{
  auto* widget = new QWidget;
  widget->setObjectName(QStringLiteral("Page%1").arg(page));
  widget->setAccessibleName(QLatin1String(kPageNames[page]));
  mPageLayouts << new AnchorLayout(widget, QSize(880, 518));
  return widget;
}

void winMain::layOutNow()
{
  // Hidden widgets get their layout pass only when shown; the fitting needs it now. Parents come
  // before their children, and every page (not only the one shown) takes the panel's size. A
  // child's pass can undo its parent's (a least size it sets invalidates the parent), so the walk
  // is repeated until every layout stands.
  const QList<AnchorLayout*> layouts = mContent->findChildren<AnchorLayout*>();
  for (int pass = 0; pass < 3; ++pass) {
    bool settled = true;
    for (AnchorLayout* layout : layouts) {
      QWidget* container = layout->parentWidget();
      if (mPageLayouts.contains(layout))
        container->setGeometry(TB_Main->contentsRect());
      if (layout->geometry() == container->rect())
        continue;
      settled = false;
      // Activated, a layout also follows its container's later resizes while hidden.
      layout->invalidate();
      layout->activate();
    }
    if (settled)
      break;
  }
}

void winMain::ConfigPlatformSpecifics()
{
  DWToolbar1->hide();
  layOutNow();
  const int H = mContent->height();
  // An action bar is as high as it draws itself once it opens (22), whatever the design says.
  const int barHeight = std::max(AB_Data->height(), int(ActionBar::kHeight));
  // Page controls stand in the page panel's coordinates.
  const int panelTop = TB_Main->y();
  const auto setTop = [](QWidget* control, int top) {
    AnchorLayout::setControlGeometry(control, QRect(QPoint(control->x(), top), control->size()));
  };
  const auto setHeight = [](QWidget* control, int height) {
    AnchorLayout::setControlGeometry(control, QRect(control->pos(), QSize(control->width(), height)));
  };

  setTop(LBData, TB_Main->y() - panelTop);
  setHeight(TB_Main, H - TB_Main->y());
  layOutNow();
  setTop(LbVerteiler, LBData->y());
  setTop(AB_Data, H - barHeight - panelTop);
  setTop(AB_Verteiler, AB_Data->y());
  setHeight(LBData, H - (LBData->y() + panelTop) - barHeight);
  setHeight(LbVerteiler, LBData->height());
  // The other pages' bars are drawn 22 high too: they and their lists end on the same edge,
  // so that no bar is cut below the window.
  for (const auto& [list, bar] : {std::pair<QWidget*, QWidget*>{LBClippings, AB_Clippings},
                                  std::pair<QWidget*, QWidget*>{LBSentStuff, AB_SentStuff},
                                  std::pair<QWidget*, QWidget*>{LB_Projects, AB_projects}}) {
    setTop(bar, AB_Data->y());
    setHeight(bar, barHeight);
    setHeight(list, bar->y() - list->y());
  }

  buildToolbar();
}

const std::vector<winMain::ToolbarEntry>& winMain::ToolbarEntries()
{
  static const std::vector<ToolbarEntry> entries = {
    {"displayoptions", "Anzeige", "pic_displayoptions"},
    {"Export", "Export", "pic_ExportWithArrow32"},
    {"E-Mail", "E-Mail", "pic_emailwitharrow32"},
    {"letter", "Brief", "pic_document"},
    {"print", "Drucken", "pic_print32"},
    {"stats", "Statistik", "pic_barchart32"},
    {"workunit", "Zeiterfassung", "pic_clock_32"},
    {kFlexibleSpace, "", ""},
    {kSeparator, "", ""},
    {"CRM", "CRM", "pic_persons32"},
    {"clippings", "Clippings", "pic_clipping32"},
    {"Versandhistorie", "Versandhistorie", "pic_email32sent"},
    {"Projekte", "Projekte", "pic_projects_32"},
    {kFlexibleSpace, "", ""},
    {"queryeditor", "Sucheditor", "pic_Query"},
    {"searchfield", "Personen - Nachname", ""},
  };
  return entries;
}

void winMain::buildToolbar()
{
  if (!mCocoaToolbar) {
    mCocoaToolbar = new QToolBar(QStringLiteral("Hauptfenster"), this);
    mCocoaToolbar->setObjectName(QStringLiteral("MainToolbar"));
    mCocoaToolbar->setMovable(false);
    mCocoaToolbar->setFloatable(false);
    mCocoaToolbar->setContextMenuPolicy(Qt::PreventContextMenu);
    mCocoaToolbar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    mCocoaToolbar->setIconSize(QSize(32, 32));

    // The module items: one checked at a time, "CRM" at first.
    mModuleSwitcher = new QActionGroup(mCocoaToolbar);
    mModuleSwitcher->setExclusive(true);
    for (const ToolbarEntry& entry : ToolbarEntries()) {
      const QString identifier = QString::fromUtf8(entry.identifier);
      if (identifier == QLatin1String(kSeparator)) {
        mCocoaToolbar->addSeparator()->setObjectName(identifier);
        continue;
      }
      if (identifier == QLatin1String(kFlexibleSpace)) {
        auto* spring = new QWidget(mCocoaToolbar);
        spring->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        mCocoaToolbar->addWidget(spring)->setObjectName(identifier);
        continue;
      }
      if (identifier == QLatin1String("searchfield")) {
        mCocoaToolbar->addWidget(mQuickSearch->BuildSearchFieldItem(mCocoaToolbar))->setObjectName(identifier);
        continue;
      }
      QAction* item = mCocoaToolbar->addAction(NamedPictures::Named(QString::fromLatin1(entry.picture)),
                                               QString::fromUtf8(entry.label));
      item->setObjectName(identifier);
      item->setData(identifier);
      const int page = pageOfModuleItem(identifier);
      if (page >= 0) {
        item->setCheckable(true);
        item->setChecked(page == kPageCRM);
        mModuleSwitcher->addAction(item);
      }
      // Whichever window's bar was clicked, the frontmost visible main window acts.
      connectGuarded(item, &QAction::triggered, this, [this, identifier] {
        QPointer<winMain> front(Frontmost());
        if (front)
          front->HandleCommand(identifier, nullptr);
        syncModuleMarker();
      });
    }
    connect(TB_Main, &QStackedWidget::currentChanged, mModuleSwitcher, [this] { syncModuleMarker(); });
    addToolBar(Qt::TopToolBarArea, mCocoaToolbar);
    mQuickSearch->ConnectRequests();
  }

  InitSearchFields();
  mCocoaToolbar->setVisible(true);
}

int winMain::pageOfModuleItem(const QString& identifier)
{
  static const char* const kModuleItems[] = {"CRM", "clippings", "Versandhistorie", "Projekte"};
  for (int page = kPageCRM; page <= kPageProjects; ++page) {
    if (identifier.compare(QLatin1String(kModuleItems[page]), Qt::CaseInsensitive) == 0)
      return page;
  }
  return -1;
}

void winMain::syncModuleMarker()
{
  // The marker shows the page this window shows, also after a click that went to another window.
  if (!mModuleSwitcher)
    return;
  for (QAction* item : mModuleSwitcher->actions()) {
    if (pageOfModuleItem(item->objectName()) == TB_Main->currentIndex())
      item->setChecked(true);
  }
}

int winMain::UnifiedStyleMask(bool closable, bool miniaturizable, bool resizable)
{
  constexpr int kTitled = 1, kClosable = 2, kMiniaturizable = 4, kResizable = 8, kTextured = 256;
  return kTextured + kTitled + (closable ? kClosable : 0) + (miniaturizable ? kMiniaturizable : 0) +
         (resizable ? kResizable : 0);
}

bool winMain::AddUnifiedTopAndBottomBars(QWidget* window, int topHeight, int bottomHeight, bool movableByBackground)
{
  if (!window || topHeight < 0 || bottomHeight < 0)
    return false;
  const Qt::WindowFlags flags = window->windowFlags();
  const bool resizable = window->minimumSize() != window->maximumSize();
  window->setProperty("styleMask", UnifiedStyleMask(flags.testFlag(Qt::WindowCloseButtonHint),
                                                    flags.testFlag(Qt::WindowMinimizeButtonHint), resizable));
  window->setProperty("movableByWindowBackground", movableByBackground);
  // The borders belong to the window's background: its controls stand between them.
  const QMargins margins = window->contentsMargins();
  window->setContentsMargins(margins.left(), topHeight, margins.right(), bottomHeight);
  return true;
}
