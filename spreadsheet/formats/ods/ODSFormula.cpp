/*
 * Rewrites OpenFormula text and bracketless range addresses into the workbook's formula syntax.
 * Both entry points build a short-lived parser over the caller's text. Run copies or translates
 * one lexical item at a time, while Address splits its text at blanks; both hand references to
 * Reference, which reads each side through Part and ReadName. The parser shares one cursor, FPos,
 * between these steps, and a false from any of them makes the entry point return an empty string
 * instead of partial text. References to other documents may add entries to the workbook's
 * external links.
 */
#include "spreadsheet/formats/ods/ODSFormula.h"

#include "spreadsheet/model/DefinedNames.h"
#include "spreadsheet/model/SpreadSheet.h"
#include "spreadsheet/model/base/FormatSettings.h"

#include <QRegularExpression>

namespace {

// Function names of OpenFormula that the workbook knows under another name.
struct TRename
{
    // Compared without regard to case, after a vendor prefix has been removed.
    QStringView From;
    QStringView To;
};
constexpr TRename Renames[] = {
    {u"ERRORTYPE", u"ERROR.TYPE"},      {u"USDOLLAR", u"DOLLAR"},
    {u"LEGACY.CHIDIST", u"CHIDIST"},    {u"LEGACY.CHIINV", u"CHIINV"},
    {u"LEGACY.CHITEST", u"CHITEST"},    {u"LEGACY.FDIST", u"FDIST"},
    {u"LEGACY.FINV", u"FINV"},          {u"LEGACY.FTEST", u"FTEST"},
    {u"LEGACY.NORMSDIST", u"NORMSDIST"}, {u"LEGACY.NORMSINV", u"NORMSINV"},
    {u"LEGACY.TDIST", u"TDIST"},        {u"LEGACY.TINV", u"TINV"},
    {u"LEGACY.TTEST", u"TTEST"},        {u"LEGACY.ZTEST", u"ZTEST"},
    {u"LEGACY.HYPGEOMDIST", u"HYPGEOMDIST"},
};

// Prefixes other programs put before their own functions in OpenFormula.
constexpr QStringView VendorPrefixes[] = {u"COM.MICROSOFT.", u"ORG.OPENOFFICE.", u"ORG.LIBREOFFICE.", u"_XLFN."};

// The dot counts as part of a name, so LEGACY.FINV is read whole and reaches the rename table in
// one piece.
bool IsODSNameChar(QChar AChar)
{
    return AChar.isLetterOrNumber() || AChar == u'_' || AChar == u'.';
}

// Drops at most one vendor prefix and then looks the rest up in the rename table, so
// COM.MICROSOFT.CONCAT gives CONCAT and LEGACY.CHIDIST gives CHIDIST. A name in neither list comes
// back with its case unchanged.
QString FunctionName(QStringView AName)
{
    QString name = AName.toString();
    const QString upper = name.toUpper();
    for (QStringView prefix : VendorPrefixes)
        if (upper.startsWith(prefix)) {
            name = name.mid(prefix.size());
            break;
        }
    for (const TRename& rename : Renames)
        if (name.compare(rename.From, Qt::CaseInsensitive) == 0)
            return rename.To.toString();
    return name;
}

// A sheet name as a formula writes it: quoted unless it is a plain word
// that cannot be read as anything else.
QString SheetText(const QString& AName)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_.]*$"));
    // Names that read as a cell in A1 or R1C1 style must be quoted: A1, R1C1, RC and a bare C all
    // match here, while Sheet1 has too many letters and stays plain.
    static const QRegularExpression cellLike(QStringLiteral("^([A-Za-z]{1,3}[0-9]+|[RrCc][0-9]*([RrCc][0-9]*)?)$"));
    if (plain.match(AName).hasMatch() && !cellLike.match(AName).hasMatch() &&
        AName.compare(u"TRUE", Qt::CaseInsensitive) != 0 && AName.compare(u"FALSE", Qt::CaseInsensitive) != 0)
        return AName;
    QString quoted = AName;
    // Quotes inside the name are doubled, so O'Brien becomes 'O''Brien'.
    quoted.replace(u'\'', QStringLiteral("''"));
    return u'\'' + quoted + u'\'';
}

// One side of a bracketed reference: [document#][$]sheet.[$]col[$]row.
struct TReferencePart
{
    QString Document;
    QString Sheet;
    bool HasSheet = false;
    bool Invalid = false;
    QString Cell;
};

