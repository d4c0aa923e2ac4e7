#!/usr/bin/env python3
"""A second IMAP client for the tests (Python's imaplib), on the test servers scripts/mail-servers started.

  imap-peer.py token                      an OAuth 2.0 access token for the test user (the code grant, PKCE)
  imap-peer.py send SUBJECT               sends a message to the test user through postfix (SMTP, AUTH)
  imap-peer.py uids MAILBOX               the UIDs in MAILBOX, one a line
  imap-peer.py list MAILBOX               each message: its subject, a tab, its flags (space-separated)
  imap-peer.py fetch MAILBOX UID          the message's bytes as dovecot serves them (BODY.PEEK[]), to stdout
  imap-peer.py flags MAILBOX UID          its flags, one a line
  imap-peer.py store MAILBOX UID +|- FLAG adds or removes FLAG
  imap-peer.py expunge MAILBOX UID        marks it \\Deleted and expunges it (UID EXPUNGE)
  imap-peer.py move MAILBOX UID TARGET    moves it to TARGET (UID MOVE)
  imap-peer.py recreate MAILBOX           deletes MAILBOX and creates it again (a new UIDVALIDITY)
  imap-peer.py clear                      empties every mailbox
Reads QV_* from the environment; exits non-zero with imaplib's words on failure.
"""
import base64
import email
import email.policy
import hashlib
import http.client
import imaplib
import json
import os
import re
import secrets
import smtplib
import ssl
import sys
import urllib.parse

env = os.environ
user, password = env["QV_MAIL_USER"], env["QV_MAIL_PASSWORD"]


def tls():
    return ssl.create_default_context(cafile=env["QV_CA_FILE"])


def token():
    verifier = secrets.token_urlsafe(48)
    challenge = base64.urlsafe_b64encode(hashlib.sha256(verifier.encode()).digest()).rstrip(b"=").decode()
    redirect = "http://127.0.0.1:9/done"
    port = int(env["QV_OAUTH_PORT"])
    query = urllib.parse.urlencode({"response_type": "code", "client_id": "imap-peer", "redirect_uri": redirect,
                                    "code_challenge": challenge, "code_challenge_method": "S256",
                                    "login_hint": user})
    c = http.client.HTTPSConnection("localhost", port, context=tls())
    c.request("GET", "/authorize?" + query)
    r = c.getresponse()
    r.read()
    code = urllib.parse.parse_qs(urllib.parse.urlsplit(r.getheader("Location")).query)["code"][0]
    form = urllib.parse.urlencode({"grant_type": "authorization_code", "code": code, "client_id": "imap-peer",
                                   "redirect_uri": redirect, "code_verifier": verifier})
    c.request("POST", "/token", form, {"Content-Type": "application/x-www-form-urlencoded"})
    print(json.loads(c.getresponse().read())["access_token"])


def send(subject):
    with smtplib.SMTP("127.0.0.1", int(env["QV_SMTP_PORT"])) as s:
        s.starttls(context=tls())
        s.login(user, password)
        s.sendmail(user, [env["QV_MAIL_ADDRESS"]],
                   ("From: <%s>\r\nTo: <%s>\r\nSubject: %s\r\nMessage-ID: <%s@peer>\r\n\r\nSent by the peer.\r\n"
                    % (user, env["QV_MAIL_ADDRESS"], subject, secrets.token_hex(8))).encode())


def session(mailbox=None):
    m = imaplib.IMAP4("127.0.0.1", int(env["QV_IMAP_PORT"]))
    m.starttls(ssl_context=tls())
    m.login(user, password)
    if mailbox:
        typ, data = m.select('"%s"' % mailbox)
        if typ != "OK":
            raise imaplib.IMAP4.error(data)
    return m


def check(answer):
    typ, data = answer
    if typ != "OK":
        raise imaplib.IMAP4.error(data)
    return data


def main(args):
    cmd = args[0]
    if cmd == "token":
        return token()
    if cmd == "send":
        return send(args[1])
    if cmd == "clear":
        m = session()
        for line in check(m.list()):
            if b"\\noselect" in line.lower() or b"\\nonexistent" in line.lower():
                continue  # a parent of others that holds no messages itself
            name = line.decode().rsplit(' "/" ', 1)[1].strip('"')
            check(m.select('"%s"' % name))
            if check(m.search(None, "ALL"))[0]:
                check(m.store("1:*", "+FLAGS.SILENT", "(\\Deleted)"))
            check(m.expunge())
        return m.logout()
    if cmd == "recreate":
        m = session()
        check(m.delete('"%s"' % args[1]))
        check(m.create('"%s"' % args[1]))
        check(m.subscribe('"%s"' % args[1]))
        return m.logout()
    if cmd == "delete":
        m = session()
        check(m.delete('"%s"' % args[1]))
        return m.logout()
    if cmd == "create":
        m = session()
        typ, _ = m.create('"%s"' % args[1])  # NO when it is there already
        check(m.subscribe('"%s"' % args[1]))
        return m.logout()
    m = session(args[1])
    if cmd == "uids":
        for uid in check(m.uid("SEARCH", None, "ALL"))[0].split():
            print(uid.decode())
    elif cmd == "list":
        for uid in check(m.uid("SEARCH", None, "ALL"))[0].split():
            data = check(m.uid("FETCH", uid, "(FLAGS BODY.PEEK[HEADER.FIELDS (SUBJECT)])"))
            head = next(d for d in data if isinstance(d, tuple))
            flags = re.search(rb"FLAGS \(([^)]*)\)", head[0] + b"".join(d for d in data if isinstance(d, bytes)))
            subject = email.message_from_bytes(head[1], policy=email.policy.default)["subject"]
            print("%s\t%s" % (subject, flags.group(1).decode() if flags else ""))
    elif cmd == "fetch":
        data = check(m.uid("FETCH", args[2], "(BODY.PEEK[])"))
        sys.stdout.buffer.write(data[0][1])
    elif cmd == "flags":
        data = check(m.uid("FETCH", args[2], "(FLAGS)"))
        for f in re.search(rb"FLAGS \(([^)]*)\)", data[0]).group(1).split():
            print(f.decode())
    elif cmd == "store":
        check(m.uid("STORE", args[2], args[3] + "FLAGS.SILENT", "(%s)" % args[4]))
    elif cmd == "expunge":
        check(m.uid("STORE", args[2], "+FLAGS.SILENT", "(\\Deleted)"))
        check(m.uid("EXPUNGE", args[2]))
    elif cmd == "move":
        check(m.uid("MOVE", args[2], '"%s"' % args[3]))
    m.logout()


if __name__ == "__main__":
    try:
        main(sys.argv[1:])
    except (imaplib.IMAP4.error, OSError, smtplib.SMTPException, KeyError) as e:
        print("imap-peer: %s" % e, file=sys.stderr)
        sys.exit(1)
