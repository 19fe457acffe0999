"""A local mail submission server for the report e-mail tests, on 127.0.0.1 only.

Two servers: one that requires STARTTLS and a login (the usual submission setup), and one that
offers no TLS at all. Each accepted mail is saved as <n>.eml (as received) and <n>.json (envelope,
the decoded subject and body, the login that sent it) in the mail folder. What the tests need to
know (ports, certificates, the login) is written to peer.json once both servers listen."""
import email
import email.policy
import json
import os
import pathlib
import socket
import ssl
import sys
import threading

from aiosmtpd.controller import Controller
from aiosmtpd.smtp import AuthResult, LoginPassword

USER = "journal.app@example.org"
PASSWORD = "peer-password-7"


def free_port():
    with socket.socket(socket.AF_INET, socket.SOCK_STREAM) as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class Authenticator:
    def __call__(self, server, session, envelope, mechanism, auth_data):
        ok = (isinstance(auth_data, LoginPassword) and auth_data.login == USER.encode()
              and auth_data.password == PASSWORD.encode())
        return AuthResult(success=ok, handled=False, auth_data=auth_data if ok else None)


class Saver:
    def __init__(self, folder):
        self.folder = folder
        self.count = 0
        self.lock = threading.Lock()

    async def handle_DATA(self, server, session, envelope):
        with self.lock:
            self.count += 1
            n = self.count
        raw = envelope.original_content or envelope.content
        (self.folder / f"{n}.eml").write_bytes(raw)
        message = email.message_from_bytes(raw, policy=email.policy.default)
        record = {
            "mailFrom": envelope.mail_from,
            "rcptTos": envelope.rcpt_tos,
            "subject": str(message["subject"]),
            "body": message.get_content(),
            "login": (session.auth_data.login.decode()
                      if isinstance(session.auth_data, LoginPassword) else None),
            "tls": session.ssl is not None,
        }
        tmp = self.folder / f"{n}.json.tmp"
        tmp.write_text(json.dumps(record))
        tmp.rename(self.folder / f"{n}.json")
        return "250 Message accepted"


def main():
    folder = pathlib.Path(sys.argv[1])
    mails = folder / "mails"
    mails.mkdir(parents=True, exist_ok=True)
    context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
    context.load_cert_chain(folder / "cert.pem", folder / "key.pem")
    saver = Saver(mails)

    starttls = Controller(saver, hostname="127.0.0.1", port=free_port(), tls_context=context,
                          require_starttls=True, authenticator=Authenticator(),
                          auth_required=True, auth_require_tls=True)
    plain = Controller(saver, hostname="127.0.0.1", port=free_port(),
                       authenticator=Authenticator(), auth_required=True,
                       auth_require_tls=False)
    starttls.start()
    plain.start()
    info = {
        "starttlsPort": starttls.port,
        "plainPort": plain.port,
        "caFile": str(folder / "cert.pem"),
        "otherCaFile": str(folder / "other-cert.pem"),
        "mailDir": str(mails),
        "user": USER,
        "password": PASSWORD,
    }
    tmp = folder / "peer.json.tmp"
    tmp.write_text(json.dumps(info))
    tmp.rename(folder / "peer.json")
    print(f"smtp peer: STARTTLS on {starttls.port}, no TLS on {plain.port}", flush=True)
    try:
        threading.Event().wait()
    except KeyboardInterrupt:
        pass
    finally:
        starttls.stop()
        plain.stop()


if __name__ == "__main__":
    main()
