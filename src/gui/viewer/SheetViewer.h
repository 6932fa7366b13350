#pragma once

#include <QPlainTextEdit>

namespace melodrix {

// The catalogue pages' viewer: a plain-text box that can also
// - show a text other than its source (a transposed sheet) without taking it for new
//   content: sourceChanged() tells only of texts that others put in, or typing;
// - scroll by single pixels. QPlainTextEdit scrolls by whole lines (its scroll bar counts
//   lines), so between two lines the viewport is moved up by the pixels in between: a
//   negative top margin, with a mask that keeps the frame and the area above the text
//   unpainted. Each time a whole line has gone by, the scroll bar takes one step and the
//   margin gives the line's height back;
// - tell when the user moves the text by hand, asks for a zoom or presses Space.
class SheetViewer final : public QPlainTextEdit {
    Q_OBJECT

public:
    explicit SheetViewer(QWidget* parent = nullptr);

    // The text as stored: lines ending with "\n", characters as they are (no-break
    // spaces stay, unlike in toPlainText()).
    QString content() const;
    // Shows `text` in place of the source, keeping the scroll position.
    void showInstead(const QString& text);

    // Moves the text up by `pixels`; false once the end of the text is in view (the view
    // then rests at the end on whole lines).
    bool scrollByPixels(int pixels);
    // Puts the view back on whole lines, at the nearer line.
    void settle();
    // How far the view has moved between lines, in pixels.
    int pixelOffset() const { return m_offset; }
    // Where the view stands, in pixels from the top of the text.
    qreal scrollPosition() const;
    // True when the last line is in full view.
    bool endInView() const;
    // How far the text has yet to move until its last line is in full view, in pixels.
    qreal remainingPixels() const;

    // The fixed-pitch font a sheet is shown and printed in, so that chords stay over their
    // words: Courier New where the system has it, else the system's fixed font; 12 pixels.
    static QFont fixedPitchFont();
    int fontPixelSize() const;
    void setFontPixelSize(int pixels);

Q_SIGNALS:
    void sourceChanged();
    // Wheel, scroll bar, navigation keys or a click in the text.
    void movedByHand();
    // Ctrl with the wheel: steps up (positive) or down.
    void zoomRequested(int steps);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void setPixelOffset(int pixels);
    // The top of a visual line near the top of the view, in viewport coordinates.
    qreal lineTop(int visualLine) const;
    // Moves the scroll bar one line down; returns the pixels the text moved.
    int stepOneLine();
    // The bottom of the text's last line, in viewport coordinates.
    qreal textBottom() const;
    // The height of the box's text area, which the viewport exceeds by the offset.
    int visibleHeight() const;

    int m_offset = 0;
    int m_wheelZoom = 0; // wheel angle towards the next zoom step
    bool m_replacing = false;
    bool m_stepping = false;
};

} // namespace melodrix
