#pragma once

#include "core/chords/ChordDiagram.h"

#include <QFont>
#include <QList>
#include <QString>

#include <memory>

class QPrinter;
class QTextDocument;
class QWidget;

namespace melodrix {

// What a viewer shows, as it goes to paper.
struct PrintSheet {
    QString title; // the heading; none when empty
    QString text; // lines ending with "\n"
    QFont font; // the viewer's font: fixed pitch, so chords stay over their words
    QList<ChordDiagram> diagrams; // drawn under the text when asked for
    Instrument::Kind instrument = Instrument::Guitar;
    QString note; // a line under the heading, such as the key and the capo
    QList<int> pageBreaks; // lines of `text`, numbered from 0, that begin a new page
};

// The document for a printer: the title as heading (once: a title block the text opens
// with is left out), then the text line for line in the viewer's font family, in black,
// and the chord diagrams when there are any. The size is the one at which the longest
// line fills the page's width, between a legible least and a most that still looks like
// print, so short lines come out larger and long ones stay whole.
std::unique_ptr<QTextDocument> sheetDocument(const PrintSheet& sheet, QPrinter& printer);

// Asks for a printer with the print dialog and prints the sheet there.
void printSheet(QWidget* parent, const PrintSheet& sheet);

// Asks for a file with the save dialog, offering Output/<title>.pdf under the working
// folder, and writes the sheet there as PDF. Throws Error when the file cannot be written.
void exportSheetPdf(QWidget* parent, const PrintSheet& sheet);

// A set as one PDF: a first page with the set's name and a table of contents (each
// sheet's number, title and page), then each sheet from a page of its own, with its
// number and the page in the set at the foot of every page. Throws Error when the file
// cannot be written.
void writeSetPdf(const QString& file, const QString& setName, const QList<PrintSheet>& sheets);
// Asks for the file as exportSheetPdf() does, offering Output/<set name>.pdf.
void exportSetPdf(QWidget* parent, const QString& setName, const QList<PrintSheet>& sheets);

} // namespace melodrix
