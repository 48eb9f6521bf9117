#pragma once

#include <QString>

#include <functional>

class QWidget;
class cID;

// Looks for other companies of the same name when a company's name has been typed: one
// namesake the user may see is offered for opening, several are told as a count. Each name is
// looked up once: the same name again (letter case ignored) as the one looked up last asks
// nothing; the caller keeps that name.
class CompanyNamesakeCheck
{
public:
  enum class Outcome {
    Skipped,  // an empty name, or the name looked up last
    None,     // no other visible company of the name
    Offered,  // one namesake: the user was asked whether to open it
    Told,     // several namesakes: the user was told how many
    Failed,   // the lookup failed (logged); the name will be looked up again
  };

  // Opens the namesake of that id in a window of its own.
  using NamesakeOpener = std::function<void(qint64 id)>;

  // The statement that finds the namesakes of the name other than the company itself among the
  // companies the user may see; the name travels as an escaped literal.
  static QString Statement(const QString& name, const cID& ownId);

  // Looks the name up, asking and telling within the parent window. checkedName is the name
  // looked up last; it becomes this name once the server has answered.
  static Outcome Run(const QString& name, const cID& ownId, QString& checkedName, QWidget* parent,
                     const NamesakeOpener& open);
};
