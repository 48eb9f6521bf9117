#pragma once

#include "foundation/IF_MimeMessages.h"

#include <QObject>

// The program's e-mail messages, built and read with GMime.
class MimeMessagesPlugin : public QObject, public IF_MimeMessages
{
  Q_OBJECT
  Q_PLUGIN_METADATA(IID IF_MimeMessages_iid)
  Q_INTERFACES(IF_MimeMessages)

public:
  MimeMessagesPlugin();

  QByteArray Build(const MimeMessageParts& parts) override;
  std::optional<ParsedMimeMessage> Parse(const QByteArray& rawSource) override;
};
