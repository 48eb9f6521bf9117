#include "platform/gui/winRequest.h"

#include "platform/gui/DesignUnit.h"
#include "platform/gui/cStaticText.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>

#include <algorithm>
#include <cmath>

namespace {

// The layout's height, and the height of the icon beside the message.
constexpr int kLayoutHeight = 127;
constexpr int kIconHeight = 33;
constexpr int kMessageWidth = 249;

}  // namespace

winRequest::winRequest(QWidget* parent) : QDialog(parent)
{
  Canvas1 = new QLabel(this);
  Canvas1->setObjectName("Canvas1");
  const int iconSize = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
  Canvas1->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation, nullptr, this).pixmap(iconSize));
  Canvas1->setAlignment(Qt::AlignTop);

  ST_Message = new cStaticText(this);
  ST_Message->setObjectName("ST_Message");
  ST_Message->setMinimumWidth(DesignUnit::pixels(kMessageWidth, font()));

  ST_Label = new QLabel(QStringLiteral("Bezeichnung"), this);
  ST_Label->setObjectName("ST_Label");
  ST_Label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  ST_Label->setTextFormat(Qt::PlainText);

  EF_RequestedText = new QLineEdit(this);
  EF_RequestedText->setObjectName("EF_RequestedText");
  EF_RequestedText->setMinimumWidth(DesignUnit::pixels(260, font()));
  ST_Label->setBuddy(EF_RequestedText);

  PB_AdditionalOption = new QPushButton(this);
  PB_AdditionalOption->setObjectName("PB_AdditionalOption");
  PB_AdditionalOption->setAutoDefault(false);
  PbCancel = new QPushButton(QStringLiteral("Abbrechen"), this);
  PbCancel->setObjectName("PbCancel");
  PbCancel->setAutoDefault(false);
  PB_MA_Save = new QPushButton(QStringLiteral("Ok"), this);
  PB_MA_Save->setObjectName("PB_MA_Save");
  PB_MA_Save->setDefault(true);

  auto* grid = new QGridLayout(this);
  grid->setSizeConstraint(QLayout::SetMinimumSize);
  grid->addWidget(Canvas1, 0, 0, 3, 1);
  grid->addWidget(ST_Message, 0, 1, 1, 2);
  grid->addWidget(ST_Label, 1, 1);
  grid->addWidget(EF_RequestedText, 1, 2);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(PB_AdditionalOption);
  buttons->addStretch();
  buttons->addWidget(PbCancel);
  buttons->addWidget(PB_MA_Save);
  // Room a taller window gains goes between the field and the buttons.
  grid->setRowStretch(2, 1);
  grid->addLayout(buttons, 3, 1, 1, 2);

  connect(EF_RequestedText, &QLineEdit::textChanged, this,
          [this](const QString& text) { mRequestResult.mEnteredString = text; });
  connect(PB_MA_Save, &QPushButton::clicked, this, [this] { closeVia(cRequestResult::Ok); });
  connect(PbCancel, &QPushButton::clicked, this, [this] { closeVia(cRequestResult::Cancel); });
  connect(PB_AdditionalOption, &QPushButton::clicked, this, [this] { closeVia(cRequestResult::AdditionalButton); });
}

void winRequest::setPasswordMode(bool password)
{
  EF_RequestedText->setEchoMode(password ? QLineEdit::Password : QLineEdit::Normal);
}

int winRequest::DesignHeightForText(int textHeight)
{
  const int messageHeight = textHeight > 0 ? textHeight + 5 : 0;
  return kLayoutHeight + std::max(0, messageHeight - kIconHeight) + 14;
}

void winRequest::Init(const QString& message, const QString& label, const QString& defaultText,
                      const QString& additionalCaption)
{
  // An empty message leaves no placeholder text behind.
  ST_Message->setText(message);
  ST_Message->setVisible(!message.isEmpty());
  int textHeight = 0;
  if (!message.isEmpty()) {
    ST_Message->resize(ST_Message->minimumWidth(), ST_Message->height());
    textHeight = int(std::ceil(ST_Message->getHeightForText(message) / DesignUnit::of(font())));
  }
  PB_AdditionalOption->setText(additionalCaption);
  PB_AdditionalOption->setVisible(!additionalCaption.isEmpty());
  ST_Label->setText(label);
  EF_RequestedText->setText(defaultText);
  EF_RequestedText->selectAll();
  EF_RequestedText->setFocus();
  // The layout table's height, unless the controls need more at this font.
  layout()->activate();
  const int height = std::max(DesignUnit::pixels(DesignHeightForText(textHeight), font()), minimumSizeHint().height());
  setFixedSize(std::max(sizeHint().width(), minimumSizeHint().width()), height);
}

void winRequest::closeVia(int closedVia)
{
  if (closedVia == cRequestResult::Cancel) {
    reject();
    return;
  }
  mRequestResult.mDialogClosedVia = closedVia;
  accept();
}

void winRequest::reject()
{
  // However it is cancelled (the button, Escape, the window's close box), a cancelled request
  // hands back nothing of what was typed: it may have been a password.
  mRequestResult.mDialogClosedVia = cRequestResult::Cancel;
  mRequestResult.mEnteredString.clear();
  QDialog::reject();
}
