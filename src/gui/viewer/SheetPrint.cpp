/*
 * Turns one sheet, or a whole set, into rich-text documents and paints them page by page on a
 * printer or into a PDF. sheetDocument() fits the font to the page and assembles heading, note,
 * text and chord diagrams; layOutForPages() must run on the result before its pages are counted or
 * drawn. A single sheet goes straight through print(), while a set is laid out in full first,
 * because the contents ahead of the sheets need their page numbers. Layout and painting have to
 * share one QPrinter, since the sizes are in its pixels.
 */
#include "SheetPrint.h"

#include "core/base/Error.h"
#include "core/text/EntryNames.h"
#include "core/text/SheetTitle.h"
#include "gui/common/Dialogs.h"
#include "gui/viewer/DiagramPainter.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>
#include <QtMath>
#include <QUrl>

#include <algorithm>

namespace melodrix {

namespace {

    constexpr qreal smallestPoints = 6.0; // when the widest line asks for less
    constexpr qreal largestPoints = 16.0; // short lines grow no further
    // The size at which lines are measured. It also stands for a sheet without text, and is the
    // least size of the note and the base of the heading.
    constexpr qreal measurePoints = 10.0;
    constexpr qreal headingScale = 1.6;
    constexpr qreal marginCm = 2.0; // what QTextDocument::print leaves around each page
    constexpr int diagramsPerRow = 6;

    // Centimetres to printer pixels: at 1200 dpi, 2.0 / 2.54 * 1200 gives about 945.
    qreal marginOf(QPrinter& printer)
    {
        return marginCm / 2.54 * printer.logicalDpiY();
    }

    // The room between the margins, in the printer's pixels.
    QSizeF bodySize(QPrinter& printer)
    {
        const qreal margin = marginOf(printer);
        // The paint rectangle already leaves out the margins of the printer's page layout, so the
        // 2 cm come on top of those.
        const QRectF page = printer.pageLayout().paintRectPixels(printer.resolution());
        return { page.width() - 2 * margin, page.height() - 2 * margin };
    }

    // The viewer's font family at the size at which the widest line fills the width.
    QFont paperFont(const PrintSheet& sheet, const QString& text, QPrinter& printer)
    {
        QFont font = sheet.font;
        font.setPointSizeF(measurePoints);
        const qreal room = bodySize(printer).width();
        // Measured against the printer, so that widths come out in the same pixels as the room;
        // with screen metrics the ratio below would mean nothing.
        const QFontMetricsF metrics(font, &printer);
        qreal widest = 0;
        for (QStringView line : QStringView(text).split(u'\n'))
            widest = std::max(widest, metrics.horizontalAdvance(line.toString()));
        // Width grows nearly in step with the point size, so one measurement is enough: a widest
        // line of 6000 in a room of 9000 gives 10 * 9000 / 6000 * 0.98 = 14.7 points. The 0.98
        // leaves slack, since a line slightly too wide would wrap.
        qreal points = widest > 0 && room > 0 ? measurePoints * room / widest * 0.98 : measurePoints;
        font.setPointSizeF(std::clamp(points, smallestPoints, largestPoints));
        return font;
    }