// Reads an OpenFormula text once, left to right, writing the workbook's
// text as it goes.
class TgmSpreadSheetODSFormulaParser
{
public:
    // Holds only a view of the text, which must outlive the parser. Without a workbook or settings
    // the separators fall back to a comma, a point and a semicolon.
    TgmSpreadSheetODSFormulaParser(TgmCustomSpreadSheet* AWorkbook, QStringView AText)
        : FWorkbook(AWorkbook), FText(AText)
    {
        const TgmSpreadSheetFormatSettings* settings = AWorkbook ? AWorkbook->FormatSettings() : nullptr;
        FListSeparator = settings ? settings->ListSeparator() : u',';
        FDecimalSeparator = settings ? settings->DecimalSeparator() : u'.';
        FArraySeparator = settings ? settings->ArraySeparator : u';';
    }

    bool Run(QString& AResult);
    // A range address without brackets, as named ranges write it.
    bool Address(QString& AResult);

private:
    bool Reference(qsizetype AFinish, QString& AResult);
    bool Part(qsizetype& APosition, qsizetype AFinish, TReferencePart& APart);
    QString ReadName(qsizetype& APosition, qsizetype AFinish, bool& AOk);
    int ExternalLink(const QString& ADocument);

    TgmCustomSpreadSheet* FWorkbook;
    QStringView FText;
    qsizetype FPos = 0;
    QChar FListSeparator;
    QChar FDecimalSeparator;
    QChar FArraySeparator;
};

// Reads a document or sheet name and leaves APosition just after it. A quoted name may hold any
// character, with a doubled quote standing for one; an unquoted name stops before # $ . : or ],
// and may be empty. AOk is cleared when the closing quote is not found before AFinish but is never
// set, so callers start it as true.
QString TgmSpreadSheetODSFormulaParser::ReadName(qsizetype& APosition, qsizetype AFinish, bool& AOk)
{
    QString name;
    if (APosition < AFinish && (FText[APosition] == u'\'' || FText[APosition] == u'"')) {
        const QChar quote = FText[APosition++];
        for (;;) {
            if (APosition >= AFinish) {
                AOk = false;
                return name;
            }
            const QChar c = FText[APosition++];
            if (c == quote) {
                if (APosition < AFinish && FText[APosition] == quote) {
                    name += quote;
                    ++APosition;
                    continue;
                }
                return name;
            }
            name += c;
        }
    }
    while (APosition < AFinish) {
        const QChar c = FText[APosition];
        if (c == u'#' || c == u'$' || c == u'.' || c == u':' || c == u']')
            break;
        name += c;
        ++APosition;
    }
    return name;
}

// Reads one side of a reference up to a colon, a closing bracket or AFinish. The first name read
// is a document if # follows it, otherwise a sheet; an empty one, as in .A1, means no sheet was
// given. Returning true with Invalid set means the side was read but points nowhere.
bool TgmSpreadSheetODSFormulaParser::Part(qsizetype& APosition, qsizetype AFinish, TReferencePart& APart)
{
    bool ok = true;
    if (FText.sliced(APosition).startsWith(u"#REF!")) {
        APart.Invalid = true;
        APosition += 5;
        return true;
    }
    const qsizetype start = APosition;
    QString name = ReadName(APosition, AFinish, ok);
    if (!ok)
        return false;
    if (APosition < AFinish && FText[APosition] == u'#') {
        // A document: its sheet follows, always absolute.
        APart.Document = name;
        ++APosition;
        if (APosition < AFinish && FText[APosition] == u'$')
            ++APosition;
        name = ReadName(APosition, AFinish, ok);
        if (!ok)
            return false;
        APart.HasSheet = true;
        APart.Sheet = name;
    } else if (APosition < AFinish && FText[APosition] == u'$' && APosition == start) {
        ++APosition;
        APart.Sheet = ReadName(APosition, AFinish, ok);
        APart.HasSheet = ok;
        if (!ok)
            return false;
    } else if (!name.isEmpty()) {
        APart.Sheet = name;
        APart.HasSheet = true;
    }
    if (APart.HasSheet && APart.Sheet == u"#REF!")
        APart.Invalid = true;
    if (APosition >= AFinish || FText[APosition] != u'.') {
        // "$Sheet1" alone is no cell.
        return false;
    }
    ++APosition;
    const qsizetype cellStart = APosition;
    while (APosition < AFinish && FText[APosition] != u':' && FText[APosition] != u']')
        ++APosition;
    APart.Cell = FText.sliced(cellStart, APosition - cellStart).toString();
    if (APart.Cell.startsWith(u"#REF!")) {
        APart.Invalid = true;
        return true;
    }
    // Accepts a cell such as $B$3, a whole column such as $A or a whole row such as 5, with at
    // most three letters and seven digits. Anything else fails the reference.
    static const QRegularExpression cell(QStringLiteral("^\\$?[A-Za-z]{1,3}\\$?[0-9]{1,7}$|^\\$?[A-Za-z]{1,3}$|^\\$?[0-9]{1,7}$"));
    return cell.match(APart.Cell).hasMatch();
}

