#pragma once

#include <QStyledItemDelegate>

#include <functional>

class QFontMetrics;
class TImageList;
class TMainEventsForm;

// Draws the rows of the events window's list through the window's
// lstEventListMeasureItem and lstEventListDrawItem.
class TEventListDelegate : public QStyledItemDelegate
{
public:
    TEventListDelegate(TMainEventsForm *Form, QObject *Parent);
    QSize sizeHint(const QStyleOptionViewItem &Option, const QModelIndex &Index) const override;
    void paint(QPainter *Painter, const QStyleOptionViewItem &Option,
               const QModelIndex &Index) const override;

private:
    TMainEventsForm *FForm;
};

// Text on one line in Rect, vertically centred, centred or left-aligned, on a
// transparent background, "&" drawn as it is, clipped to Rect.
void DrawCellText(QPainter *Canvas, const QRect &Rect, const QString &Text, bool Centered);

// Image Index of ImageList in its normal look, centred in Rect.
void DrawCellImage(QPainter *Canvas, const QRect &Rect, const TImageList &ImageList, int Index);

// Shortens a path to fit MaxWidth: while it is too wide and a folder is left, the
// leading folders give way one at a time to ".../", and last the root goes
// ("/a/b/c/f.mp3" -> "/.../b/c/f.mp3" -> "/.../c/f.mp3" -> "/.../f.mp3" ->
// ".../f.mp3" -> "f.mp3"). A bare file name is never shortened.
QString MinimizeName(const QString &FileName, const std::function<int(const QString &)> &TextWidth,
                     int MaxWidth);
QString MinimizeName(const QString &FileName, const QFontMetrics &Metrics, int MaxWidth);