    // The diagrams in rows under the text, as one picture the width of the page.
    QImage diagramPicture(const PrintSheet& sheet, const QFont& body, QPrinter& printer)
    {
        const Instrument& instrument = Instrument::of(sheet.instrument);
        QFont font = body;
        font.setPointSizeF(std::max(smallestPoints, body.pointSizeF() * 0.8));
        // Printer pixels to one screen pixel, 12.5 at 1200 dpi. Dividing the body's width by it
        // gives the unit the diagrams are measured in.
        const qreal scale = printer.logicalDpiY() / 96.0;
        // Drawn at screen resolution, then placed at the page's width.
        QFont screen = font;
        // Points to pixels at 96 to the inch: a body of 12 points gives 9.6 above, then 12.8,
        // rounded to 13 pixels.
        screen.setPixelSize(qRound(font.pointSizeF() * 96.0 / 72.0));
        const DiagramPainter painter(screen, Qt::black);
        const QSizeF one = painter.size(instrument);
        // A narrow page holds fewer than six, but the count stays at least one because the row
        // arithmetic divides by it.
        const int perRow = std::max(1, std::min(diagramsPerRow, int(bodySize(printer).width() / scale / one.width())));
        const int count = int(sheet.diagrams.size());
        // Rounds up: 8 diagrams at 6 a row give (8 + 5) / 6 = 2 rows. The list must not be empty,
        // or the image would have no height.
        const int rowsNeeded = (count + perRow - 1) / perRow;
        QImage image(QSize(qCeil(one.width() * perRow), qCeil(one.height() * rowsNeeded)) * 2,
            QImage::Format_ARGB32_Premultiplied);
        // Twice the pixels at a ratio of 2 double the detail while the drawing below keeps to
        // single-size coordinates. The ratio has to be set before the painter begins on the image.
        image.setDevicePixelRatio(2);
        image.fill(Qt::transparent);
        QPainter p(&image);
        for (int i = 0; i < count; ++i) {
            const ChordDiagram& d = sheet.diagrams[i];
            const int row = i / perRow;
            const int column = i % perRow;
            const QRectF box(QPointF(column * one.width(), row * one.height()), one);
            // Without frets the painter gets no diagram, only the name, and draws its empty grid.
            painter.paint(p, box, d.name, d.frets.isEmpty() ? std::nullopt : std::optional(d), instrument);
        }
        return image;
    }

    // Lays the document out on pages of the body's size in the printer's own pixels, the
    // unit the diagrams' picture is sized in.
    void layOutForPages(QTextDocument& document, QPrinter& printer)
    {
        // Without the printer as paint device, point sizes would be resolved at the screen's
        // resolution while the page is measured in printer pixels.
        document.documentLayout()->setPaintDevice(&printer);
        document.setPageSize(bodySize(printer));
    }

    // One page of a document laid out by layOutForPages(), inside the page's margins.
    void drawPage(QPainter& painter, QTextDocument& document, int page, QPrinter& printer)
    {
        const QSizeF body = bodySize(printer);
        const qreal margin = marginOf(printer);
        painter.save();
        // Pages are slices of one tall document, counted from 0. With a margin of 900 and a body
        // of 9000, page 2 moves by 900 - 18000 = -17100, so its top at 18000 lands on 900.
        painter.translate(margin, margin - page * body.height());
        document.drawContents(&painter, QRectF(0, page * body.height(), body.width(), body.height()));
        painter.restore();
    }

    void print(const PrintSheet& sheet, QPrinter& printer)
    {
        const auto document = sheetDocument(sheet, printer);
        layOutForPages(*document, printer);
        const QString failed
            = QCoreApplication::translate("SheetPrint", "\"%1\" could not be printed").arg(sheet.title);
        QPainter painter;
        if (!painter.begin(&printer))
            throw Error(failed);
        for (int page = 0; page < document->pageCount(); ++page) {
            // begin() has already opened the first page; asking for another here would leave it
            // blank.
            if (page > 0)
                printer.newPage();
            drawPage(painter, *document, page, printer);
        }
        // Output can fail after begin() has succeeded, so both the result of end() and the
        // printer's state are checked.
        if (!painter.end() || printer.printerState() == QPrinter::Error)
            throw Error(failed);
    }