// Finds the link whose target is the document, or adds one, and returns its number counted from 1.
// Entries of another type are passed over but still take up a number. Zero means there is no
// workbook to hold links, and Reference then fails.
int TgmSpreadSheetODSFormulaParser::ExternalLink(const QString& ADocument)
{
    if (!FWorkbook)
        return 0;
    TgmSpreadSheetExternalLinks& links = *FWorkbook->ExternalLinks();
    for (int i = 0; i < links.Count(); ++i)
        if (auto* link = dynamic_cast<TgmSpreadSheetExternalLink*>(links.GetItem(i)); link && link->Target() == ADocument)
            return i + 1;
    links.Add(ADocument);
    return links.Count();
}

// Translates the text from FPos up to, but not including, AFinish and appends the result to
// AResult. For example, Sheet1.A1:Sheet3.B2 becomes Sheet1:Sheet3!A1:B2, and .A1:.B3 becomes
// A1:B3.
bool TgmSpreadSheetODSFormulaParser::Reference(qsizetype AFinish, QString& AResult)
{
    TReferencePart first;
    TReferencePart second;
    bool area = false;
    if (!Part(FPos, AFinish, first))
        return false;
    if (FPos < AFinish && FText[FPos] == u':') {
        ++FPos;
        area = true;
        if (!Part(FPos, AFinish, second))
            return false;
    }
    // Both sides must use up the whole span; leftover text makes the reference unreadable.
    if (FPos != AFinish)
        return false;
    // One bad side spoils the whole reference, so .A1:.#REF! becomes a single #REF!. Checking this
    // before the document is looked up keeps such a reference from adding an external link.
    if (first.Invalid || second.Invalid) {
        AResult += QStringLiteral("#REF!");
        return true;
    }
    QString prefix;
    if (!first.Document.isEmpty()) {
        const int link = ExternalLink(first.Document);
        if (link <= 0)
            return false;
        // The link number goes in brackets before the sheet: 'a.ods'#$Sheet1.A1 gives [1]Sheet1!A1
        // when the document is the first link.
        prefix = u'[' + QString::number(link) + u']' + SheetText(first.Sheet) + u'!';
    } else if (first.HasSheet) {
        // A second sheet equal to the first adds nothing, so Sheet1.A1:Sheet1.B2 takes the branch
        // below and gives Sheet1!A1:B2.
        if (area && second.HasSheet && second.Sheet != first.Sheet) {
            QString span = first.Sheet + u':' + second.Sheet;
            QString quoted = span;
            quoted.replace(u'\'', QStringLiteral("''"));
            // If either name needs quotes, one pair encloses the whole span, as in 'My
            // Sheet:Sheet3'!A1:B2; the names are not quoted separately.
            prefix = SheetText(first.Sheet) == first.Sheet && SheetText(second.Sheet) == second.Sheet
                         ? span + u'!'
                         : u'\'' + quoted + QStringLiteral("'!");
        } else {
            prefix = SheetText(first.Sheet) + u'!';
        }
    }
    AResult += prefix + first.Cell;
    if (area)
        AResult += u':' + second.Cell;
    return true;
}

