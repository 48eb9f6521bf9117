#include "platform/gui/GuiUserInterfaceService.h"

#include "foundation/ModalLoops.h"
#include "platform/gui/DesignUnit.h"
#include "platform/gui/GermanFileListModel.h"
#include "platform/gui/ModalDialog.h"
#include "platform/gui/winMessageWindow.h"
#include "platform/gui/winRequest.h"

#include <QApplication>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListView>
#include <QMessageBox>
#include <QPointer>
#include <QProgressDialog>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QTextBoundaryFinder>
#include <QThread>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>
#include <vector>

namespace {

// The name filters with every letter of their patterns matched in either case ("*.vcf" takes
// "Presse.VCF" too), as the file system's own matching on Linux does not; the dialog shows the
// filters' names only, without the patterns that say so.
void setCaseInsensitiveNameFilters(QFileDialog& dialog, const QStringList& filters)
{
  QStringList matching;
  for (const QString& filter : filters) {
    const qsizetype open = filter.lastIndexOf(u'(');
    const qsizetype close = filter.lastIndexOf(u')');
    if (open < 0 || close < open) {
      matching << filter;
      continue;
    }
    QString patterns;
    for (const QChar c : filter.mid(open + 1, close - open - 1))
      patterns += c.isLetter() && c.toLower() != c.toUpper() ? QStringLiteral("[%1%2]").arg(c.toLower(), c.toUpper())
                                                             : QString(c);
    matching << filter.left(open + 1) + patterns + filter.mid(close);
  }
  dialog.setOption(QFileDialog::HideNameFilterDetails);
  dialog.setNameFilters(matching);
}

// A modal progress delivers events in every setValue while its caller works: it counts as an open
// loop for as long as it exists.
class DialogProgress : public UserInterfaceService::Progress
{
public:
  explicit DialogProgress(const UserInterfaceService::ProgressRequest& request)
    : mDialog(new QProgressDialog(request.text, QString(), 0, request.maximum, ModalDialog::windowOf(request.parent)))
  {
    mDialog->setAttribute(Qt::WA_DeleteOnClose, false);
    mDialog->setWindowTitle(request.title);
    if (request.cancellable)
      mDialog->setCancelButtonText(QStringLiteral("Abbrechen"));
    mDialog->setAutoClose(false);
    mDialog->setAutoReset(false);
    mDialog->setMinimumDuration(0);
    ModalDialog::attach(*mDialog, request.parent);
    mDialog->setValue(0);
    mDialog->show();
  }
  ~DialogProgress() override
  {
    if (mDialog)
      delete mDialog.data();
  }
  void setText(const QString& text) override
  {
    if (mDialog)
      mDialog->setLabelText(text);
  }
  void setMaximum(int maximum) override
  {
    if (mDialog)
      mDialog->setMaximum(maximum);
  }
  void setValue(int value) override
  {
    if (mDialog)
      mDialog->setValue(value);
  }
  bool wasCancelled() const override { return !mDialog || mDialog->wasCanceled(); }

private:
  const ModalLoops::Scope mCounted;
  QPointer<QProgressDialog> mDialog;
};

// A line under the dialog's fields that says what the file is to hold.
void addNote(QFileDialog& dialog, const QString& note)
{
  auto* grid = qobject_cast<QGridLayout*>(dialog.layout());
  if (note.isEmpty() || !grid)
    return;
  auto* label = new QLabel(note, &dialog);
  label->setObjectName(QStringLiteral("FileRequestNote"));
  label->setTextFormat(Qt::PlainText);
  label->setWordWrap(true);
  grid->addWidget(label, grid->rowCount(), 0, 1, grid->columnCount());
}

// A line above the dialog's fields that says what the user is asked for. The dialog's grid has no
// room above its first row: every item moves one row down.
void addPrompt(QFileDialog& dialog, const QString& prompt)
{
  auto* grid = qobject_cast<QGridLayout*>(dialog.layout());
  if (prompt.isEmpty() || !grid)
    return;
  struct Placed
  {
    QLayoutItem* item;
    int row, column, rowSpan, columnSpan;
  };
  const int columns = grid->columnCount();
  std::vector<Placed> placed;
  while (grid->count() > 0) {
    Placed entry{};
    grid->getItemPosition(0, &entry.row, &entry.column, &entry.rowSpan, &entry.columnSpan);
    entry.item = grid->takeAt(0);
    placed.push_back(entry);
  }
  auto* label = new QLabel(prompt, &dialog);
  label->setObjectName(QStringLiteral("FileRequestPrompt"));
  label->setTextFormat(Qt::PlainText);
  label->setWordWrap(true);
  grid->addWidget(label, 0, 0, 1, columns);
  for (const Placed& entry : placed)
    grid->addItem(entry.item, entry.row + 1, entry.column, entry.rowSpan, entry.columnSpan);
}

// The file dialog's least size in design units.
constexpr QSize kFileDialogSize{820, 480};

// Our own dialog, so that the name filters match without regard to letter case everywhere, and
// German as every window of the program, whatever the machine's locale. The mode is set before
// the filters, which a folder mode would replace.
QFileDialog* newFileDialog(const UserInterfaceService::FileRequest& request,
                           const std::function<void(QFileDialog&)>& setMode)
{
  auto* dialog = new QFileDialog(ModalDialog::windowOf(request.parent), request.title, request.directory);
  dialog->setOption(QFileDialog::DontUseNativeDialog);
  dialog->setProxyModel(new GermanFileListModel(dialog));
  // The German type names and dates are longer than Qt's columns: those columns take what they
  // show, the name the rest.
  if (auto* list = dialog->findChild<QTreeView*>(QStringLiteral("treeView"))) {
    for (const int column :
         {GermanFileListModel::kSizeColumn, GermanFileListModel::kTypeColumn, GermanFileListModel::kModifiedColumn})
      list->header()->setSectionResizeMode(column, QHeaderView::ResizeToContents);
  }
  // The places keep their names whole, as a larger font makes them.
  if (auto* places = dialog->findChild<QListView*>(QStringLiteral("sidebar")))
    places->setMinimumWidth(places->sizeHintForColumn(0) + 2 * places->frameWidth() +
                            places->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, places));
  // Wide enough for every column of the list beside the places.
  dialog->resize(dialog->size().expandedTo(DesignUnit::pixels(kFileDialogSize, dialog->font())));
  setMode(*dialog);
  if (!request.nameFilters.isEmpty())
    setCaseInsensitiveNameFilters(*dialog, request.nameFilters);
  if (!request.acceptCaption.isEmpty())
    dialog->setLabelText(QFileDialog::Accept, request.acceptCaption);
  addPrompt(*dialog, request.prompt);
  addNote(*dialog, request.note);
  return dialog;
}

