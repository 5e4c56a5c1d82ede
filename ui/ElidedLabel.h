#pragma once

#include <QLabel>

// A one-line label that never widens its window: a text longer than the label is
// drawn cut in its middle, and the whole text is its tooltip. text() stays whole.
class TElidedLabel : public QLabel
{
public:
    using QLabel::QLabel;
    // Sets the text and the tooltip that shows it whole.
    void SetLine(const QString &Text);
    QSize minimumSizeHint() const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *Event) override;
};
