/*
 * Supplies the error texts of the XML writer in English and Russian and turns them into finished
 * exception messages. A throw site picks a template and passes its arguments as text; the
 * EgmXmlException constructor hands both to BuildMessage, which fills the template, falls back to
 * a general text when the result is empty and appends the line and position when there are any.
 * gmXmlCharCode stands apart from that path and makes a code unit readable for use as an argument.
 * Arguments are matched by position, so both languages of a template must keep the same
 * placeholders in the same order.
 */
#include "spreadsheet/formats/xml/XmlWriterErrors.h"

#include "platform/Localizer.h"

// The fallback of BuildMessage, which takes its text directly and without formatting, so it must
// hold no placeholders.
GM_RESOURCESTRING(sgmXmlDefaultException, "An XML error has occurred.", "Произошла ошибка XML.");
// An outer template: the first %s receives a message that is already complete, so it is filled
// after the specific template and not in place of it.
GM_RESOURCESTRING(sgmXmlMessageWithLineInfo, "%s Line %d, position %d", "%s Строка %d, позиция %d");
// One text for two states, xwsClosed and xwsError, so a reader of the message cannot tell which of
// them the writer was in.
GM_RESOURCESTRING(sgmXmlClosedOrError, "The Writer is closed or in error state.",
                  "Запись XML закрыта или находится в состоянии ошибки.");
// Both arguments are ordinal numbers of enumeration values, so reordering those enumerations
// changes what a reported message means.
GM_RESOURCESTRING(sgmXmlWrongToken, "Token ord=%d in state ord=%d would result in an invalid XML document.",
                  "Лексема ord=%d в состоянии ord=%d привела бы к недопустимому XML-документу.");
GM_RESOURCESTRING(sgmXmlConformanceLevelFragment,
                  "Make sure that the ConformanceLevel setting is set to ConformanceLevel.Fragment or "
                  "ConformanceLevel.Auto if you want to write an XML fragment.",
                  "Чтобы записать фрагмент XML, задайте параметру ConformanceLevel значение "
                  "ConformanceLevel.Fragment или ConformanceLevel.Auto.");
GM_RESOURCESTRING(sgmXmlEmptyLocalName, "The empty string is not a valid local name.",
                  "Пустая строка не является допустимым локальным именем.");
GM_RESOURCESTRING(sgmXmlEmptyName, "The empty string is not a valid name.",
                  "Пустая строка не является допустимым именем.");
// Namespaces in XML 1.0 let only the default namespace be cleared; a prefix has to stand for a
// non-empty name.
GM_RESOURCESTRING(sgmXmlPrefixForEmptyNs, "Cannot use a prefix with an empty namespace.",
                  "Нельзя использовать префикс с пустым пространством имен.");
GM_RESOURCESTRING(sgmXmlNoStartTag, "There was no XML start tag open.", "Нет открытого начального тега XML.");
GM_RESOURCESTRING(sgmXmlXmlnsPrefix, "Prefix \"xmlns\" is reserved for use by XML.",
                  "Префикс \"xmlns\" зарезервирован для использования XML.");
GM_RESOURCESTRING(sgmXmlXmlPrefix,
                  "Prefix \"xml\" is reserved for use by XML and can be mapped only to namespace name \"%s&quot\"",
                  "Префикс \"xml\" зарезервирован для использования XML и может сопоставляться только с "
                  "пространством имен \"%s&quot\"");
GM_RESOURCESTRING(sgmXmlNamespaceDeclXmlXmlns,
                  "Prefix \"%s\" cannot be mapped to namespace name reserved for \"xml\" or \"xmlns\".",
                  "Префикс \"%s\" нельзя сопоставить с пространством имен, зарезервированным для \"xml\" или "
                  "\"xmlns\".");
// Three arguments in this order: the prefix, the namespace it already has in the tag, and the one
// now asked for.
GM_RESOURCESTRING(sgmXmlRedefinePrefix,
                  "The prefix \"%s\" cannot be redefined from \"%s\" to \"%s\" within the same start element tag.",
                  "Префикс \"%s\" нельзя переопределить с \"%s\" на \"%s\" в одном начальном теге.");
GM_RESOURCESTRING(sgmXmlDupAttributeName, "\"%s\" is a duplicate attribute name.",
                  "\"%s\" — повторяющееся имя атрибута.");
GM_RESOURCESTRING(sgmXmlCannotBindToReservedNamespace, "Cannot bind to the reserved namespace.",
                  "Нельзя выполнить привязку к зарезервированному пространству имен.");
GM_RESOURCESTRING(sgmXmlInvalidXmlSpace, "\"%s\" is an invalid xml:space value.",
                  "\"%s\" — недопустимое значение xml:space.");
GM_RESOURCESTRING(sgmXmlUndefNamespace, "The \"%s\" namespace is not defined.",
                  "Пространство имен \"%s\" не определено.");
// For a high surrogate with nothing after it; the next template is for two code units that are
// both present but do not form a pair.
GM_RESOURCESTRING(sgmXmlInvalidSurrogateMissingLowChar,
                  "The surrogate pair is invalid. Missing a low surrogate character.",
                  "Недопустимая суррогатная пара: отсутствует младший суррогатный символ.");
