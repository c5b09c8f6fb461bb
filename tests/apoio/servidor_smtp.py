#!/usr/bin/python3
"""SMTP server for the mail tests, on 127.0.0.1 (python3-aiosmtpd).

  servidor_smtp.py --pasta DIR [--cert C --chave K [--smtps]] [--usuario U --senha S]

With a certificate it offers STARTTLS and requires it (or, with --smtps, speaks TLS
from the first byte); with a user it requires a login (AUTH LOGIN only). Each message received is
saved as DIR/mensagem-N.eml with DIR/mensagem-N.json (envelope and login). It
prints "PORTA <n>" once it accepts connections and stops when its input closes.
"""
import argparse
import json
import os
import socket
import ssl
import sys

from aiosmtpd.controller import Controller
from aiosmtpd.smtp import AuthResult, LoginPassword


def porta_livre():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class Guarda:
    def __init__(self, pasta):
        self.pasta = pasta
        self.n = 0

    async def handle_DATA(self, server, session, envelope):
        self.n += 1
        base = os.path.join(self.pasta, "mensagem-%d" % self.n)
        with open(base + ".eml", "wb") as f:
            f.write(envelope.original_content or envelope.content)
        login = session.auth_data.login.decode() if isinstance(session.auth_data, LoginPassword) else None
        with open(base + ".json", "w") as f:
            json.dump({"de": envelope.mail_from, "para": envelope.rcpt_tos, "usuario": login,
                       "tls": session.ssl is not None
                       or server.transport.get_extra_info("ssl_object") is not None}, f)
        return "250 OK mensagem recebida"


def main():
    a = argparse.ArgumentParser()
    a.add_argument("--pasta", required=True)
    a.add_argument("--cert")
    a.add_argument("--chave")
    a.add_argument("--smtps", action="store_true")
    a.add_argument("--usuario")
    a.add_argument("--senha")
    o = a.parse_args()

    kw = {}
    contexto = None
    if o.cert:
        contexto = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
        contexto.load_cert_chain(o.cert, o.chave)
        if not o.smtps:
            kw.update(tls_context=contexto, require_starttls=True)
    if o.usuario:
        def autentica(server, session, envelope, mechanism, dados):
            ok = (isinstance(dados, LoginPassword) and dados.login.decode() == o.usuario
                  and dados.password.decode() == o.senha)
            return AuthResult(success=ok, handled=False, auth_data=dados)
        # Under --smtps the whole session is TLS already, which aiosmtpd's own
        # check (made for STARTTLS) does not see.
        kw.update(authenticator=autentica, auth_required=True, auth_require_tls=bool(o.cert) and not o.smtps,
                  auth_exclude_mechanism=["PLAIN"])

    porta = porta_livre()
    c = Controller(Guarda(o.pasta), hostname="127.0.0.1", port=porta,
                   ssl_context=contexto if o.smtps else None, server_hostname="localhost", **kw)
    c.start()
    print("PORTA %d" % porta, flush=True)
    try:
        sys.stdin.read()
    finally:
        c.stop()


if __name__ == "__main__":
    main()
