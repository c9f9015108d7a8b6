#pragma once
// Expansion of the "&" codes of header and footer texts ("&P" page number,
// "&D" date, "&12" font size, "&&" an ampersand, ...). The base class knows
// every code: it removes the formatting codes with their parameters (font
// name, colour, size, strike-out, underline) and answers "&" for "&&"; the
// codes whose value depends on the printout (date, time, page number, page
// count, sheet name) are supplied by subclasses: the Page Setup preview and
// the printing link. In the base they raise EgmSpreadSheetNotImplementedError.
//
// Expand makes one pass from left to right; an evaluator's result is not
// scanned again. An "&" before an unknown code is dropped with that code; an
// "&" at the very end stays. Codes are case-sensitive. The section markers of
// the file formats (&L, &C, &R) are not codes here: the three sections of a
// header or footer are kept apart by the print options.
//
// Positions handed to evaluators are 0-based indexes into the text.

#include "platform/Exception.h"

#include <QChar>
#include <QHash>
#include <QString>

struct TuiResourceString;

GM_DECLARE_EXCEPTION(EgmSpreadSheetNotImplementedError, EgmException);

extern const TuiResourceString sgmErrorNotImplemented;

class TgmSpreadSheetAbstractHeaderFooterMacroExpander
{
public:
    // An evaluator: S is the whole text, AIndex the position just after the
    // code character, which the evaluator moves past the code's parameters;
    // ALength is the length of S. Answers the text that replaces the code.
    using TEvalFunc = QString (TgmSpreadSheetAbstractHeaderFooterMacroExpander::*)(const QString& S, int& AIndex,
                                                                                  int ALength);
    using TCodes = QHash<QChar, TEvalFunc>;

    TgmSpreadSheetAbstractHeaderFooterMacroExpander() = default;
    virtual ~TgmSpreadSheetAbstractHeaderFooterMacroExpander() = default;
    TgmSpreadSheetAbstractHeaderFooterMacroExpander(const TgmSpreadSheetAbstractHeaderFooterMacroExpander&) = delete;
    TgmSpreadSheetAbstractHeaderFooterMacroExpander& operator=(const TgmSpreadSheetAbstractHeaderFooterMacroExpander&) =
        delete;

    // The text with its codes replaced.
    QString Expand(const QString& S);
    // The code table, built by RegisterCodes on first use.
    const TCodes& GetEvaluators();

protected:
    virtual QString EvalAmpersand(const QString& S, int& AIndex, int ALength);
    virtual QString EvalDate(const QString& S, int& AIndex, int ALength);
    virtual QString EvalFontName(const QString& S, int& AIndex, int ALength);
    virtual QString EvalFontColor(const QString& S, int& AIndex, int ALength);
    virtual QString EvalFontSize(const QString& S, int& AIndex, int ALength);
    virtual QString EvalStrikeOut(const QString& S, int& AIndex, int ALength);
    virtual QString EvalUnderline(const QString& S, int& AIndex, int ALength);
    virtual QString EvalPageNumber(const QString& S, int& AIndex, int ALength);
    virtual QString EvalPageCount(const QString& S, int& AIndex, int ALength);
    virtual QString EvalSheetName(const QString& S, int& AIndex, int ALength);
    virtual QString EvalTime(const QString& S, int& AIndex, int ALength);
    // Fills ACodes with the code characters and their evaluators.
    virtual void RegisterCodes(TCodes& ACodes);

    [[noreturn]] static void RaiseNotImplemented();

private:
    TCodes FCodes;
    bool FCodesRegistered = false;
};
