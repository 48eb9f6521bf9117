#!/usr/bin/python3
"""A local SMTP server on 127.0.0.1 for the tests of the program's mail sending (aiosmtpd).

    smtp_test_server.py DIR

Makes a test certificate authority and a server certificate in DIR (ca.pem), then listens on four
free ports and prints "READY starttls=<p> implicit=<p> plain=<p> silent=<p>":
  starttls  offers STARTTLS and refuses mail before it; AUTH after TLS for the account in
            DIR/account ("user:password", read at each login; none set: every login fails)
  implicit  TLS from the first byte (as on port 465), AUTH as above
  plain     no TLS offered at all, no AUTH
  silent    accepts connections and never says a word
It serves until it is killed or its standard input closes.

DIR/rules.json, read for each command (the test writes it):
  {"reject_rcpt": ["address", ...], "data_delay": seconds,
   "data_delay": {"address": seconds},  the wait before answering the data to that recipient only
                                    (a client that goes away ends the wait, and nothing is taken)
   "data_hold": ["address"],        the data to that recipient is answered only once the address has
                                    left the rule (a client that goes away ends the wait)
   "messages_per_connection": n,   MAIL after n messages on one connection: "421", and it closes
   "close_after_message": true,     the server closes each connection after the message it took
   "stop_after": n,                 once mails.log holds n messages the plain, STARTTLS and
                                    implicit ports stop listening and their connections close,
                                    until the rule is lifted (they listen again on the same ports)
   "drop_after_data": ["address"],  the message to that recipient is taken, then the connection
                                    is dropped without an answer (each time)
   "data_reply": {"address": "554 ..."},  after the data to that recipient the server answers this
                                    instead of taking it ("421 ..." also closes the connection)
   "take_before_delay": true,       each message is kept as its data comes in, before data_delay
                                    (data_reply is not read): one whose client goes away while the
                                    server waits is taken all the same
   "kill": {"pid": p, "after": n},  once mails.log holds n messages, the process p is killed
                                    (SIGKILL) as the n-th is taken, before its answer (once)
   "no_read_back": true}            messages are kept unread, so that the server answers as fast as
                                    a plain one (SmtpTestServer reads them when they are asked for)
Each message taken is written to DIR/mails/NNNNNN.eml as it came, and DIR/mails.log gets one JSON
line with the envelope, the port kind, whether TLS was on, the login, and the message as Python's
email package reads it (headers decoded, the tree of parts with their types, ids, file names,
sizes, SHA-256 of their decoded bytes and the text of the text parts). Each connection made
appends its port kind to DIR/connections.log, each "421" for too many messages to
DIR/refusals.log, and each message whose data came in whole (before data_delay, taken or not) to
DIR/data.log.

The message is read strictly, as a receiver would (strict_mail.py): a part whose bytes do not
match its declared charset has no "text", and every rule the raw message breaks is in "errors".
"""
import asyncio
import json
import os
import signal
import ssl
import subprocess
import sys
import threading

from aiosmtpd.smtp import SMTP, AuthResult, LoginPassword

from strict_mail import read_back

DIR = os.path.abspath(sys.argv[1])
MAILS = os.path.join(DIR, "mails")
LOCK = threading.Lock()
COUNTER = [0]


