/*
 * Cuts the text afresh on each repaint to the width at hand, leaving the stored text whole.
 */
#include "ui/ElidedLabel.h"

#include <QPainter>
#include <QStyle>

void TElidedLabel::SetLine(const QString &Text)
{
    setText(Text);
    setToolTip(Text);
}

QSize TElidedLabel::minimumSizeHint() const
{
    // With a width of 0 a long text asks the layout for no room.
    return {0, fontMetrics().height()};
}

QSize TElidedLabel::sizeHint() const
{
    return minimumSizeHint();
}

void TElidedLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QRect room = contentsRect();
    const QString shown = fontMetrics().elidedText(text(), Qt::ElideMiddle, room.width());
    style()->drawItemText(&painter, room, Qt::AlignLeft | Qt::AlignVCenter, palette(), isEnabled(),
                          shown, foregroundRole());
}
