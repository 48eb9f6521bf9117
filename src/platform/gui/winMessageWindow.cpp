#include "platform/gui/winMessageWindow.h"

#include "platform/gui/DesignUnit.h"
#include "platform/gui/cStaticText.h"

#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

winMessageWindow::winMessageWindow(QWidget* parent) : QDialog(parent)
{
  ST_Message = new cStaticText(this);
  ST_Message->setObjectName("ST_Message");
  ST_Message->setFixedWidth(DesignUnit::pixels(306, font()));
  PB_Ok = new QPushButton(QStringLiteral("Ok"), this);
  PB_Ok->setObjectName("PB_Ok");
  PB_Ok->setDefault(true);
  Timer1 = new QTimer(this);
  Timer1->setObjectName("Timer1");
  Timer1->setSingleShot(true);

  auto* layout = new QVBoxLayout(this);
  layout->setSizeConstraint(QLayout::SetMinimumSize);
  layout->addWidget(ST_Message);
  layout->addStretch();
  layout->addWidget(PB_Ok, 0, Qt::AlignRight);

  connect(PB_Ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(Timer1, &QTimer::timeout, this, &QDialog::accept);
}

void winMessageWindow::Init(const QString& message, int seconds)
{
  const int textHeight = int(std::ceil(ST_Message->getHeightForText(message) / DesignUnit::of(font())));
  ST_Message->setText(message);
  ST_Message->setMinimumHeight(DesignUnit::pixels(textHeight + 15, font()));
  setWindowTitle(QString());
  layout()->activate();
  setFixedSize(std::max(sizeHint().width(), minimumSizeHint().width()),
               std::max(DesignUnit::pixels(DesignHeightForText(textHeight), font()), minimumSizeHint().height()));
  if (seconds > 0)
    Timer1->start(seconds * 1000);
}
