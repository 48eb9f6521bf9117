#!/usr/bin/env bash
# QuaZip, Qt Print Support and Qt WebEngine stay behind the plugin boundary: the program neither links them nor
# defines any of their symbols itself; only the plugins call them.
#   library-boundary.sh PROGRAM PLUGIN_FOLDER
set -euo pipefail
program=$1
plugins=$2
# Class names of both libraries, as nm prints them demangled.
pattern='\b(QuaZip[A-Za-z0-9]*|QuaGzipFile|QuaZIODevice|JlCompress|QPrint[A-Za-z]*|QPageSetupDialog|QAbstractPrintDialog|QWebEngine[A-Za-z]*|QWebChannel[A-Za-z]*)\b'
failed=0

defined=$(nm -C --defined-only "$program" | grep -E "$pattern" || true)
if [[ -n $defined ]]; then
  echo "the program defines symbols of QuaZip, Qt Print Support or Qt WebEngine:"
  echo "$defined" | head -20
  failed=1
fi
needed=$(readelf -d "$program" | grep NEEDED | grep -Ei 'quazip|PrintSupport|WebEngine|WebChannel' || true)
if [[ -n $needed ]]; then
  echo "the program links a library that belongs behind a plugin:"
  echo "$needed"
  failed=1
fi
# The pattern finds the libraries' names where they are really called.
for plugin in relavo_zip:QuaZip relavo_print:QPrinter relavo_web:QWebEnginePage; do
  file=$plugins/${plugin%%:*}.so
  # Read whole first: grep -q ending early would break the pipe of a long list under pipefail.
  calls=$(nm -C -u "$file" | grep -E "$pattern" || true)
  if ! grep -q "${plugin##*:}" <<<"$calls"; then
    echo "$file does not call ${plugin##*:}: the check above would not see it either"
    failed=1
  fi
done
if [[ $failed == 0 ]]; then
  echo "1 passed, 0 failed"
else
  echo "0 passed, 1 failed"
fi
exit $failed