    // A file name offered in Output/ under the working folder, and checked before the
    // printer takes it: the printer says nothing when it cannot open its file.
    QString askPdfFile(QWidget* parent, const QString& name)
    {
        // A title that does not pass as a file name is not offered; the dialog then gets Output/
        // alone.
        const QString offered = isSafeFileName(name) ? name + QStringLiteral(".pdf") : QString();
        QString file = Dialogs::getSaveFileName(parent, QCoreApplication::translate("SheetPrint", "Export as PDF"),
            QDir::current().filePath(QStringLiteral("Output/") + offered),
            QCoreApplication::translate("SheetPrint", "PDF files (*.pdf)"));
        if (file.isEmpty())
            return file;
        if (QFileInfo(file).suffix().isEmpty())
            file += QStringLiteral(".pdf");
        // Opening for writing creates the file, or empties one that exists. It is closed before
        // returning, as the printer opens the file by name itself.
        QFile probe(file);
        if (!probe.open(QIODevice::WriteOnly))
            throw Error(
                QCoreApplication::translate("SheetPrint", "Cannot write \"%1\": %2").arg(file, probe.errorString()));
        probe.close();
        return file;
    }

    void usePdf(QPrinter& printer, const QString& file, const QString& name)
    {
        // Set explicitly because the printer infers PDF only from a .pdf suffix, and askPdfFile()
        // leaves any other suffix as typed.
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(file);
        printer.setDocName(name);
    }

} // namespace

std::unique_ptr<QTextDocument> sheetDocument(const PrintSheet& sheet, QPrinter& printer)
{
    auto document = std::make_unique<QTextDocument>();
    // Taken out before measuring, so that a long line in the title block has no say in the font
    // size.
    const QString text = withoutTitleBlock(sheet.text, sheet.title);
    const QFont body = paperFont(sheet, text, printer);
    document->setDefaultFont(body);
    QTextCharFormat plain;
    plain.setFont(body);
    plain.setForeground(Qt::black);
    QTextCursor cursor(document.get());
    // The note depends on the title: without a heading it is left out too, and the text starts in
    // the document's first block.
    if (!sheet.title.isEmpty()) {
        QTextCharFormat heading = plain;
        QFont headingFont = QApplication::font();
        // A body of 6 points counts as 10 and gives a heading of 16; a body of 14 gives 22.4.
        headingFont.setPointSizeF(std::max(body.pointSizeF(), measurePoints) * headingScale);
        headingFont.setBold(true);
        heading.setFont(headingFont);
        QTextBlockFormat spaced;
        spaced.setBottomMargin(body.pointSizeF());
        cursor.setBlockFormat(spaced);
        cursor.insertText(sheet.title, heading);
        if (!sheet.note.isEmpty()) {
            QTextCharFormat note = plain;
            QFont noteFont = QApplication::font();
            noteFont.setPointSizeF(std::max(body.pointSizeF(), measurePoints));
            note.setFont(noteFont);
            cursor.insertBlock(spaced, note);
            cursor.insertText(sheet.note, note);
        }
        // A fresh block format ends the heading's spacing, which a block inserted without one
        // would inherit.
        cursor.insertBlock(QTextBlockFormat(), plain);
    }
    // A page break belongs to a block, so only a sheet with breaks needs its lines inserted one by
    // one; otherwise insertText() starts a block at each newline itself.
    if (sheet.pageBreaks.isEmpty()) {
        cursor.insertText(text, plain);
    } else {
        // The title block left out took lines from the top of the text.
        const qsizetype dropped = sheet.text.count(u'\n') - text.count(u'\n');
        const QStringList lines = text.split(u'\n');
        for (qsizetype i = 0; i < lines.size(); ++i) {
            if (i > 0) {
                QTextBlockFormat block;
                if (sheet.pageBreaks.contains(int(i + dropped)))
                    block.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
                cursor.insertBlock(block, plain);
            }
            cursor.insertText(lines[i], plain);
        }
    }
    if (!sheet.diagrams.isEmpty()) {
        const QImage picture = diagramPicture(sheet, body, printer);
        // The image format below finds the picture by this name, so the two must stay the same.
        document->addResource(QTextDocument::ImageResource, QUrl(QStringLiteral("melodrix:diagrams")), picture);
        QTextImageFormat image;
        image.setName(QStringLiteral("melodrix:diagrams"));
        // In screen pixels: the layout scales pictures to its paint device's resolution.
        image.setWidth(picture.width() / picture.devicePixelRatio());
        // Back to single size: 1200 pixels at a ratio of 2 are placed as 600.
        image.setHeight(picture.height() / picture.devicePixelRatio());
        cursor.insertBlock(QTextBlockFormat(), plain);
        cursor.insertImage(image);
    }
    return document;
}

void printSheet(QWidget* parent, const PrintSheet& sheet)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(sheet.title);
    // The dialog changes this same printer, so the paper chosen there decides the font size and
    // pages in print().
    QPrintDialog dialog(&printer, parent);
    if (Dialogs::exec(&dialog) != QDialog::Accepted)
        return;
    print(sheet, printer);
}

