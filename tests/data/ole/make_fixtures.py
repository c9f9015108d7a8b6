#!/usr/bin/python3
"""Makes the compound-file and encrypted-package fixtures of tests/data/ole
with programs independent of Gridmere, and checks Gridmere's own output with
them. Not run by CI; run it by hand after changing the fixtures:

    apt-get install libreoffice-calc-nogui python3-uno python3-olefile \
        python3-msoffcrypto-tool
    tests/data/ole/make_fixtures.py [path of gm_test_spreadsheet_formats_xlsx]

What it makes:
- libreoffice.xls: a small workbook saved as XLS by LibreOffice.
- libreoffice-encrypted.xlsx: the same workbook saved by LibreOffice as XLSX
  with the password "secret"; .plain holds the package msoffcrypto-tool
  decrypts from it.
- standard-encrypted.xlsx: the plain package encrypted with Standard
  Encryption by this script (key from msoffcrypto-tool's derivation, AES
  from python3-cryptography, the compound file from the small writer below)
  with the password "Пароль1"; msoffcrypto-tool must decrypt it back.
- sectors4096.cfb: a version-4 compound file (4096-byte sectors) from the
  small writer below, with a mini stream, a large stream and a storage.
- For each compound file, <name>.streams lists every stream as path, length
  and SHA-1, as olefile reads them.

With the test program's path it also runs the test that writes Gridmere's
own files (GM_OLE_EXPORT_DIR) and checks that olefile reads them stream by
stream and msoffcrypto-tool decrypts the Standard package to the same bytes.
"""

import base64
import hashlib
import hmac
import io
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import time

import msoffcrypto
import olefile
from cryptography.hazmat.primitives.ciphers import Cipher, algorithms, modes
from msoffcrypto.method.ecma376_standard import ECMA376Standard

HERE = os.path.dirname(os.path.abspath(__file__))

FREESECT, ENDOFCHAIN, FATSECT, NOSTREAM = 0xFFFFFFFF, 0xFFFFFFFE, 0xFFFFFFFD, 0xFFFFFFFF


