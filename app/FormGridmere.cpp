#include "app/FormGridmere.h"

#include "app/AboutPage.h"
#include "app/RecentDocuments.h"
#include "app/UpdateCheck.h"
#include "platform/AppDataFolder.h"
#include "platform/Exception.h"
#include "platform/IniFile.h"
#include "platform/Localizer.h"
#include "platform/LocalizerListeners.h"
#include "platform/widgets/BackstageGallery.h"
#include "platform/widgets/BackstageView.h"
#include "platform/widgets/ColorGallery.h"
#include "platform/widgets/Ribbon.h"
#include "platform/widgets/RibbonStatusBar.h"
#include "spreadsheet/formulas/CellFormula.h"
#include "spreadsheet/formats/crypto/OLECryptoContainer.h"
#include "spreadsheet/model/base/DialogServices.h"
#include "spreadsheet/model/io/FormatRegistry.h"
#include "spreadsheet/model/io/OpenFailure.h"
#include "spreadsheet/model/Options.h"
#include "spreadsheet/model/references/ReferenceText.h"
#include "spreadsheet/model/Selection.h"
#include "spreadsheet/model/SpreadSheet.h"
#include "spreadsheet/model/TableView.h"
#include "spreadsheet/view/widgets/SpreadSheetControl.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFontComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QSplitter>
#include <QStatusTipEvent>
#include <QStyle>
#include <QTextBrowser>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString ProgramCaption = QStringLiteral("Gridmere");
const QString TitleSuffix = QStringLiteral(" - Gridmere");
const QString NewDocumentTitle = QStringLiteral("Новый документ - Gridmere");
const QString ConfigFolderName = QStringLiteral("Quorvane");
const QString RecentDocumentsFileName = QStringLiteral("XRecentDocuments.ini");
const QString LayoutFileName = QStringLiteral("XConfig.ini");
const QString LocationRecent = QStringLiteral("Последние открытые");
const QString LocationComputer = QStringLiteral("Компьютер");
constexpr int RecentMaxCount = 19;

// Formats that write the active sheet only: saving to them does not save
// the document.
bool KeepsActiveSheetOnly(const QString& AFileName)
{
    static const QStringList extensions = {QStringLiteral("csv"), QStringLiteral("htm"), QStringLiteral("html"),
                                           QStringLiteral("txt"), QStringLiteral("xml")};
    return extensions.contains(QFileInfo(AFileName).suffix(), Qt::CaseInsensitive);
}

// The extension of the save filter's entry at AIndex ("" when it has none
// or several).
QString FilterExtension(const QString& AFilter, int AIndex)
{
    const QStringList parts = AFilter.split(u'|');
    const qsizetype at = qsizetype(AIndex) * 2 + 1;
    if (AIndex < 0 || at >= parts.size())
        return QString();
    const QStringList patterns = parts[at].split(u';', Qt::SkipEmptyParts);
    if (patterns.size() != 1 || !patterns[0].startsWith(QStringLiteral("*.")))
        return QString();
    return patterns[0].mid(2);
}

// A picture of the colour galleries, drawn here: a letter for the font
// colour, a paint bucket for the fill. The bottom quarter stays
// transparent, where the colour strip shows.
QImage GalleryPicture(bool AFont)
{
    QImage image(32, 32, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    if (AFont) {
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(22);
        font.setBold(true);
        painter.setFont(font);
        painter.setPen(QColor(0x30, 0x30, 0x30));
        painter.drawText(QRect(0, 0, 32, 24), Qt::AlignCenter, QStringLiteral("A"));
    } else {
        painter.setPen(QPen(QColor(0x30, 0x30, 0x30), 2));
        painter.setBrush(QColor(0xf0, 0xf0, 0xf0));
        QPolygonF bucket;
        bucket << QPointF(6, 10) << QPointF(16, 2) << QPointF(26, 12) << QPointF(16, 21);
        painter.drawPolygon(bucket);
        painter.setBrush(QColor(0x30, 0x30, 0x30));
        painter.drawEllipse(QRectF(25, 14, 4, 6));
    }
    return image;
}

// A small glyph showing a few letters, for items the program has no picture for.
QIcon LetterIcon(const QString& AText, bool ABold, bool AItalic, bool AUnderline, bool AStrike)
{
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::TextAntialiasing);
    QFont font(QStringLiteral("DejaVu Serif"));
    font.setPixelSize(24);
    font.setBold(ABold);
    font.setItalic(AItalic);
    font.setUnderline(AUnderline);
    font.setStrikeOut(AStrike);
    painter.setFont(font);
    painter.setPen(QColor(0x20, 0x20, 0x20));
    painter.drawText(pixmap.rect(), Qt::AlignCenter, AText);
    return QIcon(pixmap);
}

// Alignment glyphs: four lines of text set the way the command sets it.
enum TAlignGlyph : quint8 { agTop, agMiddle, agBottom, agLeft, agCenter, agRight, agIndentLess, agIndentMore, agWrap };

QIcon AlignIcon(TAlignGlyph AKind)
{
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setPen(QPen(QColor(0x30, 0x30, 0x30), 2));
    static const int widths[] = {24, 16, 24, 12};
    switch (AKind) {
    case agTop:
    case agMiddle:
    case agBottom: {
        // The text lines, and the cell edge they keep to.
        const int top = AKind == agTop ? 6 : AKind == agMiddle ? 11 : 16;
        const int edge = AKind == agTop ? 2 : AKind == agMiddle ? 16 : 30;
        for (int i = 0; i < 3; ++i)
            painter.drawLine(8, top + i * 5, 24, top + i * 5);
        painter.setPen(QPen(QColor(0x2b, 0x57, 0x9a), 2));
        painter.drawLine(2, edge, 30, edge);
        break;
    }
    case agLeft:
    case agCenter:
    case agRight:
        for (int i = 0; i < 4; ++i) {
            const int w = widths[i];
            const int x = AKind == agLeft ? 4 : AKind == agRight ? 28 - w : 16 - w / 2;
            painter.drawLine(x, 6 + i * 7, x + w, 6 + i * 7);
        }
        break;
    case agIndentLess:
    case agIndentMore:
        for (int i = 0; i < 4; ++i)
            painter.drawLine(i == 0 || i == 3 ? 4 : 14, 6 + i * 7, 28, 6 + i * 7);
        painter.drawLine(AKind == agIndentMore ? 4 : 10, 16, AKind == agIndentMore ? 10 : 4, 16);
        break;
    case agWrap:
        painter.drawLine(4, 8, 28, 8);
        painter.drawLine(4, 16, 24, 16);
        painter.drawArc(QRect(18, 16, 10, 8), 90 * 16, -180 * 16);
        painter.drawLine(4, 24, 20, 24);
        break;
    }
    return QIcon(pixmap);
}

} // namespace

QImage gmDrawColorGlyph(const QImage& APicture, const QColor& AColor)
{
    QImage strip(32, 8, QImage::Format_ARGB32_Premultiplied);
    QColor opaque = AColor;
    opaque.setAlpha(255);
    strip.fill(opaque);
    QImage glyph = APicture.convertToFormat(QImage::Format_ARGB32_Premultiplied).scaled(32, 32);
    {
        QPainter painter(&glyph);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(0, 24, strip);
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        painter.drawImage(0, 0, APicture);
    }
    glyph.setDevicePixelRatio(2.0);
    return glyph;
}

