#pragma once

#include <QWidget>

// The one-line band along the bottom edge of the main window that says, in place and without a message
// box, why the calendar is not there (the service cannot be reached). It keeps to its parent's width as
// the layouts change and stays above the panes and the page.
class ServiceBand : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kHeight = 20;
    // Left, right and bottom distance from the window's edges: inside the skinned frame.
    static constexpr int kMargin = 3;

    explicit ServiceBand(QWidget *parent);

    // Shows the text; an empty one hides the band.
    void ShowText(const QString &text);
    QString Text() const { return m_text; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void Place();

    QString m_text;
};
