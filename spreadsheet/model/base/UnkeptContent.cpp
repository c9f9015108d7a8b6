/*
 * Puts the content that a save would lose into words for the user, with each text held in English
 * and Russian. The question builds its list of losses through the names routine, which looks up
 * one resource string for each kind in the set.
 */
#include "spreadsheet/model/base/UnkeptContent.h"

#include "platform/Localizer.h"

#include <QStringList>
#include <iterator>

GM_RESOURCESTRING(sgmUnkeptConditionalFormats, "conditional formats", "условное форматирование");
GM_RESOURCESTRING(sgmUnkeptComments, "comments", "примечания");
GM_RESOURCESTRING(sgmUnkeptDrawings, "pictures, charts and shapes", "рисунки, диаграммы и фигуры");
GM_RESOURCESTRING(sgmUnkeptChartSheets, "chart sheets", "листы диаграмм");
GM_RESOURCESTRING(sgmUnkeptPivotTables, "pivot tables", "сводные таблицы");
GM_RESOURCESTRING(sgmUnkeptDataValidation, "data validation", "проверка данных");
GM_RESOURCESTRING(sgmUnkeptTables, "tables", "таблицы");
GM_RESOURCESTRING(sgmUnkeptAutoFilters, "filters", "фильтры");
GM_RESOURCESTRING(sgmUnkeptMacros, "macros", "макросы");
GM_RESOURCESTRING(sgmUnkeptOtherSheets, "dialog and macro sheets", "листы диалогов и макросов");
// Both wordings need the file name first and the list second, as gmUnkeptContentQuestion passes
// them.
GM_RESOURCESTRING(sgmUnkeptContentQuestion,
                  "The file \"%s\" holds what Gridmere does not keep: %s.\nSaving writes the file without it. Save anyway?",
                  "Файл «%s» содержит то, что Gridmere не сохраняет: %s.\nПри сохранении это будет потеряно. Всё равно сохранить?");

QString gmUnkeptContentNames(TgmSpreadSheetUnkeptContent AContent)
{
    // Indexed by the numeric value of the kind, so the entries must keep the enumeration's order:
    // sukComments is 1 and finds sgmUnkeptComments. The loop ends with this table, so a kind
    // without an entry would be silently left out.
    static const TuiResourceString* const names[] = {
        &sgmUnkeptConditionalFormats, &sgmUnkeptComments,       &sgmUnkeptDrawings, &sgmUnkeptChartSheets,
        &sgmUnkeptPivotTables,        &sgmUnkeptDataValidation, &sgmUnkeptTables,   &sgmUnkeptAutoFilters,
        &sgmUnkeptMacros,             &sgmUnkeptOtherSheets};
    QStringList parts;
    for (int i = 0; i < int(std::size(names)); ++i)
        if (AContent.Contains(TgmSpreadSheetUnkeptKind(i)))
            parts += names[i]->Text();
    // An empty set gives an empty text; sukComments with sukMacros gives "comments, macros" in
    // English.
    return parts.join(QStringLiteral(", "));
}

QString gmUnkeptContentQuestion(const QString& AFileName, TgmSpreadSheetUnkeptContent AContent)
{
    return uiFormat(sgmUnkeptContentQuestion, {AFileName, gmUnkeptContentNames(AContent)});
}
