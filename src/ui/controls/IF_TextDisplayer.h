#pragma once

class QString;

// A control that shows one line of text; lists hand it their entry count.
class IF_TextDisplayer
{
public:
  virtual ~IF_TextDisplayer() = default;
  virtual void DisplayText(const QString& text) = 0;
};
