#!/usr/bin/env bash
# The kept cluster of scripts/run lets no other account of the machine in, while the account that
# runs it reaches the setup role through the socket and users log in over TCP with a password.
# Another account is tried for real when run as root (a throw-away system account); otherwise
# that part is skipped and said.
#   local-cluster.sh SCRIPTS_DIR
set -uo pipefail
scripts=$(cd "${1:?usage: local-cluster.sh SCRIPTS_DIR}" && pwd)
dir=$(mktemp -d "${TMPDIR:-/tmp}/relavo-local-cluster.XXXXXX")
other=""
failures=0

cleanup() {
  "$scripts/pg-cluster" stop "$dir"
  [ -n "$other" ] && userdel "$other" 2>/dev/null
  rm -rf "$dir"
}
trap cleanup EXIT

check() {  # check NAME EXPECTED(ok|refused) COMMAND...
  local name=$1 expected=$2
  shift 2
  local output
  if output=$("$@" 2>&1); then actual=ok; else actual=refused; fi
  if [ "$actual" = "$expected" ]; then
    echo "ok: $name ($actual)"
  else
    echo "FAILED: $name: expected $expected, was $actual: $output"
    failures=$((failures + 1))
  fi
}

# A cluster first made for tests (setup role trusted on TCP) is locked when started as a kept one.
"$scripts/pg-cluster" start "$dir" --fast >/dev/null || exit 1
. "$dir/env"
check "a throw-away cluster trusts the setup role on 127.0.0.1" ok \
  psql -X -w -h 127.0.0.1 -p "$PGPORT" -U postgres -d postgres -c "select 1"
"$scripts/pg-cluster" stop "$dir"
"$scripts/pg-cluster" start "$dir" >/dev/null || exit 1
. "$dir/env"
sock=$PGHOST

check "the socket folder is the server account's alone" ok \
  test "$(stat -c %a "$sock")" = 700
check "the setup role through the socket, as this account" ok \
  psql -X -w -h "$sock" -p "$PGPORT" -U postgres -d postgres \
    -c "create role relavo_schema login; create role local_user login password 'Lokal-Pass-1'"
check "the setup role over TCP without a password" refused \
  psql -X -w -h 127.0.0.1 -p "$PGPORT" -U postgres -d postgres -c "select 1"
check "the setup role over TCP with a guessed password" refused \
  env PGPASSWORD=postgres psql -X -w -h 127.0.0.1 -p "$PGPORT" -U postgres -d postgres -c "select 1"
check "the schema login over TCP" refused \
  psql -X -w -h 127.0.0.1 -p "$PGPORT" -U relavo_schema -d postgres -c "select 1"
check "a user with the wrong password" refused \
  env PGPASSWORD=falsch psql -X -w -h 127.0.0.1 -p "$PGPORT" -U local_user -d postgres -c "select 1"
check "a user with the password" ok \
  env PGPASSWORD=Lokal-Pass-1 psql -X -w -h 127.0.0.1 -p "$PGPORT" -U local_user -d postgres -c "select 1"
check "a user through the socket" refused \
  env PGPASSWORD=Lokal-Pass-1 psql -X -w -h "$sock" -p "$PGPORT" -U local_user -d postgres -c "select 1"

if [ "$(id -u)" -eq 0 ]; then
  other="rlocal-$(head -c 6 /dev/urandom | od -An -tx1 | tr -d ' \n')"
  useradd --system --no-create-home --home-dir /nonexistent --shell /usr/sbin/nologin "$other"
  as_other() { runuser -u "$other" -- "$@"; }
  check "another account through the socket" refused \
    as_other psql -X -w -h "$sock" -p "$PGPORT" -U postgres -d postgres -c "select 1"
  check "another account over TCP as the setup role" refused \
    as_other psql -X -w -h 127.0.0.1 -p "$PGPORT" -U postgres -d postgres -c "select 1"
  check "another account over TCP as the schema login" refused \
    as_other psql -X -w -h 127.0.0.1 -p "$PGPORT" -U relavo_schema -d postgres -c "select 1"
else
  echo "skipped: another account (needs root to make a throw-away account)"
fi

# Stopped by its folder given relative to where one stands (as root the server's programs run
# from /), the server is gone.
(cd "$(dirname "$dir")" && "$scripts/pg-cluster" stop "$(basename "$dir")")
check "a cluster stopped by a relative folder takes no connection" refused \
  psql -X -w -h "$sock" -p "$PGPORT" -U postgres -d postgres -c "select 1"
check "a cluster stopped by a relative folder has no server process" ok test ! -e "$dir/data/postmaster.pid"

[ "$failures" -eq 0 ]
