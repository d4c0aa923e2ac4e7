#!/usr/bin/env python3
"""An OAuth 2.0 authorization server for the tests, on 127.0.0.1 only.

HTTPS, one port for the client, dovecot and the tests:
  GET  /authorize  authorization code request (RFC 6749 4.1, PKCE S256 required, RFC 7636); there is no one to
                   ask, so it approves at once for login_hint (or the test user) and redirects to redirect_uri,
                   which must be a loopback http URI (RFC 8252 7.3).
  POST /token      grant_type=authorization_code (with code_verifier) or refresh_token; with the scope
                   "openid", the answer carries an ID token naming the user signed in.
  POST /introspect token=...  (RFC 7662)
  POST /control/expire         every access token issued so far expires now
  POST /control/revoke         every refresh token issued so far is revoked
  POST /control/lifetime       seconds=N: lifetime of access tokens issued from now on
  POST /control/delay          seconds=N: refresh grants answer N seconds late (counted as "delayed")
  POST /control/claims         email=ADDRESS: ID tokens from now on claim that address, unverified (a
                               provider letting an account set any address); empty: the user's own
  GET  /control/stats          JSON counts of the grants served
Tokens live in memory; a restart forgets them. Started and stopped by scripts/mail-servers.
"""
import argparse
import base64
import hashlib
import http.server
import ipaddress
import json
import os
import secrets
import ssl
import threading
import time
import urllib.parse

lock = threading.Lock()
codes = {}  # code -> dict(client_id, redirect_uri, challenge, user, scope, expires)
access = {}  # token -> dict(user, expires)
refresh = {}  # token -> dict(user, client_id, scope)
stats = {"authorization_code": 0, "refresh_token": 0, "refused": 0, "introspect": 0, "delayed": 0}
settings = {"lifetime": 3600, "delay": 0, "email": ""}


def loopback_redirect(uri):
    try:
        u = urllib.parse.urlsplit(uri)
        return u.scheme == "http" and ipaddress.ip_address(u.hostname).is_loopback and u.port is not None
    except ValueError:
        return False


def s256(verifier):
    return base64.urlsafe_b64encode(hashlib.sha256(verifier.encode()).digest()).rstrip(b"=").decode()


def issue(user, client_id, scope):
    a, r = secrets.token_urlsafe(24), secrets.token_urlsafe(24)
    access[a] = {"user": user, "expires": time.time() + settings["lifetime"]}
    refresh[r] = {"user": user, "client_id": client_id, "scope": scope}
    answer = {"access_token": a, "token_type": "Bearer", "expires_in": settings["lifetime"], "refresh_token": r,
              "scope": scope}
    if "openid" in scope.split():
        answer["id_token"] = id_token(user, client_id)
    return answer


def id_token(user, client_id):
    """An OpenID Connect ID token naming the user; signed with nothing, as the client reads it straight from
    the token endpoint over TLS."""
    def part(obj):
        return base64.urlsafe_b64encode(json.dumps(obj).encode()).rstrip(b"=").decode()
    now = int(time.time())
    claims = {"iss": "https://localhost", "sub": user, "aud": client_id, "email": user, "iat": now,
              "exp": now + 3600}
    if settings["email"]:
        claims.update({"email": settings["email"], "email_verified": False})
    return ".".join([part({"alg": "none", "typ": "JWT"}), part(claims), ""])


class Base(http.server.BaseHTTPRequestHandler):
    def reply(self, code, obj=None, headers=()):
        body = json.dumps(obj).encode() if obj is not None else b""
        self.send_response(code)
        for k, v in headers:
            self.send_header(k, v)
        if obj is not None:
            self.send_header("Content-Type", "application/json")
            self.send_header("Cache-Control", "no-store")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def form(self):
        n = int(self.headers.get("Content-Length") or 0)
        raw = self.rfile.read(n).decode() if n else ""
        return {k: v[0] for k, v in urllib.parse.parse_qs(raw, keep_blank_values=True).items()}

    def log_message(self, fmt, *a):
        # Never the query or body: they hold codes and tokens.
        with open(os.path.join(self.server.logdir, "token-server.log"), "a") as log:
            log.write("%s %s\n" % (self.command, self.path.split("?")[0]))


