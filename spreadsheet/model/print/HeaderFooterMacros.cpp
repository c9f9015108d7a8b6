/*
 * Replaces the "&" codes of a header or footer text in one forward scan. Expand looks up the
 * character after an "&" in a table of member function pointers; the evaluator found there returns
 * the replacement and advances the scan position, which it shares with Expand by reference. The
 * table is filled through the virtual RegisterCodes on first use and kept with the object.
 * Formatting codes answer an empty string and so vanish, while codes that need printout data throw
 * unless a subclass overrides them.
 */
#include "spreadsheet/model/print/HeaderFooterMacros.h"

#include "platform/Localizer.h"

GM_RESOURCESTRING(sgmErrorNotImplemented, "not implemented", "не реализовано");

namespace {

// Length of the colour parameter of "&K": six hexadecimal digits.
constexpr int FontColorParameterLength = 6;

} // namespace

// For "A&12B&&C" the size code at index 1 is skipped up to index 4, "B" is copied, the pair at 5
// and 6 gives one "&", and the result is "AB&C".
QString TgmSpreadSheetAbstractHeaderFooterMacroExpander::Expand(const QString& S)
{
    const int length = int(S.size());
    if (length == 0)
        return QString();
    const TCodes& codes = GetEvaluators();
    QString result;
    result.reserve(length);
    int i = 0;
    // An evaluator may move the position beyond the end (a cut "&K" code):
    // the loop then ends.
    while (i < length) {
        const QChar c = S[i];
        // The bound guarantees that S[i + 1] exists; a final "&" goes to the other branch and is
        // copied.
        if (c == u'&' && i < length - 1) {
            const auto it = codes.constFind(S[i + 1]);
            // Both characters are consumed before the lookup result is tested, so "&Zx" leaves
            // "x", and an evaluator starts at the first character after its code.
            i += 2;
            if (it != codes.constEnd())
                result += (this->*it.value())(S, i, length);
        } else {
            result += c;
            ++i;
        }
    }
    return result;
}

const TgmSpreadSheetAbstractHeaderFooterMacroExpander::TCodes& TgmSpreadSheetAbstractHeaderFooterMacroExpander::GetEvaluators()
{
    // Deferred because a virtual call from the constructor would not reach a subclass's
    // RegisterCodes. The flag is set only after registration returns, so a throw there leaves it
    // to be retried.
    if (!FCodesRegistered) {
        RegisterCodes(FCodes);
        FCodesRegistered = true;
    }
    return FCodes;
}

void TgmSpreadSheetAbstractHeaderFooterMacroExpander::RegisterCodes(TCodes& ACodes)
{
    using T = TgmSpreadSheetAbstractHeaderFooterMacroExpander;
    // Pointers to virtual members dispatch on the object, so a subclass that overrides EvalDate
    // need not register it again. Since insert replaces an existing key, it can also call this
    // method first and then redefine single codes.
    ACodes.insert(u'&', &T::EvalAmpersand);
    ACodes.insert(u'D', &T::EvalDate);
    ACodes.insert(u'"', &T::EvalFontName);
    ACodes.insert(u'K', &T::EvalFontColor);
    // "0" is no key here, so "&05" drops "&0" as unknown and leaves "5".
    for (char16_t digit = u'1'; digit <= u'9'; ++digit)
        ACodes.insert(QChar(digit), &T::EvalFontSize);
    ACodes.insert(u'S', &T::EvalStrikeOut);
    ACodes.insert(u'U', &T::EvalUnderline);
    ACodes.insert(u'E', &T::EvalUnderline);
    ACodes.insert(u'P', &T::EvalPageNumber);
    ACodes.insert(u'N', &T::EvalPageCount);
    ACodes.insert(u'A', &T::EvalSheetName);
    ACodes.insert(u'T', &T::EvalTime);
}

void TgmSpreadSheetAbstractHeaderFooterMacroExpander::RaiseNotImplemented()
{
    throw EgmSpreadSheetNotImplementedError(sgmErrorNotImplemented.Text());
}

QString TgmSpreadSheetAbstractHeaderFooterMacroExpander::EvalAmpersand(const QString&, int&, int)
{
    return QStringLiteral("&");
}

QString TgmSpreadSheetAbstractHeaderFooterMacroExpander::EvalDate(const QString&, int&, int)
{
    RaiseNotImplemented();
}

// &"Font,Style": the parameter runs to the next double quote; without one
// nothing is skipped.
QString TgmSpreadSheetAbstractHeaderFooterMacroExpander::EvalFontName(const QString& S, int& AIndex, int ALength)
{
    // With &"Arial,Bold"X the search starts at index 2, finds the closing quote at 12 and resumes
    // at 13, on the "X".
    const qsizetype quote = AIndex < ALength ? S.indexOf(u'"', AIndex) : -1;
    if (quote >= 0)
        AIndex = int(quote) + 1;
    return QString();
}

QString TgmSpreadSheetAbstractHeaderFooterMacroExpander::EvalFontColor(const QString&, int& AIndex, int)
{
    // The characters are skipped unread: "&KFF0000Total" resumes at index 8, while "&K12" moves to
    // 8 in a text of length 4.
    AIndex += FontColorParameterLength;
    return QString();
}

// &12: the code is the first digit; the rest of the number follows it.
QString TgmSpreadSheetAbstractHeaderFooterMacroExpander::EvalFontSize(const QString& S, int& AIndex, int ALength)
{
    // Digits are taken greedily, so visible text that starts with a digit needs a separator:
    // "&125" is one size code, "&12 5" leaves " 5".
    while (AIndex < ALength && S[AIndex] >= u'0' && S[AIndex] <= u'9')
        ++AIndex;
    return QString();
}

QString TgmSpreadSheetAbstractHeaderFooterMacroExpander::EvalStrikeOut(const QString&, int&, int)
{
    return QString();
}

QString TgmSpreadSheetAbstractHeaderFooterMacroExpander::EvalUnderline(const QString&, int&, int)
{
    return QString();
}

QString TgmSpreadSheetAbstractHeaderFooterMacroExpander::EvalPageNumber(const QString&, int&, int)
{
    RaiseNotImplemented();
}

QString TgmSpreadSheetAbstractHeaderFooterMacroExpander::EvalPageCount(const QString&, int&, int)
{
    RaiseNotImplemented();
}

QString TgmSpreadSheetAbstractHeaderFooterMacroExpander::EvalSheetName(const QString&, int&, int)
{
    RaiseNotImplemented();
}

QString TgmSpreadSheetAbstractHeaderFooterMacroExpander::EvalTime(const QString&, int&, int)
{
    RaiseNotImplemented();
}