TFormGridmere::TFormGridmere(const QStringList& AArguments, QWidget* AParent) : QMainWindow(AParent)
{
    setWindowTitle(ProgramCaption);
    resize(1224, 820);
    setMinimumSize(640, 480);

    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    FRibbon = new TuiRibbon(central);
    layout->addWidget(FRibbon);

    // The formula bar comes with its own commands; its place is kept above
    // the sheet, with a splitter between them.
    auto* splitter = new QSplitter(Qt::Vertical, central);
    splitter->setObjectName(QStringLiteral("uiSplitter"));
    FFormulaBarPlace = new QWidget(splitter);
    FFormulaBarPlace->setObjectName(QStringLiteral("FormulaBar"));
    FFormulaBarPlace->setMinimumHeight(24);
    FSpreadSheetControl = new TgmSpreadSheetControl(splitter);
    FSpreadSheetControl->setObjectName(QStringLiteral("SpreadSheet"));
    splitter->addWidget(FFormulaBarPlace);
    splitter->addWidget(FSpreadSheetControl);
    splitter->setStretchFactor(1, 1);
    splitter->setCollapsible(1, false);
    splitter->setSizes({24, 600});
    layout->addWidget(splitter, 1);

    FStatusBar = new TuiRibbonStatusBar(central);
    layout->addWidget(FStatusBar);
    setCentralWidget(central);

    TgmSpreadSheet& book = SpreadSheet();
    gmSpreadSheetInstallFormulaEngine(book);
    book.OptionsBehavior()->SetHistory(true);
    book.OptionsBehavior()->SetIterativeCalculation(true);
    book.OptionsView()->SetGridLineColor(clSilver);
    auto previousHistory = book.OnHistoryChanged;
    book.OnHistoryChanged = [this, previousHistory](TgmCustomSpreadSheet* ASender) {
        if (previousHistory)
            previousHistory(ASender);
        SetModified(true);
    };
    auto previousSelection = book.OnSelectionChanged;
    book.OnSelectionChanged = [this, previousSelection](TgmSpreadSheetCustomView* AView) {
        if (previousSelection)
            previousSelection(AView);
        UpdateStatusAddress();
    };
    auto previousActive = book.OnActiveSheetChanged;
    book.OnActiveSheetChanged = [this, previousActive](TgmCustomSpreadSheet* ASender) {
        if (previousActive)
            previousActive(ASender);
        UpdateStatusAddress();
    };

    CreateActions();
    CreateRibbon();
    CreateBackstageView();
    CreateStatusBar();
    FormCreate(AArguments);
}

TFormGridmere::~TFormGridmere()
{
    FormDestroy();
}

TgmSpreadSheet& TFormGridmere::SpreadSheet() const
{
    return static_cast<TgmSpreadSheet&>(FSpreadSheetControl->SpreadSheet());
}

QAction* TFormGridmere::Action(const QString& AName) const
{
    return findChild<QAction*>(AName);
}

IgmSpreadSheetDialogs* TFormGridmere::Dialogs() const
{
    return SpreadSheet().Dialogs();
}

int TFormGridmere::Ask(const QString& AText, const QString& ACaption, int AKind, int AButtons)
{
    IgmSpreadSheetDialogs* dialogs = Dialogs();
    if (!dialogs)
        return AButtons == mdbOk ? mdrOk : mdrCancel;
    return dialogs->ShowMessage(this, AText, ACaption, TgmMessageDialogKind(AKind), TgmMessageDialogButtons(AButtons));
}

QString TFormGridmere::TextQuerySave()
{
    return QStringLiteral("Документ изменен. Хотите сохранить документ?");
}

QString TFormGridmere::TextQueryClose()
{
    return QStringLiteral("Вы хотите сохранить изменения в файле?");
}

// Actions -------------------------------------------------------------------

