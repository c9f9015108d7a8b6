#!/usr/bin/python3
"""Makes the RC4-encrypted XLS fixtures from values.xls, following the
published layout of binary-document RC4 encryption: a FilePass record right
after the first BOF, every later record body encrypted by its stream offset
with a key per 1,024-byte block (record headers, BOF, FilePass and the first
4 bytes of BoundSheet stay plain).

    rc4-standard.xls      RC4 with MD5 (header 1.1), password "Пароль"
    rc4-cryptoapi-40.xls  RC4 CryptoAPI, 40-bit key, password "secret40"
    rc4-cryptoapi-128.xls RC4 CryptoAPI, 128-bit key, password "secret128"
    rc4-default.xls       RC4 CryptoAPI, 128-bit key, the default password

Standard library only (xlrd's compound-file reader, python3-xlrd, takes the
Workbook stream out of values.xls). The salts and verifiers are fixed so that
the output does not change from run to run. With --check each file is
decrypted by msoffcrypto-tool with its password and read back by xlrd (needs
python3-msoffcrypto-tool; not run by CI).

    /usr/bin/python3 encrypt_rc4.py [--check]
"""

import hashlib
import os
import struct
import sys

from xlrd import compdoc

HERE = os.path.dirname(os.path.abspath(__file__))
DEFAULT_PASSWORD = "VelvetSweatshop"
PLAIN = {0x0809, 0x002F, 0x0194, 0x0195, 0x00E1, 0x0196, 0x0138}
BOUNDSHEET, INDEX, EXTSST = 0x0085, 0x020B, 0x00FF


def rc4(key):
    s = list(range(256))
    j = 0
    for i in range(256):
        j = (j + s[i] + key[i % len(key)]) & 0xFF
        s[i], s[j] = s[j], s[i]
    i = j = 0
    while True:
        i = (i + 1) & 0xFF
        j = (j + s[i]) & 0xFF
        s[i], s[j] = s[j], s[i]
        yield s[(s[i] + s[j]) & 0xFF]


class Standard:
    def __init__(self, password, salt):
        digest = hashlib.md5(password.encode("utf-16-le")).digest()
        self.hash = hashlib.md5((digest[:5] + salt) * 16).digest()
        self.salt = salt

    def key(self, block):
        return hashlib.md5(self.hash[:5] + struct.pack("<I", block)).digest()

    def header(self, verifier):
        stream = rc4(self.key(0))
        data = verifier + hashlib.md5(verifier).digest()
        encrypted = bytes(b ^ next(stream) for b in data)
        return struct.pack("<HHH", 1, 1, 1) + self.salt + encrypted


