#!/usr/bin/env bash
# scripts/run from a fresh start to a logged-in program, twice: the first run makes the local
# demonstration server, the second reuses it. Under a virtual X server, Return in the login dialog
# logs in with what the dialog offers, which must be the demonstration login with its password.
#   run-login.sh SCRIPTS_DIR
set -uo pipefail
scripts=${1:?usage: run-login.sh SCRIPTS_DIR}
work=$(mktemp -d "${TMPDIR:-/tmp}/relavo-run-login.XXXXXX")
# As root the server runs as the postgres user, who must reach its folder.
chmod 755 "$work"
export RELAVO_RUN_DATA_DIR=$work/pg XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data
unset QT_QPA_PLATFORM
failures=0

cleanup() {
  "$scripts/pg-cluster" stop "$RELAVO_RUN_DATA_DIR"
  rm -rf "$work"
}
trap cleanup EXIT

check() {  # check NAME COMMAND...
  if "${@:2}"; then echo "ok: $1"; else echo "FAILED: $1"; failures=$((failures + 1)); fi
}

# One run: waits for the login dialog, presses Return, waits for the main window; answers its title.
run_and_log_in() {
  xvfb-run -a -s "-screen 0 1280x800x24" bash -c '
    "$1/run" >"$2" 2>&1 &
    program=$!
    for _ in $(seq 1 300); do
      login=$(xdotool search --onlyvisible --name "^Login\$" 2>/dev/null | head -1)
      [ -n "$login" ] && break
      sleep 1
    done
    [ -n "$login" ] || { echo "no login dialog"; kill $program; exit 1; }
    sleep 1
    xdotool key --window "$login" Return
    for _ in $(seq 1 60); do
      main=$(xdotool search --onlyvisible --name "^Relavo " 2>/dev/null | head -1)
      [ -n "$main" ] && break
      sleep 1
    done
    [ -n "$main" ] && xdotool getwindowname "$main"
    kill $program 2>/dev/null
    wait $program 2>/dev/null
    true
  ' run-login "$scripts" "$work/run.log"
}

title=$(run_and_log_in)
check "the first run logs in as the demonstration user (\"$title\")" test "$title" = "Relavo – Demo Demo"
check "the first run made the local database" grep -q "creating the local database" "$work/run.log"
settings=$XDG_CONFIG_HOME/Relavo/installation.conf
check "the installation settings are the user's alone" test "$(stat -c %a "$settings")" = 600
check "the settings name the demonstration server and logins" \
  grep -q "^DemoLoginName = demo demo$" "$settings"
check "both passwords were made" test "$(grep -cE '^Demo(Admin)?Password = [0-9a-f]{32}$' "$settings")" = 2

port=$(sed -n 's/^PGPORT=//p' "$RELAVO_RUN_DATA_DIR/env")
setting() { sed -n "s/^$1 = //p" "$settings"; }
as_login() {  # as_login USER PASSWORD SQL: the value, over TCP with TLS, as the program connects
  PGPASSWORD=$2 PGSSLMODE=require psql -X -w -tA -h 127.0.0.1 -p "$port" -U "$1" -d relavo -c "$3" 2>&1
}
check "the demonstration login is shared and may create records" test \
  "$(as_login "demo demo" "$(setting DemoPassword)" \
     "select pg_has_role('relavo_shared_login', 'member') and maycreatecorerecords from rvusers where name = session_user")" = t
check "the demonstration administrator administers and is no superuser" test \
  "$(as_login "$(setting DemoAdminUserName)" "$(setting DemoAdminPassword)" \
     "select pg_has_role('relavo_admin', 'member') and not rolsuper from pg_roles where rolname = session_user")" = t

title=$(run_and_log_in)
check "the second run logs in again (\"$title\")" test "$title" = "Relavo – Demo Demo"
check "the second run reused the database" grep -q "using the local database" "$work/run.log"

[ "$failures" -eq 0 ] || { echo "--- last run:"; cat "$work/run.log"; }
[ "$failures" -eq 0 ]
