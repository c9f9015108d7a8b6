#!/usr/bin/python3
"""Makes libreoffice-standard-encrypted.xlsx: package.xlsx opened by
LibreOffice and saved by it as XLSX with the password "Пароль 3" (LibreOffice
writes Standard Encryption; msoffcrypto-tool decrypts it back, which this
script checks). Not run by CI; run it by hand from this folder:

    apt-get install libreoffice-calc-nogui python3-uno python3-msoffcrypto-tool
    /usr/bin/python3 libreoffice_encrypt.py
"""

import io
import os
import shutil
import subprocess
import tempfile
import time

import msoffcrypto
import uno
from com.sun.star.beans import NamedValue, PropertyValue

HERE = os.path.dirname(os.path.abspath(__file__))
PASSWORD = "Пароль 3"


def prop(name, value):
    p = PropertyValue()
    p.Name = name
    p.Value = value
    return p


def save_encrypted(source, target, password):
    with tempfile.TemporaryDirectory() as tmp:
        # A copy, so that LibreOffice's lock file stays out of this folder.
        copy = os.path.join(tmp, "source.xlsx")
        shutil.copy(source, copy)
        pipe = "gmfixture%d" % os.getpid()
        office = subprocess.Popen(["soffice", "-env:UserInstallation=file://" + tmp + "/profile", "--headless",
                                   "--invisible", "--norestore", "--accept=pipe,name=%s;urp;" % pipe])
        try:
            local = uno.getComponentContext()
            resolver = local.ServiceManager.createInstanceWithContext("com.sun.star.bridge.UnoUrlResolver", local)
            for _ in range(120):
                try:
                    context = resolver.resolve("uno:pipe,name=%s;urp;StarOffice.ComponentContext" % pipe)
                    break
                except Exception:
                    time.sleep(0.5)
            desktop = context.ServiceManager.createInstanceWithContext("com.sun.star.frame.Desktop", context)
            doc = desktop.loadComponentFromURL(uno.systemPathToFileUrl(copy), "_blank", 0, (prop("Hidden", True),))
            encryption = uno.Any("[]com.sun.star.beans.NamedValue",
                                 (NamedValue("OOXPassword", password), NamedValue("CryptoType", "Standard")))
            uno.invoke(doc, "storeToURL", (uno.systemPathToFileUrl(target),
                                           (prop("FilterName", "Calc MS Excel 2007 XML"),
                                            prop("EncryptionData", encryption))))
            doc.close(True)
            try:
                desktop.terminate()
            except Exception:
                pass
        finally:
            if office.poll() is None:
                office.terminate()
            office.wait(timeout=60)


if __name__ == "__main__":
    target = os.path.join(HERE, "libreoffice-standard-encrypted.xlsx")
    save_encrypted(os.path.join(HERE, "package.xlsx"), target, PASSWORD)
    with open(target, "rb") as f:
        encrypted = msoffcrypto.OfficeFile(f)
        assert encrypted.type == "standard"
        encrypted.load_key(password=PASSWORD)
        plain = io.BytesIO()
        encrypted.decrypt(plain)
        assert plain.getvalue().startswith(b"PK")
