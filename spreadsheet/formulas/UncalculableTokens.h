#pragma once
// What a formula may hold that this engine cannot calculate: a call of a
// function it does not know (a newer program's, a user-defined one) or has
// no handler for yet, a name no one defined, a reference into another
// workbook. Such a formula evaluates to #NAME? or #REF! here, while the
// program that wrote the file knew its value; the load road keeps that value
// for it (see TgmSpreadSheetCustomFormulaController::KeepDocumentValue).

class TgmSpreadSheetFormulaToken;

// Some token of the tree under AChain cannot be calculated here.
bool gmSpreadSheetHasUncalculableToken(TgmSpreadSheetFormulaToken* AChain);
