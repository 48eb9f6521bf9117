#!/usr/bin/python3
"""A mail read strictly, as its receiver reads it.

    strict_mail.py FILE     prints the reading of the .eml file as one JSON object

The reading: the subject (also as the older email.header API decodes it), the addresses, the
List-Unsubscribe headers and the tree of parts with their types, ids, file names,
charsets, sizes, SHA-256 of their decoded bytes and the text of the text parts. Each text part's
bytes are decoded by the charset it declares (US-ASCII when it declares none) with errors fatal,
so a part whose bytes do not match its label has no "text". Every way the raw message breaks the
rules lands in "errors": a header that is not 7-bit, a line not ended by CRLF or longer than 998
octets, 8-bit data in a part declared 7bit, an unknown or wrong charset, whatever defect the
email package finds in the structure or a header, and what its strict SMTP policy refuses.
"""
import base64
import codecs
import email
import email.header
import email.policy
import hashlib
import json
import re
import sys


def has_8bit(text):
    # The email package keeps bytes it cannot read as ASCII as surrogate escapes.
    return any(ord(c) > 127 for c in text)


def header_errors(part, errors, where):
    for name, value in part.raw_items():
        if has_8bit(name) or has_8bit(value):
            errors.append("%s: header %s is not 7-bit" % (where, name))
    for name in part.keys():
        for value in part.get_all(name, []):
            for defect in getattr(value, "defects", ()):
                errors.append("%s: header %s: %s" % (where, name, type(defect).__name__))


def strict_text(part, errors, where):
    charset = part.get_content_charset() or "us-ascii"
    payload = part.get_payload(decode=True) or b""
    try:
        codecs.lookup(charset)
    except LookupError:
        errors.append("%s: unknown charset %s" % (where, charset))
        return None
    try:
        return payload.decode(charset, errors="strict")
    except UnicodeDecodeError as e:
        errors.append("%s: bytes are not %s: %s" % (where, charset, e))
        return None


def describe(part, errors, where="message"):
    d = {"type": part.get_content_type(), "disposition": part.get_content_disposition(),
         "content_id": part.get("Content-ID"), "filename": part.get_filename(),
         "charset": part.get_content_charset()}
    header_errors(part, errors, where)
    for defect in part.defects:
        errors.append("%s: %s" % (where, type(defect).__name__))
    if part.is_multipart():
        d["parts"] = [describe(p, errors, "%s/%d" % (where, i)) for i, p in enumerate(part.iter_parts())]
        return d
    payload = part.get_payload(decode=True) or b""
    encoding = (part.get("Content-Transfer-Encoding") or "7bit").strip().lower()
    if encoding == "7bit" and has_8bit(part.get_payload(decode=False) or ""):
        errors.append("%s: 8-bit data in a 7bit part" % where)
    d["size"] = len(payload)
    d["sha256"] = hashlib.sha256(payload).hexdigest()
    if part.get_content_maintype() == "text":
        text = strict_text(part, errors, where)
        if text is not None:
            d["text"] = text
    else:
        d["data_b64"] = base64.b64encode(payload).decode("ascii") if len(payload) <= 4096 else None
    return d


def raw_errors(raw):
    errors = []
    if re.search(rb"(?<!\r)\n", raw):
        errors.append("raw: a line ends in a bare LF")
    if re.search(rb"\r(?!\n)", raw):
        errors.append("raw: a bare CR")
    if any(len(line) > 998 for line in raw.split(b"\r\n")):
        errors.append("raw: a line is longer than 998 octets")
    return errors


def printable(value):
    # Undecodable bytes (already reported) as U+FFFD, so that every JSON reader takes the line.
    if isinstance(value, str):
        return value.encode("utf-8", "surrogateescape").decode("utf-8", "replace")
    if isinstance(value, list):
        return [printable(v) for v in value]
    if isinstance(value, dict):
        return {k: printable(v) for k, v in value.items()}
    return value


def words_of(value):
    return None if value is None else str(email.header.make_header(email.header.decode_header(value)))


def words_of_all(raw, name):
    """The header's values as RFC 2047 reads them (the older email.header API, which drops the
    blank between two encoded words as the RFC asks), unfolded."""
    # An 8-bit value (reported already) comes as a Header object.
    values = [str(v) for v in email.message_from_bytes(raw).get_all(name, [])]
    return [words_of(re.sub(r"\r?\n(?=[ \t])", "", v)) for v in values]


def header_text(message, name):
    value = message[name]
    return None if value is None else str(value)


def strict_errors(raw):
    """What the strict SMTP policy, which raises at the first defect, refuses in the message."""
    try:
        message = email.message_from_bytes(raw, policy=email.policy.SMTP.clone(raise_on_defect=True))
        for part in message.walk():
            for name in part.keys():
                for value in part.get_all(name, []):
                    str(value)
        return []
    except Exception as e:  # noqa: BLE001 - whatever the strict reader raises is the finding
        return ["strict: %s: %s" % (type(e).__name__, e)]


def read_back(raw):
    message = email.message_from_bytes(raw, policy=email.policy.default)
    errors = raw_errors(raw) + strict_errors(raw)
    body = describe(message, errors)
    return printable({"subject": str(message["Subject"]) if message["Subject"] is not None else None,
            "to": [str(a) for a in message.get_all("To", [])],
            "to_addresses": [a.addr_spec for h in message.get_all("To", []) for a in h.addresses],
            "to_names": [a.display_name for h in message.get_all("To", []) for a in h.addresses],
            "from": str(message["From"]) if message["From"] is not None else None,
            "from_names": [a.display_name for h in message.get_all("From", []) for a in h.addresses],
            "from_addresses": [a.addr_spec for h in message.get_all("From", []) for a in h.addresses],
            "cc": message.get_all("Cc"), "bcc": message.get_all("Bcc"),
            "message_id": str(message["Message-ID"]) if message["Message-ID"] is not None else None,
            # As it stood in the header: encoded words, folding.
            "raw_subject": email.message_from_bytes(raw).get("Subject"),
            # As the older API (email.header) reads it, which many programs still use.
            "subject_words": words_of(email.message_from_bytes(raw).get("Subject")),
            "from_words": words_of_all(raw, "From"),
            "to_words": words_of_all(raw, "To"),
            "list_unsubscribe": header_text(message, "List-Unsubscribe"),
            "list_unsubscribe_post": header_text(message, "List-Unsubscribe-Post"),
            "body": body, "errors": errors})


if __name__ == "__main__":
    with open(sys.argv[1], "rb") as f:
        print(json.dumps(read_back(f.read())))
