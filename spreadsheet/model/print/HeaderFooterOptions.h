#pragma once
// The header and footer group of a sheet's print options: six texts (common,
// even pages and first page, each header and footer), each in three sections
// with an Assigned flag, and two switches for how headers and footers follow
// the page margins and the print scale. The texts keep their "&" codes as
// typed; HeaderFooterMacros.h expands them.

#include "spreadsheet/model/print/PrintOptions.h"

#include <QString>
#include <array>

class TgmSpreadSheetTableViewOptionsPrintHeaderFooterText
    : public TgmSpreadSheetTableViewOptionsPrintAssignablePersistent
{
public:
    static constexpr int LeftSectionIndex = 0, CenterSectionIndex = 1, RightSectionIndex = 2, SectionCount = 3;

    TgmSpreadSheetTableViewOptionsPrintHeaderFooterText(TgmSpreadSheetTableViewOptionsPrintChangeEvent AChangeHandler,
                                                        TuiPersistent* ASender);

    const QString& Section(int AIndex) const;
    // Stores the text and assigns the header or footer.
    void SetSection(int AIndex, const QString& AValue);
    const QString& LeftSection() const { return FSections[LeftSectionIndex]; }
    const QString& CenterSection() const { return FSections[CenterSectionIndex]; }
    const QString& RightSection() const { return FSections[RightSectionIndex]; }
    void SetLeftSection(const QString& AValue) { SetSection(LeftSectionIndex, AValue); }
    void SetCenterSection(const QString& AValue) { SetSection(CenterSectionIndex, AValue); }
    void SetRightSection(const QString& AValue) { SetSection(RightSectionIndex, AValue); }

protected:
    void DoReset() override;
    void DoAssign(const TgmSpreadSheetTableViewOptionsPrintCustomPersistent& ASource) override;

private:
    std::array<QString, SectionCount> FSections;
};

class TgmSpreadSheetTableViewOptionsPrintHeaderFooter : public TgmSpreadSheetTableViewOptionsPrintCustomPersistent
{
public:
    using TText = TgmSpreadSheetTableViewOptionsPrintHeaderFooterText;

    TgmSpreadSheetTableViewOptionsPrintHeaderFooter(TgmSpreadSheetTableViewOptionsPrintChangeEvent AChangeHandler,
                                                    TuiPersistent* ASender);

    TgmDefaultBoolean AlignWithMargins() const { return FAlignWithMargins; }
    TgmDefaultBoolean ScaleWithDocument() const { return FScaleWithDocument; }
    bool ActualAlignWithMargins() const { return gmActualBoolean(FAlignWithMargins, true); }
    bool ActualScaleWithDocument() const { return gmActualBoolean(FScaleWithDocument, true); }
    void SetAlignWithMargins(TgmDefaultBoolean AValue) { SetField(FAlignWithMargins, AValue); }
    void SetScaleWithDocument(TgmDefaultBoolean AValue) { SetField(FScaleWithDocument, AValue); }
    TText& CommonFooter() { return *FTexts[tCommonFooter]; }
    TText& CommonHeader() { return *FTexts[tCommonHeader]; }
    TText& EvenPagesFooter() { return *FTexts[tEvenPagesFooter]; }
    TText& EvenPagesHeader() { return *FTexts[tEvenPagesHeader]; }
    TText& FirstPageFooter() { return *FTexts[tFirstPageFooter]; }
    TText& FirstPageHeader() { return *FTexts[tFirstPageHeader]; }
    const TText& CommonFooter() const { return *FTexts[tCommonFooter]; }
    const TText& CommonHeader() const { return *FTexts[tCommonHeader]; }
    const TText& EvenPagesFooter() const { return *FTexts[tEvenPagesFooter]; }
    const TText& EvenPagesHeader() const { return *FTexts[tEvenPagesHeader]; }
    const TText& FirstPageFooter() const { return *FTexts[tFirstPageFooter]; }
    const TText& FirstPageHeader() const { return *FTexts[tFirstPageHeader]; }
    // Each copies AValue into its own text.
    void SetCommonFooter(const TText& AValue) { FTexts[tCommonFooter]->Assign(AValue); }
    void SetCommonHeader(const TText& AValue) { FTexts[tCommonHeader]->Assign(AValue); }
    void SetEvenPagesFooter(const TText& AValue) { FTexts[tEvenPagesFooter]->Assign(AValue); }
    void SetEvenPagesHeader(const TText& AValue) { FTexts[tEvenPagesHeader]->Assign(AValue); }
    void SetFirstPageFooter(const TText& AValue) { FTexts[tFirstPageFooter]->Assign(AValue); }
    void SetFirstPageHeader(const TText& AValue) { FTexts[tFirstPageHeader]->Assign(AValue); }

    // Either switch is not bDefault or any text is assigned.
    bool Assigned() const;

protected:
    void DoReset() override;
    void DoAssign(const TgmSpreadSheetTableViewOptionsPrintCustomPersistent& ASource) override;

private:
    // The texts in the order in which they are stored.
    enum : int { tCommonFooter, tCommonHeader, tEvenPagesFooter, tEvenPagesHeader, tFirstPageFooter, tFirstPageHeader, tCount };

    TgmDefaultBoolean FAlignWithMargins = bDefault;
    TgmDefaultBoolean FScaleWithDocument = bDefault;
    std::array<std::unique_ptr<TText>, tCount> FTexts;
};
