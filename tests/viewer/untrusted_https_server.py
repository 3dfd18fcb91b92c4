#!/usr/bin/env python3
"""An https service on a free loopback port whose certificate nobody trusts: a throwaway
self-signed one, made with openssl when it starts. Prints "Serving PORT" once it listens, then a
line for each connection: "handshake failed: REASON", or "request: LINE" for a client that went on
regardless (answered with 404). Runs until it is terminated.

Usage: untrusted_https_server.py
"""

import os
import socket
import ssl
import subprocess
import tempfile


def main():
    with tempfile.TemporaryDirectory() as folder:
        key = os.path.join(folder, "key.pem")
        certificate = os.path.join(folder, "certificate.pem")
        subprocess.run(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "1",
                        "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1",
                        "-keyout", key, "-out", certificate], check=True, capture_output=True)
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(certificate, key)
    with socket.create_server(("127.0.0.1", 0)) as listener:
        print(f"Serving {listener.getsockname()[1]}", flush=True)
        while True:
            connection, _ = listener.accept()
            with connection:
                connection.settimeout(30)
                try:
                    with context.wrap_socket(connection, server_side=True) as tls:
                        line = tls.makefile("rb").readline().decode(errors="replace").strip()
                        print(f"request: {line}", flush=True)
                        tls.sendall(b"HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n"
                                    b"Connection: close\r\n\r\n")
                except (ssl.SSLError, OSError) as error:
                    print(f"handshake failed: {error}", flush=True)


if __name__ == "__main__":
    main()
