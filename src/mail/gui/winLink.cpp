/*
 * Dialog for entering a link and, if wanted, turning it into a redirect that counts clicks. The
 * URL field holds the working address: ticking a box rewrites it in place, unticking takes the
 * rewriting back, and each text change decides anew whether tracking is on offer. The result is
 * handed over to the stored URL only on OK.
 */
#include "mail/gui/winLink.h"

#include "foundation/UIStuff.h"
#include "mail/TrackingCode.h"
#include "ui/controls/AnchorLayout.h"
#include "ui/controls/OKCancelControl.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>

namespace {
const QString kPrivacyNotice = QStringLiteral(
  "Bitte beachten Sie die geltenden Datenschutzbestimmungen. Da das personalisierte Tracking das aktive "
  "Einverständnis des Adressaten vorraussetzt sollten Sie sicherstellen, dass es Ihnen auch vorliegt.");
// Used for the label and for the growth of the dialog, so that both change together.
const int kExplanationHeight = 70;
}  // namespace

winLink::winLink(const QString& url, std::optional<cID> campaignID, QWidget* parent)
  : QDialog(parent, Qt::Sheet | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
    mURL(url.isEmpty() ? QStringLiteral("http://www.") : url)
{
  setWindowTitle(QStringLiteral("Hyperlink generieren"));
  setObjectName(QStringLiteral("winLink"));
  mLayout = new AnchorLayout(this, QSize(570, 138));

  Label1 = new QLabel(QStringLiteral("URL"), this);
  Label1->setObjectName(QStringLiteral("Label1"));
  mLayout->addWidget(Label1, 20, 15, 34, 20, QStringLiteral("LT"));
  TF_URL = new QLineEdit(this);
  TF_URL->setObjectName(QStringLiteral("TF_URL"));
  TF_URL->setPlaceholderText(QStringLiteral("https://www.example.org/seite.html"));
  Label1->setBuddy(TF_URL);
  mLayout->addWidget(TF_URL, 79, 14, 471, 22, QStringLiteral("LT"));
  cb_track = new QCheckBox(QStringLiteral("Klicks registrieren"), this);
  cb_track->setObjectName(QStringLiteral("cb_track"));
  mLayout->addWidget(cb_track, 79, 48, 154, 20, QStringLiteral("LT"));
  cb_trackpersonalized = new QCheckBox(QStringLiteral("personalisiert"), this);
  cb_trackpersonalized->setObjectName(QStringLiteral("cb_trackpersonalized"));
  // Personal tracking extends the redirect, so it stays locked until click tracking is ticked.
  cb_trackpersonalized->setEnabled(false);
  mLayout->addWidget(cb_trackpersonalized, 245, 48, 154, 20, QStringLiteral("LT"));
  LBL_Explanation = new QLabel(this);
  LBL_Explanation->setObjectName(QStringLiteral("LBL_Explanation"));
  LBL_Explanation->setWordWrap(true);
  LBL_Explanation->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  LBL_Explanation->setTextFormat(Qt::PlainText);
  LBL_Explanation->setVisible(false);
  mLayout->addWidget(LBL_Explanation, 20, 80, 530, kExplanationHeight, QStringLiteral("LT"));
  OKCancelControl1 = new OKCancelControl(this);
  OKCancelControl1->setObjectName(QStringLiteral("OKCancelControl1"));
  const QSize buttons = OKCancelControl::designSize();
  // Subtracting the control's size from 570 by 138 puts its lower right corner into that of the
  // dialog's design area.
  mLayout->addWidget(OKCancelControl1, QRect(QPoint(570 - buttons.width(), 138 - buttons.height()), buttons),
                     Locks{false, false, true, true});
  resize(mLayout->sizeHint().expandedTo(mLayout->minimumSize()));

  // Has to be set before the first text enters the field, because the text handler reads it.
  mCampaignID = campaignID;
  connect(TF_URL, &QLineEdit::textChanged, this, [this] { TF_URL_TextChange(); });
  // Clicked fires for the user's clicks but not for setChecked, so code can change a box without
  // running its handler.
  connect(cb_track, &QCheckBox::clicked, this, [this] { cb_track_Action(); });
  connect(cb_trackpersonalized, &QCheckBox::clicked, this, [this] { cb_trackpersonalized_Action(); });
  connect(OKCancelControl1, &OKCancelControl::OKAction, this, &winLink::OKCancelControl1_OKAction);
  connect(OKCancelControl1, &OKCancelControl::CancelAction, this, &winLink::OKCancelControl1_CancelAction);
  TF_URL->setText(mURL);
  TF_URL_TextChange();
  OKCancelControl1->setActionButtonEnabled(true);
}

void winLink::TF_URL_TextChange()
{
  // Without a mailing (the signature) there is nothing a click could be counted for, and without
  // the tracking host no redirect to count it; a box already ticked can always be unticked.
  const bool trackable = mCampaignID.has_value() && TrackingCode::Available();
  cb_track->setEnabled(cb_track->isChecked() || (!TF_URL->text().isEmpty() && trackable));
  // The missing mailing is named first, then the unavailable tracking; an empty field alone gives
  // no hint.
  cb_track->setToolTip(!mCampaignID ? QStringLiteral("Klicks werden nur in Mails einer Versandaktion registriert.")
                       : !trackable ? TrackingCode::UnavailableText()
                                    : QString());
}

// Takes design units and converts them to pixels, but never goes below the height the contents
// need.
void winLink::setHeight(int designHeight)
{
  resize(width(), qMax(mLayout->pixels(designHeight), minimumSizeHint().height()));
}

// The lead has to end in "auf " with its blank, since the quoted address and the closing word
// follow directly.
void winLink::explain(const QString& lead, const QString& address)
{
  // Plain text: every "&" of the address shows as it is (a label with mnemonics would need it
  // doubled).
  LBL_Explanation->setText(lead + u'"' + address + QStringLiteral("\" umgeschrieben."));
}

void winLink::cb_track_Action()
{
  QString address = TF_URL->text();
  if (cb_track->isChecked()) {
    // Kept before the field is overwritten, as the way back if the redirect can't be read later.
    mUntrackedURL = address;
    address = TrackingCode::LinkRedirect(mCampaignID ? mCampaignID->getAsInteger() : 0, address);
    // 70 + 168 gives 238 design units, which makes room for the explanation that reaches from 80
    // to 150.
    setHeight(kExplanationHeight + 168);
  } else {
    // The address the redirect carries, with the user's own edits of it since the tick; the
    // address from before the tick when the redirect was edited beyond reading.
    const std::optional<QString> target = TrackingCode::TargetOfLinkRedirect(address);
    address = target ? *target : mUntrackedURL;
    setHeight(168);
    // Personal tracking can't outlast click tracking. This does not run the other box's handler,
    // so the address taken back above is not touched again.
    cb_trackpersonalized->setChecked(false);
  }
  cb_trackpersonalized->setEnabled(cb_track->isChecked());
  // Setting a different text runs the text handler, which sees the new state of the box.
  TF_URL->setText(address);
  explain(QStringLiteral("Damit das Tracking funktioniert, wird die URL auf "), address);
  LBL_Explanation->setVisible(cb_track->isChecked());
}

void winLink::cb_trackpersonalized_Action()
{
  QString address = TF_URL->text();
  if (cb_trackpersonalized->isChecked()) {
    UIStuff::gMessage(kPrivacyNotice);
    address += TrackingCode::kPersonalSuffix;
  } else {
    // The suffix is searched for, not cut off the end, so anything typed behind it survives. If
    // the user has already deleted it, the address stays as it is.
    const qsizetype at = address.indexOf(TrackingCode::kPersonalSuffix);
    if (at >= 0)
      address.remove(at, TrackingCode::kPersonalSuffix.size());
  }
  TF_URL->setText(address);
  explain(QStringLiteral("Damit das personalisierte Tracking funktioniert, wird die URL auf "), address);
  LBL_Explanation->setVisible(cb_trackpersonalized->isChecked());
}

void winLink::OKCancelControl1_OKAction()
{
  // The only place that takes over the edited text; after Cancel the stored URL is still the one
  // the dialog started with.
  mURL = TF_URL->text();
  // Set before accept() ends the dialog, so the caller finds the flag and the URL ready.
  mCancelled = false;
  accept();
}

void winLink::OKCancelControl1_CancelAction()
{
  mCancelled = true;
  reject();
}