void exportSheetPdf(QWidget* parent, const PrintSheet& sheet)
{
    // Asked for and probed before anything is laid out, so a path that cannot be written ends here
    // with an Error.
    const QString file = askPdfFile(parent, sheet.title);
    if (file.isEmpty())
        return;
    QPrinter printer(QPrinter::HighResolution);
    usePdf(printer, file, sheet.title);
    print(sheet, printer);
}

namespace {

    // A set's table of contents: its name, then each sheet's number, title and first page.
    void fillContents(QTextDocument& contents, const QString& setName, const QList<PrintSheet>& sheets,
        const QList<int>& firstPages, const QFont& font)
    {
        contents.setDefaultFont(font);
        QTextCursor cursor(&contents);
        // Laid out once when filled, not again after every cell.
        cursor.beginEditBlock();
        QTextCharFormat heading;
        heading.setForeground(Qt::black);
        QFont headingFont = font;
        headingFont.setPointSizeF(font.pointSizeF() * headingScale);
        headingFont.setBold(true);
        heading.setFont(headingFont);
        QTextBlockFormat spaced;
        spaced.setBottomMargin(12);
        cursor.setBlockFormat(spaced);
        cursor.insertText(setName, heading);
        QTextTableFormat tableFormat;
        tableFormat.setBorder(0);
        tableFormat.setCellPadding(3);
        tableFormat.setWidth(QTextLength(QTextLength::PercentageLength, 100));
        tableFormat.setColumnWidthConstraints({ QTextLength(QTextLength::PercentageLength, 8),
            QTextLength(QTextLength::PercentageLength, 80), QTextLength(QTextLength::PercentageLength, 12) });
        // One row for each sheet, so firstPages must hold as many entries as sheets, in the same
        // order.
        QTextTable* table = cursor.insertTable(int(sheets.size()), 3, tableFormat);
        QTextCharFormat plain;
        plain.setFont(font);
        plain.setForeground(Qt::black);
        for (int i = 0; i < sheets.size(); ++i) {
            table->cellAt(i, 0).firstCursorPosition().insertText(QStringLiteral("%1.").arg(i + 1), plain);
            table->cellAt(i, 1).firstCursorPosition().insertText(sheets[i].title, plain);
            QTextCursor page = table->cellAt(i, 2).firstCursorPosition();
            QTextBlockFormat right;
            right.setAlignment(Qt::AlignRight);
            page.setBlockFormat(right);
            page.insertText(QString::number(firstPages[i]), plain);
        }
        cursor.endEditBlock();
    }

    // A line at the foot of a page, below the body, in small type on the right.
    void drawFoot(QPainter& painter, QPrinter& printer, const QFont& font, const QString& foot)
    {
        const QSizeF body = bodySize(printer);
        const qreal margin = marginOf(printer);
        painter.save();
        QFont small = font;
        small.setPointSizeF(8);
        painter.setFont(small);
        painter.setPen(Qt::black);
        // Takes the upper half of the bottom margin: with a margin of 900 and a body of 9000, from
        // 9900 to 10350. These are page coordinates, which hold because drawPage() restores the
        // painter after its shift.
        painter.drawText(QRectF(margin, margin + body.height(), body.width(), margin / 2),
            Qt::AlignRight | Qt::AlignVCenter, foot);
        painter.restore();
    }