void TFormGridmere::CreateActions()
{
    // Commands the program has not got yet are items without a handler:
    // they are shown, and stay disabled until their commands come.
    struct TCommand
    {
        const char* Name;
        const char* Caption;
        bool Checkable;
    };
    static const TCommand commands[] = {
        {"TgmSpreadSheetNewDocument", "Создать", false},
        {"TgmSpreadSheetOpenDocument", "Открыть", false},
        {"TgmSpreadSheetSaveDocumentAs", "Сохранить как", false},
        {"TgmSpreadSheetShowPrintForm", "Печать", false},
        {"TgmSpreadSheetShowPrintPreviewForm", "Предварительный просмотр", false},
        {"TgmSpreadSheetShowPageSetupForm", "Параметры страницы", false},
        {"TgmSpreadSheetUndo", "Отменить", false},
        {"TgmSpreadSheetRedo", "Вернуть", false},
        {"TgmSpreadSheetPasteSelection", "Вставить", false},
        {"TgmSpreadSheetCutSelection", "Вырезать", false},
        {"TgmSpreadSheetCopySelection", "Копировать", false},
        {"TgmSpreadSheetChangeFontName", "Шрифт", false},
        {"TgmSpreadSheetChangeFontSize", "Размер шрифта", false},
        {"TgmSpreadSheetIncreaseFontSize", "Увеличить размер шрифта", false},
        {"TgmSpreadSheetDecreaseFontSize", "Уменьшить размер шрифта", false},
        {"TgmSpreadSheetToggleFontBold", "Полужирный", true},
        {"TgmSpreadSheetToggleFontItalic", "Курсив", true},
        {"TgmSpreadSheetToggleFontUnderline", "Подчеркнутый", true},
        {"TgmSpreadSheetToggleFontStrikeout", "Зачеркнутый", true},
        {"TgmSpreadSheetBordersBottom", "Нижняя граница", false},
        {"TgmSpreadSheetBordersTop", "Верхняя граница", false},
        {"TgmSpreadSheetBordersLeft", "Левая граница", false},
        {"TgmSpreadSheetBordersRight", "Правая граница", false},
        {"TgmSpreadSheetBordersNone", "Нет границы", false},
        {"TgmSpreadSheetBordersAll", "Все границы", false},
        {"TgmSpreadSheetBordersOutside", "Внешние границы", false},
        {"TgmSpreadSheetBordersOutsideThick", "Толстая внешняя граница", false},
        {"TgmSpreadSheetBordersBottomDouble", "Двойная нижняя граница", false},
        {"TgmSpreadSheetBordersBottomThick", "Толстая нижняя граница", false},
        {"TgmSpreadSheetBordersTopAndBottom", "Верхняя и нижняя границы", false},
        {"TgmSpreadSheetBordersTopAndBottomThick", "Верхняя и толстая нижняя границы", false},
        {"TgmSpreadSheetBordersTopAndBottomDouble", "Верхняя и двойная нижняя границы", false},
        {"TgmSpreadSheetBordersMore", "Другие границы...", false},
        {"TgmSpreadSheetChangeFillColor", "Цвет заливки", false},
        {"TgmSpreadSheetChangeFontColor", "Цвет шрифта", false},
        {"TgmSpreadSheetAlignVerticalTop", "По верхнему краю", true},
        {"TgmSpreadSheetAlignVerticalCenter", "По середине", true},
        {"TgmSpreadSheetAlignVerticalBottom", "По нижнему краю", true},
        {"TgmSpreadSheetAlignHorizontalLeft", "По левому краю", true},
        {"TgmSpreadSheetAlignHorizontalCenter", "По центру", true},
        {"TgmSpreadSheetAlignHorizontalRight", "По правому краю", true},
        {"TgmSpreadSheetTextIndentDecrease", "Уменьшить отступ", false},
        {"TgmSpreadSheetTextIndentIncrease", "Увеличить отступ", false},
        {"TgmSpreadSheetTextWrap", "Перенос текста", true},
        {"TgmSpreadSheetMergeCellsAndCenter", "Объединить и поместить в центре", false},
        {"TgmSpreadSheetMergeCellsAcross", "Объединить по строкам", false},
        {"TgmSpreadSheetMergeCells", "Объединить ячейки", false},
        {"TgmSpreadSheetUnmergeCells", "Отменить объединение ячеек", false},
        {"TgmSpreadSheetInsertRows", "Вставить строки на лист", false},
        {"TgmSpreadSheetInsertColumns", "Вставить столбцы на лист", false},
        {"TgmSpreadSheetInsertSheet", "Вставить лист", false},
        {"TgmSpreadSheetDeleteRows", "Удалить строки с листа", false},
        {"TgmSpreadSheetDeleteColumns", "Удалить столбцы с листа", false},
        {"TgmSpreadSheetDeleteSheet", "Удалить лист", false},
        {"TgmSpreadSheetAutoFitRowHeight", "Автоподбор высоты строки", false},
        {"TgmSpreadSheetAutoFitColumnWidth", "Автоподбор ширины столбца", false},
        {"TgmSpreadSheetHideRows", "Скрыть строки", false},
        {"TgmSpreadSheetHideColumns", "Скрыть столбцы", false},
        {"TgmSpreadSheetHideSheet", "Скрыть лист", false},
        {"TgmSpreadSheetUnhideRows", "Отобразить строки", false},
        {"TgmSpreadSheetUnhideColumns", "Отобразить столбцы", false},
        {"TgmSpreadSheetUnhideSheet", "Отобразить лист", false},
        {"TgmSpreadSheetClearAll", "Очистить все", false},
        {"TgmSpreadSheetClearFormats", "Очистить форматы", false},
        {"TgmSpreadSheetClearContents", "Очистить содержимое", false},
        {"TgmSpreadSheetFindAndReplace", "Найти и заменить", false},
        {"TgmSpreadSheetConditionalFormattingTopBottomRulesGallery", "Правила отбора первых и последних значений", false},
        {"TgmSpreadSheetConditionalFormattingDataBarsGallery", "Гистограммы", false},
        {"TgmSpreadSheetConditionalFormattingColorScalesGallery", "Цветовые шкалы", false},
        {"TgmSpreadSheetConditionalFormattingIconSetsGallery", "Наборы значков", false},
        {"TgmSpreadSheetConditionalFormattingNewRule", "Создать правило...", false},
        {"TgmSpreadSheetConditionalFormattingClearRulesFromSelectedCells", "Удалить правила из выделенных ячеек", false},
        {"TgmSpreadSheetConditionalFormattingClearRulesFromEntireSheet", "Удалить правила со всего листа", false},
        {"TgmSpreadSheetShowConditionalFormattingRulesManager", "Управление правилами...", false},
        {"TgmSpreadSheetInsertPicture", "Рисунок", false},
        {"TgmSpreadSheetShowHyperlinkEditor", "Гиперссылка", false},
        {"TgmSpreadSheetPageMarginsGallery", "Поля", false},
        {"TgmSpreadSheetPageOrientationGallery", "Ориентация", false},
        {"TgmSpreadSheetPaperSizeGallery", "Размер", false},
        {"TgmSpreadSheetSetPrintArea", "Задать", false},
        {"TgmSpreadSheetClearPrintArea", "Убрать", false},
        {"TgmSpreadSheetInsertPageBreak", "Вставить разрыв страницы", false},
        {"TgmSpreadSheetRemovePageBreak", "Удалить разрыв страницы", false},
        {"TgmSpreadSheetResetAllPageBreaks", "Сброс разрывов страниц", false},
        {"TgmSpreadSheetPrintTitles", "Печатать заголовки", false},
        {"TgmSpreadSheetAutoSumGallery", "Автосумма", false},
        {"TgmSpreadSheetFinancialFunctionsGallery", "Финансовые", false},
        {"TgmSpreadSheetLogicalFunctionsGallery", "Логические", false},
        {"TgmSpreadSheetTextFunctionsGallery", "Текстовые", false},
        {"TgmSpreadSheetDateTimeFunctionsGallery", "Дата и время", false},
        {"TgmSpreadSheetLookupAndReferenceFunctionsGallery", "Ссылки и массивы", false},
        {"TgmSpreadSheetMathAndTrigFunctionsGallery", "Математические", false},
        {"TgmSpreadSheetStatisticalFunctionsGallery", "Статистические", false},
        {"TgmSpreadSheetInformationFunctionsGallery", "Информационные", false},
        {"TgmSpreadSheetCompatibilityFunctionsGallery", "Совместимость", false},
        {"TgmSpreadSheetSortAscending", "Сортировка по возрастанию", false},
        {"TgmSpreadSheetSortDescending", "Сортировка по убыванию", false},
        {"TgmSpreadSheetGroupColumns", "Группировать столбцы", false},
        {"TgmSpreadSheetGroupRows", "Группировать строки", false},
        {"TgmSpreadSheetUngroupColumns", "Разгруппировать столбцы", false},
        {"TgmSpreadSheetUngroupRows", "Разгруппировать строки", false},
        {"TgmSpreadSheetNewComment", "Создать примечание", false},
        {"TgmSpreadSheetEditComment", "Изменить примечание", false},
        {"TgmSpreadSheetDeleteComments", "Удалить примечание", false},
        {"TgmSpreadSheetPreviousComment", "Предыдущее", false},
        {"TgmSpreadSheetNextComment", "Следующее", false},
        {"TgmSpreadSheetShowHideComments", "Показать все примечания", false},
        {"TgmSpreadSheetProtectSheet", "Защитить лист", true},
        {"TgmSpreadSheetProtectWorkbook", "Защитить книгу", true},
        {"TgmSpreadSheetZoomOut", "Уменьшить", false},
        {"TgmSpreadSheetZoomIn", "Увеличить", false},
        {"TgmSpreadSheetZoomDefault", "100%", false},
        {"TgmSpreadSheetFreezePanes", "Закрепить области", false},
        {"TgmSpreadSheetUnfreezePanes", "Снять закрепление областей", false},
        {"TgmSpreadSheetFreezeTopRow", "Закрепить верхнюю строку", false},
        {"TgmSpreadSheetFreezeFirstColumn", "Закрепить первый столбец", false},
    };
    for (const TCommand& command : commands) {
        auto* action = new QAction(QString::fromUtf8(command.Caption), this);
        action->setObjectName(QLatin1String(command.Name));
        action->setCheckable(command.Checkable);
        action->setEnabled(false);
        action->setStatusTip(action->text());
    }

    auto connectAction = [this](const char* AName, auto AHandler) {
        QAction* action = Action(QLatin1String(AName));
        action->setEnabled(true);
        connect(action, &QAction::triggered, this, AHandler);
        return action;
    };
    QStyle* style = QApplication::style();
    connectAction("TgmSpreadSheetNewDocument", &TFormGridmere::gmSpreadSheetNewDocumentExecute)
        ->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_N));
    Action(QStringLiteral("TgmSpreadSheetNewDocument"))->setIcon(style->standardIcon(QStyle::SP_FileIcon));
    connectAction("TgmSpreadSheetOpenDocument", &TFormGridmere::gmSpreadSheetOpenDocumentExecute)
        ->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    Action(QStringLiteral("TgmSpreadSheetOpenDocument"))->setIcon(style->standardIcon(QStyle::SP_DialogOpenButton));
    connectAction("TgmSpreadSheetSaveDocumentAs", &TFormGridmere::gmSpreadSheetSaveDocumentAsExecute);
    Action(QStringLiteral("TgmSpreadSheetUndo"))->setIcon(style->standardIcon(QStyle::SP_ArrowBack));
    Action(QStringLiteral("TgmSpreadSheetRedo"))->setIcon(style->standardIcon(QStyle::SP_ArrowForward));
    Action(QStringLiteral("TgmSpreadSheetShowPrintPreviewForm"))
        ->setIcon(style->standardIcon(QStyle::SP_FileDialogContentsView));
    Action(QStringLiteral("TgmSpreadSheetToggleFontBold"))->setIcon(LetterIcon(QStringLiteral("Ж"), true, false, false, false));
    Action(QStringLiteral("TgmSpreadSheetToggleFontItalic"))->setIcon(LetterIcon(QStringLiteral("К"), false, true, false, false));
    Action(QStringLiteral("TgmSpreadSheetToggleFontUnderline"))->setIcon(LetterIcon(QStringLiteral("Ч"), false, false, true, false));
    Action(QStringLiteral("TgmSpreadSheetToggleFontStrikeout"))->setIcon(LetterIcon(QStringLiteral("abc"), false, false, false, true));
    Action(QStringLiteral("TgmSpreadSheetIncreaseFontSize"))->setIcon(LetterIcon(QStringLiteral("A\u2191"), false, false, false, false));
    Action(QStringLiteral("TgmSpreadSheetDecreaseFontSize"))->setIcon(LetterIcon(QStringLiteral("A\u2193"), false, false, false, false));
    // Short cuts of commands that come later are set now, so they work
    // once the commands do.
    const std::pair<const char*, QKeySequence> shortcuts[] = {
        {"TgmSpreadSheetShowPrintForm", QKeySequence(Qt::CTRL | Qt::Key_P)},
        {"TgmSpreadSheetPasteSelection", QKeySequence(Qt::CTRL | Qt::Key_V)},
        {"TgmSpreadSheetCutSelection", QKeySequence(Qt::CTRL | Qt::Key_X)},
        {"TgmSpreadSheetCopySelection", QKeySequence(Qt::CTRL | Qt::Key_C)},
        {"TgmSpreadSheetUndo", QKeySequence(Qt::CTRL | Qt::Key_Z)},
        {"TgmSpreadSheetRedo", QKeySequence(Qt::CTRL | Qt::Key_Y)},
        {"TgmSpreadSheetFindAndReplace", QKeySequence(Qt::CTRL | Qt::Key_F)},
    };
    for (const auto& [name, keys] : shortcuts)
        Action(QLatin1String(name))->setShortcut(keys);

    // The form's own actions.
    auto* save = new QAction(QStringLiteral("Сохранить"), this);
    save->setObjectName(QStringLiteral("gmSpreadSheetSaveDocument"));
    save->setStatusTip(QStringLiteral("Сохранить документ"));
    save->setToolTip(QStringLiteral("Сохранить документ"));
    save->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    save->setIcon(style->standardIcon(QStyle::SP_DialogSaveButton));
    connect(save, &QAction::triggered, this, &TFormGridmere::gmSpreadSheetSaveDocumentExecute);

    auto* headers = new QAction(QStringLiteral("Заголовки"), this);
    headers->setObjectName(QStringLiteral("ActionShovHeaders"));
    headers->setCheckable(true);
    headers->setChecked(true);
    connect(headers, &QAction::toggled, this,
            [this](bool AChecked) { SpreadSheet().OptionsView()->SetHeaders(AChecked); });
    auto* grids = new QAction(QStringLiteral("Показать сетку"), this);
    grids->setObjectName(QStringLiteral("ActionShowGrids"));
    grids->setCheckable(true);
    grids->setChecked(true);
    connect(grids, &QAction::toggled, this,
            [this](bool AChecked) { SpreadSheet().OptionsView()->SetGridLines(AChecked); });
    auto* exit = new QAction(QStringLiteral("Выход"), this);
    exit->setObjectName(QStringLiteral("ActionExit"));
    connect(exit, &QAction::triggered, this, &TFormGridmere::ActionExitExecute);

    // Short cuts reach the form's actions wherever the focus is in the window.
    addActions(findChildren<QAction*>(QString(), Qt::FindDirectChildrenOnly));
}

