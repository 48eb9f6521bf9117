#!/usr/bin/env bash
# scripts/run from a fresh start to a logged-in program and back to a clean end, twice: the first
# run makes the local demonstration server, the second reuses it. Under a virtual X server, Return
# in the login dialog logs in with what the dialog offers, which must be the demonstration login
# with its password; Return closes the demonstration notice, and Ctrl+Q in the main window quits.
#   run-login.sh SCRIPTS_DIR
set -uo pipefail
scripts=${1:?usage: run-login.sh SCRIPTS_DIR}
work=$(mktemp -d "${TMPDIR:-/tmp}/relavo-run-login.XXXXXX")
# As root the server runs as the postgres user, who must reach its folder.
chmod 755 "$work"
mkdir -p "$work/home"
# The run's own home and XDG folders; the compiler cache stays the user's, so that the program is
# not built anew.
export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/relavo-ccache}"
export RELAVO_RUN_DATA_DIR=$work/pg HOME=$work/home XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data \
  XDG_CACHE_HOME=$work/cache
unset QT_QPA_PLATFORM
# As in a container or over ssh: no desktop session, no runtime folder of its own.
unset XDG_RUNTIME_DIR
# Under LeakSanitizer: the GLX driver that Qt loads for the shared GL context (the web views need
# it) leaves a block behind when it unloads itself, so its stack names no library to suppress. The
# run checks the log-in, which needs no GL.
if [ -n "${LSAN_OPTIONS:-}" ]; then export QT_XCB_GL_INTEGRATION=none; fi
failures=0

cleanup() {
  "$scripts/tracking-service" stop "$work/tracking"
  "$scripts/pg-cluster" stop "$RELAVO_RUN_DATA_DIR"
  rm -rf "$work"
}
trap cleanup EXIT

check() {  # check NAME COMMAND...
  if "${@:2}"; then echo "ok: $1"; else echo "FAILED: $1"; failures=$((failures + 1)); fi
}

# One run: logs in, closes the demonstration notice, waits for the main window and quits from it.
# Answers "notice=yes|no main=yes|no exit=CODE".
run_log_in_and_quit() {
  xvfb-run -a -s "-screen 0 1280x800x24" bash -c '
    # wait_for SECONDS PATTERN: the first visible window whose name matches.
    wait_for() {
      local id
      for _ in $(seq 1 "$1"); do
        id=$(xdotool search --onlyvisible --name "$2" 2>/dev/null | head -1)
        [ -n "$id" ] && { echo "$id"; return 0; }
        sleep 1
      done
      return 1
    }
    # press WINDOW KEY: the key, typed into the window once it has the focus.
    press() { xdotool windowfocus --sync "$1" 2>/dev/null; sleep 0.5; xdotool key --clearmodifiers "$2"; }

    "$1/run" >"$2" 2>&1 &
    program=$!
    login=$(wait_for 300 "^Login\$") || { echo "no login dialog"; kill $program; exit 0; }
    sleep 1
    press "$login" Return
    # The demonstration notice, a message box, comes before the main window; both bear the
    # program name.
    notice=no
    main=no
    for _ in $(seq 1 60); do
      for id in $(xdotool search --onlyvisible --pid $program 2>/dev/null); do
        # The notice is titled "Relavo", the main window "Relavo <version> - <customer> - <user>".
        case "$(xdotool getwindowname "$id" 2>/dev/null)" in Relavo | "Relavo "*) ;; *) continue ;; esac
        if xprop -id "$id" _NET_WM_WINDOW_TYPE | grep -q _NET_WM_WINDOW_TYPE_DIALOG; then
          notice=yes
          press "$id" Return
        else
          main=$id
        fi
      done
      [ "$main" != no ] && break
      sleep 1
    done
    if [ "$main" != no ]; then
      sleep 1
      press "$main" ctrl+q
      main=yes
    fi
    for _ in $(seq 1 30); do kill -0 $program 2>/dev/null || break; sleep 1; done
    kill $program 2>/dev/null
    wait $program
    echo "notice=$notice main=$main exit=$?"
  ' run-login "$scripts" "$work/run.log"
}