    // The set's contents with each sheet's first page, given where each sheet begins among
    // the sheets' own pages. The contents come first and a long set's take several pages,
    // which moves every sheet on; their length barely depends on the numbers in them, so a
    // pass or two settles it.
    std::unique_ptr<QTextDocument> settledContents(QPrinter& printer, const QString& setName,
        const QList<PrintSheet>& sheets, const QList<int>& starts, const QFont& font, QList<int>& firstPages)
    {
        std::unique_ptr<QTextDocument> contents;
        // Begins by assuming one page of contents; the limit of three passes keeps a length that
        // goes on changing from looping forever.
        for (int contentPages = 1, pass = 0; pass < 3; ++pass) {
            firstPages.clear();
            // Numbers count from 1 and include the contents: starts of 0 and 3 become pages 2 and
            // 5 after one page of contents, 3 and 6 after two.
            for (const int start : starts)
                firstPages.append(contentPages + start + 1);
            contents = std::make_unique<QTextDocument>();
            layOutForPages(*contents, printer);
            fillContents(*contents, setName, sheets, firstPages, font);
            const int laidOut = std::max(1, contents->pageCount());
            // Leaving here keeps firstPages as it was printed into the returned document, which
            // writeSetPdf() relies on for the feet.
            if (laidOut == contentPages)
                break;
            contentPages = laidOut;
        }
        return contents;
    }

} // namespace

void writeSetPdf(const QString& file, const QString& setName, const QList<PrintSheet>& sheets)
{
    QPrinter printer(QPrinter::HighResolution);
    usePdf(printer, file, setName);

    // Each sheet laid out on pages of the body's size, to know where each one begins
    // after the contents.
    std::vector<std::unique_ptr<QTextDocument>> documents;
    QList<int> starts;
    int sheetPages = 0;
    for (const PrintSheet& sheet : sheets) {
        auto document = sheetDocument(sheet, printer);
        layOutForPages(*document, printer);
        // Noted before the sheet's own pages are added: sheets of 3 and 2 pages start at 0 and 3.
        starts.append(sheetPages);
        sheetPages += document->pageCount();
        documents.push_back(std::move(document));
    }

    QFont font = QApplication::font();
    font.setPointSizeF(12);
    QList<int> firstPages;
    const auto contents = settledContents(printer, setName, sheets, starts, font, firstPages);

    QPainter painter;
    if (!painter.begin(&printer))
        throw Error(QCoreApplication::translate("SheetPrint", "Cannot write \"%1\"").arg(file));
    // At least one page, as settledContents() assumes, so the page opened by begin() belongs to
    // the contents.
    for (int p = 0; p < std::max(1, contents->pageCount()); ++p) {
        if (p > 0)
            printer.newPage();
        drawPage(painter, *contents, p, printer);
    }
    for (int i = 0; i < sheets.size(); ++i) {
        QTextDocument& document = *documents[size_t(i)];
        for (int p = 0; p < document.pageCount(); ++p) {
            // Needed for a sheet's first page too, unlike in print(), as the painter still stands
            // on the page before it.
            printer.newPage();
            drawPage(painter, document, p, printer);
            // With p counted from 0, a sheet that begins on page 5 shows page 7 on its third page.
            drawFoot(painter, printer, font,
                QCoreApplication::translate("SheetPrint", "%1. %2 \u2014 page %3")
                    .arg(i + 1)
                    .arg(sheets[i].title)
                    .arg(firstPages[i] + p));
        }
    }
    if (!painter.end() || printer.printerState() == QPrinter::Error)
        throw Error(QCoreApplication::translate("SheetPrint", "Cannot write \"%1\"").arg(file));
}

void exportSetPdf(QWidget* parent, const QString& setName, const QList<PrintSheet>& sheets)
{
    const QString file = askPdfFile(parent, setName);
    // An empty name means the dialog was cancelled, and nothing is written.
    if (!file.isEmpty())
        writeSetPdf(file, setName, sheets);
}

} // namespace melodrix