class CryptoAPI:
    CSP = "Microsoft Enhanced Cryptographic Provider v1.0"

    def __init__(self, password, salt, bits):
        self.hash = hashlib.sha1(salt + password.encode("utf-16-le")).digest()
        self.salt, self.bits = salt, bits

    def key(self, block):
        key = hashlib.sha1(self.hash + struct.pack("<I", block)).digest()[: self.bits // 8]
        return key + b"\0" * (16 - len(key))  # a 40-bit key is zero-padded

    def header(self, verifier):
        stream = rc4(self.key(0))
        data = verifier + hashlib.sha1(verifier).digest()
        encrypted = bytes(b ^ next(stream) for b in data)
        name = (self.CSP + "\0").encode("utf-16-le")
        header = struct.pack("<8I", 0x04, 0, 0x6801, 0x8004, self.bits, 1, 0, 0) + name
        return (struct.pack("<HHHII", 1, 2, 2, 0x04, len(header)) + header + struct.pack("<I", 16) + self.salt
                + encrypted[:16] + struct.pack("<I", 20) + encrypted[16:])


def records(stream):
    pos = 0
    while pos + 4 <= len(stream):
        rid, length = struct.unpack_from("<HH", stream, pos)
        yield rid, pos, length
        pos += 4 + length


def insert_filepass(stream, body):
    """The stream with FilePass after its first BOF; offsets moved on."""
    first = next(records(stream))
    at = first[1] + 4 + first[2]
    filepass = struct.pack("<HH", 0x002F, len(body)) + body
    out = bytearray(stream[:at] + filepass + stream[at:])
    delta = len(filepass)
    for rid, pos, length in records(bytes(out)):
        if rid == BOUNDSHEET:
            struct.pack_into("<I", out, pos + 4, struct.unpack_from("<I", out, pos + 4)[0] + delta)
        elif rid == INDEX:
            for p in range(pos + 4 + 16, pos + 4 + length, 4):
                struct.pack_into("<I", out, p, struct.unpack_from("<I", out, p)[0] + delta)
        elif rid == EXTSST:
            for p in range(pos + 4 + 2, pos + 4 + length, 8):
                struct.pack_into("<I", out, p, struct.unpack_from("<I", out, p)[0] + delta)
    return out, at + len(filepass)


def encrypt(stream, scheme, verifier):
    out, start = insert_filepass(stream, scheme.header(verifier))
    key_streams = {}
    for rid, pos, length in records(bytes(out)):
        if pos < start or rid in PLAIN:
            continue
        first = pos + 4 + (4 if rid == BOUNDSHEET else 0)
        for offset in range(first, pos + 4 + length):
            block, inside = divmod(offset, 1024)
            # A fresh key per block, run from the block's start.
            if block not in key_streams:
                generator = rc4(scheme.key(block))
                key_streams[block] = bytes(next(generator) for _ in range(1024))
            out[offset] ^= key_streams[block][inside]
    return bytes(out)


def compound_file(stream):
    """A compound file (version 3, 512-byte sectors) holding one stream named
    Workbook, at least 4,096 bytes long so that it lives in regular sectors."""
    size = len(stream)
    stream = stream + b"\0" * (-len(stream) % 512)
    data = len(stream) // 512
    fat_sectors = 1
    while (data + 1 + fat_sectors) > fat_sectors * 128:
        fat_sectors += 1
    directory = data
    fat = [i + 1 for i in range(data - 1)] + [0xFFFFFFFE, 0xFFFFFFFE] + [0xFFFFFFFD] * fat_sectors
    fat += [0xFFFFFFFF] * (fat_sectors * 128 - len(fat))

    def entry(name, kind, child, start, length):
        encoded = (name + "\0").encode("utf-16-le") if name else b""
        return (encoded.ljust(64, b"\0") + struct.pack("<HBB3I", len(encoded), kind, 1, 0xFFFFFFFF, 0xFFFFFFFF, child)
                + b"\0" * 36 + struct.pack("<IQ", start, length))

    entries = (entry("Root Entry", 5, 1, 0xFFFFFFFE, 0) + entry("Workbook", 2, 0xFFFFFFFF, 0, size)
               + entry("", 0, 0xFFFFFFFF, 0, 0) * 2)
    difat = [data + 1 + i for i in range(fat_sectors)] + [0xFFFFFFFF] * (109 - fat_sectors)
    header = (bytes.fromhex("D0CF11E0A1B11AE1") + b"\0" * 16 + struct.pack("<HHHHH", 0x3E, 3, 0xFFFE, 9, 6)
              + b"\0" * 6 + struct.pack("<IIIIIIIII", 0, fat_sectors, directory, 0, 4096, 0xFFFFFFFE, 0,
                                         0xFFFFFFFE, 0) + struct.pack("<109I", *difat))
    return header + stream + entries + struct.pack("<%dI" % len(fat), *fat)


FIXTURES = [
    ("rc4-standard.xls", lambda: Standard("Пароль", bytes(range(16)))),
    ("rc4-cryptoapi-40.xls", lambda: CryptoAPI("secret40", bytes(range(16, 32)), 40)),
    ("rc4-cryptoapi-128.xls", lambda: CryptoAPI("secret128", bytes(range(32, 48)), 128)),
    ("rc4-default.xls", lambda: CryptoAPI(DEFAULT_PASSWORD, bytes(range(48, 64)), 128)),
]
PASSWORDS = {"rc4-standard.xls": "Пароль", "rc4-cryptoapi-40.xls": "secret40",
             "rc4-cryptoapi-128.xls": "secret128", "rc4-default.xls": DEFAULT_PASSWORD}


def check():
    """Decrypts each file with msoffcrypto-tool (python3-msoffcrypto-tool)
    and its password, and prints cells xlrd reads from the result."""
    import io
    import msoffcrypto
    import xlrd
    for name, password in PASSWORDS.items():
        office = msoffcrypto.OfficeFile(open(os.path.join(HERE, name), "rb"))
        office.load_key(password=password)
        plain = io.BytesIO()
        office.decrypt(plain)
        sheet = xlrd.open_workbook(file_contents=plain.getvalue()).sheet_by_index(0)
        print(name, sheet.cell_value(0, 0), sheet.cell_value(1, 2), len(sheet.cell_value(4, 0)))


def main():
    raw = open(os.path.join(HERE, "values.xls"), "rb").read()
    stream = compdoc.CompDoc(raw).get_named_stream("Workbook")
    for name, make in FIXTURES:
        verifier = hashlib.md5(name.encode()).digest()
        with open(os.path.join(HERE, name), "wb") as f:
            f.write(compound_file(encrypt(stream, make(), verifier)))
    if "--check" in sys.argv:
        check()


main()
