#!/usr/bin/python3
"""Prints a mail message as JSON, as a mail reader sees it: decoded headers, the
tree of MIME types and each leaf part (type, charset, Content-ID, disposition,
file name, content in base64 and, for text, decoded)."""
import base64
import email
import email.policy
import json
import sys


def arvore(p):
    if p.is_multipart():
        return p.get_content_type() + "(" + ",".join(arvore(s) for s in p.iter_parts()) + ")"
    return p.get_content_type()


def main():
    with open(sys.argv[1], "rb") as f:
        m = email.message_from_binary_file(f, policy=email.policy.default)
    partes = []
    for p in m.walk():
        if p.is_multipart():
            continue
        dados = p.get_payload(decode=True) or b""
        item = {"tipo": p.get_content_type(), "charset": p.get_content_charset(),
                "cid": p.get("Content-ID"), "disposicao": p.get_content_disposition(),
                "arquivo": p.get_filename(), "base64": base64.b64encode(dados).decode()}
        if p.get_content_maintype() == "text":
            item["texto"] = p.get_content()
        partes.append(item)
    print(json.dumps({"assunto": str(m["Subject"]), "de": str(m["From"]), "para": str(m["To"]),
                      "data": str(m["Date"]), "id": str(m["Message-ID"]), "arvore": arvore(m),
                      "defeitos": [str(d) for d in m.defects], "partes": partes}))


if __name__ == "__main__":
    main()
