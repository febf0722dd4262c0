/*
 * Shows a title window that draws its text once into an image, copies that image to the screen on
 * each paint, and closes itself through a chain of one-shot timers. The first show starts the
 * chain: after 800 ms the two subtitles appear, 3000 ms later the main window comes to the front,
 * and 2800 ms after that the title closes, 6.6 seconds in all. A file-level pointer names the
 * current title window so that DismissSplash can end it early. Both ways of closing pass through
 * closeEvent, which stops the timers and the sound.
 */
#include "Frm_Splash.h"

#include "UiServices.h"
#include "WavePlayer.h"

#include <QCloseEvent>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QScreen>

namespace tavir {
namespace {

QPointer<Frm_Splash>& splashSlot()
{
    // QPointer turns null by itself when the widget is destroyed, so current() cannot return a
    // dangling pointer.
    static QPointer<Frm_Splash> splash;
    return splash;
}

} // namespace

// Draws the relief layers first and the main text last, so that it lies on top. A style outside 0
// to 4 draws nothing, the main text included.
bool RotateText(QPainter& inObj, const QString& inText, const QString& inFontName, bool inBold, bool inItalic,
                short inFontSize, int inAngle, short inStyle, const QColor& firstClr, const QColor& secondClr,
                const QColor& mainClr, float X, float Y, short inDepth)
{
    inObj.save();
    // Size 48 gives 64 pixels and size 11 gives 15. The minimum of 1 is needed because QFont does
    // not accept a pixel size of zero or less.
    QFont font(inFontName);
    // Character height in pixels: points x 20 twips, at 15 twips a pixel.
    font.setPixelSize(qMax(1, qRound(inFontSize * 20.0 / 15.0)));
    font.setBold(inBold);
    font.setItalic(inItalic);
    inObj.setFont(font);
    const int ascent = QFontMetrics(font).ascent();
    const auto drawAt = [&](const QColor& c, float x, float y) {
        // Each copy saves and restores the painter, otherwise the shifts and rotations would add
        // up from copy to copy.
        inObj.save();
        inObj.translate(x, y);
        // QPainter turns clockwise for positive angles, hence the minus sign.
        inObj.rotate(-inAngle);
        inObj.setPen(c);
        // drawText takes the baseline, so moving down by the ascent makes the given point the top
        // left of the text. The move happens after the rotation and so follows the slanted text.
        inObj.drawText(QPointF(0, ascent), inText);
        inObj.restore();
    };
    const auto layer = [&](const QColor& c, int d) {
        if (!c.isValid()) return;
        for (int k = 1; k <= inDepth; ++k) drawAt(c, X + k * d, Y + k * d);
    };
    bool known = true;
    switch (inStyle) {
    // Styles 0, 2 and 4 shift the colours the same way, and so do 1 and 3. What differs is the
    // order of drawing, which decides the colour on top where the layers overlap.
    case 0:
    case 2: layer(firstClr, +1); layer(secondClr, -1); break;
    case 1: layer(firstClr, -1); layer(secondClr, +1); break;
    case 3: layer(secondClr, +1); layer(firstClr, -1); break;
    case 4: layer(secondClr, -1); layer(firstClr, +1); break;
    default: known = false; break;
    }
    if (known && mainClr.isValid()) drawAt(mainClr, X, Y);
    inObj.restore();
    return true;
}

Frm_Splash::Frm_Splash(UiServices& ui, QWidget* mainWindow)
    : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint), m_ui(ui), m_mainWindow(mainWindow),
      m_image(480, 360, QImage::Format_RGB32)
{
    setObjectName(QStringLiteral("Frm_Splash"));
    // Closing deletes the object, so it has to be created with new, and plain pointers to it are
    // invalid afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(480, 360);
    m_image.fill(QColor(128, 128, 128));

    auto* version = new QLabel(QStringLiteral("Version 5.2"), this);
    version->setObjectName(QStringLiteral("lblVersion"));
    version->setGeometry(20, 320, 200, 24);
    m_element1 = new QLabel(QStringLiteral("Quantitative genetics"), this);
    m_element1->setGeometry(140, 220, 240, 22);
    m_element2 = new QLabel(QStringLiteral("Animal breeding"), this);
    m_element2->setGeometry(160, 246, 240, 22);
    for (QLabel* l : {version, m_element1, m_element2}) {
        l->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
        l->setAlignment(Qt::AlignCenter);
    }
    version->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_element1->hide();
    m_element2->hide();

    for (QTimer* t : {&m_timer1, &m_timer2, &m_timer3}) t->setSingleShot(true);
    m_timer1.setInterval(800);
    m_timer2.setInterval(3000);
    m_timer3.setInterval(2800);
    connect(&m_timer1, &QTimer::timeout, this, &Frm_Splash::Timer1_Timer);
    connect(&m_timer2, &QTimer::timeout, this, &Frm_Splash::Timer2_Timer);
    connect(&m_timer3, &QTimer::timeout, this, &Frm_Splash::Timer3_Timer);
    // Registered from construction on, so DismissSplash also works while loadMainWindow is still
    // running.
    splashSlot() = this;
}