// Ribbon --------------------------------------------------------------------

void TFormGridmere::CreateRibbon()
{
    auto A = [this](const char* AName) { return Action(QLatin1String(AName)); };
    // A drop-down of actions; nullptr stands for a line between item groups.
    auto menuOf = [this](const QString& ACaption, std::initializer_list<QAction*> AItems) {
        auto* action = new QAction(ACaption, this);
        auto* menu = new QMenu(this);
        for (QAction* item : AItems) {
            if (item)
                menu->addAction(item);
            else
                menu->addSeparator();
        }
        action->setMenu(menu);
        return action;
    };
    auto subMenu = [&](const QString& ACaption, std::initializer_list<QAction*> AItems) { return menuOf(ACaption, AItems); };

    FRibbon->SetApplicationButtonCaption(QStringLiteral("Файл"));
    connect(FRibbon, &TuiRibbon::ApplicationButtonClicked, this, [this] { FBackstageView->Popup(); });

    TuiRibbonTab* file = FRibbon->AddTab(QStringLiteral("Файл"), false);
    TuiRibbonGroup* common = file->AddGroup(QStringLiteral("Common"));
    for (const char* name : {"TgmSpreadSheetNewDocument", "TgmSpreadSheetOpenDocument"})
        common->AddLargeButton(A(name));
    common->AddLargeButton(A("gmSpreadSheetSaveDocument"));
    common->AddLargeButton(A("TgmSpreadSheetSaveDocumentAs"));
    TuiRibbonGroup* print = file->AddGroup(QStringLiteral("Print"));
    print->AddLargeButton(A("TgmSpreadSheetShowPrintForm"));
    print->AddLargeButton(A("TgmSpreadSheetShowPageSetupForm"));

    TuiRibbonTab* home = FRibbon->AddTab(QStringLiteral("Главная"));
    TuiRibbonGroup* undo = home->AddGroup(QStringLiteral("Отмена"));
    undo->AddSmallButton(A("TgmSpreadSheetUndo"));
    undo->AddSmallButton(A("TgmSpreadSheetRedo"));

    TuiRibbonGroup* clipboard = home->AddGroup(QStringLiteral("Буфер обмена"));
    clipboard->AddLargeButton(A("TgmSpreadSheetPasteSelection"));
    clipboard->BeginColumn();
    clipboard->AddSmallButton(A("TgmSpreadSheetCutSelection"));
    clipboard->AddSmallButton(A("TgmSpreadSheetCopySelection"));

    TuiRibbonGroup* font = home->AddGroup(QStringLiteral("Шрифт"));
    auto* fontName = new QFontComboBox(font);
    fontName->setObjectName(QStringLiteral("FontNameBox"));
    fontName->setFixedWidth(120);
    fontName->setToolTip(A("TgmSpreadSheetChangeFontName")->text());
    fontName->setEnabled(false);
    auto* fontSize = new QComboBox(font);
    fontSize->setObjectName(QStringLiteral("FontSizeBox"));
    fontSize->setEditable(true);
    fontSize->setFixedWidth(40);
    fontSize->setMaxVisibleItems(12);
    for (int size : {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72})
        fontSize->addItem(QString::number(size));
    fontSize->setCurrentText(QStringLiteral("11"));
    fontSize->setToolTip(A("TgmSpreadSheetChangeFontSize")->text());
    fontSize->setEnabled(false);
    auto iconButton = [](QAction* AAction, QWidget* AParent) {
        auto* button = new QToolButton(AParent);
        button->setDefaultAction(AAction);
        button->setAutoRaise(true);
        button->setToolButtonStyle(Qt::ToolButtonIconOnly);
        button->setIconSize(QSize(16, 16));
        if (AAction->menu())
            button->setPopupMode(QToolButton::InstantPopup);
        return button;
    };
    font->AddSmallRow({fontName, fontSize, iconButton(A("TgmSpreadSheetIncreaseFontSize"), font),
                       iconButton(A("TgmSpreadSheetDecreaseFontSize"), font)});
    QAction* borders = menuOf(QStringLiteral("Borders"),
                              {A("TgmSpreadSheetBordersBottom"), A("TgmSpreadSheetBordersTop"),
                               A("TgmSpreadSheetBordersLeft"), A("TgmSpreadSheetBordersRight"), nullptr,
                               A("TgmSpreadSheetBordersNone"), A("TgmSpreadSheetBordersAll"),
                               A("TgmSpreadSheetBordersOutside"), A("TgmSpreadSheetBordersOutsideThick"), nullptr,
                               A("TgmSpreadSheetBordersBottomDouble"), A("TgmSpreadSheetBordersBottomThick"),
                               A("TgmSpreadSheetBordersTopAndBottom"), A("TgmSpreadSheetBordersTopAndBottomThick"),
                               A("TgmSpreadSheetBordersTopAndBottomDouble"), nullptr, A("TgmSpreadSheetBordersMore")});
    borders->setObjectName(QStringLiteral("BordersMenu"));
    borders->setIcon(LetterIcon(QStringLiteral("\u25A6"), false, false, false, false));
    FFillColorGallery = new TuiRibbonColorGalleryItem(A("TgmSpreadSheetChangeFillColor")->text(), font);
    FFillColorGallery->setObjectName(QStringLiteral("gmRibbonColorGalleryItemFillColor"));
    FFontColorGallery = new TuiRibbonColorGalleryItem(A("TgmSpreadSheetChangeFontColor")->text(), font);
    FFontColorGallery->setObjectName(QStringLiteral("gmRibbonColorGalleryItemFontColor"));
    // The galleries pick values for commands that come later.
    FFillColorGallery->setEnabled(false);
    FFontColorGallery->setEnabled(false);
    FFillColorPicture = GalleryPicture(false);
    FFontColorPicture = GalleryPicture(true);
    connect(FFillColorGallery, &TuiRibbonColorGalleryItem::ColorChanged, this,
            [this] { DrawColorGlyph(FFillColorGallery, FFillColorPicture); });
    connect(FFontColorGallery, &TuiRibbonColorGalleryItem::ColorChanged, this,
            [this] { DrawColorGlyph(FFontColorGallery, FFontColorPicture); });
    font->AddSmallRow({iconButton(A("TgmSpreadSheetToggleFontBold"), font),
                       iconButton(A("TgmSpreadSheetToggleFontItalic"), font),
                       iconButton(A("TgmSpreadSheetToggleFontUnderline"), font),
                       iconButton(A("TgmSpreadSheetToggleFontStrikeout"), font), iconButton(borders, font),
                       FFillColorGallery, FFontColorGallery});

    TuiRibbonGroup* alignment = home->AddGroup(QStringLiteral("Выравнивание"));
    const std::pair<const char*, TAlignGlyph> alignGlyphs[] = {
        {"TgmSpreadSheetAlignVerticalTop", agTop},         {"TgmSpreadSheetAlignVerticalCenter", agMiddle},
        {"TgmSpreadSheetAlignVerticalBottom", agBottom},   {"TgmSpreadSheetAlignHorizontalLeft", agLeft},
        {"TgmSpreadSheetAlignHorizontalCenter", agCenter}, {"TgmSpreadSheetAlignHorizontalRight", agRight},
        {"TgmSpreadSheetTextIndentDecrease", agIndentLess}, {"TgmSpreadSheetTextIndentIncrease", agIndentMore},
        {"TgmSpreadSheetTextWrap", agWrap},
    };
    for (const auto& [name, glyph] : alignGlyphs)
        A(name)->setIcon(AlignIcon(glyph));
    alignment->AddSmallRow({iconButton(A("TgmSpreadSheetAlignVerticalTop"), alignment),
                            iconButton(A("TgmSpreadSheetAlignVerticalCenter"), alignment),
                            iconButton(A("TgmSpreadSheetAlignVerticalBottom"), alignment),
                            iconButton(A("TgmSpreadSheetTextWrap"), alignment)});
    alignment->AddSmallRow({iconButton(A("TgmSpreadSheetAlignHorizontalLeft"), alignment),
                            iconButton(A("TgmSpreadSheetAlignHorizontalCenter"), alignment),
                            iconButton(A("TgmSpreadSheetAlignHorizontalRight"), alignment),
                            iconButton(A("TgmSpreadSheetTextIndentDecrease"), alignment),
                            iconButton(A("TgmSpreadSheetTextIndentIncrease"), alignment)});
    alignment->AddSmallButton(menuOf(QStringLiteral("Объединить ячейки"),
                                     {A("TgmSpreadSheetMergeCellsAndCenter"), A("TgmSpreadSheetMergeCellsAcross"),
                                      A("TgmSpreadSheetMergeCells"), A("TgmSpreadSheetUnmergeCells")}));

    TuiRibbonGroup* cells = home->AddGroup(QStringLiteral("Ячейки"));
    cells->AddLargeButton(menuOf(QStringLiteral("Вставить"), {A("TgmSpreadSheetInsertRows"),
                                                              A("TgmSpreadSheetInsertColumns"), nullptr,
                                                              A("TgmSpreadSheetInsertSheet")}));
    cells->AddLargeButton(menuOf(QStringLiteral("Удалить"), {A("TgmSpreadSheetDeleteRows"),
                                                             A("TgmSpreadSheetDeleteColumns"), nullptr,
                                                             A("TgmSpreadSheetDeleteSheet")}));
    cells->AddLargeButton(menuOf(
        QStringLiteral("Форматирование"),
        {A("TgmSpreadSheetAutoFitRowHeight"), A("TgmSpreadSheetAutoFitColumnWidth"),
         subMenu(QStringLiteral("Показать или Скрыть"),
                 {A("TgmSpreadSheetHideRows"), A("TgmSpreadSheetHideColumns"), A("TgmSpreadSheetHideSheet"), nullptr,
                  A("TgmSpreadSheetUnhideRows"), A("TgmSpreadSheetUnhideColumns"), A("TgmSpreadSheetUnhideSheet")})}));

    TuiRibbonGroup* editing = home->AddGroup(QStringLiteral("Редактирование"));
    editing->AddSmallButton(menuOf(QStringLiteral("Очистить"), {A("TgmSpreadSheetClearAll"),
                                                                A("TgmSpreadSheetClearFormats"),
                                                                A("TgmSpreadSheetClearContents")}));
    editing->AddSmallButton(A("TgmSpreadSheetFindAndReplace"));

    TuiRibbonGroup* tables = home->AddGroup(QStringLiteral("Таблицы"));
    tables->AddLargeButton(menuOf(
        QStringLiteral("Условное форматирование"),
        {A("TgmSpreadSheetConditionalFormattingTopBottomRulesGallery"),
         A("TgmSpreadSheetConditionalFormattingDataBarsGallery"),
         A("TgmSpreadSheetConditionalFormattingColorScalesGallery"),
         A("TgmSpreadSheetConditionalFormattingIconSetsGallery"), nullptr,
         A("TgmSpreadSheetConditionalFormattingNewRule"),
         subMenu(QStringLiteral("Очистить правила"),
                 {A("TgmSpreadSheetConditionalFormattingClearRulesFromSelectedCells"),
                  A("TgmSpreadSheetConditionalFormattingClearRulesFromEntireSheet")}),
         A("TgmSpreadSheetShowConditionalFormattingRulesManager")}));

    TuiRibbonTab* insert = FRibbon->AddTab(QStringLiteral("Вставка"));
    insert->AddGroup(QStringLiteral("Рисунки"))->AddLargeButton(A("TgmSpreadSheetInsertPicture"));
    insert->AddGroup(QStringLiteral("Ссылки"))->AddLargeButton(A("TgmSpreadSheetShowHyperlinkEditor"));

    TuiRibbonTab* pageLayout = FRibbon->AddTab(QStringLiteral("Разметка страницы"));
    TuiRibbonGroup* pageSetup = pageLayout->AddGroup(QStringLiteral("Параметры страницы"));
    for (const char* name : {"TgmSpreadSheetPageMarginsGallery", "TgmSpreadSheetPageOrientationGallery",
                             "TgmSpreadSheetPaperSizeGallery"})
        pageSetup->AddLargeButton(A(name));
    pageSetup->AddLargeButton(menuOf(QStringLiteral("Область печати"),
                                     {A("TgmSpreadSheetSetPrintArea"), A("TgmSpreadSheetClearPrintArea")}));
    pageSetup->AddLargeButton(menuOf(QStringLiteral("Разрывы"), {A("TgmSpreadSheetInsertPageBreak"),
                                                                 A("TgmSpreadSheetRemovePageBreak"), nullptr,
                                                                 A("TgmSpreadSheetResetAllPageBreaks")}));
    pageSetup->AddLargeButton(A("TgmSpreadSheetPrintTitles"));

    TuiRibbonTab* formulas = FRibbon->AddTab(QStringLiteral("Формулы"));
    TuiRibbonGroup* library = formulas->AddGroup(QStringLiteral("Библиотека функций"));
    for (const char* name :
         {"TgmSpreadSheetAutoSumGallery", "TgmSpreadSheetFinancialFunctionsGallery",
          "TgmSpreadSheetLogicalFunctionsGallery", "TgmSpreadSheetTextFunctionsGallery",
          "TgmSpreadSheetDateTimeFunctionsGallery", "TgmSpreadSheetLookupAndReferenceFunctionsGallery",
          "TgmSpreadSheetMathAndTrigFunctionsGallery"})
        library->AddLargeButton(A(name));
    library->AddLargeButton(menuOf(QStringLiteral("Другие"), {A("TgmSpreadSheetStatisticalFunctionsGallery"),
                                                              A("TgmSpreadSheetInformationFunctionsGallery"),
                                                              A("TgmSpreadSheetCompatibilityFunctionsGallery")}));

    TuiRibbonTab* data = FRibbon->AddTab(QStringLiteral("Данные"));
    TuiRibbonGroup* sort = data->AddGroup(QStringLiteral("Сортировка"));
    sort->AddSmallButton(A("TgmSpreadSheetSortAscending"));
    sort->AddSmallButton(A("TgmSpreadSheetSortDescending"));
    TuiRibbonGroup* outline = data->AddGroup(QStringLiteral("Структура"));
    outline->AddLargeButton(menuOf(QStringLiteral("Группировать"),
                                   {A("TgmSpreadSheetGroupColumns"), A("TgmSpreadSheetGroupRows")}));
    outline->AddLargeButton(menuOf(QStringLiteral("Разгруппировать"),
                                   {A("TgmSpreadSheetUngroupColumns"), A("TgmSpreadSheetUngroupRows")}));

    TuiRibbonTab* review = FRibbon->AddTab(QStringLiteral("Рецензирование"));
    TuiRibbonGroup* comments = review->AddGroup(QStringLiteral("Комментарии"));
    comments->AddLargeButton(A("TgmSpreadSheetNewComment"));
    comments->BeginColumn();
    comments->AddSmallButton(A("TgmSpreadSheetEditComment"));
    comments->AddSmallButton(A("TgmSpreadSheetDeleteComments"));
    comments->BeginColumn();
    comments->AddSmallButton(A("TgmSpreadSheetPreviousComment"));
    comments->AddSmallButton(A("TgmSpreadSheetNextComment"));
    comments->BeginColumn();
    comments->AddSmallButton(A("TgmSpreadSheetShowHideComments"));
    TuiRibbonGroup* protection = review->AddGroup(QStringLiteral("Защита"));
    protection->AddLargeButton(A("TgmSpreadSheetProtectSheet"));
    protection->AddLargeButton(A("TgmSpreadSheetProtectWorkbook"));

    TuiRibbonTab* view = FRibbon->AddTab(QStringLiteral("Вид"));
    TuiRibbonGroup* zoom = view->AddGroup(QStringLiteral("Масштаб"));
    for (const char* name : {"TgmSpreadSheetZoomOut", "TgmSpreadSheetZoomIn", "TgmSpreadSheetZoomDefault"})
        zoom->AddLargeButton(A(name));
    view->AddGroup(QStringLiteral("Окно"))
        ->AddLargeButton(menuOf(QStringLiteral("Закрепить области"),
                                {A("TgmSpreadSheetFreezePanes"), A("TgmSpreadSheetUnfreezePanes"),
                                 A("TgmSpreadSheetFreezeTopRow"), A("TgmSpreadSheetFreezeFirstColumn")}));
    TuiRibbonGroup* show = view->AddGroup(QStringLiteral("Отображение"));
    show->AddSmallButton(A("ActionShovHeaders"));
    show->AddSmallButton(A("ActionShowGrids"));

    FRibbon->SetActiveTab(home);

    for (const char* name : {"TgmSpreadSheetNewDocument", "TgmSpreadSheetOpenDocument", "gmSpreadSheetSaveDocument",
                             "TgmSpreadSheetUndo", "TgmSpreadSheetRedo", "TgmSpreadSheetShowPrintPreviewForm"})
        FRibbon->AddQuickAccessItem(A(name));
}