// A message box grows with its text and never scrolls: a long text (an import's notes row by row)
// would push its button below the screen's edge. Such a text scrolls in a dialog of its own.
constexpr int kLongMessageWidth = 560;

// The work area of the screen a message shows on: that of the active window, else the first.
QRect messageArea()
{
  const QWidget* active = QApplication::activeWindow();
  const QScreen* screen = active ? active->screen() : QGuiApplication::primaryScreen();
  return screen ? screen->availableGeometry() : QRect();
}

// The width a message box wraps its text at: at most half the screen's width, 500 pixels.
int messageWidth(const QRect& area) { return std::min(area.width() / 2, 500); }

// The text with each word that is wider than a message's lines (a number of 310 digits, a long
// address) free to break between any two of its characters, so that it wraps in the box instead of
// widening it beyond the screen or running off its edge. Zero-width spaces allow the breaks; words
// that fit stay as they are.
QString withLongWordsBreakable(const QString& text, const QRect& area)
{
  if (area.isEmpty())
    return text;
  // Room for the box's icon and margins beside the text.
  const int room = messageWidth(area) - 80;
  const QFontMetrics metrics(QApplication::font("QMessageBoxLabel"));
  QTextBoundaryFinder words(QTextBoundaryFinder::Line, text);
  QString shown;
  shown.reserve(text.size());
  qsizetype start = 0;
  for (qsizetype end = words.toNextBoundary(); end != -1; end = words.toNextBoundary()) {
    const QString word = text.mid(start, end - start);
    start = end;
    if (metrics.horizontalAdvance(word) <= room) {
      shown += word;
      continue;
    }
    QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, word);
    qsizetype from = 0;
    for (qsizetype next = characters.toNextBoundary(); next != -1; next = characters.toNextBoundary()) {
      if (from > 0)
        shown += QChar(0x200B);
      shown += QStringView(word).mid(from, next - from);
      from = next;
    }
  }
  return shown;
}

