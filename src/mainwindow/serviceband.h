#pragma once

#include <QPointer>
#include <QWidget>

// The one-line band that says, in place and without a message box, why the calendar is not there (the
// service cannot be reached). It lies over the date caption's row, from the caption's left edge to the
// window's right edge, and follows the caption and the window as the layouts move them.
class ServiceBand : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QString text READ Text)
public:
    // Right distance from the window's edge: inside the skinned frame.
    static constexpr int kMargin = 5;

    // `row` is the control whose row the band takes (the date caption).
    ServiceBand(QWidget *parent, QWidget *row);

    // Shows the text; an empty one hides the band.
    void ShowText(const QString &text);
    QString Text() const { return m_text; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void Place();

    QPointer<QWidget> m_row;
    QString m_text;
};