def write_cfb(streams, storages=(), sector_shift=9):
    """A minimal compound-file writer: streams is a list of (path, bytes)
    under the root, storages the storage paths. Names are sorted as the
    format wants (length, then upper case) into a degenerate right-leaning
    tree per storage."""
    ssz = 1 << sector_shift
    entries = [{"name": "Root Entry", "type": 5, "data": b"", "kids": []}]
    index = {"": 0}
    for path in storages:
        entries.append({"name": path.split("/")[-1], "type": 1, "data": b"", "kids": []})
        index[path] = len(entries) - 1
        entries[index["/".join(path.split("/")[:-1])]]["kids"].append(index[path])
    for path, data in streams:
        entries.append({"name": path.split("/")[-1], "type": 2, "data": data, "kids": []})
        entries[index["/".join(path.split("/")[:-1])]]["kids"].append(len(entries) - 1)
    for e in entries:
        e["left"] = e["right"] = e["child"] = NOSTREAM
    for e in entries:
        kids = sorted(e["kids"], key=lambda k: (len(entries[k]["name"]), entries[k]["name"].upper()))
        if kids:
            e["child"] = kids[0]
            for a, b in zip(kids, kids[1:]):
                entries[a]["right"] = b
    mini = bytearray()
    minifat = []
    for e in entries[1:]:
        if e["type"] == 2 and 0 < len(e["data"]) < 4096:
            e["start"] = len(mini) // 64
            n = (len(e["data"]) + 63) // 64
            minifat += [e["start"] + k + 1 for k in range(n - 1)] + [ENDOFCHAIN]
            mini += e["data"] + b"\0" * (n * 64 - len(e["data"]))
    entries[0]["data"] = bytes(mini)
    per = ssz // 4
    dir_bytes_n = ((len(entries) * 128 + ssz - 1) // ssz)
    minifat_n = (len(minifat) * 4 + ssz - 1) // ssz
    big = [e for e in entries if (e is entries[0] and e["data"]) or (e["type"] == 2 and len(e["data"]) >= 4096)]
    data_n = sum((len(e["data"]) + ssz - 1) // ssz for e in big)
    fat_n = 1
    while fat_n * per < dir_bytes_n + minifat_n + data_n + fat_n:
        fat_n += 1
    assert fat_n <= 109
    fat = [FREESECT] * (fat_n * per)
    sec = 0

    def chain(first, n):
        for k in range(n):
            fat[first + k] = first + k + 1 if k + 1 < n else ENDOFCHAIN

    dir_start = sec
    chain(sec, dir_bytes_n)
    sec += dir_bytes_n
    fat_start = sec
    for k in range(fat_n):
        fat[sec + k] = FATSECT
    sec += fat_n
    minifat_start = sec if minifat_n else ENDOFCHAIN
    chain(sec, minifat_n)
    sec += minifat_n
    for e in big:
        n = (len(e["data"]) + ssz - 1) // ssz
        e["start"] = sec
        chain(sec, n)
        sec += n
    header = b"\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1" + b"\0" * 16
    header += struct.pack("<HHHHH", 0x3E, 3 if ssz == 512 else 4, 0xFFFE, sector_shift, 6)
    header += b"\0" * 6 + struct.pack("<I", 0 if ssz == 512 else dir_bytes_n)
    header += struct.pack("<IIIIIIII", fat_n, dir_start, 0, 4096, minifat_start, minifat_n, ENDOFCHAIN, 0)
    header += b"".join(struct.pack("<I", fat_start + k if k < fat_n else FREESECT) for k in range(109))
    header += b"\0" * (ssz - len(header))
    out = bytearray(header)
    d = bytearray()
    for e in entries:
        name = e["name"].encode("utf-16-le")
        rec = name + b"\0" * (64 - len(name))
        rec += struct.pack("<HBB", len(name) + 2, e["type"], 1)
        rec += struct.pack("<III", e["left"], e["right"], e["child"]) + b"\0" * 16 + b"\0" * 4 + b"\0" * 16
        size = len(e["data"])
        rec += struct.pack("<III", e.get("start", ENDOFCHAIN if e["type"] != 2 else 0), size, 0)
        d += rec
    while len(d) % ssz:
        d += b"\0" * 68 + struct.pack("<III", NOSTREAM, NOSTREAM, NOSTREAM) + b"\0" * 48
    out += d
    out += b"".join(struct.pack("<I", v) for v in fat)
    mf = b"".join(struct.pack("<I", v) for v in minifat)
    out += mf + b"\xFF" * (minifat_n * ssz - len(mf))
    for e in big:
        n = (len(e["data"]) + ssz - 1) // ssz
        out += e["data"] + b"\0" * (n * ssz - len(e["data"]))
    return bytes(out)


def list_streams(path):
    lines = []
    with olefile.OleFileIO(path) as ole:
        for parts in ole.listdir(streams=True, storages=False):
            data = ole.openstream(parts).read()
            shown = "/".join(p.replace("\x06", "\\x06").replace("\x05", "\\x05").replace("\x01", "\\x01")
                             for p in parts)
            lines.append("%s\t%d\t%s\n" % (shown, len(data), hashlib.sha1(data).hexdigest()))
    with open(path + ".streams", "w") as f:
        f.writelines(lines)


def libreoffice(workdir):
    csv = os.path.join(workdir, "book.csv")
    with open(csv, "w") as f:
        for r in range(1, 200):
            f.write("%d,Row %d,%f\n" % (r, r, r / 7))
    profile = "file://" + os.path.join(workdir, "profile")
    for kind in ("xls", "xlsx"):
        subprocess.run(["soffice", "-env:UserInstallation=" + profile, "--headless", "--convert-to", kind,
                        "--outdir", workdir, csv], check=True, capture_output=True)
    shutil.copy(os.path.join(workdir, "book.xls"), os.path.join(HERE, "libreoffice.xls"))
    shutil.copy(os.path.join(workdir, "book.xlsx"), os.path.join(HERE, "package.xlsx"))


def agile_encrypted(password, package):
    """Agile Encryption: SHA-512, AES-256-CBC, 100,000 rounds, as Office
    writes it."""
    spin, key_bits, block = 100000, 256, 16
    key_salt, pw_salt = bytes(range(16, 32)), bytes(range(32, 48))
    package_key = bytes(range(64, 96))
    h = hashlib.sha512(pw_salt + password.encode("utf-16-le")).digest()
    for i in range(spin):
        h = hashlib.sha512(struct.pack("<I", i) + h).digest()

    def fit(data, size, pad):
        return data[:size] + pad * (size - len(data))

    def aes_cbc(key, iv, data):
        return Cipher(algorithms.AES(key), modes.CBC(iv)).encryptor().update(data)

    def pw_encrypt(block_key, value):
        key = fit(hashlib.sha512(h + block_key).digest(), key_bits // 8, b"\x36")
        value = value + b"\0" * (-len(value) % block)
        return base64.b64encode(aes_cbc(key, fit(pw_salt, block, b"\x36"), value)).decode()

    verifier = bytes(range(200, 216))
    info_xml = (
        '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\r\n'
        '<encryption xmlns="http://schemas.microsoft.com/office/2006/encryption" '
        'xmlns:p="http://schemas.microsoft.com/office/2006/keyEncryptor/password">'
        '<keyData saltSize="16" blockSize="16" keyBits="256" hashSize="64" cipherAlgorithm="AES" '
        'cipherChaining="ChainingModeCBC" hashAlgorithm="SHA512" saltValue="%s"/>'
        '<keyEncryptors><keyEncryptor uri="http://schemas.microsoft.com/office/2006/keyEncryptor/password">'
        '<p:encryptedKey spinCount="%d" saltSize="16" blockSize="16" keyBits="256" hashSize="64" '
        'cipherAlgorithm="AES" cipherChaining="ChainingModeCBC" hashAlgorithm="SHA512" saltValue="%s" '
        'encryptedVerifierHashInput="%s" encryptedVerifierHashValue="%s" encryptedKeyValue="%s"/>'
        '</keyEncryptor></keyEncryptors></encryption>'
    ) % (base64.b64encode(key_salt).decode(), spin, base64.b64encode(pw_salt).decode(),
         pw_encrypt(b"\xfe\xa7\xd2\x76\x3b\x4b\x9e\x79", verifier),
         pw_encrypt(b"\xd7\xaa\x0f\x6d\x30\x61\x34\x4e", hashlib.sha512(verifier).digest()),
         pw_encrypt(b"\x14\x6e\x0b\xe7\xab\xac\xd0\xd6", package_key))
    encrypted = bytearray(struct.pack("<Q", len(package)))
    for n, offset in enumerate(range(0, len(package), 4096)):
        segment = package[offset:offset + 4096]
        segment += b"\0" * (-len(segment) % block)
        iv = hashlib.sha512(key_salt + struct.pack("<I", n)).digest()[:block]
        encrypted += aes_cbc(package_key, iv, segment)
    # The data-integrity element (which Gridmere does not read).
    hmac_key = bytes(range(100, 164))
    hmac_value = hmac.new(hmac_key, bytes(encrypted), hashlib.sha512).digest()
    integrity = '<dataIntegrity encryptedHmacKey="%s" encryptedHmacValue="%s"/>' % tuple(
        base64.b64encode(aes_cbc(package_key, hashlib.sha512(key_salt + bk).digest()[:block], value)).decode()
        for bk, value in ((b"\x5f\xb2\xad\x01\x0c\xb9\xe1\xf6", hmac_key),
                          (b"\xa0\x67\x7f\x02\xb2\x2c\x84\x33", hmac_value)))
    info_xml = info_xml.replace("<keyEncryptors>", integrity + "<keyEncryptors>")
    info = struct.pack("<HHI", 4, 4, 0x40) + info_xml.encode()
    return write_cfb([("EncryptionInfo", info), ("EncryptedPackage", bytes(encrypted))])


def decrypt_with_msoffcrypto(path, password):
    with open(path, "rb") as f:
        office_file = msoffcrypto.OfficeFile(f)
        office_file.load_key(password=password)
        out = io.BytesIO()
        office_file.decrypt(out)
    return out.getvalue()


def standard_encrypted(password, package):
    salt = bytes(range(1, 17))
    key = ECMA376Standard.makekey_from_password(password, 0x660E, 0x8004, 24, 128, 16, salt)
    aes = lambda data: Cipher(algorithms.AES(key), modes.ECB()).encryptor().update(data)
    verifier = bytes(range(100, 116))
    verifier_hash = hashlib.sha1(verifier).digest()
    csp = "Microsoft Enhanced RSA and AES Cryptographic Provider".encode("utf-16-le") + b"\0\0"
    header = struct.pack("<IIIIIIII", 0x24, 0, 0x660E, 0x8004, 128, 24, 0, 0) + csp
    info = struct.pack("<HHI", 4, 2, 0x24) + struct.pack("<I", len(header)) + header
    info += struct.pack("<I", 16) + salt + aes(verifier) + struct.pack("<I", 20)
    info += aes(verifier_hash + b"\0" * 12)
    padded = package + b"\0" * (-len(package) % 16)
    encrypted = struct.pack("<Q", len(package)) + aes(padded)
    return write_cfb([("EncryptionInfo", info), ("EncryptedPackage", encrypted)]), key


def main():
    workdir = tempfile.mkdtemp()
    libreoffice(workdir)
    with open(os.path.join(HERE, "package.xlsx"), "rb") as f:
        package = f.read()
    data, key = standard_encrypted("Пароль1", package)
    print("Standard key of the fixture:", key.hex())
    fixtures = {"standard-encrypted.xlsx": (data, "Пароль1"),
                "agile-encrypted.xlsx": (agile_encrypted("secret", package), "secret")}
    for name, (data, password) in fixtures.items():
        path = os.path.join(HERE, name)
        with open(path, "wb") as f:
            f.write(data)
        assert decrypt_with_msoffcrypto(path, password) == package, "msoffcrypto-tool disagrees on " + name
    big = bytes((i * 7 + i // 4096) & 0xFF for i in range(20000))
    cfb = write_cfb([("Small", b"small stream " * 7), ("Data/Big", big), ("Data/Empty", b"")],
                    storages=["Data"], sector_shift=12)
    with open(os.path.join(HERE, "sectors4096.cfb"), "wb") as f:
        f.write(cfb)
    for name in ("libreoffice.xls", "sectors4096.cfb", "standard-encrypted.xlsx", "agile-encrypted.xlsx"):
        list_streams(os.path.join(HERE, name))

    if len(sys.argv) > 1:
        export = os.path.join(workdir, "ours")
        os.makedirs(export)
        subprocess.run([sys.argv[1], "--gtest_filter=OLECryptoContainerTest.WritesFilesForOtherPrograms"],
                       env=dict(os.environ, GM_OLE_EXPORT_DIR=export, QT_QPA_PLATFORM="offscreen"), check=True)
        # Strict: any defect olefile knows of, however small, raises.
        with olefile.OleFileIO(os.path.join(export, "ours.cfb"), raise_defects=olefile.DEFECT_INCORRECT) as ole:
            for parts in ole.listdir():
                data = ole.openstream(parts).read()
                with open(os.path.join(export, "_".join(parts) + ".bin"), "rb") as f:
                    assert f.read() == data, parts
        plain = decrypt_with_msoffcrypto(os.path.join(export, "ours-standard.xlsx"), "Пароль1")
        assert plain == package, "msoffcrypto-tool decrypts our package differently"
        with olefile.OleFileIO(os.path.join(export, "ours-standard.xlsx"), raise_defects=olefile.DEFECT_INCORRECT) as ole:
            print("our encrypted package holds", sorted("/".join(p) for p in ole.listdir()))
        print("olefile and msoffcrypto-tool read our files")
    shutil.rmtree(workdir)


if __name__ == "__main__":
    main()
