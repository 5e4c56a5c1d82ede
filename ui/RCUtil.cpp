/*
 * Loads glyph bitmaps from the program's resources, cuts them into an enabled and a disabled half,
 * and hands these to image lists, buttons and labels. LoadResBitmap checks the name and reads the
 * picture, SplitResBitmap cuts it, and the other loaders build on that. Results go through local
 * pixmaps and reach the caller's target only after success, so a failed load leaves the earlier
 * image in place. The mask colour turns transparent last, in MaskedPixmap.
 */
#include "ui/RCUtil.h"

#include <QLabel>
#include <QPainter>
#include <QToolButton>

qint32 TImageList::AddMasked(const QPixmap &Image, const QColor &MaskColor)
{
    FImages.append(MaskedPixmap(Image, MaskColor));
    return Count() - 1;
}

void TImageList::Draw(QPainter &Painter, int X, int Y, qint32 Index) const
{
    // The -1 that AddResImagePair returns for a failed load is skipped here as well.
    if (Index >= 0 && Index < Count())
        Painter.drawPixmap(X, Y, FImages.at(Index));
}

QPixmap MaskedPixmap(const QPixmap &Bitmap, const QColor &MaskColor)
{
    QPixmap result = Bitmap;
    // MaskInColor makes the matching pixels the transparent ones. The match is exact, so a
    // slightly different shade stays visible.
    result.setMask(Bitmap.createMaskFromColor(MaskColor, Qt::MaskInColor));
    return result;
}

QString GlyphResourcePath(const QString &Name)
{
    return QStringLiteral(":/glyphs/") + Name + QStringLiteral(".bmp");
}

namespace {

// Resource names are plain identifiers; anything that could reach outside the
// glyph folder is not a glyph.
bool isGlyphName(const QString &name)
{
    return !name.isEmpty() && name.size() <= 255 && !name.contains(QLatin1Char('/')) &&
           !name.contains(QLatin1Char('\\')) && name != QLatin1String("..");
}

// The rectangle [x0, x1) x [0, height) of source as a width x height pixmap
// (squeezed when it is wider).
QPixmap copyPart(const QPixmap &source, int x0, int x1, int width)
{
    const int height = source.height();
    const QPixmap part = source.copy(x0, 0, x1 - x0, height);
    if (part.width() == width)
        return part;
    return part.scaled(width, height, Qt::IgnoreAspectRatio, Qt::FastTransformation);
}

} // namespace

bool LoadResBitmap(const QString &Name, QPixmap &Bitmap)
{
    if (!isGlyphName(Name))
        return false;
    QPixmap loaded;
    if (!loaded.load(GlyphResourcePath(Name), "BMP") || loaded.isNull())
        return false;
    Bitmap = loaded;
    return true;
}

bool SplitResBitmap(const QString &Name, QPixmap &EnabledBitmap, QPixmap &DisabledBitmap)
{
    QPixmap whole;
    if (!LoadResBitmap(Name, whole))
        return false;
    const int half = whole.width() / 2;
    if (half == 0)
        return false;
    EnabledBitmap = copyPart(whole, 0, half, half);
    // With an odd width the right part is one column wider and gets squeezed: a width of 33 gives
    // a half of 16, and columns 16 to 32, 17 in all, are scaled to 16.
    DisabledBitmap = copyPart(whole, half, whole.width(), half);
    return true;
}

bool LoadResGlyph(const QString &Name, QPixmap &Bitmap)
{
    QPixmap enabled, disabled;
    if (!SplitResBitmap(Name, enabled, disabled))
        return false;
    Bitmap = enabled;
    return true;
}

qint32 AddResImagePair(const QString &Name, TImageList *EnabledList, TImageList *DisabledList)
{
    QPixmap enabled, disabled;
    if (!SplitResBitmap(Name, enabled, disabled))
        return -1;
    qint32 index = -1;
    if (EnabledList)
        index = EnabledList->AddMasked(enabled, GlyphTransparentColor());
    if (DisabledList) {
        const qint32 disabledIndex = DisabledList->AddMasked(disabled, GlyphTransparentColor());
        // The enabled list's index wins: with 4 there and 2 in the disabled list, the result is 4.
        // One index serves both lists only if they were equally long before the call.
        if (index == -1)
            index = disabledIndex;
    }
    return index;
}

void SetButtonGlyph(const QString &Name, QToolButton *Button)
{
    QPixmap enabled, disabled;
    if (!Button || !SplitResBitmap(Name, enabled, disabled))
        return;
    QIcon icon;
    icon.addPixmap(MaskedPixmap(enabled), QIcon::Normal);
    icon.addPixmap(MaskedPixmap(disabled), QIcon::Disabled);
    Button->setIcon(icon);
    Button->setIconSize(enabled.size());
}

void SetImageGlyph(const QString &Name, QLabel *Image)
{
    QPixmap glyph;
    if (!Image || !LoadResGlyph(Name, glyph))
        return;
    Image->setPixmap(MaskedPixmap(glyph));
}
