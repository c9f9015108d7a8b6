/*
 * String helpers that build a link's value from the texts of the dialog's boxes and turn a value
 * back into something to display. The builders for places and names share one quoting rule and put
 * the equal sign on last, so that it stands before any quote; the display text takes it off again
 * first. The typing aids edit the caller's text and caret in place, and answer false when they
 * left both alone.
 */
#include "spreadsheet/dialogs/controllers/HyperlinkEditing.h"

#include "spreadsheet/formulas/AbstractFormulaParser.h"

namespace {

const QString HttpPrefix = QStringLiteral("http://");
const QString MailToPrefix = QStringLiteral("mailto:");

QString QuotedWhenBlank(const QString& AText)
{
    return AText.contains(u' ') ? u'\'' + AText + u'\'' : AText;
}

} // namespace

QString gmHyperlinkSheetReferenceName(const QString& ACaption)
{
    return QuotedWhenBlank(ACaption);
}

QString gmHyperlinkPlaceValue(const QString& ASheetCaption, const QString& ACellReference)
{
    // Caption "My Sheet" with "B2" gives "='My Sheet'!B2"; without a caption the result is "=B2".
    if (ASheetCaption.isEmpty())
        return EnsureFormulaEqualSign(ACellReference);
    return EnsureFormulaEqualSign(gmHyperlinkSheetReferenceName(ASheetCaption) + u'!' + ACellReference);
}

QString gmHyperlinkNameValue(const QString& AName)
{
    return EnsureFormulaEqualSign(QuotedWhenBlank(AName));
}

QString gmHyperlinkEMailValue(const QString& AAddress, const QString& ASubject)
{
    const QString subject = ASubject.trimmed();
    return subject.isEmpty() ? AAddress : AAddress + QStringLiteral("?subject=") + subject;
}

QString gmHyperlinkAutomaticDisplayText(const QString& AValue)
{
    QString result = StripFormulaEqualSign(AValue);
    if (result.startsWith(HttpPrefix, Qt::CaseInsensitive))
        return result.mid(HttpPrefix.size());
    // Only one prefix is removed, because the test above has already returned for a web address.
    if (result.startsWith(MailToPrefix, Qt::CaseInsensitive))
        return result.mid(MailToPrefix.size());
    return result;
}

bool gmHyperlinkAddressTypingAid(QString& AText, int& ACaret)
{
    if (!AText.trimmed().startsWith(QStringLiteral("www."), Qt::CaseInsensitive))
        return false;
    AText.prepend(HttpPrefix);
    ACaret += int(HttpPrefix.size());
    return true;
}

bool gmHyperlinkEMailTypingAid(QString& AText, int& ACaret, const QString& APrevious)
{
    // Equal length still counts as typing, such as one character replacing another.
    if (AText.isEmpty() || AText.contains(MailToPrefix, Qt::CaseInsensitive) || AText.size() < APrevious.size())
        return false;
    AText.prepend(MailToPrefix);
    ACaret += int(MailToPrefix.size());
    return true;
}
