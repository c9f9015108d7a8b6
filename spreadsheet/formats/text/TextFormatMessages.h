#pragma once
// The texts of the text formats: errors of the CSV reader and the text
// clipboard format.

#include "platform/Localizer.h"

extern const TuiResourceString sgmTextErrorFileTooLarge;
extern const TuiResourceString sgmTextErrorBeyondSheet;
extern const TuiResourceString sgmXMLSSFormatDescription;
extern const TuiResourceString sgmHTMLFormatDescription;
extern const TuiResourceString sgmHTMLPasteNotSupported;
extern const TuiResourceString sgmHTMLErrorCannotSavePicture;
extern const TuiResourceString sgmXMLFormatDescription;
extern const TuiResourceString sgmCSVFormatDescription;
extern const TuiResourceString sgmTXTFormatDescription;

// The names of the clipboard formats, and the hint of a hyperlink written to
// a web page.
extern const TuiResourceString sgmClipboardFormatHTML;
extern const TuiResourceString sgmClipboardFormatText;
extern const TuiResourceString sgmDefaultHyperlinkShortScreenTip;