void TFormGridmere::DrawColorGlyph(TuiRibbonColorGalleryItem* AItem, const QImage& APicture)
{
    AItem->setIcon(QIcon(QPixmap::fromImage(gmDrawColorGlyph(APicture, AItem->Color()))));
}

// Backstage view ------------------------------------------------------------

void TFormGridmere::CreateBackstageView()
{
    FBackstageView = new TuiBackstageView(this);
    auto A = [this](const char* AName) { return Action(QLatin1String(AName)); };
    FBackstageView->AddButton(A("TgmSpreadSheetNewDocument"));
    FBackstageView->AddButton(A("gmSpreadSheetSaveDocument"));
    FOpenTab = FBackstageView->AddTab(QStringLiteral("Открыть..."));
    FOpenTab->setObjectName(QStringLiteral("bvtsOpen"));
    FSaveAsTab = FBackstageView->AddTab(QStringLiteral("Сохранить..."));
    FSaveAsTab->setObjectName(QStringLiteral("bvtsSaveAs"));
    FAboutTab = FBackstageView->AddTab(QStringLiteral("О программе"));
    FAboutTab->setObjectName(QStringLiteral("gmRibbonBackstageViewTabSheetAbout"));
    FBackstageView->AddButton(A("TgmSpreadSheetShowPrintForm"));
    FBackstageView->AddButton(A("TgmSpreadSheetShowPrintPreviewForm"));
    FBackstageView->AddButton(A("TgmSpreadSheetShowPageSetupForm"));
    FBackstageView->AddSeparator();
    auto* empty = new QAction(this);
    empty->setEnabled(false);
    FBackstageView->AddButton(empty);
    FBackstageView->AddButton(A("ActionExit"));

    for (TuiBackstageViewTabSheet* tab : {FOpenTab, FSaveAsTab, FAboutTab}) {
        auto* layout = new QVBoxLayout(tab);
        layout->setContentsMargins(24, 16, 24, 16);
    }

    FTabCaptionPanel = new QWidget(FOpenTab);
    FTabCaptionPanel->setObjectName(QStringLiteral("gbBackstageViewTabCaption"));
    auto* captionLayout = new QHBoxLayout(FTabCaptionPanel);
    captionLayout->setContentsMargins(0, 0, 0, 8);
    FTabCaptionLabel = new QLabel(FTabCaptionPanel);
    QFont captionFont = FTabCaptionLabel->font();
    captionFont.setPointSizeF(captionFont.pointSizeF() * 2);
    FTabCaptionLabel->setFont(captionFont);
    captionLayout->addWidget(FTabCaptionLabel);

    FLocationsMain = new QWidget(FOpenTab);
    FLocationsMain->setObjectName(QStringLiteral("gbLocationsMain"));
    auto* mainLayout = new QHBoxLayout(FLocationsMain);
    mainLayout->setContentsMargins(0, 0, 0, 0);
    FLocations = new QListWidget(FLocationsMain);
    FLocations->setObjectName(QStringLiteral("bvgcLocations"));
    FLocations->setFixedWidth(200);
    FLocations->addItem(LocationRecent);
    FLocations->addItem(LocationComputer);
    connect(FLocations, &QListWidget::itemClicked, this, [this] { bvgcLocationsItemClick(); });
    mainLayout->addWidget(FLocations);

    FRecentDocumentsPane = new QWidget(FLocationsMain);
    FRecentDocumentsPane->setObjectName(QStringLiteral("gbRecentDocumentsPane"));
    auto* documentsLayout = new QVBoxLayout(FRecentDocumentsPane);
    documentsLayout->addWidget(new QLabel(QStringLiteral("Документы"), FRecentDocumentsPane));
    FRecentDocumentsGallery = new TuiBackstageGalleryControl(FRecentDocumentsPane);
    FRecentDocumentsGallery->setObjectName(QStringLiteral("bvgcRecentDocuments"));
    FRecentDocumentsGallery->OnItemClick = [this](TuiBackstageGalleryItem* AItem) {
        bvgcRecentDocumentsItemClick(AItem);
    };
    documentsLayout->addWidget(FRecentDocumentsGallery);
    mainLayout->addWidget(FRecentDocumentsPane, 1);

    FRecentPathsPane = new QWidget(FLocationsMain);
    FRecentPathsPane->setObjectName(QStringLiteral("gbRecentPathsPane"));
    auto* pathsLayout = new QVBoxLayout(FRecentPathsPane);
    pathsLayout->addWidget(new QLabel(QStringLiteral("Последние папки"), FRecentPathsPane));
    FRecentPathsGallery = new TuiBackstageGalleryControl(FRecentPathsPane);
    FRecentPathsGallery->setObjectName(QStringLiteral("bvgcRecentPaths"));
    FRecentPathsGallery->OnItemClick = [this](TuiBackstageGalleryItem* AItem) { bvgcCurrentFolderItemClick(AItem); };
    pathsLayout->addWidget(FRecentPathsGallery);
    auto* browse = new QPushButton(QStringLiteral("Выбрать..."), FRecentPathsPane);
    browse->setObjectName(QStringLiteral("btnBrowsePath"));
    connect(browse, &QPushButton::clicked, this, &TFormGridmere::btnBrowsePathClick);
    pathsLayout->addWidget(browse, 0, Qt::AlignLeft);
    mainLayout->addWidget(FRecentPathsPane, 1);

    FWebBrowser = new QTextBrowser(FAboutTab);
    FWebBrowser->setObjectName(QStringLiteral("WebBrowser"));
    FWebBrowser->setOpenLinks(false);
    FWebBrowser->setFrameShape(QFrame::NoFrame);
    connect(FWebBrowser, &QTextBrowser::anchorClicked, this, &TFormGridmere::WebBrowserLinkClicked);
    FAboutTab->layout()->addWidget(FWebBrowser);

    connect(FBackstageView, &TuiBackstageView::PoppedUp, this, &TFormGridmere::UpdateBackstageTabLayout);
    connect(FBackstageView, &TuiBackstageView::TabChanged, this, &TFormGridmere::UpdateBackstageTabLayout);
    UpdateBackstageTabLayout();
}

