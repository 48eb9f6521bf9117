#pragma once

#include <QIcon>
#include <QRect>
#include <QString>
#include <QWidget>

#include <array>
#include <functional>
#include <optional>

class IF_SocialmediaParticipant;
class QLabel;
class QToolButton;

// The links to a person's profiles on six social networks, as a row of buttons under the caption
// "Webprofil": a network's button opens its address in the browser, the seventh offers the
// networks in a menu and asks for one's address. The control keeps no data: it asks its owner for
// the record each time it reads or writes an address, and tells the owner after each accepted
// prompt, so that the owner registers the record as changed.
class cc_SocialMediaControl : public QWidget
{
  Q_OBJECT

public:
  // One network: its button, menu entry, prompt label, help-tag prefix, and the button's picture
  // and place in the control (design units).
  struct Network
  {
    const char* button;
    const char* menuEntry;
    const char* promptLabel;
    const char* helpTag;
    QIcon (*picture)();
    QRect place;
    QString (IF_SocialmediaParticipant::*read)() const;
    void (IF_SocialmediaParticipant::*write)(const QString&);
  };
  // In the order of the menu.
  static const std::array<Network, 6>& Networks();

  explicit cc_SocialMediaControl(QWidget* parent = nullptr);
  QSize sizeHint() const override;

  // The owner's record; none leaves every network button disabled.
  std::function<IF_SocialmediaParticipant*()> evGetSocialMediaParticipant;
  IF_SocialmediaParticipant* getSocialMediaParticipant() const;

  // Fills the buttons' states and help tags from the participant.
  void Init(IF_SocialmediaParticipant* participant);
  // Each network's button enabled exactly when it has an address.
  void EnableButtons();
  void EnableEditButton(bool enabled) { setEnabled(enabled); }

  QToolButton* button(const QString& name) const;
  QToolButton* ActionButton_AssignURL() const { return mAssign; }
  // Opens the network's stored address; an address of another scheme than http or https is refused.
  void OpenNetwork(const Network& network);
  void ActionButton_AssignURL_Action();

  // The address a network button opens: http and https addresses as they are, an address without
  // a scheme with "http://" in front; none for any other scheme.
  static std::optional<QString> AddressToOpen(const QString& stored);

signals:
  // After every accepted address prompt, whether or not the address changed.
  void evAfterValueAssignment();

private:
  void refresh();

  QLabel* mCaption = nullptr;
  std::array<QToolButton*, 6> mButtons{};
  QToolButton* mAssign = nullptr;
};
