#!/usr/bin/env python3
"""A small HTTPS (and plain HTTP) server on 127.0.0.1 for the tests of the program's web clients.

    https_test_server.py DIR

Makes a test certificate authority and a server certificate in DIR (ca.pem; other-ca.pem is an
authority that signed nothing, for certificate failures), starts an HTTPS and an HTTP server on
free ports, prints "READY https=<port> http=<port>" and serves until it is killed or its standard
input closes.

What a path answers is read from DIR/routes.json at every request (the test writes it):
  {"/path": {"status": 200, "headers": {"Location": "..."}, "body": "text" | "body_b64": "..."
             | "body_file": "name in DIR", "auth": "user:password", "stall": seconds,
             "stall_after": bytes, "trickle": seconds between two bytes of the body, "kind": "sqlproxy",
             "answers": [{"contains": "text of the statement", "body": "..."}, ...]}}
A path without a route answers 404. Every request is appended to DIR/requests.log as one JSON
line; a route of kind "sqlproxy" also logs the form fields the way the database proxy reads them
(user name and statement decoded a second time), and answers with the body of the first of its
"answers" whose text the statement contains (the route's own body when none does).
"""
import base64
import json
import os
import ssl
import subprocess
import sys
import threading
import time
import urllib.parse
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

DIR = os.path.abspath(sys.argv[1])
LOG_LOCK = threading.Lock()


def openssl(*args):
    subprocess.run(["openssl", *args], check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def make_certificates():
    p = lambda name: os.path.join(DIR, name)
    for ca in ("ca", "other-ca"):
        openssl("req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", p(ca + ".key"), "-out", p(ca + ".pem"),
                "-days", "2", "-subj", "/CN=Relavo test " + ca)
    openssl("req", "-newkey", "rsa:2048", "-nodes", "-keyout", p("server.key"), "-out", p("server.csr"),
            "-subj", "/CN=127.0.0.1")
    with open(p("server.ext"), "w") as f:
        f.write("subjectAltName=IP:127.0.0.1,DNS:localhost\n")
    openssl("x509", "-req", "-in", p("server.csr"), "-CA", p("ca.pem"), "-CAkey", p("ca.key"), "-CAcreateserial",
            "-out", p("server.pem"), "-days", "2", "-extfile", p("server.ext"))


def routes():
    try:
        with open(os.path.join(DIR, "routes.json"), encoding="utf-8") as f:
            return json.load(f)
    except (OSError, ValueError):
        return {}


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def do_GET(self):
        self.answer(send_body=True)

    def do_POST(self):
        self.answer(send_body=True)

    def do_HEAD(self):
        self.answer(send_body=False)

    # Any other method a client names is logged and answered as GET is.
    do_PUT = do_DELETE = do_OPTIONS = do_PATCH = do_GET

    def answer(self, send_body):
        length = int(self.headers.get("Content-Length") or 0)
        request_body = self.rfile.read(length) if length else b""
        path = urllib.parse.unquote(urllib.parse.urlsplit(self.path).path)
        route = routes().get(path)
        entry = {"method": self.command, "path": self.path, "secure": isinstance(self.connection, ssl.SSLSocket),
                 "authorization": self.headers.get("Authorization", ""),
                 "content_type": self.headers.get("Content-Type", ""),
                 "body": request_body.decode("latin-1")}
        if route and route.get("kind") == "sqlproxy":
            fields = dict(urllib.parse.parse_qsl(request_body.decode("ascii"), keep_blank_values=True))
            for twice in ("username", "sql"):
                if twice in fields:
                    fields[twice] = urllib.parse.unquote(fields[twice])
            entry["fields"] = fields
            for candidate in route.get("answers", []):
                if candidate.get("contains", "") in fields.get("sql", ""):
                    route = dict(route, body=candidate.get("body", ""))
                    break
        with LOG_LOCK, open(os.path.join(DIR, "requests.log"), "a", encoding="utf-8") as f:
            f.write(json.dumps(entry) + "\n")

        if route is None:
            return self.send(404, {}, b"not found", send_body)
        if "auth" in route:
            expected = "Basic " + base64.b64encode(route["auth"].encode()).decode()
            if self.headers.get("Authorization") != expected:
                return self.send(401, {"WWW-Authenticate": 'Basic realm="test"'}, b"who are you", send_body)
        if "body_file" in route:
            with open(os.path.join(DIR, route["body_file"]), "rb") as f:
                body = f.read()
        elif "body_b64" in route:
            body = base64.b64decode(route["body_b64"])
        else:
            body = route.get("body", "").encode("utf-8")
        self.send(route.get("status", 200), route.get("headers", {}), body, send_body,
                  route.get("stall", 0), route.get("stall_after", 0), route.get("trickle", 0))

    def send(self, status, headers, body, send_body, stall=0, stall_after=0, trickle=0):
        self.send_response(status)
        for name, value in headers.items():
            self.send_header(name, value)
        self.send_header("Content-Length", str(len(body)))
        self.send_header("Connection", "close")
        self.end_headers()
        self.close_connection = True
        if not send_body:
            return
        try:
            if stall:
                self.wfile.write(body[:stall_after])
                self.wfile.flush()
                time.sleep(stall)
                body = body[stall_after:]
            if trickle:
                # Never silent for long, never done: a client's stall time-out does not end it.
                for i in range(len(body)):
                    self.wfile.write(body[i:i + 1])
                    self.wfile.flush()
                    time.sleep(trickle)
                body = b""
            self.wfile.write(body)
        except (BrokenPipeError, ConnectionResetError, ssl.SSLError):
            pass


def serve(server):
    server.serve_forever(poll_interval=0.1)


def main():
    make_certificates()
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(os.path.join(DIR, "server.pem"), os.path.join(DIR, "server.key"))
    secure = ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    secure.socket = context.wrap_socket(secure.socket, server_side=True)
    plain = ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    for server in (secure, plain):
        server.daemon_threads = True
        threading.Thread(target=serve, args=(server,), daemon=True).start()
    print(f"READY https={secure.server_address[1]} http={plain.server_address[1]}", flush=True)
    # The test program holds our standard input; when it ends, so do we.
    sys.stdin.read()


if __name__ == "__main__":
    main()