void TFormGridmere::UpdateBackstageTabLayout()
{
    TuiBackstageViewTabSheet* tab = FBackstageView->ActiveTab();
    if (!tab)
        return;
    auto* layout = static_cast<QVBoxLayout*>(tab->layout());
    layout->insertWidget(0, FTabCaptionPanel);
    FTabCaptionLabel->setText(tab->Caption());
    if (tab != FOpenTab && tab != FSaveAsTab)
        return;
    // The Open tab offers the recent documents and folders, Save As the
    // folders only.
    FLocations->item(0)->setHidden(tab != FOpenTab);
    FLocations->setCurrentRow(tab == FOpenTab && FLocations->currentRow() != 1 ? 0 : 1);
    layout->insertWidget(1, FLocationsMain, 1);
    ShowLocationPanes();
}

void TFormGridmere::ShowLocationPanes()
{
    FRecentDocumentsPane->setVisible(FLocations->currentRow() == 0);
    FRecentPathsPane->setVisible(FLocations->currentRow() == 1);
}

void TFormGridmere::bvgcLocationsItemClick()
{
    if (fPrepared)
        ShowLocationPanes();
}

void TFormGridmere::bvgcRecentDocumentsItemClick(TuiBackstageGalleryItem* AItem)
{
    if (!fPrepared || !AItem)
        return;
    bool proceed = true;
    if (Modified())
        QuerySaveChanges(proceed);
    if (!proceed)
        return;
    // The hint is the full path; the item may go while the file opens.
    const QString path = AItem->Hint;
    OpenDocumentFile(path);
    FBackstageView->HideView();
}

