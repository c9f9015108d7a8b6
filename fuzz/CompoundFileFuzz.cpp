// A compound file opened for reading, and every stream of it read to its
// end: it opens and reads, or fails with our error.
#include "FuzzSupport.h"

#include "spreadsheet/formats/cfb/OLEDocument.h"

#include <QBuffer>

extern "C" int LLVMFuzzerInitialize(int* AArgc, char*** AArgv)
{
    gmFuzzStart(AArgc, AArgv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize)
{
    QBuffer buffer;
    buffer.setData(reinterpret_cast<const char*>(AData), qsizetype(ASize));
    buffer.open(QIODevice::ReadOnly);
    gmFuzzRunExpectingCleanOutcome([&] {
        TgmOLEDocument document(&buffer, dmReading);
        for (int i = 0; i < document.Count(); ++i) {
            TgmOLEDocumentDirectoryEntry* entry = document.Items(i);
            if (!entry || entry->EntryType() != ET_STREAM)
                continue;
            (void)document.FindByName(entry->Name(), entry->Parent());
            if (QIODevice* data = entry->Data()) {
                char block[4096];
                qint64 total = 0;
                while (total < entry->Size()) {
                    const qint64 read = data->read(block, sizeof block);
                    if (read <= 0)
                        break;
                    total += read;
                }
            }
        }
    });
    return 0;
}
