#pragma once
// Shared parts of the fuzz targets: the application object the readers need
// for fonts and text metrics, and the check every workbook reader answers
// to: input either loads, or fails with an exception of the project's family
// and leaves the workbook that was open before untouched.

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <functional>

class TgmSpreadSheet;
class TgmSpreadSheetCustomFormat;

// Starts the offscreen application once; each target calls it from
// LLVMFuzzerInitialize.
void gmFuzzStart(int* AArgc, char*** AArgv);

// Ends the process with a message when AFailure: libFuzzer saves the input
// that led to it.
void gmFuzzCheck(bool ACondition, const char* AWhat);

// Runs ARun; an exception of the project's family is an answer, any other
// one a finding. Returns whether ARun failed.
bool gmFuzzRunExpectingCleanOutcome(const std::function<void()>& ARun);

// A small known workbook: two sheets, text, numbers and a formula, with the
// formula engine installed.
void gmFuzzFillKnownWorkbook(TgmSpreadSheet& ABook);
// Aborts unless ABook still shows what gmFuzzFillKnownWorkbook put there.
void gmFuzzCheckKnownWorkbook(TgmSpreadSheet& ABook);

// Loads the input into a known workbook with AFormat; a failed load must
// leave the known workbook as it was. APassword, when given, answers the
// password prompt of an encrypted file.
void gmFuzzLoadWorkbook(const uint8_t* AData, size_t ASize, const TgmSpreadSheetCustomFormat* AFormat,
                        const QString& APassword = QString());

// The password the encryption target's seeds are made with (the one of
// tests/data/ole/agile-encrypted.xlsx).
inline constexpr char gmFuzzPassword[] = "secret";

// Writes ABytes as the seed file AName into GM_FUZZ_SEED_DIR, when set.
void gmFuzzWriteSeed(const QString& AName, const QByteArray& ABytes);

// A small XLSX package: one sheet with cells and a conditional format, a
// drawing, a VML drawing and comments, styles and a picture. APart names the part whose
// bytes AData gives (xl/worksheets/sheet1.xml, xl/styles.xml,
// xl/drawings/drawing1.xml, xl/drawings/vmlDrawing1.vml, xl/comments1.xml);
// every other part is the package's own.
QByteArray gmFuzzXlsxPackage(const char* APart, const QByteArray& AData);
// The sheet part of that package with ABody in place of its conditional
// formats (between sheetData and the drawing references).
QByteArray gmFuzzXlsxSheetWith(const QByteArray& ABody);
// Loads gmFuzzXlsxPackage(APart, input) over a known workbook.
void gmFuzzLoadXlsxPart(const uint8_t* AData, size_t ASize, const char* APart);

// Writes the known workbook in AFormat into the folder the environment's
// GM_FUZZ_SEED_DIR names (fuzz/run.sh sets it), as one more seed: every
// format starts from at least one valid file.
void gmFuzzWriteKnownWorkbookSeed(const TgmSpreadSheetCustomFormat* AFormat, const char* AExtension);

class TgmSpreadSheetCustomClipboardFormat;

// Puts the input on a clipboard as another program's AFormat data and
// pastes it at B2 of a known workbook with the paste command the program
// runs (one undo step, taken back when the data fails half-way): a failed
// paste leaves the workbook as it was and no undo step.
void gmFuzzPasteClipboardPayload(const uint8_t* AData, size_t ASize, const TgmSpreadSheetCustomClipboardFormat& AFormat);

// Writes AFormat's payload of a copy of the known workbook's first sheet
// into GM_FUZZ_SEED_DIR, as gmFuzzWriteKnownWorkbookSeed does.
void gmFuzzWriteClipboardSeed(const TgmSpreadSheetCustomClipboardFormat& AFormat, const char* AExtension);
