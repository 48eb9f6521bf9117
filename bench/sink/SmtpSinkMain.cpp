// The benchmarks' SMTP sink as a program of its own, for looking at a send by hand:
//   smtp-sink [--port N] [--stop-after N]
// listens on 127.0.0.1 (a free port when none is given), writes a line for every connection made
// and every message taken with the counts so far, and with --stop-after ends after that many
// messages, as a mail server that stops half-way (started again on the same port, it goes on).
// Each message's line names its recipient as the RCPT command did.
#include "../SmtpSink.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace {

long gStopAfter = 0;

void report(const SmtpSink& sink, const std::string& recipient)
{
  std::printf("connections %ld, messages %ld%s%s\n", sink.connections(), sink.messages(), recipient.empty() ? "" : ", ",
              recipient.c_str());
  std::fflush(stdout);
  // At once, before any further command is answered: a server that stops.
  if (gStopAfter > 0 && sink.messages() >= gStopAfter) {
    std::printf("stopped after %ld messages\n", sink.messages());
    std::fflush(stdout);
    std::_Exit(0);
  }
}

}  // namespace

int main(int argc, char** argv)
{
  int port = 0;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--port") == 0)
      port = std::atoi(argv[i + 1]);
    else if (std::strcmp(argv[i], "--stop-after") == 0)
      gStopAfter = std::atol(argv[i + 1]);
  }
  SmtpSink sink(port);
  sink.setObserver(&report);
  std::printf("listening on 127.0.0.1:%d\n", sink.port());
  std::fflush(stdout);
  for (;;)
    std::this_thread::sleep_for(std::chrono::seconds(1));
}