// The breaks are for the eye only: what is copied from the dialog while it stands (Ctrl+C, a
// selection) is the text as it was given, so that a copied address or number still works.
void keepBreaksOffTheClipboard(QObject* dialog)
{
  QClipboard* clipboard = QGuiApplication::clipboard();
  QObject::connect(clipboard, &QClipboard::dataChanged, dialog, [clipboard] {
    const QString copied = clipboard->text();
    if (copied.contains(QChar(0x200B)))
      clipboard->setText(QString(copied).remove(QChar(0x200B)));
  });
}

// Whether the text, wrapped as a message box wraps it, takes more than three quarters of the
// area's height: the rest is the box's title, margins and button.
bool tooTallForAMessageBox(const QString& text, const QRect& area)
{
  const QRect needed = QFontMetrics(QApplication::font("QMessageBoxLabel"))
                         .boundingRect(QRect(0, 0, messageWidth(area), 1 << 20), Qt::TextWordWrap, text);
  return needed.height() > area.height() * 3 / 4;
}

// A message with its explanation below it, as one text: what a long dialog shows and what decides
// whether a message box is too tall.
QString withExplanation(const QString& message, const QString& explanation)
{
  return explanation.isEmpty() ? message : message + QStringLiteral("\n\n") + explanation;
}

// A dialog for a long text: the whole text, selectable, scrolling above the buttons, the dialog
// at most three quarters of the area high.
QDialog* newLongTextDialog(const QString& name, const QString& title, const QString& message, const QRect& area,
                           QDialogButtonBox* buttons)
{
  auto* dialog = new QDialog;
  if (message.contains(QChar(0x200B)))
    keepBreaksOffTheClipboard(dialog);
  dialog->setObjectName(name);
  dialog->setWindowTitle(title);
  auto* text = new QLabel(message);
  text->setObjectName(name + QStringLiteral("Text"));
  text->setTextFormat(Qt::PlainText);
  text->setWordWrap(true);
  text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  text->setTextInteractionFlags(Qt::TextSelectableByMouse);
  auto* scroll = new QScrollArea;
  scroll->setWidget(text);
  scroll->setWidgetResizable(true);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  auto* layout = new QVBoxLayout(dialog);
  layout->addWidget(scroll);
  layout->addWidget(buttons);
  dialog->resize(std::min(DesignUnit::pixels(kLongMessageWidth, dialog->font()), area.width() * 9 / 10),
                 area.height() * 3 / 4);
  return dialog;
}

// The long message, its button below. Return and Escape close it as they close a message box.
QDialog* newLongMessage(const UserInterfaceService::Message& message, const QRect& area)
{
  auto* buttons = new QDialogButtonBox;
  QPushButton* button = buttons->addButton(message.buttonCaption, QDialogButtonBox::AcceptRole);
  button->setDefault(true);
  QDialog* dialog = newLongTextDialog(QStringLiteral("LongMessage"), message.title,
                                      withExplanation(message.message, message.explanation), area, buttons);
  QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
  return dialog;
}

// The buttons of a question, as a message box or a long question shows them, and its answer once
// one is pressed.
struct QuestionButtons
{
  QAbstractButton* action = nullptr;
  QAbstractButton* alternate = nullptr;
  QAbstractButton* cancel = nullptr;
  // The button Return presses and the one Escape stands for.
  QAbstractButton* preferred = nullptr;
  QAbstractButton* escape = nullptr;

