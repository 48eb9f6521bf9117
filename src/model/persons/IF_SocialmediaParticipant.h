#pragma once

#include <QString>

// A record with social-media addresses (a person). The person window's social-media control
// reads and writes them through this interface. The setters store the text as it is: no check,
// no change mark, no database.
class IF_SocialmediaParticipant
{
public:
  virtual ~IF_SocialmediaParticipant() = default;

  virtual QString twitter_url() const = 0;
  virtual QString facebook_url() const = 0;
  virtual QString YouTube_url() const = 0;
  virtual QString Blogger_url() const = 0;
  virtual QString xing_url() const = 0;
  virtual QString linkedIn_url() const = 0;
  virtual void setTwitter_url(const QString& value) = 0;
  virtual void setFacebook_url(const QString& value) = 0;
  virtual void setYouTube_url(const QString& value) = 0;
  virtual void setBlogger_url(const QString& value) = 0;
  virtual void setXing_url(const QString& value) = 0;
  virtual void setLinkedIn_url(const QString& value) = 0;
};