void TFormGridmere::bvgcCurrentFolderItemClick(TuiBackstageGalleryItem* AItem)
{
    if (!fPrepared || !AItem)
        return;
    const QString folder = AItem->Hint;
    if (FBackstageView->ActiveTab() == FSaveAsTab) {
        SaveDocumentAs(folder);
        FBackstageView->HideView();
    } else if (OpenDocumentWithDialog(folder))
        FBackstageView->HideView();
}

void TFormGridmere::btnBrowsePathClick()
{
    if (FBackstageView->ActiveTab() == FSaveAsTab)
        gmSpreadSheetSaveDocumentAsExecute();
    else
        gmSpreadSheetOpenDocumentExecute();
    FBackstageView->HideView();
}

void TFormGridmere::WebBrowserLinkClicked(const QUrl& AUrl)
{
    gmRouteAboutPageLink(AUrl.toString(), [this] {
        StartUpdateCheck(true, {}, uiRegistryFileName(fConfigFolder), this, [this] {
            if (IgmSpreadSheetDialogs* dialogs = Dialogs())
                dialogs->ShowMessage(nullptr, gmUpdateCheckFailedText(), QString(), mdkError, mdbOk);
        });
    });
}

// Status bar ----------------------------------------------------------------

void TFormGridmere::CreateStatusBar()
{
    FStatusText = FStatusBar->AddTextPanel(50, 50);
    FStatusText->setObjectName(QStringLiteral("StatusAddress"));
    FModifiedIndicator = FStatusBar->AddIndicatorPanel(1).front();
    FStatusBar->AddStretchPanel();
    FStatusBar->AddToolbarPanel({Action(QStringLiteral("TgmSpreadSheetZoomOut")),
                                 Action(QStringLiteral("TgmSpreadSheetZoomIn")),
                                 Action(QStringLiteral("TgmSpreadSheetZoomDefault"))});
    FStatusBar->AddKeyboardStatePanel();
    UpdateStatusAddress();
}

void TFormGridmere::UpdateStatusAddress()
{
    TgmSpreadSheetTableView* table = SpreadSheet().ActiveSheetAsTable();
    if (!table)
        return;
    const TgmSpreadSheetTableViewSelection* selection = table->Selection();
    // Addresses are shown in A1 style whatever the workbook's reference style.
    FStatusAddress = TgmSpreadSheetColumnReferences::NameByIndex(std::max(selection->FocusedColumn(), 0))
                     + QString::number(std::max(selection->FocusedRow(), 0) + 1);
    if (FStatusText)
        FStatusText->setText(FStatusAddress);
}

bool TFormGridmere::event(QEvent* AEvent)
{
    // The first panel shows the hint of what the mouse is over, and the
    // address again when there is none.
    if (AEvent->type() == QEvent::StatusTip && FStatusText) {
        const QString tip = static_cast<QStatusTipEvent*>(AEvent)->tip();
        FStatusText->setText(tip.isEmpty() ? FStatusAddress : tip);
        return true;
    }
    // The user changed the system's locale settings: separators and date
    // formats are read again and the workbooks' formulas follow.
    if (AEvent->type() == QEvent::LocaleChange)
        uiLocaleFormatsChanged();
    return QMainWindow::event(AEvent);
}

// Life cycle ----------------------------------------------------------------

void TFormGridmere::FormCreate(const QStringList& AArguments)
{
    fPrepared = false;
    SetCurrentFilePath(QString());
    fConfigFolder = uiApplicationConfigFolder(ConfigFolderName);
    FRecentDocumentsController =
        std::make_unique<TgmRibbonRecentDocumentsController>(FRecentDocumentsGallery, FRecentPathsGallery);
    FRecentDocumentsController->SetMaxCount(RecentMaxCount);
    if (!fConfigFolder.isEmpty()) {
        FRecentDocumentsController->LoadFromIniFile(QDir(fConfigFolder).filePath(RecentDocumentsFileName));
        const TuiIniFile layout(QDir(fConfigFolder).filePath(LayoutFileName));
        FRibbon->SetMinimized(layout.ReadBool(QStringLiteral("Ribbon"), QStringLiteral("Minimized"), false));
    }
    TuiLocalizer::Instance().SetLocale(TuiLocalizer::LocaleRussian);
    if (!AArguments.isEmpty())
        OpenDocumentFile(AArguments.constFirst());
    FWebBrowser->setHtml(PrepareAboutPage());
}

void TFormGridmere::showEvent(QShowEvent* AEvent)
{
    QMainWindow::showEvent(AEvent);
    if (!fShown) {
        fShown = true;
        FormShow();
    }
}

void TFormGridmere::FormShow()
{
    if (FSplash)
        FSplash->close();
    fPrepared = true;
    if (fCurrentFilePath.isEmpty())
        gmSpreadSheetNewDocumentExecute();
    SetModified(false);
    FFontColorGallery->SetColor(Qt::black);
    FFillColorGallery->SetColor(Qt::white);
    // The galleries had no colour before: draw their glyphs even when the
    // colour did not change.
    DrawColorGlyph(FFontColorGallery, FFontColorPicture);
    DrawColorGlyph(FFillColorGallery, FFillColorPicture);
    FSpreadSheetControl->setFocus();
}

