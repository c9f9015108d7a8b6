#pragma once
// Keys of formula texts by their references written relative to their cell.
//
// The formulas of a file mostly repeat with shifted references: "=A2*B2" in
// C2, "=A3*B3" in C3... Written relative to their cells they are one text,
// and the second takes a copy of the tokens parsed for the first.
//
// The key is the text with every cell reference, area, whole row and whole
// column replaced by its coordinates relative to the cell (absolute parts
// as they stand); everything else stays as written: texts in quotes, sheet
// names (before "!", spans "Sheet1:Sheet3!"), function names (LOG10(,
// ATAN2(), names, numbers and operators. Two texts with one key name the
// same cells seen from their own cells.
//
// The scan is deliberately plain; the parser has the last word. Beside the
// key it gives the end of every reference it replaced, and a parsed formula
// stands for its key only when its reference tokens end at exactly those
// positions (gmSpreadSheetReferencesEndAt): whatever the scan misreads
// (a name the parser reads as a reference or the other way round) makes
// the formulas of that key parse one by one.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>
#include <vector>

class TgmSpreadSheetFormulaToken;

// The key of AText (A1 style, "=" first) at the cell (ARow, AColumn) into
// AKey and the 1-based positions of the last character of each replaced
// reference into AEnds, ascending. False when the text holds what the scan
// does not read (external or structured references in brackets): no key.
bool gmSpreadSheetFormulaTextKey(QStringView AText, int ARow, int AColumn, QString& AKey, std::vector<int>& AEnds);
// The same for an ASCII text (a document reader's, as nearly every formula
// is), without widening it: the key is the one above, byte for byte, and
// the positions are the same. False also for a text with any other byte.
bool gmSpreadSheetFormulaTextKey(QByteArrayView AText, int ARow, int AColumn, QByteArray& AKey,
                                 std::vector<int>& AEnds);

// The reference tokens of the chain (descendants included) end at exactly
// the positions of AEnds (ascending).
bool gmSpreadSheetReferencesEndAt(TgmSpreadSheetFormulaToken* AChain, const std::vector<int>& AEnds);
