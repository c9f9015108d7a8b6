#pragma once
// The widget-free half of Edit Hyperlink: the detached working copy the
// dialog edits, and the texts the dialog builds from its boxes (the value of
// each kind of link, the automatic display text, the typing aids).

#include "spreadsheet/model/Hyperlinks.h"

#include <QString>

// A hyperlink that belongs to a sheet's list by reference only: it resolves
// its targets against the sheet, but never records history, styles cells or
// tells the list about its changes. Nothing of it reaches the sheet until
// the list takes it over (TgmSpreadSheetHyperlinks::AddOrChange).
class TgmSpreadSheetEditingHyperlink : public TgmSpreadSheetHyperlink
{
public:
    using TgmSpreadSheetHyperlink::TgmSpreadSheetHyperlink;

    bool CanRecordHistory() const override { return false; }
    void ApplyToCells() override {}
    void RestoreCellsStyle() override {}

protected:
    void Changed() override {}
};

// A sheet's caption as a reference writes it: in single quotes when it
// holds a blank.
QString gmHyperlinkSheetReferenceName(const QString& ACaption);
// A place in this workbook: "=" + the quoted sheet, "!" and the cell
// reference (the cell reference alone when ASheetCaption is empty).
QString gmHyperlinkPlaceValue(const QString& ASheetCaption, const QString& ACellReference);
// A defined name as a place: "=" + the name, quoted when it holds a blank.
QString gmHyperlinkNameValue(const QString& AName);
// An e-mail link: the address, then "?subject=" and the trimmed subject
// when there is one (as typed, not escaped).
QString gmHyperlinkEMailValue(const QString& AAddress, const QString& ASubject);
// The display text a value suggests: without a leading "=", then without a
// leading "http://" or, failing that, "mailto:".
QString gmHyperlinkAutomaticDisplayText(const QString& AValue);

// Typing aids. Each changes AText and moves ACaret when it applies.
// An address whose trimmed text starts with "www." gets "http://" in front.
bool gmHyperlinkAddressTypingAid(QString& AText, int& ACaret);
// An e-mail text without "mailto:" gets it in front when the user added
// characters (AText is not shorter than APrevious); deleting never brings
// it back.
bool gmHyperlinkEMailTypingAid(QString& AText, int& ACaret, const QString& APrevious);