void TFormGridmere::FormDestroy()
{
    // The workbook goes with the child widgets, after this form's own part:
    // its events must not reach the form any more.
    TgmSpreadSheet& book = SpreadSheet();
    book.OnHistoryChanged = nullptr;
    book.OnSelectionChanged = nullptr;
    book.OnActiveSheetChanged = nullptr;
    if (fConfigFolder.isEmpty() || !FRecentDocumentsController)
        return;
    // A state file that cannot be written is not worth a message at exit.
    FRecentDocumentsController->SaveToIniFile(QDir(fConfigFolder).filePath(RecentDocumentsFileName));
    TuiIniFile layout(QDir(fConfigFolder).filePath(LayoutFileName));
    layout.WriteBool(QStringLiteral("Ribbon"), QStringLiteral("Minimized"), FRibbon->Minimized());
    layout.UpdateFile();
    FRecentDocumentsController.reset();
}

void TFormGridmere::SetCurrentFilePath(const QString& AValue)
{
    setWindowTitle(QFileInfo(AValue).fileName() + TitleSuffix);
    fCurrentFilePath = AValue;
}

void TFormGridmere::SetModified(bool AValue)
{
    if (AValue)
        ++fDocumentModifications;
    else
        fDocumentModifications = 0;
    if (FModifiedIndicator)
        FModifiedIndicator->SetColor(fDocumentModifications != 0 ? QColor(Qt::red) : QColor());
}

void TFormGridmere::QuerySaveChanges(bool& AContinue)
{
    if (!Modified())
        return;
    switch (Ask(TextQuerySave(), ProgramCaption, mdkQuestion, mdbYesNoCancel)) {
    case mdrYes:
        gmSpreadSheetSaveDocumentExecute();
        AContinue = !Modified();
        break;
    case mdrNo: break;
    default: AContinue = false; break;
    }
}

void TFormGridmere::gmSpreadSheetNewDocumentExecute()
{
    bool proceed = true;
    if (Modified())
        QuerySaveChanges(proceed);
    if (!proceed)
        return;
    TgmSpreadSheet& book = SpreadSheet();
    book.BeginUpdate(lsimNever);
    try {
        book.ClearAll();
        book.AddSheet();
    } catch (...) {
        book.EndUpdate();
        throw;
    }
    book.EndUpdate();
    fCurrentFilePath.clear();
    setWindowTitle(NewDocumentTitle);
    book.SetModified(false);
    SetModified(false);
    UpdateStatusAddress();
}

void TFormGridmere::gmSpreadSheetOpenDocumentExecute()
{
    OpenDocumentWithDialog(QString());
}

bool TFormGridmere::OpenDocumentWithDialog(const QString& AInitialFolder)
{
    bool proceed = true;
    if (Modified())
        QuerySaveChanges(proceed);
    if (!proceed)
        return false;
    IgmSpreadSheetDialogs* dialogs = Dialogs();
    QString fileName;
    if (!dialogs
        || !dialogs->ShowOpenFileDialog(this, gmSpreadSheetFormatsRepository()->GetOpenDialogFilter(), AInitialFolder,
                                        fileName))
        return false;
    return OpenDocumentFile(fileName);
}

bool TFormGridmere::OpenDocumentFile(const QString& AFileName)
{
    const QString path = AFileName.isEmpty() ? AFileName : QDir::cleanPath(QFileInfo(AFileName).absoluteFilePath());
    // A wrong password is told and asked again until the user cancels.
    for (;;) {
        try {
            SpreadSheet().LoadFromFile(path);
            break;
        } catch (const EuiAbort&) {
            return false;
        } catch (const EgmOLECryptoContainerInvalidPassword& e) {
            Ask(gmOpenFailedMessage(path, e.Message()), ProgramCaption, mdkError, mdbOk);
        } catch (const EgmException& e) {
            Ask(gmOpenFailedMessage(path, e.Message()), ProgramCaption, mdkError, mdbOk);
            return false;
        } catch (...) {
            Ask(gmOpenFailedMessage(path, QString()), ProgramCaption, mdkError, mdbOk);
            return false;
        }
    }
    SetCurrentFilePath(path);
    FRecentDocumentsController->Add(path);
    SetModified(false);
    UpdateStatusAddress();
    return true;
}

bool TFormGridmere::SaveDocumentTo(const QString& AFileName)
{
    // What the opened file held beyond what the workbook keeps is lost by
    // any save: the user hears it once and may keep the file as it is.
    const TgmSpreadSheetUnkeptContent unkept = SpreadSheet().UnkeptContent();
    const QString source = fCurrentFilePath.isEmpty() ? AFileName : fCurrentFilePath;
    if (!unkept.IsEmpty()
        && Ask(gmUnkeptContentQuestion(QFileInfo(source).fileName(), unkept), ProgramCaption, mdkWarning, mdbYesNo)
               != mdrYes)
        return false;
    try {
        SpreadSheet().SaveToFile(AFileName);
    } catch (const std::exception& e) {
        const QString reason = dynamic_cast<const EgmException*>(&e)
                                   ? static_cast<const EgmException&>(e).Message()
                                   : QString::fromUtf8(e.what());
        Ask(QStringLiteral("Не удалось сохранить документ «%1».\n%2").arg(QFileInfo(AFileName).fileName(), reason),
            ProgramCaption, mdkError, mdbOk);
        return false;
    }
    SpreadSheet().ClearUnkeptContent();
    // A format that keeps the active sheet only has not saved the document.
    if (!KeepsActiveSheetOnly(AFileName))
        SetModified(false);
    return true;
}

void TFormGridmere::gmSpreadSheetSaveDocumentExecute()
{
    if (fCurrentFilePath.isEmpty()) {
        gmSpreadSheetSaveDocumentAsExecute();
        return;
    }
    SaveDocumentTo(fCurrentFilePath);
}

void TFormGridmere::gmSpreadSheetSaveDocumentAsExecute()
{
    // The dialog opens where the document lies.
    SaveDocumentAs(fCurrentFilePath.isEmpty() ? QString() : QFileInfo(fCurrentFilePath).absolutePath());
}

bool TFormGridmere::SaveDocumentAs(const QString& AInitialFolder)
{
    IgmSpreadSheetDialogs* dialogs = Dialogs();
    const QString filter = gmSpreadSheetFormatsRepository()->GetSaveDialogFilter();
    QString fileName;
    int filterIndex = -1;
    if (!dialogs || !dialogs->ShowSaveFileDialog(this, filter, AInitialFolder, fileName, filterIndex)
        || fileName.isEmpty())
        return false;
    fileName = QDir::cleanPath(QFileInfo(fileName).absoluteFilePath());
    if (QFileInfo(fileName).suffix().isEmpty()) {
        // The chosen filter's extension, else the default one.
        const QString extension = FilterExtension(filter, filterIndex);
        fileName += u'.' + (extension.isEmpty() ? QStringLiteral("xls") : extension);
    }
    if (QFileInfo::exists(fileName)
        && Ask(QStringLiteral("Файл «%1» уже существует.\nЗаменить его?").arg(QFileInfo(fileName).fileName()),
               QStringLiteral("Сохранить как"), mdkWarning, mdbYesNo)
               != mdrYes)
        return false;
    if (!SaveDocumentTo(fileName))
        return false;
    SetCurrentFilePath(fileName);
    return true;
}

void TFormGridmere::ActionExitExecute()
{
    close();
}

bool TFormGridmere::FormCloseQuery()
{
    if (!Modified())
        return true;
    switch (Ask(TextQueryClose(), QStringLiteral("Завершение Gridmere"), mdkQuestion, mdbYesNoCancel)) {
    case mdrYes: gmSpreadSheetSaveDocumentExecute(); return !Modified();
    case mdrNo: return true;
    default: return false;
    }
}

void TFormGridmere::closeEvent(QCloseEvent* AEvent)
{
    if (FormCloseQuery())
        AEvent->accept();
    else
        AEvent->ignore();
}
