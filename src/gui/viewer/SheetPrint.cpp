#include "SheetPrint.h"

#include "core/base/Error.h"
#include "core/text/EntryNames.h"
#include "gui/common/Dialogs.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QPrintDialog>
#include <QPrinter>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>

namespace melodrix {

namespace {

    constexpr qreal pointsPerPixel = 72.0 / 96.0; // screen pixels at the usual 96 dots an inch
    constexpr qreal smallestPoints = 6.0; // when the widest line asks for less
    constexpr qreal usualPoints = 10.0; // at least, unless the widest line asks for less
    constexpr qreal headingScale = 1.6;
    constexpr qreal marginCm = 2.0; // what QTextDocument::print leaves around each page

    // The viewer's font in points, shrunk so that the widest line fits between the margins.
    QFont paperFont(const ShownSheet& sheet, QPrinter& printer)
    {
        QFont font = sheet.font;
        const int pixels = sheet.font.pixelSize() > 0 ? sheet.font.pixelSize() : QFontInfo(sheet.font).pixelSize();
        font.setPointSizeF(std::max(usualPoints, pixels * pointsPerPixel));
        const qreal margin = marginCm / 2.54 * printer.logicalDpiY();
        const qreal room = printer.pageLayout().paintRectPixels(printer.resolution()).width() - 2 * margin;
        const QFontMetricsF metrics(font, &printer);
        qreal widest = 0;
        for (QStringView line : QStringView(sheet.text).split(u'\n'))
            widest = std::max(widest, metrics.horizontalAdvance(line.toString()));
        if (widest > room && room > 0)
            font.setPointSizeF(std::max(smallestPoints, font.pointSizeF() * room / widest));
        return font;
    }

    void print(const ShownSheet& sheet, QPrinter& printer)
    {
        sheetDocument(sheet, printer)->print(&printer);
        if (printer.printerState() == QPrinter::Error)
            throw Error(QCoreApplication::translate("SheetPrint", "\"%1\" could not be printed").arg(sheet.title));
    }

} // namespace

std::unique_ptr<QTextDocument> sheetDocument(const ShownSheet& sheet, QPrinter& printer)
{
    auto document = std::make_unique<QTextDocument>();
    const QFont body = paperFont(sheet, printer);
    document->setDefaultFont(body);
    QTextCharFormat text;
    text.setFont(body);
    text.setForeground(Qt::black);
    QTextCursor cursor(document.get());
    if (!sheet.title.isEmpty()) {
        QTextCharFormat heading = text;
        QFont headingFont = QApplication::font();
        headingFont.setPointSizeF(body.pointSizeF() * headingScale);
        headingFont.setBold(true);
        heading.setFont(headingFont);
        QTextBlockFormat spaced;
        spaced.setBottomMargin(body.pointSizeF());
        cursor.setBlockFormat(spaced);
        cursor.insertText(sheet.title, heading);
        cursor.insertBlock(QTextBlockFormat(), text);
    }
    cursor.insertText(sheet.text, text);
    return document;
}

void printSheet(QWidget* parent, const ShownSheet& sheet)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(sheet.title);
    QPrintDialog dialog(&printer, parent);
    if (Dialogs::exec(&dialog) != QDialog::Accepted)
        return;
    print(sheet, printer);
}

void exportSheetPdf(QWidget* parent, const ShownSheet& sheet)
{
    const QString offered = isSafeFileName(sheet.title) ? sheet.title + QStringLiteral(".pdf") : QString();
    QString file = Dialogs::getSaveFileName(parent, QCoreApplication::translate("SheetPrint", "Export as PDF"),
        QDir::current().filePath(QStringLiteral("Output/") + offered),
        QCoreApplication::translate("SheetPrint", "PDF files (*.pdf)"));
    if (file.isEmpty())
        return;
    if (QFileInfo(file).suffix().isEmpty())
        file += QStringLiteral(".pdf");
    // The printer says nothing when it cannot open its file: try it first.
    QFile probe(file);
    if (!probe.open(QIODevice::WriteOnly))
        throw Error(
            QCoreApplication::translate("SheetPrint", "Cannot write \"%1\": %2").arg(file, probe.errorString()));
    probe.close();
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(file);
    printer.setDocName(sheet.title);
    print(sheet, printer);
}

} // namespace melodrix
