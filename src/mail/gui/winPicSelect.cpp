/*
 * Lets the user pick a picture for a mail, either as a web address or as a local file sent inline,
 * along with its pixel size. Both buttons go through ChoosePicture, which yields a readable image
 * and its dimensions, and both end in ShowSize, which fills the size fields and enables OK. The
 * upload button sends the file to the server in between and puts the returned address into the web
 * field. The radio handlers decide which field and button can be used. The results stay in the
 * widgets, where the caller reads them after the dialog has ended.
 */
#include "mail/gui/winPicSelect.h"

#include "db/DB.h"
#include "foundation/FileType.h"
#include "foundation/FileTypes.h"
#include "foundation/FolderItemExtensions.h"
#include "foundation/TransferFailure.h"
#include "foundation/UIStuff.h"
#include "foundation/UserInterfaceService.h"
#include "mail/cEmailTemplate.h"
#include "ui/controls/AnchorLayout.h"
#include "ui/controls/ApplicationCursor.h"
#include "ui/controls/OKCancelControl.h"

#include <QButtonGroup>
#include <QFileInfo>
#include <QFrame>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QUrl>

namespace {

// Holds the replaceable source in a function-local static, created on first use and handed out by
// reference so that the setter can overwrite it. An empty function means that the installation's
// own settings apply.
winPicSelect::UploadSettingsSource& uploadSettingsSource()
{
  static winPicSelect::UploadSettingsSource source;
  return source;
}

// The password is not part of the stored settings used here; it is fetched from the database layer
// for each upload and put over whatever the settings carry.
SftpUploadSettings installationUploadSettings()
{
  SftpUploadSettings settings = SftpUploadSettings::fromInstallationSettings();
  settings.password = DB::getFTPPassword();
  return settings;
}

QPlainTextEdit* locationField(QWidget* parent, const char* name)
{
  auto* field = new QPlainTextEdit(parent);
  field->setObjectName(QString::fromLatin1(name));
  field->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  // A plain text edit would otherwise take the Tab key as text, and the keyboard could not leave
  // the field.
  field->setTabChangesFocus(true);
  return field;
}

QFrame* separator(QWidget* parent, const char* name)
{
  auto* line = new QFrame(parent);
  line->setObjectName(QString::fromLatin1(name));
  line->setFrameShape(QFrame::HLine);
  line->setFrameShadow(QFrame::Sunken);
  return line;
}

}  // namespace

// The source applies to all dialogs of the process. Passing an empty function brings the
// installation's settings back.
void winPicSelect::setUploadSettingsSource(UploadSettingsSource source) { uploadSettingsSource() = std::move(source); }