  template <class Add>
  QuestionButtons(const UserInterfaceService::Confirmation& question, Add add)
  {
    action = add(question.actionCaption, QMessageBox::AcceptRole);
    // An empty caption asks for no such button.
    if (!question.alternateCaption.isEmpty())
      alternate = add(QStringLiteral("&") + question.alternateCaption, QMessageBox::DestructiveRole);
    if (question.showCancelButton)
      cancel = add(QStringLiteral("Abbrechen"), QMessageBox::RejectRole);
    // A question whose answers destroy defaults to the button that keeps: cancel where there is
    // one (the alternate may destroy too), else the alternate.
    preferred = question.destroys && (cancel || alternate) ? (cancel ? cancel : alternate) : action;
    // Escape means cancel when there is a cancel button, otherwise "no".
    escape = cancel ? cancel : alternate;
  }

  // A question that vanished with its window answers as Escape does.
  UserInterfaceService::ConfirmAnswer answerOf(const QAbstractButton* clicked) const
  {
    if (clicked && clicked == action)
      return UserInterfaceService::ConfirmAnswer::Action;
    if (clicked && clicked == alternate)
      return UserInterfaceService::ConfirmAnswer::Alternate;
    if (clicked && clicked == cancel)
      return UserInterfaceService::ConfirmAnswer::Cancel;
    return cancel ? UserInterfaceService::ConfirmAnswer::Cancel : UserInterfaceService::ConfirmAnswer::Alternate;
  }
};

// A question too tall for a message box (it names many, or long names): its text scrolls above its
// buttons, which answer as the message box's would.
UserInterfaceService::ConfirmAnswer askLongQuestion(const UserInterfaceService::Confirmation& question,
                                                    const QString& text, const QRect& area)
{
  auto* box = new QDialogButtonBox;
  const QuestionButtons buttons(question, [box](const QString& caption, QMessageBox::ButtonRole role) {
    return box->addButton(caption, QDialogButtonBox::ButtonRole(role));
  });
  QDialog* dialog = newLongTextDialog(QStringLiteral("LongQuestion"), QString(), text, area, box);
  if (auto* preferred = qobject_cast<QPushButton*>(buttons.preferred))
    preferred->setDefault(true);
  const QAbstractButton* clicked = nullptr;
  QObject::connect(box, &QDialogButtonBox::clicked, dialog, [dialog, &clicked](QAbstractButton* button) {
    clicked = button;
    dialog->accept();
  });
  // Escape rejects the dialog: the escape button's answer.
  QObject::connect(dialog, &QDialog::rejected, dialog, [&clicked, &buttons] { clicked = buttons.escape; });
  UserInterfaceService::ConfirmAnswer answer = buttons.answerOf(nullptr);
  ModalDialog::run(dialog, question.parent, [&](QDialog&) { answer = buttons.answerOf(clicked); });
  return answer;
}
}  // namespace

