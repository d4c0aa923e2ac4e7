#!/usr/bin/env python3
"""Servers for finding account settings and for certificate exceptions, on 127.0.0.1 only.

  - HTTPS: serves DIR/autoconfig/<host><path> (the query is ignored), 404 for anything else.
  - DNS (UDP): answers SRV questions from DIR/dns/srv.txt ("name priority weight port target" per line,
    "name drop" to never answer); any other name is NXDOMAIN.
  - a TLS listener with a certificate from an issuer nobody trusts, passing the bytes on to a plain POP3 port.
  - a listener that accepts and never says a word, and one that hangs up at once.
Started and stopped by scripts/mail-servers.
"""
import argparse
import http.server
import os
import socket
import socketserver
import ssl
import struct
import threading


def https_server(args):
    root = os.path.join(args.dir, "autoconfig")

    class Handler(http.server.BaseHTTPRequestHandler):
        def do_GET(self):
            host = (self.headers.get("Host") or "").split(":")[0].lower()
            path = self.path.split("?")[0]
            full = os.path.realpath(os.path.join(root, host + path))
            if full.startswith(os.path.realpath(root) + os.sep) and os.path.isfile(full):
                with open(full, "rb") as f:
                    body = f.read()
                self.send_response(200)
                self.send_header("Content-Type", "text/xml")
            else:
                body = b"not here\n"
                self.send_response(404)
                self.send_header("Content-Type", "text/plain")
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            self.wfile.write(body)

        def log_message(self, fmt, *a):
            with open(os.path.join(args.dir, "log", "autoconfig.log"), "a") as log:
                log.write("%s %s\n" % (self.headers.get("Host"), fmt % a))

    server = http.server.ThreadingHTTPServer(("127.0.0.1", args.https_port), Handler)
    ctx = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    ctx.load_cert_chain(args.https_cert, args.https_key)
    server.socket = ctx.wrap_socket(server.socket, server_side=True)
    server.serve_forever()


def read_zone(path):
    zone = {}
    try:
        with open(path) as f:
            for line in f:
                parts = line.split()
                if not parts or parts[0].startswith("#"):
                    continue
                name = parts[0].rstrip(".").lower()
                if parts[1:] == ["drop"]:
                    zone[name] = "drop"
                elif len(parts) == 5:
                    zone.setdefault(name, []).append(tuple(int(p) for p in parts[1:4]) + (parts[4],))
    except OSError:
        pass
    return zone


def encode_name(name):
    out = b""
    for label in name.rstrip(".").split("."):
        if label:
            out += bytes([len(label)]) + label.encode()
    return out + b"\0"


def dns_answer(query, zone):
    if len(query) < 12:
        return None
    qid, _flags, qd = struct.unpack(">HHH", query[:6])
    if qd != 1:
        return None
    pos, labels = 12, []
    while pos < len(query) and query[pos] != 0:
        n = query[pos]
        labels.append(query[pos + 1 : pos + 1 + n].decode(errors="replace"))
        pos += 1 + n
    pos += 1
    if pos + 4 > len(query):
        return None
    qtype, _qclass = struct.unpack(">HH", query[pos : pos + 4])
    question = query[12 : pos + 4]
    name = ".".join(labels).lower()
    records = zone.get(name)
    if records == "drop":
        return None
    answers = b""
    count = 0
    if qtype == 33 and records:
        for prio, weight, port, target in records:
            rdata = struct.pack(">HHH", prio, weight, port) + encode_name(target)
            answers += b"\xc0\x0c" + struct.pack(">HHIH", 33, 1, 60, len(rdata)) + rdata
            count += 1
    rcode = 0 if records else 3
    header = struct.pack(">HHHHHH", qid, 0x8180 | rcode, 1, count, 0, 0)
    return header + question + answers


def dns_server(args):
    sock = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    sock.bind(("127.0.0.1", args.dns_port))
    zone_file = os.path.join(args.dir, "dns", "srv.txt")
    while True:
        query, peer = sock.recvfrom(1500)
        reply = dns_answer(query, read_zone(zone_file))
        if reply:
            sock.sendto(reply, peer)


class Threaded(socketserver.ThreadingMixIn, socketserver.TCPServer):
    daemon_threads = True
    allow_reuse_address = True


def unknown_issuer_server(args):
    ctx = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    ctx.load_cert_chain(args.unknown_cert, args.unknown_key)

    class Relay(socketserver.BaseRequestHandler):
        def handle(self):
            try:
                tls = ctx.wrap_socket(self.request, server_side=True)
            except (ssl.SSLError, OSError):
                return  # the client refused the certificate: nothing reaches the mail server
            backend = socket.create_connection(("127.0.0.1", args.pop3_port))

            def pump(src, dst):
                try:
                    while True:
                        data = src.recv(65536)
                        if not data:
                            break
                        dst.sendall(data)
                except OSError:
                    pass
                for s in (src, dst):
                    try:
                        s.shutdown(socket.SHUT_RDWR)
                    except OSError:
                        pass

            t = threading.Thread(target=pump, args=(backend, tls), daemon=True)
            t.start()
            pump(tls, backend)
            t.join()

    Threaded(("127.0.0.1", args.unknown_tls_port), Relay).serve_forever()


def silent_server(args):
    class Silent(socketserver.BaseRequestHandler):
        def handle(self):
            self.request.settimeout(120)
            try:
                while self.request.recv(4096):
                    pass
            except OSError:
                pass

    Threaded(("127.0.0.1", args.silent_port), Silent).serve_forever()


def hangup_server(args):
    class HangUp(socketserver.BaseRequestHandler):
        def handle(self):
            self.request.close()

    Threaded(("127.0.0.1", args.hangup_port), HangUp).serve_forever()


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--dir", required=True)
    for name in ("https-port", "dns-port", "unknown-tls-port", "silent-port", "hangup-port", "pop3-port"):
        p.add_argument("--" + name, type=int, required=True)
    for name in ("https-cert", "https-key", "unknown-cert", "unknown-key"):
        p.add_argument("--" + name, required=True)
    args = p.parse_args()
    threads = [threading.Thread(target=f, args=(args,), daemon=True)
               for f in (https_server, dns_server, unknown_issuer_server, silent_server, hangup_server)]
    for t in threads:
        t.start()
    for t in threads:
        t.join()


if __name__ == "__main__":
    main()
