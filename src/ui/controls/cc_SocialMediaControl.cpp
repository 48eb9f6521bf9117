#include "ui/controls/cc_SocialMediaControl.h"

#include "foundation/DesktopLauncher.h"
#include "foundation/UIStuff.h"
#include "foundation/cRequestResult.h"
#include "model/persons/IF_SocialmediaParticipant.h"
#include "platform/gui/DesignUnit.h"
#include "platform/gui/MenuItem.h"
#include "platform/gui/NamedPictures.h"
#include "platform/gui/PopupMenuPresenter.h"
#include "ui/controls/Controlextensions.h"

#include <QLabel>
#include <QPointer>
#include <QRegularExpression>
#include <QToolButton>

#include <algorithm>

namespace {

using P = IF_SocialmediaParticipant;

const QString kHttp = QStringLiteral("http://");
const QString kHttps = QStringLiteral("https://");

}  // namespace

const std::array<cc_SocialMediaControl::Network, 6>& cc_SocialMediaControl::Networks()
{
  static const std::array<Network, 6> kNetworks = {{
    {"bb_FacebookURL", "facebook", "facebook-url", "facebook-url", NamedPictures::pic_FaceBook_24, QRect(1, 25, 24, 24),
     &P::facebook_url, &P::setFacebook_url},
    {"bb_XingURL", "Xing", "Xing-url", "Xing-url", NamedPictures::pic_xing24, QRect(29, 24, 28, 25), &P::xing_url,
     &P::setXing_url},
    {"bb_LinkedInURL", "LinkedIn", "LinkedIn-url", "Linkedin-url", NamedPictures::pic_linkedin_24,
     QRect(63, 25, 24, 24), &P::linkedIn_url, &P::setLinkedIn_url},
    {"bb_TwitterURL", "twitter", "twitter-url", "Twitter-url", NamedPictures::pic_Twitter_24, QRect(150, 25, 24, 24),
     &P::twitter_url, &P::setTwitter_url},
    {"bb_BloggerURL", "blogger", "blogger-url", "Blogger-url", NamedPictures::pic_Blogger_24, QRect(92, 25, 24, 24),
     &P::Blogger_url, &P::setBlogger_url},
    {"bb_YouTubeURL", "YouTube", "YouTube-url", "YouTube-url", NamedPictures::pic_Youtube_24, QRect(121, 25, 24, 24),
     &P::YouTube_url, &P::setYouTube_url},
  }};
  return kNetworks;
}

cc_SocialMediaControl::cc_SocialMediaControl(QWidget* parent) : QWidget(parent)
{
  setAttribute(Qt::WA_TranslucentBackground);
  setFocusPolicy(Qt::NoFocus);
  // The caption over a row of picture buttons, each at its place in design units; the row ends at
  // the 49 units the person window gives the control.
  const auto place = [this](QWidget* child, const QRect& designRect) {
    child->setGeometry(
      QRect(QPoint(DesignUnit::pixels(designRect.x(), font()), DesignUnit::pixels(designRect.y(), font())),
            DesignUnit::pixels(designRect.size(), font())));
  };
  mCaption = new QLabel(QStringLiteral("Webprofil"), this);
  mCaption->setObjectName(QStringLiteral("statictext1"));
  place(mCaption, QRect(0, 0, 64, 20));
  const auto makeButton = [this, &place](const char* name, const QIcon& picture, const QRect& designRect) {
    auto* button = new QToolButton(this);
    button->setObjectName(QString::fromLatin1(name));
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    button->setIcon(picture);
    place(button, designRect);
    // The picture fills the button but for the frame the style draws around it when pressed.
    const int side = std::min(button->width(), button->height()) - 2;
    button->setIconSize(QSize(side, side));
    return button;
  };
  for (std::size_t i = 0; i < Networks().size(); ++i) {
    const Network& network = Networks()[i];
    mButtons[i] = makeButton(network.button, network.picture(), network.place);
    mButtons[i]->setAccessibleName(QString::fromLatin1(network.menuEntry));
    connect(mButtons[i], &QToolButton::clicked, this, [this, &network] { OpenNetwork(network); });
  }
  mAssign = makeButton("ActionButton_AssignURL", NamedPictures::pic_ActionMenuButton(), QRect(179, 26, 28, 20));
  mAssign->setAccessibleName(QStringLiteral("Webprofil zuteilen"));
  connect(mAssign, &QToolButton::clicked, this, &cc_SocialMediaControl::ActionButton_AssignURL_Action);
}

