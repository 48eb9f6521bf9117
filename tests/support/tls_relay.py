#!/usr/bin/env python3
"""A relay between a PostgreSQL client and its server that ends the client's SSL itself, with a
certificate of its own, as someone in between would, and passes on what it reads in clear text.

    tls_relay.py DIR HOST PORT

Makes its certificate in DIR, listens on a free port of 127.0.0.1, prints "READY port=<port>" and
relays every connection to HOST:PORT over plain TCP until its standard input closes. A client's SSL
request is answered with "S" and its SSL ended here; a GSSAPI request is declined; a client that
asks for neither is passed on as it is.
"""
import os
import select
import socket
import ssl
import struct
import subprocess
import sys
import threading

DIR = os.path.abspath(sys.argv[1])
UPSTREAM = (sys.argv[2], int(sys.argv[3]))
SSL_REQUEST = 80877103
GSS_REQUEST = 80877104


def certificate():
    key, crt = os.path.join(DIR, "relay.key"), os.path.join(DIR, "relay.pem")
    subprocess.run(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", key, "-out", crt,
                    "-days", "2", "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1,DNS:localhost"],
                   check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(crt, key)
    return context


def read_exactly(conn, size):
    data = b""
    while len(data) < size:
        part = conn.recv(size - len(data))
        if not part:
            raise EOFError
        data += part
    return data


# One thread per connection, which alone reads and writes both sockets: an SSL socket is not to be
# read and written from two threads at once.
def relay(client, context):
    upstream = None
    try:
        while True:
            head = read_exactly(client, 8)
            length, code = struct.unpack("!II", head)
            if length == 8 and code == SSL_REQUEST:
                client.sendall(b"S")
                client = context.wrap_socket(client, server_side=True)
            elif length == 8 and code == GSS_REQUEST:
                client.sendall(b"N")
            else:
                startup = head + read_exactly(client, length - 8)
                break
        upstream = socket.create_connection(UPSTREAM)
        upstream.sendall(startup)
        while True:
            ready = [client] if isinstance(client, ssl.SSLSocket) and client.pending() else \
                select.select([client, upstream], [], [])[0]
            for source in ready:
                data = source.recv(65536)
                if not data:
                    return
                (upstream if source is client else client).sendall(data)
    except (OSError, EOFError, ValueError):
        pass
    finally:
        for conn in (client, upstream):
            if conn is not None:
                conn.close()


def main():
    context = certificate()
    listener = socket.socket()
    listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    listener.bind(("127.0.0.1", 0))
    listener.listen(16)

    def accept():
        while True:
            client, _ = listener.accept()
            threading.Thread(target=relay, args=(client, context), daemon=True).start()

    threading.Thread(target=accept, daemon=True).start()
    print("READY port=%d" % listener.getsockname()[1], flush=True)
    sys.stdin.read()


main()