winPicSelect::winPicSelect(QWidget* parent) : QDialog(parent)
{
  setWindowTitle(QStringLiteral("Bild auswählen"));
  setObjectName(QStringLiteral("winPicSelect"));
  auto* layout = new AnchorLayout(this, QSize(600, 332));

  RB_www = new QRadioButton(QStringLiteral("Bild im WWW"), this);
  RB_www->setObjectName(QStringLiteral("RB_www"));
  layout->addWidget(RB_www, 20, 14, 224, 20, QString());
  TF_URL = locationField(this, "TF_URL");
  layout->addWidget(TF_URL, 20, 46, 454, 52, QString());
  PB_upload = new QPushButton(QStringLiteral("upload"), this);
  PB_upload->setObjectName(QStringLiteral("PB_upload"));
  // Push buttons in a QDialog are auto-default, so Return in a size field could start an upload
  // without this. The second picture button needs the same.
  PB_upload->setAutoDefault(false);
  layout->addWidget(PB_upload, 486, 47, 94, 20, QString());

  RB_Inline = new QRadioButton(QStringLiteral("Bild inline mitschicken"), this);
  RB_Inline->setObjectName(QStringLiteral("RB_Inline"));
  layout->addWidget(RB_Inline, 20, 119, 224, 20, QString());
  TF_PathToPicture = locationField(this, "TF_PathToPicture");
  layout->addWidget(TF_PathToPicture, 20, 151, 454, 52, QString());
  PB_LoadInlinePicture = new QPushButton(QStringLiteral("auswählen"), this);
  PB_LoadInlinePicture->setObjectName(QStringLiteral("PB_LoadInlinePicture"));
  PB_LoadInlinePicture->setAutoDefault(false);
  layout->addWidget(PB_LoadInlinePicture, 486, 152, 94, 20, QString());

  Separator2 = separator(this, "Separator2");
  layout->addWidget(Separator2, 0, 215, 600, 4, QString());
  Label1 = new QLabel(QStringLiteral("Höhe in Pixel"), this);
  Label1->setObjectName(QStringLiteral("Label1"));
  layout->addWidget(Label1, 20, 225, 90, 20, QString());
  Label2 = new QLabel(QStringLiteral("Breite in Pixel"), this);
  Label2->setObjectName(QStringLiteral("Label2"));
  layout->addWidget(Label2, 136, 225, 88, 20, QString());
  TF_Height = new QLineEdit(this);
  TF_Height->setObjectName(QStringLiteral("TF_Height"));
  Label1->setBuddy(TF_Height);
  layout->addWidget(TF_Height, 20, 257, 80, 22, QString());
  TF_width = new QLineEdit(this);
  TF_width->setObjectName(QStringLiteral("TF_width"));
  Label2->setBuddy(TF_width);
  layout->addWidget(TF_width, 136, 257, 80, 22, QString());
  Separator1 = separator(this, "Separator1");
  layout->addWidget(Separator1, 0, 291, 600, 4, QString());

  OKC_okCancel = new OKCancelControl(this);
  OKC_okCancel->setObjectName(QStringLiteral("OKC_okCancel"));
  const QSize buttons = OKCancelControl::designSize();
  // Placed from the right: the control's right edge ends 7 pixels before the 600 pixel design
  // width. A control 200 wide would start at x = 393.
  layout->addWidget(OKC_okCancel, QRect(QPoint(600 - buttons.width() - 7, 291), buttons), Locks());
  // The window cannot be resized, so it takes the larger of hint and minimum in each direction.
  setFixedSize(layout->sizeHint().expandedTo(layout->minimumSize()));

  auto* kinds = new QButtonGroup(this);
  kinds->addButton(RB_www);
  kinds->addButton(RB_Inline);
  RB_www->setChecked(true);

  connect(PB_upload, &QPushButton::clicked, this, &winPicSelect::PB_upload_Action);
  connect(PB_LoadInlinePicture, &QPushButton::clicked, this, &winPicSelect::PB_LoadInlinePicture_Action);
  // These listen to clicked, which setChecked does not emit. Code that switches the kind itself
  // must therefore call the matching handler too.
  connect(RB_www, &QRadioButton::clicked, this, &winPicSelect::RB_www_Action);
  connect(RB_Inline, &QRadioButton::clicked, this, &winPicSelect::RB_Inline_Action);
  connect(OKC_okCancel, &OKCancelControl::OKAction, this, &winPicSelect::OKC_okCancel_OKAction);
  connect(OKC_okCancel, &OKCancelControl::CancelAction, this, &winPicSelect::OKC_okCancel_CancelAction);
}

// Fills both output arguments; they are meaningful only when it returns true, since path is
// already written before the checks.
bool winPicSelect::ChoosePicture(QString& path, QSize& size)
{
  UserInterfaceService::FileRequest request;
  request.title = QStringLiteral("Bild auswählen");
  request.nameFilters = FileType::dialogNameFilters(FileTypes::All());
  request.parent = this;
  path = UserInterfaceService::current()->chooseFile(request);
  // Cancelling gives an empty path and ends quietly, as does a path that is no regular file. Only
  // a file that is no picture gets a message.
  if (path.isEmpty() || !QFileInfo(path).isFile())
    return false;
  QImageReader reader(path);
  // The reader is asked for the dimensions without the picture being decoded here. A format that
  // cannot report its size counts as no picture, because the size fields need both numbers.
  size = reader.size();
  if (!reader.canRead() || !size.isValid()) {
    UIStuff::gMessage(QStringLiteral("Die angegebene Datei ist kein Bild."));
    return false;
  }
  return true;
}

