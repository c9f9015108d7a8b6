#pragma once
// The message of a document that did not open: the file and the cause.

#include <QString>

// ACause is the failure's own text; empty when the failure said nothing,
// which reads as a damaged file or one that is no spreadsheet.
QString gmOpenFailedMessage(const QString& AFileName, const QString& ACause);
