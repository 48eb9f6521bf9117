/*
 * Builds the about dialog in code and keeps at most one alive through a guarded static pointer. A
 * call to show it first asks the database for its structure version, then either constructs the
 * dialog or rewrites the credits line of the open one, and finally raises it. The other texts are
 * set once, at construction.
 */
#include "app/AboutPanel.h"

#include "db/DB.h"
#include "db/cPGDatabase.h"
#include "foundation/AppInfo.h"
#include "foundation/AppStrings.h"
#include "platform/gui/DesignUnit.h"
#include "platform/gui/LabelPicture.h"
#include "platform/gui/NamedPictures.h"
#include "platform/gui/WindowExtensions.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

namespace {
QLabel* centred(const QString& text, QWidget* parent)
{
  auto* label = new QLabel(text, parent);
  label->setAlignment(Qt::AlignHCenter);
  label->setTextInteractionFlags(Qt::TextSelectableByMouse);
  return label;
}
}  // namespace

AboutPanel::AboutPanel(int structureVersion)
{
  // Closing, also through OK, deletes the panel, so it must be created with new and never live on
  // the stack.
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(QStringLiteral("Über ") + AppInfo::ProductName());
  // Room around the longest line, at any font size.
  setMinimumWidth(DesignUnit::pixels(260, font()));
  auto* layout = new QVBoxLayout(this);
  auto* icon = new QLabel(this);
  icon->setObjectName(QStringLiteral("icon"));
  LabelPicture::Show(*icon, NamedPictures::pic_app48(), NamedPictures::Size(QStringLiteral("pic_app48")));
  icon->setAlignment(Qt::AlignHCenter);
  layout->addWidget(icon);
  QLabel* name = centred(AppInfo::ProductName(), this);
  name->setObjectName(QStringLiteral("name"));
  QFont bold = name->font();
  bold.setBold(true);
  // Scales from the label's own font, so a 10 point font gives a 13 point name.
  bold.setPointSizeF(bold.pointSizeF() * 1.3);
  name->setFont(bold);
  layout->addWidget(name);
  QLabel* version = centred(QStringLiteral("Version ") + AppInfo::LongVersion(), this);
  version->setObjectName(QStringLiteral("version"));
  layout->addWidget(version);
  mCredits = centred(CreditsFor(structureVersion), this);
  mCredits->setObjectName(QStringLiteral("credits"));
  layout->addWidget(mCredits);
  QLabel* copyright = centred(AppStrings::AppCopyright(), this);
  copyright->setObjectName(QStringLiteral("copyright"));
  layout->addWidget(copyright);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  layout->addWidget(buttons);
}

AboutPanel* AboutPanel::ShowPanel()
{
  // QPointer turns null when the closed panel is deleted, so the next call builds a new one
  // instead of touching freed memory.
  static QPointer<AboutPanel> shown;
  // Read before the panel is touched: if this throws, no panel is created and an open one keeps
  // its text.
  const int structureVersion = DB::getUserConnection(true, true)->StructureVersion();
  if (!shown)
    shown = new AboutPanel(structureVersion);
  else
    shown->mCredits->setText(CreditsFor(structureVersion));
  shown->show();
  WindowExtensions::BringToFront(shown);
  return shown;
}

QString AboutPanel::Credits() const { return mCredits->text(); }

QString AboutPanel::CreditsFor(int structureVersion)
{
  // No space follows the colon: 12 gives "Datenstrukturversion:12".
  return QStringLiteral("Datenstrukturversion:") + QString::number(structureVersion);
}
