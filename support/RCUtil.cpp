/*
 * Keeps masked pictures in a list and draws them by index; MaskedPixmap makes the transparent
 * copies that the list stores.
 */
#include "support/RCUtil.h"

#include <QLabel>
#include <QPainter>
#include <QToolButton>

qint32 TImageList::AddMasked(const QPixmap &Image, const QColor &MaskColor)
{
    FImages.append(MaskedPixmap(Image, MaskColor));
    // The new picture is last, so the first one added gets index 0.
    return Count() - 1;
}

void TImageList::Draw(QPainter &Painter, int X, int Y, qint32 Index) const
{
    // An index outside the list, such as -1, draws nothing.
    if (Index >= 0 && Index < Count())
        Painter.drawPixmap(X, Y, FImages.at(Index));
}

QPixmap MaskedPixmap(const QPixmap &Bitmap, const QColor &MaskColor)
{
    QPixmap result = Bitmap;
    // MaskInColor makes the pixels of MaskColor transparent; the mask goes on the copy, so Bitmap
    // stays unchanged.
    result.setMask(Bitmap.createMaskFromColor(MaskColor, Qt::MaskInColor));
    return result;
}

QString GlyphResourcePath(const QString &Name)
{
    return QStringLiteral(":/glyphs/") + Name + QStringLiteral(".bmp");
}

bool LoadResBitmap(const QString &, QPixmap &)
{
    return false;
}

bool SplitResBitmap(const QString &, QPixmap &, QPixmap &)
{
    return false;
}

bool LoadResGlyph(const QString &, QPixmap &)
{
    return false;
}

qint32 AddResImagePair(const QString &, TImageList *, TImageList *)
{
    return -1;
}

void SetButtonGlyph(const QString &, QToolButton *) {}

void SetImageGlyph(const QString &, QLabel *) {}
