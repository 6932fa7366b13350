#pragma once

#include <QFont>
#include <QString>

#include <memory>

class QPrinter;
class QTextDocument;
class QWidget;

namespace melodrix {

// What a viewer shows, as it goes to paper.
struct ShownSheet {
    QString title; // the heading; none when empty
    QString text; // lines ending with "\n"
    QFont font; // the viewer's font: fixed pitch, so chords stay over their words
};

// The document for a printer: the title as heading, then the text line for line in the
// viewer's font, in black. The font is made smaller (not below a legible size) when the
// longest line would not fit the page's width, so that lines stay whole.
std::unique_ptr<QTextDocument> sheetDocument(const ShownSheet& sheet, QPrinter& printer);

// Asks for a printer with the print dialog and prints the sheet there.
void printSheet(QWidget* parent, const ShownSheet& sheet);

// Asks for a file with the save dialog, offering Output/<title>.pdf under the working
// folder, and writes the sheet there as PDF. Throws Error when the file cannot be written.
void exportSheetPdf(QWidget* parent, const ShownSheet& sheet);

} // namespace melodrix
