#pragma once

#include <QLabel>
#include <QMouseEvent>

// A label that acts as a link: blue text, a hand cursor, and a click signal
// when the left button is released over it.
class TLinkLabel : public QLabel
{
    Q_OBJECT

public:
    explicit TLinkLabel(QWidget *Parent = nullptr) : QLabel(Parent)
    {
        QPalette colours = palette();
        colours.setColor(QPalette::WindowText, Qt::blue);
        setPalette(colours);
        setCursor(Qt::PointingHandCursor);
        setTextFormat(Qt::PlainText);
    }

Q_SIGNALS:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent *Event) override
    {
        if (Event->button() == Qt::LeftButton && rect().contains(Event->position().toPoint()))
            Q_EMIT clicked();
        QLabel::mouseReleaseEvent(Event);
    }
};