// Covers destruction without a close. The player is a child of this widget and is deleted only
// after this body has run.
Frm_Splash::~Frm_Splash() { stopSound(); }

Frm_Splash* Frm_Splash::current() { return splashSlot(); }

bool Frm_Splash::elementsRevealed() const { return m_element1->isVisible() && m_element2->isVisible(); }

void Frm_Splash::Form_Load(const std::function<void()>& loadMainWindow, const QString& soundFile)
{
    // The callback may lead to this object being deleted; the guard lets the code notice that
    // before it touches a member again.
    QPointer<Frm_Splash> self(this);
    if (loadMainWindow) loadMainWindow();
    if (!self) return;   // the start-up ended the program or dismissed the title window
    if (m_mainWindow) m_mainWindow->show();
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    drawTitle();
    show();
    raise();
    PlayTitleSound(soundFile);
}

void Frm_Splash::drawTitle()
{
    QPainter p(&m_image);
    p.setRenderHint(QPainter::TextAntialiasing);
    const QString face = QStringLiteral("Times New Roman");
    RotateText(p, QStringLiteral("Tavir"), face, true, false, 48, 0, 1, QColor(214, 214, 214), Qt::black,
               QColor(128, 0, 0), 130, 90, 1);
    RotateText(p, QStringLiteral("GENETICS TRAINING SOFTWARE"), face, true, false, 11, 0, 2, Qt::white,
               QColor(128, 128, 128), Qt::black, 115, 160, 1);
    update();
}

void Frm_Splash::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.drawImage(0, 0, m_image);
}

void Frm_Splash::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The sequence starts when the window is first seen, not while the start-up still runs.
    if (!m_started) {
        // The flag keeps a later show, such as one after hiding, from starting the chain a second
        // time.
        m_started = true;
        m_timer1.start();
    }
}

void Frm_Splash::closeEvent(QCloseEvent* event)
{
    // Deletion after a close is deferred, so the slot is emptied here at once. The comparison
    // leaves the entry of a newer title window alone.
    if (splashSlot() == this) splashSlot() = nullptr;
    m_timer1.stop();
    m_timer2.stop();
    m_timer3.stop();
    stopSound();
    event->accept();
}

void Frm_Splash::Timer1_Timer()
{
    m_element1->show();
    m_element2->show();
    m_ui.yieldPoint();
    m_timer2.start();
}

void Frm_Splash::Timer2_Timer()
{
    if (m_mainWindow) {
        m_mainWindow->show();
        m_mainWindow->raise();
        m_mainWindow->activateWindow();
    }
    m_timer3.start();
}

void Frm_Splash::Timer3_Timer()
{
    stopSound();
    close();
}

void Frm_Splash::PlayTitleSound(const QString& path)
{
    // Without a sound file the title simply runs in silence.
    if (path.isEmpty() || !QFile::exists(path)) return;
    auto* player = new WavePlayer(this);
    m_sound = player;
    player->play(path);
}

void Frm_Splash::stopSound()
{
    // The cast gives null when no sound was ever started, so this can be called at any time and
    // more than once.
    if (auto* player = qobject_cast<WavePlayer*>(m_sound)) player->stop();
}

void DismissSplash(UiServices& ui)
{
    if (Frm_Splash* splash = Frm_Splash::current()) splash->close();
    ui.yieldPoint();
}

} // namespace tavir
