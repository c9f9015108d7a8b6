#!/usr/bin/env python3
"""Reference values for the password-hash tests, written independently from
the published MS-OFFCRYPTO / ECMA-376 descriptions (Python standard library
only). Run once; the test tables hold its output."""
import hashlib, struct

INITIAL_CODE = [0xE1F0, 0x1D0F, 0xCC9C, 0x84C0, 0x110C, 0x0E10, 0xF1CE, 0x313E,
                0x1872, 0xE139, 0xD40F, 0x84F9, 0x280C, 0xA96A, 0x4EC3]
XOR_MATRIX = [
    0xAEFC, 0x4DD9, 0x9BB2, 0x2745, 0x4E8A, 0x9D14, 0x2A09,
    0x7B61, 0xF6C2, 0xFDA5, 0xEB6B, 0xC6F7, 0x9DCF, 0x2BBF,
    0x4563, 0x8AC6, 0x05AD, 0x0B5A, 0x16B4, 0x2D68, 0x5AD0,
    0x0375, 0x06EA, 0x0DD4, 0x1BA8, 0x3750, 0x6EA0, 0xDD40,
    0xD849, 0xA0B3, 0x5147, 0xA28E, 0x553D, 0xAA7A, 0x44D5,
    0x6F45, 0xDE8A, 0xAD35, 0x4A4B, 0x9496, 0x390D, 0x721A,
    0xEB23, 0xC667, 0x9CEF, 0x29FF, 0x53FE, 0xA7FC, 0x5FD9,
    0x47D3, 0x8FA6, 0x0F6D, 0x1EDA, 0x3DB4, 0x7B68, 0xF6D0,
    0xB861, 0x60E3, 0xC1C6, 0x93AD, 0x377B, 0x6EF6, 0xDDEC,
    0x45A0, 0x8B40, 0x06A1, 0x0D42, 0x1A84, 0x3508, 0x6A10,
    0xAA51, 0x4483, 0x8906, 0x022D, 0x045A, 0x08B4, 0x1168,
    0x76B4, 0xED68, 0xCAF1, 0x85C3, 0x1BA7, 0x374E, 0x6E9C,
    0x3730, 0x6E60, 0xDCC0, 0xA9A1, 0x4363, 0x86C6, 0x1DAD,
    0x3331, 0x6662, 0xCCC4, 0x89A9, 0x0373, 0x06E6, 0x0DCC,
    0x1021, 0x2042, 0x4084, 0x8108, 0x1231, 0x2462, 0x48C4]

def prepare(pw):
    out = []
    for ch in pw[:15]:
        u = ord(ch)
        lo, hi = u & 0xFF, u >> 8
        out.append(lo if lo else hi)
    return bytes(out)

def verifier(b):
    arr = bytes([len(b)]) + b
    v = 0
    for byte in reversed(arr):
        i1 = 1 if v & 0x4000 else 0
        i2 = (v * 2) & 0x7FFF
        v = (i1 | i2) ^ byte
    return v ^ 0xCE4B

def xor_key(b):
    if not b:
        return None
    key = INITIAL_CODE[len(b) - 1]
    cur = 0x68
    for ch in reversed(b):
        for _ in range(7):
            if ch & 0x40:
                key ^= XOR_MATRIX[cur]
            ch = (ch << 1) & 0xFF
            cur -= 1
    return key

def iterated(data, salt, spin, name, iterator_first):
    h = hashlib.new(name, salt + data).digest()
    for i in range(spin):
        it = struct.pack('<I', i)
        h = hashlib.new(name, (it + h) if iterator_first else (h + it)).digest()
    return h

def legacy4(pw):
    b = prepare(pw)
    if not b:
        return b''
    k, v = xor_key(b), verifier(b)
    return bytes([k >> 8, k & 0xFF, v >> 8, v & 0xFF])

def transitional(pw, salt, spin, name):
    leg = legacy4(pw)
    value = struct.unpack('<I', leg)[0] if leg else 0
    if name is None:
        return struct.pack('<I', value)
    text = '%08X' % value
    return iterated(text.encode('utf-16-le'), salt, spin, name, False)

def u16(s):
    return s.encode('utf-16-le')

PW = ['', 'password', 'test', 'абв', '012', 'Gridmere', 'abcdefghijklmnopqrstuvwxyz', 'abcdefghijklmno']
print('# verifier / xor key')
for p in PW:
    b = prepare(p)
    k = xor_key(b)
    print(repr(p), b.hex(), '%04X' % verifier(b), 'None' if k is None else '%04X' % k, legacy4(p).hex().upper())
salt = bytes(range(1, 17))
print('# iterated, salt 01..10')
for name in ['md5', 'sha1', 'sha256', 'sha384', 'sha512']:
    for spin, first in [(0, False), (1, False), (1, True), (1000, False), (1000, True)]:
        print(name, spin, first, iterated(u16('password'), salt, spin, name, first).hex())
print('# open office (sha1 utf16)')
for p in ['password', 'абв']:
    print(repr(p), hashlib.sha1(u16(p)).hexdigest())
print('# transitional')
for p in ['', 'password', 'абв']:
    print(repr(p), 'none', transitional(p, salt, 0, None).hex())
    print(repr(p), 'sha1 100', transitional(p, salt, 100, 'sha1').hex())
    print(repr(p), 'sha512 100000', transitional(p, salt, 100000, 'sha512').hex())
print('# excel-like sha512 spin 100000')
print(iterated(u16('password'), salt, 100000, 'sha512', False).hex())
import base64
print(base64.b64encode(iterated(u16('password'), salt, 100000, 'sha512', False)).decode(), base64.b64encode(salt).decode())
