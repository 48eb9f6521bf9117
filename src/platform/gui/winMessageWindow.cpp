#include "platform/gui/winMessageWindow.h"

#include "platform/gui/DesignUnit.h"

#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

winMessageWindow::winMessageWindow(QWidget* parent) : QDialog(parent)
{
  ST_Message = new QLabel(this);
  ST_Message->setObjectName("ST_Message");
  ST_Message->setWordWrap(true);
  ST_Message->setTextFormat(Qt::PlainText);
  ST_Message->setMinimumWidth(DesignUnit::pixels(300, font()));
  PB_Ok = new QPushButton(QStringLiteral("Ok"), this);
  PB_Ok->setObjectName("PB_Ok");
  PB_Ok->setDefault(true);
  Timer1 = new QTimer(this);
  Timer1->setObjectName("Timer1");
  Timer1->setSingleShot(true);

  auto* layout = new QVBoxLayout(this);
  layout->setSizeConstraint(QLayout::SetFixedSize);
  layout->addWidget(ST_Message);
  layout->addWidget(PB_Ok, 0, Qt::AlignRight);

  connect(PB_Ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(Timer1, &QTimer::timeout, this, &QDialog::accept);
}

void winMessageWindow::Init(const QString& message, int seconds)
{
  ST_Message->setText(message);
  setWindowTitle(QString());
  if (seconds > 0)
    Timer1->start(seconds * 1000);
}
