#pragma once

#include <QString>

#include <functional>
#include <vector>

// The requests an editor page writes into its title: a word and the page's running number
// ("image1", "Link2"). Each holder keeps one guard: a request runs only when its number is above
// the last one carried out, so a title reported twice runs once; a newly loaded page counts from 1
// again, so the holder resets the guard whenever it loads one.
class TitleRequests
{
public:
  struct Route
  {
    QString word;
    std::function<void()> carryOut;
  };

  // Routes are tried in order; the word is compared ignoring letter case.
  TitleRequests() = default;
  explicit TitleRequests(std::vector<Route> routes) : mRoutes(std::move(routes)) {}

  // Carries out the title's request when a route's word begins it and its number is new. The
  // number counts as used even when the request fails. Answers whether a route's word matched.
  bool Dispatch(const QString& title);
  void Reset() { mLastNumber = 0; }
  qint64 LastNumber() const { return mLastNumber; }

  // The number after the word: its leading digits, 0 when it does not start with one.
  static qint64 NumberAfter(const QString& title, const QString& word);

private:
  std::vector<Route> mRoutes;
  qint64 mLastNumber = 0;
};