port() { sed -n 's/^PGPORT=//p' "$RELAVO_RUN_DATA_DIR/env"; }
settings=$XDG_CONFIG_HOME/Relavo/installation.conf
prefs="$XDG_CONFIG_HOME/Relavo/Relavo Preferences"
setting() { sed -n "s/^$1 = //p" "$settings"; }
# As the cluster's setup role, through its socket.
as_setup() { (set -a; . "$RELAVO_RUN_DATA_DIR/env"; psql -X -tA -d relavo -c "$1" 2>&1); }
as_login() {  # as_login USER PASSWORD SQL: the value, over TCP with TLS, the server verified as the program does
  PGPASSWORD=$2 PGSSLMODE=verify-full PGSSLROOTCERT=$(setting DemoServerRootCertificate) \
    psql -X -w -tA -h 127.0.0.1 -p "$(port)" -U "$1" -d relavo -c "$3" 2>&1
}
# A certificate of the same name that the server does not hold.
stranger_certificate() {
  openssl req -x509 -nodes -newkey rsa:2048 -days 1 -subj "/CN=localhost" \
    -addext "subjectAltName=DNS:localhost,IP:127.0.0.1" -keyout "$work/stranger.key" -out "$work/stranger.crt" \
    >/dev/null 2>&1
  echo "$work/stranger.crt"
}
sessions_of_demo_login() { as_setup "select count(*) from pg_stat_activity where usename = 'demo demo'"; }
quit_cleanly() {  # the run ended by itself, the user connection closed and the clean end recorded
  test "$1" = "notice=yes main=yes exit=0" && test "$(sessions_of_demo_login)" = 0 &&
    grep -q "^ClientDisconnectedLastTime	yes$" "$prefs"
}

# The terminal of a run shows the build's and the demonstration server's lines and nothing else:
# no notices of the tools it runs, no description of the web engine's start, no note of Qt's that
# the session has no XDG_RUNTIME_DIR (as under a container).
only_what_the_user_needs() {
  ! grep -vE '^(\[[0-9]+/[0-9]+\] .*|ninja: no work to do\.|build: [0-9]+ s|demo-server: .*)$' "$1"
}

outcome=$(run_log_in_and_quit)
check "the first run logs in as the demonstration user, is welcomed and quits cleanly ($outcome)" quit_cleanly "$outcome"
check "the first run's terminal shows only what the user needs" only_what_the_user_needs "$work/run.log"
check "the first run made the local database" grep -q "creating the local database" "$work/run.log"
check "the installation settings are the user's alone" test "$(stat -c %a "$settings")" = 600
check "the settings name the demonstration server and logins" \
  grep -q "^DemoLoginName = demo demo$" "$settings"
check "both passwords were made" test "$(grep -cE '^Demo(Admin)?Password = [0-9a-f]{32}$' "$settings")" = 2
check "the demonstration login is shared and may create records" test \
  "$(as_login "demo demo" "$(setting DemoPassword)" \
     "select pg_has_role('relavo_shared_login', 'member') and maycreatecorerecords from rvusers where name = session_user")" = t
check "the demonstration administrator administers and is no superuser" test \
  "$(as_login "$(setting DemoAdminUserName)" "$(setting DemoAdminPassword)" \
     "select pg_has_role('relavo_admin', 'member') and not rolsuper from pg_roles where rolname = session_user")" = t
check "the demonstration administrator is a user of the program, the demonstration login no administrator" test \
  "$(as_login "$(setting DemoAdminUserName)" "$(setting DemoAdminPassword)" \
     "select count(*) filter (where name = session_user) || '/' || bool_or(name = 'demo demo' and
             pg_has_role(name, 'relavo_admin', 'member')) from rvusers")" = 1/false
check "the program is handed the server's own certificate, beside its settings" \
  test "$(setting DemoServerRootCertificate)" = "$XDG_CONFIG_HOME/Relavo/demo-server.crt"
check "a certificate the server does not hold is refused" \
  test -n "$(PGPASSWORD=$(setting DemoPassword) PGSSLMODE=verify-full PGSSLROOTCERT=$(stranger_certificate) \
     psql -X -w -tA -h 127.0.0.1 -p "$(port)" -U "demo demo" -d relavo -c "select 1" 2>&1 | grep "certificate verify failed")"

# Between the runs the user chose another password for the demonstration login, and the login
# dialog's stored port went stale (as after the local server had to move to another port).
as_setup "ALTER ROLE \"demo demo\" PASSWORD 'gewaehlt-123'" >/dev/null
sed -i 's/^DemoPassword = .*/DemoPassword = gewaehlt-123/' "$settings"
sed -i 's/^server_port\t.*/server_port\t1/' "$prefs"
outcome=$(run_log_in_and_quit)
check "the second run logs in again and quits cleanly ($outcome)" quit_cleanly "$outcome"
check "the second run reused the database" grep -q "using the local database" "$work/run.log"
check "the second run kept the password the user chose" \
  test "$(as_login "demo demo" gewaehlt-123 "select 'kept'")" = kept
check "the login dialog took the installation's port" grep -q "^server_port	$(port)$" "$prefs"
check "the second run's terminal shows only what the user needs" only_what_the_user_needs "$work/run.log"
# The build's npm step, with npm's notice of a newer npm on (as on most machines) and a home that
# has never asked the registry, says nothing.
check "the web libraries' installation says nothing" test -z "$(npm_config_update_notifier=true \
  "$scripts/web-libraries" "$work/web" 2>&1)"

[ "$failures" -eq 0 ] || { echo "--- last run:"; cat "$work/run.log"; }
[ "$failures" -eq 0 ]
