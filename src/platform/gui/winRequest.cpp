#include "platform/gui/winRequest.h"

#include "platform/gui/DesignUnit.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>

winRequest::winRequest(QWidget* parent) : QDialog(parent)
{
  Canvas1 = new QLabel(this);
  Canvas1->setObjectName("Canvas1");
  const int iconSize = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
  Canvas1->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation, nullptr, this).pixmap(iconSize));
  Canvas1->setAlignment(Qt::AlignTop);

  ST_Message = new QLabel(this);
  ST_Message->setObjectName("ST_Message");
  ST_Message->setWordWrap(true);
  ST_Message->setTextFormat(Qt::PlainText);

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
  grid->setSizeConstraint(QLayout::SetFixedSize);
  grid->addWidget(Canvas1, 0, 0, 3, 1);
  grid->addWidget(ST_Message, 0, 1, 1, 2);
  grid->addWidget(ST_Label, 1, 1);
  grid->addWidget(EF_RequestedText, 1, 2);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(PB_AdditionalOption);
  buttons->addStretch();
  buttons->addWidget(PbCancel);
  buttons->addWidget(PB_MA_Save);
  grid->addLayout(buttons, 2, 1, 1, 2);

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

void winRequest::Init(const QString& message, const QString& label, const QString& defaultText,
                      const QString& additionalCaption)
{
  // An empty message leaves no placeholder text behind.
  ST_Message->setText(message);
  ST_Message->setVisible(!message.isEmpty());
  PB_AdditionalOption->setText(additionalCaption);
  PB_AdditionalOption->setVisible(!additionalCaption.isEmpty());
  ST_Label->setText(label);
  EF_RequestedText->setText(defaultText);
  EF_RequestedText->selectAll();
  EF_RequestedText->setFocus();
}

void winRequest::closeVia(int closedVia)
{
  mRequestResult.mDialogClosedVia = closedVia;
  if (closedVia == cRequestResult::Cancel)
    reject();
  else
    accept();
}