void GuiUserInterfaceService::showMessage(const Message& asked)
{
  const QRect area = messageArea();
  Message message = asked;
  message.message = withLongWordsBreakable(asked.message, area);
  message.explanation = withLongWordsBreakable(asked.explanation, area);
  if (!area.isEmpty() && tooTallForAMessageBox(withExplanation(message.message, message.explanation), area)) {
    ModalDialog::run(newLongMessage(message, area), nullptr);
    return;
  }
  auto* box = new QMessageBox;
  if (message.message != asked.message || message.explanation != asked.explanation)
    keepBreaksOffTheClipboard(box);
  box->setWindowTitle(message.title);
  box->setText(message.message);
  box->setTextFormat(Qt::PlainText);
  box->setInformativeText(message.explanation);
  // The explanation often is the server's text: shown as written, never read as markup.
  if (auto* informative = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel")))
    informative->setTextFormat(Qt::PlainText);
  QPushButton* button = box->addButton(message.buttonCaption, QMessageBox::AcceptRole);
  box->setDefaultButton(button);
  box->setEscapeButton(button);
  ModalDialog::run(box, nullptr);
}

UserInterfaceService::ConfirmAnswer GuiUserInterfaceService::confirm(const Confirmation& asked)
{
  const QRect area = messageArea();
  Confirmation question = asked;
  question.message = withLongWordsBreakable(asked.message, area);
  question.explanation = withLongWordsBreakable(asked.explanation, area);
  const QString text = withExplanation(question.message, question.explanation);
  if (!area.isEmpty() && tooTallForAMessageBox(text, area))
    return askLongQuestion(question, text, area);
  auto* box = new QMessageBox(ModalDialog::windowOf(question.parent));
  if (question.message != asked.message || question.explanation != asked.explanation)
    keepBreaksOffTheClipboard(box);
  box->setIcon(QMessageBox::Question);
  box->setTextFormat(Qt::PlainText);
  box->setText(question.message);
  box->setInformativeText(question.explanation);
  const QuestionButtons buttons(
    question, [box](const QString& caption, QMessageBox::ButtonRole role) { return box->addButton(caption, role); });
  if (auto* preferred = qobject_cast<QPushButton*>(buttons.preferred))
    box->setDefaultButton(preferred);
  if (buttons.escape)
    box->setEscapeButton(buttons.escape);
  ConfirmAnswer answer = buttons.answerOf(nullptr);
  ModalDialog::run(box, question.parent, [&](QMessageBox& shown) { answer = buttons.answerOf(shown.clickedButton()); });
  return answer;
}

cRequestResult GuiUserInterfaceService::request(const TextRequest& request)
{
  auto* window = new winRequest(ModalDialog::windowOf(request.parent));
  window->setPasswordMode(request.password);
  window->Init(request.message, request.label, request.defaultText, request.additionalCaption);
  // A window that vanished with its parent counts as cancelled, with no text.
  cRequestResult result;
  ModalDialog::run(window, request.parent, [&result](winRequest& shown) { result = shown.RequestResult(); });
  return result;
}

void GuiUserInterfaceService::showWindowMessage(const WindowMessage& message)
{
  auto* window = new winMessageWindow(ModalDialog::windowOf(message.parent));
  window->Init(message.message, message.seconds);
  ModalDialog::run(window, message.parent);
}

QStringList GuiUserInterfaceService::chooseFiles(const FileRequest& request)
{
  QFileDialog* dialog = newFileDialog(request, [](QFileDialog& files) {
    files.setFileMode(QFileDialog::ExistingFiles);
    files.setAcceptMode(QFileDialog::AcceptOpen);
  });
  QStringList chosen;
  if (ModalDialog::run(dialog, request.parent, [&chosen](QFileDialog& shown) { chosen = shown.selectedFiles(); }) !=
      QDialog::Accepted)
    return {};
  return chosen;
}

QString GuiUserInterfaceService::chooseFile(const FileRequest& request)
{
  QFileDialog* dialog = newFileDialog(request, [&request](QFileDialog& files) {
    switch (request.mode) {
    case FileMode::Open:
      files.setFileMode(QFileDialog::ExistingFile);
      files.setAcceptMode(QFileDialog::AcceptOpen);
      break;
    case FileMode::Save:
      files.setFileMode(QFileDialog::AnyFile);
      files.setAcceptMode(QFileDialog::AcceptSave);
      break;
    case FileMode::Folder:
      files.setFileMode(QFileDialog::Directory);
      files.setOption(QFileDialog::ShowDirsOnly);
      break;
    }
  });
  if (!request.suggestedName.isEmpty())
    dialog->selectFile(request.suggestedName);
  QString chosen;
  if (ModalDialog::run(dialog, request.parent,
                       [&chosen](QFileDialog& shown) { chosen = shown.selectedFiles().value(0); }) != QDialog::Accepted)
    return {};
  return chosen;
}

std::unique_ptr<UserInterfaceService::Progress> GuiUserInterfaceService::beginProgress(const ProgressRequest& request)
{
  return std::make_unique<DialogProgress>(request);
}

Qt::KeyboardModifiers GuiUserInterfaceService::keyboardModifiers() const
{
  // Asking the window system is for the main thread; elsewhere the last state seen will do.
  if (QThread::currentThread() == qApp->thread())
    return QGuiApplication::queryKeyboardModifiers();
  return QGuiApplication::keyboardModifiers();
}
