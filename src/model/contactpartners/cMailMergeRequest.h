#pragma once

#include "foundation/UserInterfaceService.h"
#include "model/contactpartners/cContactPartnerSelection.h"

#include <QString>

#include <functional>
#include <memory>

class QWidget;
class cModelIDSelection;

// A user's request for serial letters to the records chosen in a list, up to the started letters:
// the recipient set read from the records' ids (none: "Es sind keine gültigen Adressaten
// ausgewählt."), the questions about recipients without a valid postal address and about inactive
// ones ("weiter ohne die" leaves them out, "markieren" selects them in the list and ends the
// request, "Abbrechen" ends it), the template asked for, then the letters started.
//
// The set and what its postal blocks need are read beside the windows, on the user connection's
// query thread, and the main thread makes the records a batch at a time with its event loop
// turning between batches (a loop ModalLoops counts, so that no list is refilled meanwhile):
// every window goes on painting, however many recipients there are. A set of more than one
// batch shows a progress window while it is read and checked ("Lade Empfänger", "Prüfe
// Anschriften"), whose "Abbrechen" ends the request as the questions' does: nothing is asked,
// marked or written. One request at a time: another, or one while serial letters are being
// written, is refused with a message.
class cMailMergeRequest
{
public:
  // What the request needs of the window it comes from; the functions guard themselves against
  // a window that has gone meanwhile.
  struct Host
  {
    // The parent of the progress window; none for none.
    QWidget* window = nullptr;
    // "markieren": selects the records in the list.
    std::function<void(const cModelIDSelection& records)> mark;
    // The template chosen, empty for none; by default cMailMergeTask::AskForTemplate.
    std::function<QString()> chooseTemplate;
    // Starts the letters; by default the recipient set's createSerienBrief.
    std::function<void(const std::shared_ptr<cContactPartnerSelection>& recipients, const QString& templatePath)> start;
  };

  // The whole request, on the main thread; returns once the letters have been started or the
  // request has ended. A failure to read passes to the caller.
  static void Run(const cModelIDSelection& records, Host host);
  // Whether a request is between its start and the letters.
  static bool Running();

private:
  explicit cMailMergeRequest(Host host);

  // The set, or none when the user cancelled.
  std::shared_ptr<cContactPartnerSelection> read(const cModelIDSelection& records);
  // False when the user cancelled.
  bool check(const cContactPartnerSelection& recipients);
  // Removes the members with those ids, a part at a time.
  static void strip(cContactPartnerSelection& recipients, const cModelIDSelection& ids);
  // The event loop turns until arrived holds or the user cancels; false for a cancel.
  bool waitFor(const std::function<bool()>& arrived) const;
  // One turn of the event loop after a part of the work; false when the user cancelled.
  bool turn() const;
  bool cancelled() const;

  Host mHost;
  std::unique_ptr<UserInterfaceService::Progress> mProgress;
  cContactPartnerSelection::LetterCheck mCheck;
};
