#pragma once

#include <QColor>
#include <QList>
#include <QPixmap>
#include <QString>

class QLabel;
class QPainter;
class QToolButton;

// The colour that glyph bitmaps use for their background; it is drawn as transparent.
inline QColor GlyphTransparentColor()
{
    return QColor(255, 0, 255);
}

// A list of same-sized images (16 x 16 glyphs), filled by masked adds.
class TImageList
{
public:
    qint32 Count() const { return qint32(FImages.size()); }
    const QPixmap &Image(qint32 Index) const { return FImages.at(Index); }
    // Appends Image with every pixel of MaskColor made transparent; returns its index.
    qint32 AddMasked(const QPixmap &Image, const QColor &MaskColor);
    void Clear() { FImages.clear(); }
    // Draws image Index with its top-left corner at (X, Y); an index out of range draws nothing.
    void Draw(QPainter &Painter, int X, int Y, qint32 Index) const;

private:
    QList<QPixmap> FImages;
};

// Copy of Bitmap with every pixel of MaskColor made transparent.
QPixmap MaskedPixmap(const QPixmap &Bitmap, const QColor &MaskColor = GlyphTransparentColor());

// The glyph bitmaps stored in the program, by name ("BTN_HELP", ...). Each is
// 32 x 16: the coloured glyph on the left, its grey form on the right, on a
// fuchsia background. The loaders keep the fuchsia; the consumers below (and
// TImageList::AddMasked) make it transparent. A missing name returns false or -1
// and leaves the targets unchanged.
bool LoadResBitmap(const QString &Name, QPixmap &Bitmap);
bool SplitResBitmap(const QString &Name, QPixmap &EnabledBitmap, QPixmap &DisabledBitmap);
bool LoadResGlyph(const QString &Name, QPixmap &Bitmap);
// Left half into EnabledList, right half into DisabledList (either may be null).
qint32 AddResImagePair(const QString &Name, TImageList *EnabledList, TImageList *DisabledList);
// Button icon: left half while enabled, right half while disabled.
void SetButtonGlyph(const QString &Name, QToolButton *Button);
// Image control (a QLabel showing a pixmap): the left half, transparent background.
void SetImageGlyph(const QString &Name, QLabel *Image);

// Resource path of a glyph bitmap (":/glyphs/<Name>.bmp").
QString GlyphResourcePath(const QString &Name);