def openssl(*args):
    subprocess.run(["openssl", *args], check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def make_certificates():
    p = lambda name: os.path.join(DIR, name)
    openssl("req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", p("ca.key"), "-out", p("ca.pem"),
            "-days", "2", "-subj", "/CN=Relavo test mail ca")
    openssl("req", "-newkey", "rsa:2048", "-nodes", "-keyout", p("server.key"), "-out", p("server.csr"),
            "-subj", "/CN=127.0.0.1")
    with open(p("server.ext"), "w") as f:
        f.write("subjectAltName=IP:127.0.0.1,DNS:localhost\n")
    openssl("x509", "-req", "-in", p("server.csr"), "-CA", p("ca.pem"), "-CAkey", p("ca.key"), "-CAcreateserial",
            "-out", p("server.pem"), "-days", "2", "-extfile", p("server.ext"))


def rules():
    try:
        with open(os.path.join(DIR, "rules.json"), encoding="utf-8") as f:
            return json.load(f)
    except (OSError, ValueError):
        return {}


def account():
    try:
        with open(os.path.join(DIR, "account"), encoding="utf-8") as f:
            return f.read().strip()
    except OSError:
        return None


def logged(name):
    try:
        with open(os.path.join(DIR, name), encoding="utf-8") as f:
            return sum(1 for line in f if line.strip())
    except OSError:
        return 0


def append(name, line):
    with LOCK:
        with open(os.path.join(DIR, name), "a", encoding="utf-8") as f:
            f.write(line + "\n")


# The open sessions of each port kind, so that a stop can close them; the stop itself, set by main.
OPEN = {}
STOP = [None]
# The processes killed by the "kill" rule.
KILLED = set()


def kill_when_due():
    rule = rules().get("kill")
    if not rule or rule.get("pid") in KILLED or logged("mails.log") < rule.get("after", 0):
        return
    KILLED.add(rule["pid"])
    try:
        os.kill(rule["pid"], signal.SIGKILL)
    except OSError:
        pass


class CountingSMTP(SMTP):
    def __init__(self, kind, *args, **kwargs):
        super().__init__(*args, **kwargs)
        self.kind = kind
        self.taken = 0

    def connection_made(self, transport):
        append("connections.log", self.kind)
        OPEN.setdefault(self.kind, set()).add(transport)
        super().connection_made(transport)

    def connection_lost(self, error):
        OPEN.get(self.kind, set()).discard(self.transport)
        super().connection_lost(error)


class Handler:
    def __init__(self, kind):
        self.kind = kind

    async def handle_MAIL(self, server, session, envelope, address, mail_options):
        limit = rules().get("messages_per_connection")
        if limit and server.taken >= limit:
            append("refusals.log", self.kind)
            asyncio.get_running_loop().call_soon(server.transport.close)
            return "421 4.7.0 Too many messages on this connection"
        envelope.mail_from = address
        envelope.mail_options.extend(mail_options)
        return "250 OK"

    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        if address.lower() in [a.lower() for a in rules().get("reject_rcpt", [])]:
            return "550 5.1.1 Mailbox unavailable"
        envelope.rcpt_tos.append(address)
        return "250 OK"

    async def handle_DATA(self, server, session, envelope):
        # A server that queues a message before it answers keeps it although the client goes away.
        early = rules().get("take_before_delay")
        if early:
            self.keep(server, session, envelope)
            kill_when_due()
        append("data.log", self.kind)
        delay = rules().get("data_delay", 0)
        if isinstance(delay, dict):
            delays = {a.lower(): seconds for a, seconds in delay.items()}
            delay = max([delays.get(a.lower(), 0) for a in envelope.rcpt_tos], default=0)
        if delay:
            await asyncio.sleep(delay)
        while any(a.lower() in [h.lower() for h in rules().get("data_hold", [])] for a in envelope.rcpt_tos):
            await asyncio.sleep(0.01)
        recipients = [a.lower() for a in envelope.rcpt_tos]
        if not early:
            replies = {a.lower(): r for a, r in rules().get("data_reply", {}).items()}
            for address in recipients:
                if address in replies:
                    if replies[address].startswith("421"):
                        asyncio.get_running_loop().call_soon(server.transport.close)
                    return replies[address]
            self.keep(server, session, envelope)
            kill_when_due()
        server.taken += 1
        limit = rules().get("stop_after")
        if limit is not None and logged("mails.log") >= limit and STOP[0]:
            # After this answer has gone: nothing more is taken once the limit is reached.
            asyncio.get_running_loop().call_soon(STOP[0])
        if rules().get("close_after_message"):
            asyncio.get_running_loop().call_soon(server.transport.close)
        dropped = [a.lower() for a in rules().get("drop_after_data", [])]
        if any(address in dropped for address in recipients):
            # Taken, and gone before the answer.
            server.transport.abort()
            await asyncio.Event().wait()
        return "250 Message accepted for delivery"

    def keep(self, server, session, envelope):
        raw = envelope.original_content or envelope.content
        with LOCK:
            COUNTER[0] += 1
            name = "%06d.eml" % COUNTER[0]
            with open(os.path.join(MAILS, name), "wb") as f:
                f.write(raw)
            entry = {"file": name, "kind": self.kind, "mail_from": envelope.mail_from,
                     "rcpt_tos": envelope.rcpt_tos, "tls": server.transport.get_extra_info("ssl_object") is not None,
                     "login": session.auth_data.login.decode() if isinstance(session.auth_data, LoginPassword)
                     else None}
            if not rules().get("no_read_back"):
                try:
                    entry["message"] = read_back(raw)
                except Exception as e:  # noqa: BLE001 - a message Python cannot read is reported
                    entry["message_error"] = repr(e)
            with open(os.path.join(DIR, "mails.log"), "a", encoding="utf-8") as f:
                f.write(json.dumps(entry) + "\n")


def authenticator(server, session, envelope, mechanism, auth_data):
    expected = account()
    if expected and isinstance(auth_data, LoginPassword):
        if (auth_data.login + b":" + auth_data.password).decode("utf-8", "replace") == expected:
            return AuthResult(success=True, auth_data=auth_data)
    return AuthResult(success=False, handled=False)


async def silent(reader, writer):
    try:
        await reader.read()
    finally:
        writer.close()


async def main():
    os.makedirs(MAILS, exist_ok=True)
    make_certificates()
    tls = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
    tls.load_cert_chain(os.path.join(DIR, "server.pem"), os.path.join(DIR, "server.key"))
    loop = asyncio.get_running_loop()

    def smtp(kind, **kwargs):
        return lambda: CountingSMTP(kind, Handler(kind), hostname="relavo-test", authenticator=authenticator,
                                    auth_require_tls=True, **kwargs)

    factories = {
        "starttls": (smtp("starttls", tls_context=tls, require_starttls=True), {}),
        "implicit": (smtp("implicit"), {"ssl": tls}),
        "plain": (smtp("plain"), {}),
    }

    async def listen(kind, port):
        factory, options = factories[kind]
        return await loop.create_server(factory, "127.0.0.1", port, reuse_address=True, **options)

    servers = {kind: await listen(kind, 0) for kind in factories}
    servers["silent"] = await asyncio.start_server(silent, "127.0.0.1", 0)
    ports = {k: s.sockets[0].getsockname()[1] for k, s in servers.items()}
    print("READY " + " ".join("%s=%d" % (k, ports[k]) for k in ("starttls", "implicit", "plain", "silent")),
          flush=True)

    stopped = [False]

    def stop():
        if stopped[0]:
            return
        stopped[0] = True
        for kind in factories:
            servers[kind].close()
            for transport in list(OPEN.get(kind, ())):
                transport.close()

    STOP[0] = stop

    async def stop_and_start():
        while True:
            await asyncio.sleep(0.02)
            if stopped[0] and rules().get("stop_after") is None:
                for kind in factories:
                    servers[kind] = await listen(kind, ports[kind])
                stopped[0] = False

    watcher = asyncio.ensure_future(stop_and_start())
    # The test program's end closes standard input.
    await loop.run_in_executor(None, sys.stdin.read)
    watcher.cancel()


if __name__ == "__main__":
    asyncio.run(main())
