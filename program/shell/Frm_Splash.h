#pragma once
// The title window: the program's name and subtitle in raised text over a grey ground, a
// short sound, and three chained timers after which it brings the main window to the front
// and closes itself.

#include <QColor>
#include <QImage>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <functional>

class QLabel;
class QPainter;

namespace tavir {

class UiServices;

// Draws inText at (X, Y) (top left, pixels) at inAngle degrees counter-clockwise, with a
// relief of shifted copies by inStyle (0..4). An invalid colour stands for "no such layer".
bool RotateText(QPainter& inObj, const QString& inText, const QString& inFontName, bool inBold, bool inItalic,
                short inFontSize, int inAngle, short inStyle, const QColor& firstClr, const QColor& secondClr,
                const QColor& mainClr, float X, float Y, short inDepth);

class Frm_Splash : public QWidget {
    Q_OBJECT
public:
    Frm_Splash(UiServices& ui, QWidget* mainWindow);
    ~Frm_Splash() override;

    // Runs loadMainWindow (the main window's start-up), shows the main window and then the
    // title window over it, draws the title and plays the title sound. The first timer
    // starts when the title window is shown.
    void Form_Load(const std::function<void()>& loadMainWindow, const QString& soundFile);

    // The title window while it is shown, else null.
    static Frm_Splash* current();
    const QImage& image() const { return m_image; }
    bool elementsRevealed() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void Timer1_Timer();
    void Timer2_Timer();
    void Timer3_Timer();
    void PlayTitleSound(const QString& path);
    void stopSound();
    void drawTitle();

    UiServices& m_ui;
    QPointer<QWidget> m_mainWindow;
    QImage m_image;
    QLabel* m_element1 = nullptr;
    QLabel* m_element2 = nullptr;
    QTimer m_timer1, m_timer2, m_timer3;
    QObject* m_sound = nullptr;
    bool m_started = false;
};

// Closes the title window if it is still shown, then lets the screen repaint.
void DismissSplash(UiServices& ui);

} // namespace tavir
