#include "foundation/RuntimeException.h"

#include <QFileInfo>

#include <cxxabi.h>
#include <dlfcn.h>
#include <execinfo.h>

#include <cstdlib>

namespace {
// Deep enough to reach from a failing statement to the event that started the action.
constexpr int kMaximumDepth = 32;

QString symbolName(void* address)
{
  Dl_info info{};
  // A return address points behind its call; one byte back lies inside the calling function.
  void* const inside = static_cast<char*>(address) - 1;
  if (dladdr(inside, &info) == 0)
    return QStringLiteral("0x") + QString::number(reinterpret_cast<quintptr>(address), 16);
  if (info.dli_sname) {
    int status = 0;
    std::unique_ptr<char, decltype(&std::free)> demangled(
      abi::__cxa_demangle(info.dli_sname, nullptr, nullptr, &status), &std::free);
    return QString::fromUtf8(status == 0 && demangled ? demangled.get() : info.dli_sname);
  }
  const quintptr offset = reinterpret_cast<quintptr>(inside) - reinterpret_cast<quintptr>(info.dli_fbase);
  return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).fileName() + QStringLiteral("+0x") +
         QString::number(offset, 16);
}
}  // namespace

void RuntimeException::recordStack()
{
  void* addresses[kMaximumDepth];
  const int depth = backtrace(addresses, kMaximumDepth);
  // The first address lies in this function.
  if (depth > 1)
    mStack = std::make_shared<const std::vector<void*>>(addresses + 1, addresses + depth);
}

QStringList RuntimeException::stack() const
{
  QStringList names;
  if (!mStack)
    return names;
  for (void* address : *mStack) {
    const QString name = symbolName(address);
    // The constructors of the exception and its base classes say nothing about the failure.
    if (names.isEmpty() && name.contains(QLatin1String("Exception::")) && name.contains(QLatin1String("Exception(")))
      continue;
    names << name;
  }
  return names;
}
