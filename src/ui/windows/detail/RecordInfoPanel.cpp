#include "RecordInfoPanel.h"

#include "model/cModel.h"
#include "winHUDPanel.h"

#include <QGuiApplication>
#include <QLocale>
#include <QScreen>

namespace {

constexpr int kPanelLeft = 100;
constexpr int kPanelWidth = 250;
constexpr int kPanelHeight = 300;

QString shortDate(const std::optional<QDateTime>& date)
{
  return date ? QLocale().toString(date->date(), QLocale::ShortFormat) : QString();
}

}  // namespace

namespace RecordInfoPanel {

winHUDPanel* ShowInfoInHUDWindow(cModel& record)
{
  const QScreen* screen = QGuiApplication::primaryScreen();
  const int top = screen ? screen->availableGeometry().top() : 0;
  auto* panel = new winHUDPanel(QRect(kPanelLeft, top, kPanelWidth, kPanelHeight), QStringLiteral("Info"));
  const QStringList captions = {QStringLiteral("Name"), QStringLiteral("angelegt von"), QStringLiteral("angelegt am"),
                                QStringLiteral("geändert von"), QStringLiteral("geändert am")};
  const QStringList values = {record.Bezeichnung(true), record.CreateUser(true), shortDate(record.CreateDate()),
                              record.ModUser(), shortDate(record.ModDate())};
  for (int row = 0; row < captions.size(); ++row) {
    panel->addLabel(0, row, captions[row]);
    panel->addLabel(1, row, values[row]);
  }
  panel->show();
  return panel;
}

}  // namespace RecordInfoPanel