QSize cc_SocialMediaControl::sizeHint() const { return DesignUnit::pixels(QSize(211, 50), font()); }

IF_SocialmediaParticipant* cc_SocialMediaControl::getSocialMediaParticipant() const
{
  return evGetSocialMediaParticipant ? evGetSocialMediaParticipant() : nullptr;
}

QToolButton* cc_SocialMediaControl::button(const QString& name) const
{
  for (QToolButton* button : mButtons)
    if (button->objectName() == name)
      return button;
  return name == mAssign->objectName() ? mAssign : nullptr;
}

void cc_SocialMediaControl::Init(IF_SocialmediaParticipant*) { refresh(); }

void cc_SocialMediaControl::EnableButtons()
{
  IF_SocialmediaParticipant* participant = getSocialMediaParticipant();
  for (std::size_t i = 0; i < Networks().size(); ++i)
    mButtons[i]->setEnabled(participant && !(participant->*Networks()[i].read)().isEmpty());
}

void cc_SocialMediaControl::refresh()
{
  EnableButtons();
  IF_SocialmediaParticipant* participant = getSocialMediaParticipant();
  for (std::size_t i = 0; i < Networks().size(); ++i) {
    const Network& network = Networks()[i];
    const QString address = participant ? (participant->*network.read)() : QString();
    const QString tag = QString::fromLatin1(network.helpTag);
    mButtons[i]->setToolTip(address.isEmpty() ? tag + QStringLiteral(" (keine Angabe)") : tag + u':' + address);
  }
}

std::optional<QString> cc_SocialMediaControl::AddressToOpen(const QString& stored)
{
  const QString address = stored.trimmed();
  if (address.startsWith(kHttp, Qt::CaseInsensitive))
    return kHttp + address.mid(kHttp.size());
  if (address.startsWith(kHttps, Qt::CaseInsensitive))
    return kHttps + address.mid(kHttps.size());
  // Any other scheme (javascript:, file:, mailto: ...) is no web page; "host:port/..." is.
  static const QRegularExpression kScheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*:(?!\\d)"));
  if (kScheme.match(address).hasMatch())
    return std::nullopt;
  return kHttp + address;
}

void cc_SocialMediaControl::OpenNetwork(const Network& network)
{
  IF_SocialmediaParticipant* participant = getSocialMediaParticipant();
  if (!participant)
    return;
  const QString stored = (participant->*network.read)();
  if (stored.isEmpty())
    return;
  const std::optional<QString> address = AddressToOpen(stored);
  if (!address) {
    UIStuff::gMessage(QStringLiteral("Die Adresse „") + stored +
                        QStringLiteral("“ ist keine Web-Adresse (http oder https) und wird nicht geöffnet."),
                      QString(), QStringLiteral("Ok"));
    return;
  }
  DesktopLauncher::current()->openUrl(*address);
}

void cc_SocialMediaControl::ActionButton_AssignURL_Action()
{
  MenuItem menu;
  for (const Network& network : Networks())
    Controlextensions::append(menu, QString::fromLatin1(network.menuEntry), QVariant(), false);
  const QPointer<cc_SocialMediaControl> alive(this);
  const MenuItem* chosen = PopupMenuPresenter::current()->Present(menu, std::nullopt);
  if (!alive || !chosen)
    return;
  const QString entry = chosen->Text();
  const Network* network = nullptr;
  for (const Network& candidate : Networks())
    if (entry == QLatin1String(candidate.menuEntry))
      network = &candidate;
  IF_SocialmediaParticipant* participant = getSocialMediaParticipant();
  if (!network || !participant)
    return;
  const QString current = (participant->*network->read)();
  const cRequestResult answer =
    UIStuff::gRequest(QStringLiteral("Bitte URL im Format \"www.beispiel.de/profil\" angeben."),
                      QString::fromLatin1(network->promptLabel), current, window());
  if (!alive || answer.IsCancelled())
    return;
  // The record may have changed while the prompt was open: it is asked for again.
  participant = getSocialMediaParticipant();
  if (!participant)
    return;
  // Compared exactly: the path of an address may depend on letter case.
  if (answer.mEnteredString != (participant->*network->read)())
    (participant->*network->write)(answer.mEnteredString);
  refresh();
  emit evAfterValueAssignment();
}