// Dispatches on the first character of each item. With a semicolon as list separator,
// of:=SUM([.A1:.B3];2) starts at position 4, copies SUM and the parenthesis, sends .A1:.B3 to
// Reference, and ends as =SUM(A1:B3;2). Strings and error literals are consumed whole, so operator
// characters inside them are not translated.
bool TgmSpreadSheetODSFormulaParser::Run(QString& AResult)
{
    static constexpr QStringView prefixes[] = {u"of:=", u"oooc:=", u"msoxl:="};
    qsizetype start = -1;
    for (QStringView prefix : prefixes)
        if (FText.startsWith(prefix)) {
            start = prefix.size();
            break;
        }
    if (start < 0)
        return false;
    AResult = QStringLiteral("=");
    AResult.reserve(FText.size());
    int braces = 0;
    FPos = start;
    const qsizetype size = FText.size();
    while (FPos < size) {
        const QChar c = FText[FPos];
        if (c == u'"') {
            // A string, doubled quotes inside, as it stands.
            const qsizetype begin = FPos++;
            while (FPos < size) {
                if (FText[FPos] == u'"') {
                    if (FPos + 1 < size && FText[FPos + 1] == u'"') {
                        // A doubled quote is content, so both characters are skipped and the
                        // string goes on.
                        FPos += 2;
                        continue;
                    }
                    break;
                }
                ++FPos;
            }
            if (FPos >= size)
                return false;
            ++FPos;
            AResult += FText.sliced(begin, FPos - begin);
        } else if (c == u'[') {
            const qsizetype close = FText.indexOf(u']', FPos + 1);
            if (close < 0)
                return false;
            ++FPos;
            // Reference appends to AResult itself and may read only up to the closing bracket,
            // which is stepped over afterwards.
            if (!Reference(close, AResult))
                return false;
            FPos = close + 1;
        } else if (c == u';') {
            AResult += FListSeparator;
            ++FPos;
        } else if (c == u'|' && braces > 0) {
            AResult += FArraySeparator;
            ++FPos;
        } else if (c == u'~') {
            AResult += FListSeparator;
            ++FPos;
        } else if (c == u'!') {
            // The workbook's intersection operator is a blank.
            AResult += u' ';
            ++FPos;
        } else if (c == u'{' || c == u'}') {
            braces += c == u'{' ? 1 : -1;
            AResult += c;
            ++FPos;
        } else if (c.isDigit() || (c == u'.' && FPos + 1 < size && FText[FPos + 1].isDigit())) {
            // A sign belongs to the number only directly after E, so 1.5E-3 is one number while
            // 1-3 is split at the minus. With a comma as decimal separator, 1.5E-3 becomes 1,5E-3.
            while (FPos < size && (FText[FPos].isDigit() || FText[FPos] == u'.' || FText[FPos] == u'E' ||
                                   FText[FPos] == u'e' ||
                                   ((FText[FPos] == u'+' || FText[FPos] == u'-') && FPos > 0 &&
                                    (FText[FPos - 1] == u'E' || FText[FPos - 1] == u'e')))) {
                AResult += FText[FPos] == u'.' ? FDecimalSeparator : FText[FPos];
                ++FPos;
            }
        } else if (c.isLetter() || c == u'_') {
            const qsizetype begin = FPos;
            // Digits and dots within a name are taken here, so LOG10 is not split and a dot in a
            // name is not turned into the decimal separator.
            while (FPos < size && IsODSNameChar(FText[FPos]))
                ++FPos;
            // Looks past blanks for a parenthesis without moving FPos, so the blanks are still
            // copied later. Only a name followed by one is treated as a function; a defined name
            // called USDOLLAR stays as written.
            qsizetype after = FPos;
            while (after < size && FText[after] == u' ')
                ++after;
            const QStringView name = FText.sliced(begin, FPos - begin);
            AResult += after < size && FText[after] == u'(' ? FunctionName(name) : name.toString();
        } else if (c == u'#') {
            // An error literal, as it stands.
            const qsizetype begin = FPos++;
            // Taking the whole literal keeps the final mark of #DIV/0! from being read as the
            // intersection operator.
            while (FPos < size && (FText[FPos].isLetterOrNumber() || FText[FPos] == u'/'))
                ++FPos;
            if (FPos < size && (FText[FPos] == u'!' || FText[FPos] == u'?'))
                ++FPos;
            AResult += FText.sliced(begin, FPos - begin);
        } else {
            AResult += c;
            ++FPos;
        }
    }
    return true;
}

// Converts each range in turn and joins them with the list separator: $Sheet1.$A$1 $Sheet1.$C$1
// gives Sheet1!$A$1;Sheet1!$C$1 when that is a semicolon. AResult must come in empty, because its
// being empty marks the first range; blank input returns false.
bool TgmSpreadSheetODSFormulaParser::Address(QString& AResult)
{
    // Ranges separated by blanks (print ranges may hold several).
    const qsizetype size = FText.size();
    FPos = 0;
    while (FPos < size) {
        while (FPos < size && FText[FPos] == u' ')
            ++FPos;
        if (FPos >= size)
            break;
        // The end of this range: a blank outside quotes.
        qsizetype end = FPos;
        QChar quote;
        // A blank inside quotes does not end the range, so 'My Sheet'.A1 stays together. The other
        // kind of quote is ignored while one is open, and a doubled quote closes and reopens at
        // once, which leaves the state right.
        while (end < size && (!quote.isNull() || FText[end] != u' ')) {
            if (FText[end] == u'\'' || FText[end] == u'"')
                quote = quote.isNull() ? FText[end] : (quote == FText[end] ? QChar() : quote);
            ++end;
        }
        if (!AResult.isEmpty())
            AResult += FListSeparator;
        if (!Reference(end, AResult))
            return false;
        FPos = end;
    }
    return !AResult.isEmpty();
}

} // namespace

QString TgmSpreadSheetODSFormula::Convert(TgmCustomSpreadSheet* AWorkbook, const QString& AText)
{
    QString result;
    TgmSpreadSheetODSFormulaParser converter(AWorkbook, AText);
    // Text gathered before a failure is discarded, so callers see either a full formula or an
    // empty string.
    return converter.Run(result) ? result : QString();
}

QString TgmSpreadSheetODSFormula::ConvertAddress(TgmCustomSpreadSheet* AWorkbook, const QString& AAddress)
{
    QString result;
    TgmSpreadSheetODSFormulaParser converter(AWorkbook, AAddress);
    if (!converter.Address(result))
        return QString();
    // Address yields bare references, so the leading equals sign is added here.
    return u'=' + result;
}