class Handler(Base):
    def do_GET(self):
        u = urllib.parse.urlsplit(self.path)
        if u.path == "/control/stats":
            with lock:
                return self.reply(200, dict(stats))
        if u.path != "/authorize":
            return self.reply(404, {"error": "not_found"})
        q = {k: v[0] for k, v in urllib.parse.parse_qs(u.query).items()}
        redirect = q.get("redirect_uri", "")
        if not loopback_redirect(redirect) or not q.get("client_id"):
            return self.reply(400, {"error": "invalid_request"})
        sep = "&" if "?" in redirect else "?"
        if q.get("response_type") != "code" or q.get("code_challenge_method") != "S256" or not q.get(
                "code_challenge"):
            err = {"error": "invalid_request", "state": q.get("state", "")}
            return self.reply(302, None, [("Location", redirect + sep + urllib.parse.urlencode(err))])
        code = secrets.token_urlsafe(16)
        with lock:
            codes[code] = {"client_id": q["client_id"], "redirect_uri": redirect, "challenge": q["code_challenge"],
                           "user": q.get("login_hint") or self.server.user, "scope": q.get("scope", ""),
                           "expires": time.time() + 60}
        params = {"code": code}
        if "state" in q:
            params["state"] = q["state"]
        self.reply(302, None, [("Location", redirect + sep + urllib.parse.urlencode(params))])

    def do_POST(self):
        f = self.form()
        if self.path != "/token":
            return self.control(f)
        grant = f.get("grant_type")
        if grant == "refresh_token" and settings["delay"] > 0:
            with lock:
                stats["delayed"] += 1
            time.sleep(settings["delay"])
        with lock:
            if grant == "authorization_code":
                c = codes.pop(f.get("code", ""), None)
                if (c is None or c["expires"] < time.time() or c["client_id"] != f.get("client_id")
                        or c["redirect_uri"] != f.get("redirect_uri")
                        or s256(f.get("code_verifier", "")) != c["challenge"]):
                    stats["refused"] += 1
                    return self.reply(400, {"error": "invalid_grant"})
                stats["authorization_code"] += 1
                return self.reply(200, issue(c["user"], c["client_id"], c["scope"]))
            if grant == "refresh_token":
                r = refresh.pop(f.get("refresh_token", ""), None)
                if r is None or r["client_id"] != f.get("client_id"):
                    stats["refused"] += 1
                    return self.reply(400, {"error": "invalid_grant",
                                            "error_description": "The refresh token was revoked."})
                stats["refresh_token"] += 1
                # Rotated: the old refresh token is spent.
                return self.reply(200, issue(r["user"], r["client_id"], r["scope"]))
        self.reply(400, {"error": "unsupported_grant_type"})


    def control(self, f):
        with lock:
            if self.path == "/introspect":
                stats["introspect"] += 1
                a = access.get(f.get("token", ""))
                if a is None or a["expires"] < time.time():
                    return self.reply(200, {"active": False})
                return self.reply(200, {"active": True, "username": a["user"], "exp": int(a["expires"])})
            if self.path == "/control/expire":
                for a in access.values():
                    a["expires"] = 0
                return self.reply(200, {})
            if self.path == "/control/revoke":
                refresh.clear()
                return self.reply(200, {})
            if self.path == "/control/lifetime":
                settings["lifetime"] = int(f.get("seconds", "3600"))
                return self.reply(200, {})
            if self.path == "/control/delay":
                settings["delay"] = float(f.get("seconds", "0"))
                return self.reply(200, {})
            if self.path == "/control/claims":
                settings["email"] = f.get("email", "")
                return self.reply(200, {})
        self.reply(404, {"error": "not_found"})


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--dir", required=True)
    p.add_argument("--user", required=True)
    p.add_argument("--port", type=int, required=True)
    p.add_argument("--cert", required=True)
    p.add_argument("--key", required=True)
    args = p.parse_args()
    server = http.server.ThreadingHTTPServer(("127.0.0.1", args.port), Handler)
    server.logdir = os.path.join(args.dir, "log")
    server.user = args.user
    ctx = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    ctx.load_cert_chain(args.cert, args.key)
    server.socket = ctx.wrap_socket(server.socket, server_side=True)
    server.serve_forever()


if __name__ == "__main__":
    main()
