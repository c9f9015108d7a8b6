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
// leave the known workbook as it was.
void gmFuzzLoadWorkbook(const uint8_t* AData, size_t ASize, const TgmSpreadSheetCustomFormat* AFormat);

// Writes the known workbook in AFormat into the folder the environment's
// GM_FUZZ_SEED_DIR names (fuzz/run.sh sets it), as one more seed: every
// format starts from at least one valid file.
void gmFuzzWriteKnownWorkbookSeed(const TgmSpreadSheetCustomFormat* AFormat, const char* AExtension);

class TgmSpreadSheetCustomClipboardFormat;

// Loads the input as AFormat's clipboard payload and pastes it at B2 of a
// known workbook: a failed load or paste leaves the workbook as it was. The
// payload's own Paste is called, without the paste command's undo step
// around it: a payload that fails half-way shows here even where the
// command would take the change back.
void gmFuzzPasteClipboardPayload(const uint8_t* AData, size_t ASize, const TgmSpreadSheetCustomClipboardFormat& AFormat);

// Writes AFormat's payload of a copy of the known workbook's first sheet
// into GM_FUZZ_SEED_DIR, as gmFuzzWriteKnownWorkbookSeed does.
void gmFuzzWriteClipboardSeed(const TgmSpreadSheetCustomClipboardFormat& AFormat, const char* AExtension);
