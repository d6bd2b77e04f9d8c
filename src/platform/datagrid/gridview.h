// The data grid's widget: paints the caption, the header, the record selectors and the rows
// on screen from the grid's window, places the cell editor, and turns the mouse (clicks,
// wheel, header borders dragged) and the scroll bars into the grid's moves. It holds no data.
#pragma once

#include <QList>
#include <QPixmap>
#include <QPointer>
#include <QWidget>

class QComboBox;
class QLineEdit;
class QScrollBar;

namespace rt {

class DataGrid;

class GridView : public QWidget {
    Q_OBJECT

public:
    explicit GridView(DataGrid& grid, QWidget* parent);

    // Where a column stands on a row, in pixels from the grid's left edge; x -1: off screen.
    struct Place {
        int16_t col;
        int x;
        int width;
        int level;
    };
    QList<Place> places() const;
    int captionHeight() const;
    int headerHeight() const;
    int lineHeight() const;   // one level of one row
    int rowPixels() const;    // a whole row (every level)
    int selectorWidth() const;
    int dataTop() const { return captionHeight() + headerHeight(); }
    int dataHeight() const;
    int levels() const;

    // The caption bar's, the groups' and the columns' captions on screen, as they are painted:
    // the framed box, the text's rectangle inside it and the drawing flags.
    struct HeaderText {
        QString part;
        QString text;
        QFont font;
        QRect box;
        QRect textRect;
        int flags;
        bool framed;
    };
    QList<HeaderText> headerTexts(const QList<Place>& placesNow) const;

    // Hit tests for the grid's WhereIs, ColContaining and RowContaining (pixels).
    int16_t areaAt(int x, int y) const;
    int lineAtPoint(int y) const { return lineAt(y); }
    int16_t colAtPoint(int x, int y) const { return colAt(x, y); }

    void syncScrollBars();
    // Places (or removes) the editor over the current cell.
    void syncEditor();
    QString editorText() const;
    void selectEditorText(int start, int length);
    int editorSelStart() const;
    int editorSelLength() const;
    void focusEditor();

    // While the grid's drawing is held, the view shows the picture it had when the hold
    // began: a wait may run the program's events in the middle of a change, and the window
    // manager's paints (a resize, a move, a window uncovered) must not show half-made rows
    // nor leave the area unpainted.
    void holdPicture();
    void releasePicture();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // The screen line and column under a point; -1 when none.
    int lineAt(int y) const;
    int16_t colAt(int x, int y) const;
    // The header border under x (the column whose right edge it is); -1 when none.
    int16_t borderAt(int x) const;
    QRect cellRect(int line, int16_t col) const;
    QRect buttonRect(const QRect& cell) const;
    void layoutBars();
    void paintRow(class QPainter& p, int line);

    DataGrid& grid_;
    QScrollBar* hbar_;
    QScrollBar* vbar_;
    QPointer<QLineEdit> edit_;
    QPointer<QComboBox> combo_;
    int16_t sizing_ = -1;
    int sizingFrom_ = 0;
    float sizingWidth_ = 0;
    bool syncing_ = false;
    QPixmap held_;
};

} // namespace rt