// UTF-16 stores a character above U+FFFF as a high and then a low surrogate: U+1F600 is 0xD83D
// followed by 0xDE00. The ranges in the text are in the form gmXmlCharCode produces, so arguments
// made with it read alike.
GM_RESOURCESTRING(sgmXmlInvalidSurrogatePair,
                  "The surrogate pair (%s, %s) is invalid. A high surrogate character (0xD800 - 0xDBFF) must always "
                  "be paired with a low surrogate character (0xDC00 - 0xDFFF).",
                  "Недопустимая суррогатная пара (%s, %s). Старший суррогатный символ (0xD800 - 0xDBFF) всегда "
                  "должен сопровождаться младшим (0xDC00 - 0xDFFF).");
GM_RESOURCESTRING(sgmXmlInvalidHighSurrogateChar,
                  "Invalid high surrogate character (%s). A high surrogate character must have a value from range "
                  "(0xD800 - 0xDBFF).",
                  "Недопустимый старший суррогатный символ (%s). Старший суррогатный символ должен иметь значение "
                  "из диапазона (0xD800 - 0xDBFF).");
GM_RESOURCESTRING(sgmXmlNonWhitespace, "Only white space characters should be used.",
                  "Допускаются только пробельные символы.");
GM_RESOURCESTRING(sgmXmlNoRoot, "Document does not have a root element.", "В документе нет корневого элемента.");
GM_RESOURCESTRING(sgmXmlFragmentStartDocument,
                  "WriteStartDocument cannot be called on writers created with ConformanceLevel.Fragment.",
                  "WriteStartDocument нельзя вызывать для записи, созданной с ConformanceLevel.Fragment.");
// For a second declaration; the next template covers a first one that comes too late, after other
// output.
GM_RESOURCESTRING(sgmXmlDupXmlDecl, "Cannot write XML declaration. WriteStartDocument method has already written it.",
                  "Нельзя записать объявление XML: метод WriteStartDocument уже записал его.");
GM_RESOURCESTRING(sgmXmlCannotWriteXmlDecl,
                  "Cannot write XML declaration. XML declaration can be only at the beginning of the document.",
                  "Нельзя записать объявление XML: оно может стоять только в начале документа.");
// The arguments are the whole name, the number of the offending character and its hexadecimal
// value. The number, too, is passed as text.
GM_RESOURCESTRING(sgmXmlInvalidNameChars,
                  "Invalid name character in \"%s\". The %d character, hexadecimal value %s, cannot be included in a "
                  "name.",
                  "Недопустимый символ в имени \"%s\". Символ %d с шестнадцатеричным значением %s не может входить "
                  "в имя.");
GM_RESOURCESTRING(sgmXmlInvalidCharacter, "%s, hexadecimal value %s, is an invalid character.",
                  "%s с шестнадцатеричным значением %s — недопустимый символ.");
// The first argument completes a setting's name after "WriterSettings."; the last one is a whole
// sentence giving the reason, so it has no punctuation after it.
GM_RESOURCESTRING(sgmXmlInvalidCharsInIndent,
                  "WriterSettings.%s can contain only valid XML text content characters when "
                  "XmlWriterSettings.CheckCharacters is true. %s",
                  "WriterSettings.%s может содержать только допустимые символы текста XML, когда "
                  "XmlWriterSettings.CheckCharacters имеет значение true. %s");
GM_RESOURCESTRING(sgmXmlInvalidOperation, "Operation is not valid due to the current state of the object.",
                  "Операция недопустима в текущем состоянии объекта.");
GM_RESOURCESTRING(sgmXmlNotSupported, "Not supported.", "Не поддерживается.");
GM_RESOURCESTRING(sgmXmlStreamWriteError, "Stream write error", "Ошибка записи в поток");

namespace {

QString BuildMessage(const TuiResourceString& res, const QStringList& args, int line, int pos)
{
    QString message = uiFormat(res, args);
    // Checked before the place is added, so that an empty result still gets a readable text in
    // front of its line and position.
    if (message.isEmpty())
        message = sgmXmlDefaultException.Text();
    if (line != 0 || pos != 0)
        message = uiFormat(sgmXmlMessageWithLineInfo, {message, QString::number(line), QString::number(pos)});
    return message;
}

} // namespace

// The numbers are kept as well as written into the message, so a handler can read them without
// parsing translated text.
EgmXmlException::EgmXmlException(const TuiResourceString& res, const QStringList& args, int lineNumber,
                                 int linePosition)
    : EgmException(BuildMessage(res, args, lineNumber, linePosition)), FLineNumber(lineNumber),
      FLinePosition(linePosition)
{
}

QString gmXmlCharCode(char16_t c)
{
    // Upper case is applied to the digits before the prefix is joined, so the "x" stays small.
    // 0x1F goes from "1f" to "1F", is padded to "001F" and becomes "0x001F"; a 16-bit unit never
    // needs more than four digits.
    return QStringLiteral("0x") + QString::number(unsigned(c), 16).toUpper().rightJustified(4, u'0');
}