// Height comes first, as in the dialog: a picture 640 wide and 480 high puts 480 into TF_Height
// and 640 into TF_width.
void winPicSelect::ShowSize(const QSize& size)
{
  TF_Height->setText(QString::number(size.height()));
  TF_width->setText(QString::number(size.width()));
  OKC_okCancel->setActionButtonEnabled(true);
}

// Until the upload has succeeded no field is touched, so a cancelled choice or a failed transfer
// leaves the earlier entries as they were.
void winPicSelect::PB_upload_Action()
{
  QString path;
  QSize size;
  if (!ChoosePicture(path, size))
    return;
  QString result;
  QString uploadHost;
  {
    // The transfer runs here to its end; the dialog waits with it.
    const std::optional<Qt::CursorShape> before = ApplicationCursor::current();
    ApplicationCursor::set(Qt::WaitCursor);
    const UploadSettingsSource& source = uploadSettingsSource();
    const SftpUploadSettings settings = source ? source() : installationUploadSettings();
    // Kept outside the block because the failure message below names the host.
    uploadHost = settings.host;
    try {
      result = FolderItemExtensions::uploadAndGetURL(QFileInfo(path), settings, cEmailTemplate::CustomerName());
    } catch (...) {
      // An exception must not leave the wait cursor behind, so the earlier shape is put back
      // before it travels on.
      ApplicationCursor::set(before);
      throw;
    }
    ApplicationCursor::set(before);
  }
  // The transfer returns one string for both outcomes: the picture's address, or a text beginning
  // with "error" and carrying a code.
  if (result.startsWith(QLatin1String("error"), Qt::CaseInsensitive)) {
    // Beneath the transfer's code, what it means.
    const TransferFailure::Peer server{QStringLiteral("Upload-Server"), uploadHost,
                                       TransferFailure::Peer::Proof::HostKey};
    // Skips "error" and the one character after it, so "error 67" gives 67. A remainder that is
    // not a number becomes 0.
    UIStuff::gMessage(QStringLiteral("Konnte Datei nicht hochladen:") + result, QString(), QStringLiteral("Ok"),
                      TransferFailure::Reason(result.mid(6).toInt(), server));
    return;
  }
  RB_www->setChecked(true);
  RB_www_Action();
  TF_URL->setPlainText(result);
  ShowSize(size);
}

void winPicSelect::PB_LoadInlinePicture_Action()
{
  QString path;
  QSize size;
  if (!ChoosePicture(path, size))
    return;
  RB_Inline->setChecked(true);
  RB_Inline_Action();
  TF_PathToPicture->setPlainText(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toString());
  ShowSize(size);
}

// Each kind enables its own field and button again, so that switching back and forth works.
void winPicSelect::RB_www_Action()
{
  TF_PathToPicture->setEnabled(false);
  PB_LoadInlinePicture->setEnabled(false);
  TF_URL->setEnabled(true);
  PB_upload->setEnabled(true);
}

void winPicSelect::RB_Inline_Action()
{
  TF_URL->setEnabled(false);
  PB_upload->setEnabled(false);
  TF_PathToPicture->setEnabled(true);
  PB_LoadInlinePicture->setEnabled(true);
}

void winPicSelect::OKC_okCancel_OKAction() { accept(); }

// Both addresses are emptied before closing, so a caller reading the fields finds no picture.
// Height and width keep their values.
void winPicSelect::OKC_okCancel_CancelAction()
{
  TF_URL->clear();
  TF_PathToPicture->clear();
  reject();
}
